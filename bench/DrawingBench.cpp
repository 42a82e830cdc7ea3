// The page the print processor composes: an 8 × 10 inch page at 300 dpi (2400 × 3000) with a 24-megapixel
// picture (6000 × 4000) turned by 7 degrees into a frame through Quartz, a paragraph of wrapped text and an oval
// mask over the frame; each part on its own and the whole page, on one thread. Then the colour-controls filter
// over the whole page, vectorised and scalar, in megapixels per second.
#include "platform/imaging/CIFilters.h"
#include "platform/quartz/CGContext.h"
#include "platform/quickdraw/Fonts.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "platform/quickdraw/TextUtils.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

namespace {

constexpr int kPageWidth = 2400, kPageHeight = 3000;
constexpr int kPhotoWidth = 6000, kPhotoHeight = 4000;
const Rect kFrame{300, 200, 300 + 1333, 200 + 2000}; // 2000 × 1333, the picture's proportions

GWorldPtr NewWorld(int width, int height) {
    const Rect r{0, 0, SInt16(height), SInt16(width)};
    GWorldPtr w = nullptr;
    if (NewGWorld(&w, 32, &r, nullptr, nullptr, 0) != noErr)
        std::abort();
    return w;
}

UInt32* Row(GWorldPtr w, int y) {
    PixMapHandle pm = GetGWorldPixMap(w);
    return reinterpret_cast<UInt32*>(GetPixBaseAddr(pm) + std::ptrdiff_t(y) * GetPixRowBytes(pm));
}

struct Fixture {
    GWorldPtr page = NewWorld(kPageWidth, kPageHeight);
    GWorldPtr photo = NewWorld(kPhotoWidth, kPhotoHeight);
    GWorldPtr mask = NewWorld(kFrame.right - kFrame.left, kFrame.bottom - kFrame.top);
    GWorldPtr white = NewWorld(kFrame.right - kFrame.left, kFrame.bottom - kFrame.top);
    CGDataProviderRef provider = nullptr;
    std::size_t rowBytes = 0;

    Fixture() {
        for (int y = 0; y < kPhotoHeight; ++y) {
            UInt32* row = Row(photo, y);
            for (int x = 0; x < kPhotoWidth; ++x)
                row[x] = ARGBPixel(0xFF, UInt8(x >> 4), UInt8(y >> 4), UInt8((x + y) >> 5));
        }
        const Rect r = {0, 0, SInt16(kFrame.bottom - kFrame.top), SInt16(kFrame.right - kFrame.left)};
        for (int y = 0; y < r.bottom; ++y)
            std::memset(Row(white, y), 0xFF, std::size_t(r.right) * 4);
        PixMapHandle pm = GetGWorldPixMap(photo);
        rowBytes = std::size_t(GetPixRowBytes(pm));
        provider = CGDataProviderCreateWithData(nullptr, GetPixBaseAddr(pm), rowBytes * kPhotoHeight, nullptr);
        Text(); // the font found and its glyphs made once, as in a running processor
    }
    ~Fixture() {
        CGDataProviderRelease(provider);
        DisposeGWorld(white);
        DisposeGWorld(mask);
        DisposeGWorld(photo);
        DisposeGWorld(page);
    }

    void Erase() {
        SetGWorld(page, nullptr);
        const Rect all{0, 0, kPageHeight, kPageWidth};
        EraseRect(&all);
    }

    // A fresh image each time, so that no averaged copy is kept from one page to the next: each page reads its
    // picture anew.
    void Picture() {
        CGImageRef fresh =
            CGImageCreate(kPhotoWidth, kPhotoHeight, 8, 32, rowBytes, nullptr, kCGImageAlphaNoneSkipFirst, provider,
                          nullptr, true, kCGRenderingIntentDefault);
        CGContextRef c = nullptr;
        CreateCGContextForPort(page, &c);
        CGContextSetInterpolationQuality(c, kCGInterpolationHigh);
        const double w = kFrame.right - kFrame.left, h = kFrame.bottom - kFrame.top;
        CGContextTranslateCTM(c, kFrame.left + w / 2, kPageHeight - kFrame.top - h / 2);
        CGContextRotateCTM(c, -7.0 * M_PI / 180.0);
        CGContextDrawImage(c, CGRectMake(-w / 2, -h / 2, w, h), fresh);
        CGContextRelease(c);
        CGImageRelease(fresh);
    }

    void Text() {
        SetGWorld(page, nullptr);
        TextFont(kFontIDTimes);
        TextSize(50); // 12 points at 300 dpi
        static const char kParagraph[] =
            "Class of 2026, Lincoln Elementary. Picture day was held on the first of October; retakes are on the "
            "fifth of November in the library. Packages ordered by the end of the month are delivered to the "
            "classroom two weeks later. Thank you for choosing us to photograph your family's memories.";
        const Rect box{1700, 200, 2300, 2200};
        TextBox(kParagraph, SInt32(sizeof kParagraph - 1), &box, teCenter);
    }

    // An oval vignette over the frame: the mask black inside the oval, white outside, mixing the page with white.
    void OvalMask() {
        SetGWorld(mask, nullptr);
        const Rect r = {0, 0, SInt16(kFrame.bottom - kFrame.top), SInt16(kFrame.right - kFrame.left)};
        RGBColor black{0, 0, 0};
        RGBForeColor(&black);
        EraseRect(&r);
        PaintOval(&r);
        SetGWorld(page, nullptr);
        CopyDeepMask(GetPortBitMapForCopyBits(white), GetPortBitMapForCopyBits(mask), GetPortBitMapForCopyBits(page),
                     &r, &r, &kFrame, srcCopy, nullptr);
    }
};

Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

void BM_PageWhole(benchmark::State& state) {
    Fixture& f = TheFixture();
    for (auto _ : state) {
        f.Erase();
        f.Picture();
        f.Text();
        f.OvalMask();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PageWhole)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PageErase(benchmark::State& state) {
    Fixture& f = TheFixture();
    for (auto _ : state)
        f.Erase();
}
BENCHMARK(BM_PageErase)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PagePictureTurned7Degrees(benchmark::State& state) {
    Fixture& f = TheFixture();
    for (auto _ : state)
        f.Picture();
}
BENCHMARK(BM_PagePictureTurned7Degrees)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PageParagraph(benchmark::State& state) {
    Fixture& f = TheFixture();
    for (auto _ : state)
        f.Text();
}
BENCHMARK(BM_PageParagraph)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PageOvalMask(benchmark::State& state) {
    Fixture& f = TheFixture();
    for (auto _ : state)
        f.OvalMask();
}
BENCHMARK(BM_PageOvalMask)->Unit(benchmark::kMillisecond)->UseRealTime();

// Megapixels per second over the page.
void ColorControls(benchmark::State& state, bool vector) {
    Fixture& f = TheFixture();
    const imaging::PixelBuffer b = imaging::OffscreenBuffer(f.page);
    imaging::SetVectorPath(vector);
    for (auto _ : state) {
        imaging::CIColorControls(b, 1.2f, 0.05f, 1.1f);
        benchmark::ClobberMemory();
    }
    imaging::SetVectorPath(true);
    state.counters["MP/s"] = benchmark::Counter(double(kPageWidth) * kPageHeight / 1e6 * double(state.iterations()),
                                                benchmark::Counter::kIsRate);
}
void BM_ColorControlsPage(benchmark::State& state) {
    ColorControls(state, true);
}
void BM_ColorControlsPageScalar(benchmark::State& state) {
    ColorControls(state, false);
}
BENCHMARK(BM_ColorControlsPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColorControlsPageScalar)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
