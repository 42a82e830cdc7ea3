// The colour chain on a preview-sized picture (1800 × 1200): every step switched on, as the colour sliders and
// the image-file object render it, beside a plain copy of the same pixels; the ratio of the two is printed as a
// counter.
#include "platform/imaging/ImageFilter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

namespace {

// Makes one synthetic picture per benchmark and times work on it. One benchmark only copies the
// pixels; the other builds an ImageFilter, sets its adjustments and renders a new image, then
// divides its mean time by that of a copy measured right after its loop. The ratio therefore does
// not depend on the copy benchmark having run.
constexpr int kWidth = 1800, kHeight = 1200;

imaging::BitmapImageRef Preview() {
    std::shared_ptr<imaging::BitmapImage> image = imaging::CreateBitmapImage(
        kWidth, kHeight, imaging::BitmapImage::Layout::kRGBPremultipliedLast, imaging::CreateDeviceRGBSpace());
    // Multiplying the index scatters the colour bytes, yet every run gets the same ones: the first
    // pixel is 0, 158, 60, 255. Alpha stays 255, so any colour value is valid in the premultiplied
    // layout.
    for (std::size_t i = 0; i < image->pixels.size(); ++i)
        image->pixels[i] = i % 4 == 3 ? 255 : UInt8((i * 2654435761u) >> 24);
    return image;
}

// Mean of ten copies. The target is allocated and zeroed before the clock starts, so that cost is
// left out.
double CopySeconds(const imaging::BitmapImageRef& image) {
    std::vector<UInt8> copy(image->pixels.size());
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i) {
        std::memcpy(copy.data(), image->pixels.data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 10;
}

void BM_PreviewCopy(benchmark::State& state) {
    const imaging::BitmapImageRef image = Preview();
    std::vector<UInt8> copy(image->pixels.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), image->pixels.data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_PreviewCopy)->Unit(benchmark::kMillisecond);

void BM_PreviewColorChain(benchmark::State& state) {
    const imaging::BitmapImageRef image = Preview();
    double seconds = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // A new filter for each pass, so its construction and setters are timed with the
        // rendering.
        ImageFilter filter(image);
        filter.setSaturation(1.2);
        filter.setBrightness(0.05);
        filter.setContrast(1.1);
        filter.setAllColor(1.1, 0.95, 1.05);
        filter.setSharpness(0.5f);
        filter.setGamma(1.1f);
        filter.setExposure(0.3f);
        filter.setHue(0.2f);
        imaging::BitmapImageRef out = filter.createCGImage();
        benchmark::DoNotOptimize(out.get());
        // Read while out and filter still exist, so freeing them is not in this sum, though it is
        // in the library's own time.
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    // With 30 ms for a pass and 2 ms for a copy this gives 15.
    state.counters["ratio_to_copy"] = (seconds / runs) / CopySeconds(image);
}
BENCHMARK(BM_PreviewColorChain)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
