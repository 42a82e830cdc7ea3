// The colour matrix four pixels to a vector: the reference's float operations run on whole vectors in the
// reference's order, so the result is the scalar path's to the bit. Offscreens (four bytes a pixel) are read and
// written four pixels to a 16-byte word; other layouts are gathered into float lanes per channel and scattered
// back.
#include "platform/imaging/ImagingInternal.h"

#include <cstdint>
#include <cstring>

namespace imaging {
namespace {

typedef float v4f __attribute__((vector_size(16)));
typedef int v4i __attribute__((vector_size(16)));

constexpr int kBlock = 16;

inline v4f Splat(float v) {
    return v4f{v, v, v, v};
}

struct Lanes {
    alignas(16) float c[4][kBlock]; // red, green, blue, alpha
};

// The plan's operations on one block of lanes, results as bytes.
void RunLanes(const ColorMatrixPlan& plan, const Lanes& in, UInt8 (&out)[4][kBlock], int channels) {
    const v4f zero = Splat(0.0f), top = Splat(255.0f), half = Splat(0.5f);
    for (int j = 0; j < kBlock; j += 4) {
        v4f v[4];
        for (int c = 0; c < 4; ++c)
            std::memcpy(&v[c], &in.c[c][j], sizeof(v4f));
        for (int c = 0; c < channels; ++c) {
            const float(&m)[4] = plan.m[c];
            v4f o = (((Splat(m[0]) * v[0] + Splat(m[1]) * v[1]) + Splat(m[2]) * v[2]) + Splat(m[3]) * v[3]) +
                    Splat(plan.k[c]);
            o = o > zero ? o : zero;
            o = o < top ? o : top;
            const v4i bytes = __builtin_convertvector(o + half, v4i);
            for (int k = 0; k < 4; ++k)
                out[c][j + k] = UInt8(bytes[k]);
        }
    }
}

typedef std::uint32_t v4u32 __attribute__((vector_size(16)));

// Offscreen rows: four pixels are one 16-byte load, taken apart into channels by shifts of their 32-bit words
// and put together again the same way.
void RunOffscreenRow(UInt8* row, int width, const ColorMatrixPlan& plan, bool writesAlpha) {
    constexpr int kA = kPixelWordLittleEndian ? 0 : 24, kR = kPixelWordLittleEndian ? 8 : 16;
    constexpr int kG = kPixelWordLittleEndian ? 16 : 8, kB = kPixelWordLittleEndian ? 24 : 0;
    const v4u32 byteMask = {0xFF, 0xFF, 0xFF, 0xFF};
    const v4f zero = Splat(0.0f), top = Splat(255.0f), half = Splat(0.5f);
    v4f m[4][4], k[4];
    for (int c = 0; c < 4; ++c) {
        for (int j = 0; j < 4; ++j)
            m[c][j] = Splat(plan.m[c][j]);
        k[c] = Splat(plan.k[c]);
    }
    auto channel = [&](v4u32 w, int shift) { return __builtin_convertvector((w >> shift) & byteMask, v4f); };
    auto result = [&](int c, const v4f(&v)[4]) {
        v4f o = (((m[c][0] * v[0] + m[c][1] * v[1]) + m[c][2] * v[2]) + m[c][3] * v[3]) + k[c];
        o = o > zero ? o : zero;
        o = o < top ? o : top;
        return __builtin_convertvector(__builtin_convertvector(o + half, v4i), v4u32);
    };
    for (int x = 0; x + 4 <= width; x += 4) {
        v4u32 w;
        std::memcpy(&w, row + 4 * x, sizeof w);
        const v4f v[4] = {channel(w, kR), channel(w, kG), channel(w, kB), channel(w, kA)};
        const v4u32 alpha = writesAlpha ? result(3, v) << kA : w & (byteMask << kA);
        w = alpha | (result(0, v) << kR) | (result(1, v) << kG) | (result(2, v) << kB);
        std::memcpy(row + 4 * x, &w, sizeof w);
    }
}

} // namespace

void RunColorMatrixVector(const PixelBuffer& b, const ColorMatrixPlan& plan) {
    const int channels = b.alpha != nullptr && plan.writesAlpha ? 4 : 3;
    const bool argb = b.pixelStep == 4 && b.alpha != nullptr && b.red == b.alpha + 1 && b.green == b.alpha + 2 &&
                      b.blue == b.alpha + 3;
    if (argb) {
        for (int y = 0; y < b.height; ++y) {
            UInt8* row = b.alpha + y * b.rowBytes;
            RunOffscreenRow(row, b.width, plan, channels == 4);
            const int done = b.width / 4 * 4;
            if (done < b.width) {
                PixelBuffer rest = b;
                rest.alpha = row + 4 * done;
                rest.red = rest.alpha + 1;
                rest.green = rest.alpha + 2;
                rest.blue = rest.alpha + 3;
                rest.width = b.width - done;
                rest.height = 1;
                RunColorMatrixScalar(rest, plan);
            }
        }
        return;
    }
    Lanes lanes;
    UInt8 out[4][kBlock];
    for (int y = 0; y < b.height; ++y) {
        UInt8* r = b.red + y * b.rowBytes;
        UInt8* g = b.green + y * b.rowBytes;
        UInt8* bl = b.blue + y * b.rowBytes;
        UInt8* a = b.alpha != nullptr ? b.alpha + y * b.rowBytes : nullptr;
        int x = 0;
        for (; x + kBlock <= b.width; x += kBlock) {
            for (int i = 0; i < kBlock; ++i) {
                const std::ptrdiff_t at = std::ptrdiff_t(x + i) * b.pixelStep;
                lanes.c[0][i] = r[at];
                lanes.c[1][i] = g[at];
                lanes.c[2][i] = bl[at];
                lanes.c[3][i] = a != nullptr ? float(a[at]) : 255.0f;
            }
            RunLanes(plan, lanes, out, channels);
            for (int i = 0; i < kBlock; ++i) {
                const std::ptrdiff_t at = std::ptrdiff_t(x + i) * b.pixelStep;
                r[at] = out[0][i];
                g[at] = out[1][i];
                bl[at] = out[2][i];
                if (channels == 4)
                    a[at] = out[3][i];
            }
        }
        if (x < b.width) {
            // The rest of the row, fewer than a block: the reference.
            PixelBuffer rest = b;
            rest.red = r + std::ptrdiff_t(x) * b.pixelStep;
            rest.green = g + std::ptrdiff_t(x) * b.pixelStep;
            rest.blue = bl + std::ptrdiff_t(x) * b.pixelStep;
            rest.alpha = a != nullptr ? a + std::ptrdiff_t(x) * b.pixelStep : nullptr;
            rest.width = b.width - x;
            rest.height = 1;
            RunColorMatrixScalar(rest, plan);
        }
    }
}

} // namespace imaging
