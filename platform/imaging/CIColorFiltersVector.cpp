// The colour matrix four pixels to a vector: a block of pixels is gathered into float lanes per channel, the
// reference's float operations run on whole vectors in the reference's order, and the bytes are scattered back,
// so the result is the scalar path's to the bit. Offscreens (four bytes a pixel) are gathered with one load of
// four pixels at a time.
#include "platform/imaging/ImagingInternal.h"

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

} // namespace

void RunColorMatrixVector(const PixelBuffer& b, const ColorMatrixPlan& plan) {
    const int channels = b.alpha != nullptr && plan.writesAlpha ? 4 : 3;
    const bool argb = b.pixelStep == 4 && b.alpha != nullptr && b.red == b.alpha + 1 && b.green == b.alpha + 2 &&
                      b.blue == b.alpha + 3;
    Lanes lanes;
    UInt8 out[4][kBlock];
    for (int y = 0; y < b.height; ++y) {
        UInt8* r = b.red + y * b.rowBytes;
        UInt8* g = b.green + y * b.rowBytes;
        UInt8* bl = b.blue + y * b.rowBytes;
        UInt8* a = b.alpha != nullptr ? b.alpha + y * b.rowBytes : nullptr;
        int x = 0;
        for (; x + kBlock <= b.width; x += kBlock) {
            if (argb) {
                const UInt8* p = a + std::ptrdiff_t(x) * 4;
                for (int i = 0; i < kBlock; ++i) {
                    lanes.c[3][i] = p[4 * i];
                    lanes.c[0][i] = p[4 * i + 1];
                    lanes.c[1][i] = p[4 * i + 2];
                    lanes.c[2][i] = p[4 * i + 3];
                }
            } else {
                for (int i = 0; i < kBlock; ++i) {
                    const std::ptrdiff_t at = std::ptrdiff_t(x + i) * b.pixelStep;
                    lanes.c[0][i] = r[at];
                    lanes.c[1][i] = g[at];
                    lanes.c[2][i] = bl[at];
                    lanes.c[3][i] = a != nullptr ? float(a[at]) : 255.0f;
                }
            }
            RunLanes(plan, lanes, out, channels);
            if (argb) {
                UInt8* p = a + std::ptrdiff_t(x) * 4;
                for (int i = 0; i < kBlock; ++i) {
                    if (channels == 4)
                        p[4 * i] = out[3][i];
                    p[4 * i + 1] = out[0][i];
                    p[4 * i + 2] = out[1][i];
                    p[4 * i + 3] = out[2][i];
                }
            } else {
                for (int i = 0; i < kBlock; ++i) {
                    const std::ptrdiff_t at = std::ptrdiff_t(x + i) * b.pixelStep;
                    r[at] = out[0][i];
                    g[at] = out[1][i];
                    bl[at] = out[2][i];
                    if (channels == 4)
                        a[at] = out[3][i];
                }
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
