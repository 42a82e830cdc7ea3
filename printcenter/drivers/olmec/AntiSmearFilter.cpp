/*
 * Filters a page in place from the top line down, working out each line's density from a running
 * state the lines above have left behind. Constructing the filter loads the tone curves; the
 * caller then sets the buffer, width and height and calls SmearFix, which checks that buffer and
 * curves are there and hands them to SmearControlDib. The two converters stand on either side of
 * that step: one reverses each pixel's samples and pads the rows as the filter expects them, the
 * other splits the filtered rows into unpadded planes.
 */
#include "printcenter/drivers/olmec/AntiSmearFilter.h"

#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSFileHandle.h"
#include "platform/cocoa/NSBundle.h"
#include "printcenter/core/MessageLog.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// The printer's parameters, p0 to p10.
constexpr std::array<SInt32, 11> kSmearParams = {148, 120, 170, 150, 120, 64, 716, 155, 747, 256, 962};

// 255 in 8.8 fixed point. The largest dither value, 255, added to it gives 0xFFFF, which still
// shifts down to 255, so the output byte cannot wrap to 0.
constexpr SInt32 kMaxLevel = 0xFF00;

} // namespace

AntiSmearFilter::AntiSmearFilter() {
    Initialize();
}

void AntiSmearFilter::Initialize() {
    fParams.fill(0);
    fInputBuffer = nullptr;
    fWidth = fHeight = 0;
    fOwner = nullptr;
    LoadLUT();
}

bool AntiSmearFilter::LoadLUT() {
    const std::string path = (cocoa::BundleResourcesFolder() / kTableFileName).string();
    std::unique_ptr<cocoa::NSFileHandle> file = cocoa::NSFileHandle::fileHandleForReadingAtPath(path);
    const UInt64 size = file ? file->seekToEndOfFile() : 0;
    if (size != kTableFileSize) {
        if (file)
            file->closeFile();
        cocoa::NSRunAlertPanel("The Bad LUT Info:",
                               FormatMessage("FileName: [%s]\rFileSize: [%i]", path.c_str(), int(size)));
        return false;
    }
    unsigned char bytes[1536];
    file->seekToFileOffset(0);
    const std::size_t read = file->readData(bytes, sizeof bytes);
    file->closeFile();
    if (read != sizeof bytes)
        return false;
    // Each curve is stored from its last entry to its first.
    for (std::size_t c = 0; c < 3; ++c)
        for (std::size_t k = 0; k < 256; ++k) {
            // Curve 1, entry 0 comes from word 511 (bytes 1022 and 1023), and its entry 255 from
            // word 256.
            const std::size_t at = (c * 256 + 255 - k) * 2;
            fLUT[c * 256 + k] = UInt16(bytes[at] | (bytes[at + 1] << 8));
        }
    // Set after the last check, so a load that fails leaves the curves and this flag as they were.
    fTableLoaded = true;
    return true;
}

unsigned long AntiSmearFilter::Convert3ChannelSeqTo3ChannelSeqSwapped(const unsigned char* source,
                                                                      unsigned char* target, unsigned long width,
                                                                      unsigned long height) {
    const unsigned long row = AlignedRowBytes(width);
    for (unsigned long y = 0; y < height; ++y) {
        const unsigned char* s = source + y * width * 3;
        unsigned char* t = target + y * row;
        // Source and target must be different buffers: in place, the first assignment would
        // overwrite the sample that the third still has to read. Padding bytes at the end of a
        // target row are not written.
        for (unsigned long x = 0; x < width; ++x) {
            t[3 * x] = s[3 * x + 2];
            t[3 * x + 1] = s[3 * x + 1];
            t[3 * x + 2] = s[3 * x];
        }
    }
    return width * height * 3;
}

unsigned long AntiSmearFilter::Convert3ChannelSeqTo3ChannelPlanar(const unsigned char* source, unsigned char* target,
                                                                  unsigned long width, unsigned long height) {
    const unsigned long row = AlignedRowBytes(width);
    const unsigned long plane = width * height;
    for (unsigned long y = 0; y < height; ++y) {
        const unsigned char* s = source + y * row;
        for (unsigned long x = 0; x < width; ++x)
            for (unsigned long k = 0; k < 3; ++k)
                target[k * plane + y * width + x] = s[3 * x + k];
    }
    return width * height * 3;
}

unsigned long AntiSmearFilter::SmearFix() {
    // Copied on each call because Initialize leaves zeros in fParams, and zeros would make the
    // time constants below divide by zero.
    std::copy(kSmearParams.begin(), kSmearParams.end(), fParams.begin());
    if (fInputBuffer == nullptr) {
        SetErrorMessage(fOwner, "AntiSmearFilter::SmearFix=> InputBuffer Ptr CANNOT be Zero!!!");
        return 0;
    }
    if (!fTableLoaded) {
        SetErrorMessage(fOwner, "AntiSmearFilter::SmearFix=> no tone curves: \"op800lut.bin\" is missing or bad");
        return 0;
    }
    return SmearControlDib(fInputBuffer, fLUT.data(), fWidth, fHeight, fParams.data());
}

unsigned long AntiSmearFilter::SmearControlDib(unsigned char* buffer, const UInt16* lut, unsigned long width,
                                               unsigned long height, const SInt32* p) {
    if (buffer == nullptr || lut == nullptr || p == nullptr)
        return 0;
    const unsigned long rowBytes = AlignedRowBytes(width);
    if (width == 0 || height == 0)
        return height * rowBytes;
    const long S = long(width) * 3;

    // The kernels.
    const SInt32 h = p[6] / 2;
    // With p[6] = 716, h is 358, c2 is 125, c1 is 216 and c0 is 342. Both kernels add up to 1024
    // (here 2 × 125 + 2 × 216 + 342), so the shift by 10 keeps a flat line at its level.
    const SInt32 c2 = (h * h) >> 10;
    const SInt32 c1 = 2 * h - 4 * c2;
    const SInt32 c0 = 1024 - 2 * (c2 + c1);
    const SInt32 b1 = p[9];
    const SInt32 b0 = 1024 - 2 * p[9];

    // The time constants and the dither, 256 entries each: the rules give entries 0 to 254, and level 255 (met by
    // a full state and by the page's first pixel) takes entry 254.
    std::array<SInt32, 256> T1{}, T2{};
    std::array<SInt32, 256> N{};
    for (SInt32 k = 0; k < 255; ++k) {
        // A 16-bit fraction, the reciprocal of a value running from p[1] towards p[2] as the level
        // rises: 546 (about 1/120) at level 0, 386 at level 254.
        T1[std::size_t(k)] = SInt32((1u << 24) / UInt32(p[1] * 256 + k * (p[2] - p[1])));
        T2[std::size_t(k)] = SInt32((1u << 24) / UInt32(p[3] * 256 + k * (p[4] - p[3])));
    }
    T1[255] = T1[254];
    T2[255] = T2[254];
    long x = 1;
    for (std::size_t k = 0; k < 255; ++k) {
        // The largest product stays below 2^31, so a 32-bit long is enough.
        x = (x * 1366 + 150889) % 714025;
        N[k] = SInt32(x & 0xFF);
    }
    N[255] = N[254];

    std::vector<SInt32> A, B, C, FA, FB;
    try {
        // A, B and C hold one value for each sample of a line and carry over from line to line; A
        // and B start at a preset level, C at zero.
        A.assign(std::size_t(S), p[0] * 256);
        B.assign(std::size_t(S), p[7] * 256);
        C.assign(std::size_t(S), 0);
        FA.resize(std::size_t(S));
        FB.resize(std::size_t(S));
    } catch (const std::bad_alloc&) {
        return 0;
    }

    unsigned q = 255;
    for (unsigned long y = 0; y < height; ++y) {
        unsigned char* line = buffer + y * rowBytes;
        // Smooths the whole line before the next loop changes A and B, so both neighbours still
        // hold the previous line's state. Steps of 3 and 6 stay within one channel, and a
        // neighbour beyond the edge is replaced by the sample itself.
        for (long i = 0; i < S; ++i) {
            const SInt32 a = A[std::size_t(i)];
            const SInt32 am6 = i >= 6 ? A[std::size_t(i - 6)] : a;
            const SInt32 am3 = i >= 3 ? A[std::size_t(i - 3)] : a;
            const SInt32 ap3 = i + 3 < S ? A[std::size_t(i + 3)] : a;
            const SInt32 ap6 = i + 6 < S ? A[std::size_t(i + 6)] : a;
            FA[std::size_t(i)] = (c2 * (am6 + ap6) + c1 * (am3 + ap3) + c0 * a) >> 10;
            const SInt32 b = B[std::size_t(i)];
            const SInt32 bm3 = i >= 3 ? B[std::size_t(i - 3)] : b;
            const SInt32 bp3 = i + 3 < S ? B[std::size_t(i + 3)] : b;
            FB[std::size_t(i)] = (b1 * (bm3 + bp3) + b0 * b) >> 10;
        }
        for (long i = 0; i < S; ++i) {
            const std::size_t u = std::size_t(i);
            const SInt32 fa = FA[u];
            const SInt32 fb = FB[u];
            const std::size_t level = std::size_t(std::clamp<SInt32>(fa >> 8, 0, 255));
            const SInt32 t = fb < fa ? T1[level] : T2[level];
            // Moves A a small step from its smoothed value towards FB, with T2 while FB is at or
            // above FA and T1 while it is below.
            A[u] = fa + ((t * (fb - fa)) >> 16);
            // The weights 747, 64 and 213 add up to 1024. C still holds the previous line's output
            // here, so it must be replaced after this step.
            B[u] = (p[8] * fb + p[5] * fa + (1024 - p[5] - p[8]) * C[u]) >> 10;
            const long channel = i % 3;
            const SInt32 L = lut[channel * 256 + line[i]];
            // The dither index advances at the third sample, before that sample uses it, and runs
            // on across line ends.
            if (channel == 2)
                q = (q + 1) & 0xFF;
            // Pushes the wanted density away from the remembered one by 962/1024 of their
            // difference: L = 32768 with B = 30000 gives 35368.
            const SInt32 E = std::clamp<SInt32>(L + (((L - B[u]) * p[10]) >> 10), 0, kMaxLevel);
            C[u] = E;
            line[i] = UInt8((N[q] + E) >> 8);
        }
    }
    return height * rowBytes;
}
