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

typedef float v8f __attribute__((vector_size(32)));
typedef std::int32_t v8i __attribute__((vector_size(32)));
typedef std::uint32_t v8u32 __attribute__((vector_size(32)));

// Offscreen rows: eight pixels are one 32-byte load, taken apart into channels by shifts of their 32-bit words
// and put together again the same way; the pixels left over (fewer than eight) are left to the caller. Built
// twice, for processors with 256-bit vectors and for the rest (two 128-bit halves), the loader choosing; the
// body has no helper functions, so that no vector crosses a call.
__attribute__((target_clones("avx2", "default"))) int RunOffscreenRow(UInt8* row, int width,
                                                                      const ColorMatrixPlan& plan, bool writesAlpha) {
    constexpr int kA = kPixelWordLittleEndian ? 0 : 24, kR = kPixelWordLittleEndian ? 8 : 16;
    constexpr int kG = kPixelWordLittleEndian ? 16 : 8, kB = kPixelWordLittleEndian ? 24 : 0;
    constexpr int kShift[4] = {kR, kG, kB, kA};
    v8u32 byteMask;
    v8f zero, top, half, m[4][4], k[4];
    for (int i = 0; i < 8; ++i) {
        byteMask[i] = 0xFF;
        zero[i] = 0.0f;
        top[i] = 255.0f;
        half[i] = 0.5f;
        for (int c = 0; c < 4; ++c) {
            for (int j = 0; j < 4; ++j)
                m[c][j][i] = plan.m[c][j];
            k[c][i] = plan.k[c];
        }
    }
    // An alpha row that gives alpha back is left out, and so are products with an alpha weight of zero (that
    // adds +0 or -0, which rounds to the same byte).
    const bool keepsAlpha = plan.m[3][0] == 0.0f && plan.m[3][1] == 0.0f && plan.m[3][2] == 0.0f &&
                            plan.m[3][3] == 1.0f && plan.k[3] == 0.0f;
    writesAlpha = writesAlpha && !keepsAlpha;
    const int channels = writesAlpha ? 4 : 3;
    bool alphaTerm = false;
    for (int c = 0; c < channels; ++c)
        alphaTerm = alphaTerm || plan.m[c][3] != 0.0f;
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        v8u32 w;
        std::memcpy(&w, row + 4 * x, sizeof w);
        v8f v[4];
        for (int c = 0; c < (alphaTerm ? 4 : 3); ++c)
            v[c] = __builtin_convertvector((w >> kShift[c]) & byteMask, v8f);
        v8u32 out = writesAlpha ? v8u32{} : w & (byteMask << kA);
        for (int c = 0; c < channels; ++c) {
            v8f o = (m[c][0] * v[0] + m[c][1] * v[1]) + m[c][2] * v[2];
            if (alphaTerm)
                o += m[c][3] * v[3];
            o += k[c];
            o = o > zero ? o : zero;
            o = o < top ? o : top;
            out |= __builtin_convertvector(__builtin_convertvector(o + half, v8i), v8u32) << kShift[c];
        }
        std::memcpy(row + 4 * x, &out, sizeof out);
    }
    return x;
}

} // namespace

void RunColorMatrixVector(const PixelBuffer& b, const ColorMatrixPlan& plan) {
    const int channels = b.alpha != nullptr && plan.writesAlpha ? 4 : 3;
    const bool argb = b.pixelStep == 4 && b.alpha != nullptr && b.red == b.alpha + 1 && b.green == b.alpha + 2 &&
                      b.blue == b.alpha + 3;
    if (argb) {
        for (int y = 0; y < b.height; ++y) {
            UInt8* row = b.alpha + y * b.rowBytes;
            const int done = RunOffscreenRow(row, b.width, plan, channels == 4);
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
