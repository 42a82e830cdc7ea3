// The pixel conversions at the boundary between the offscreens and cairo, and the averaging of images drawn
// far below their size. The loops are plain passes over rows so that the compiler vectorises them; the
// averaging sums columns of rows in 16-bit lanes first, then the blocks of each row.
#include "platform/quartz/QuartzInternal.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace quartz {

void PortRowsToCairo(const std::uint8_t* src, std::ptrdiff_t srcRowBytes, std::uint32_t* dst, std::ptrdiff_t dstStride,
                     int width, int height) {
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* s = src + y * srcRowBytes;
        std::uint32_t* __restrict d = dst + y * dstStride;
        for (int x = 0; x < width; ++x) {
            std::uint32_t w;
            std::memcpy(&w, s + 4 * x, 4);
            d[x] = PortWordToCairo(w);
        }
    }
}

void CairoRowsToPort(const std::uint32_t* src, std::ptrdiff_t srcStride, std::uint8_t* dst, std::ptrdiff_t dstRowBytes,
                     int width, int height) {
    // The colour bytes of a port word: all but the alpha byte, which comes first in memory.
    const std::uint32_t colourMask = CairoToPortWord(0x00FFFFFFu) & ~CairoToPortWord(0);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* __restrict s = src + y * srcStride;
        std::uint8_t* d = dst + y * dstRowBytes;
        for (int x = 0; x < width; ++x) {
            std::uint32_t old;
            std::memcpy(&old, d + 4 * x, 4);
            const std::uint32_t drawn = CairoToPortWord(s[x]);
            const std::uint32_t result = ((old ^ drawn) & colourMask) != 0 ? drawn : old;
            std::memcpy(d + 4 * x, &result, 4);
        }
    }
}

namespace {

inline std::uint32_t Premultiply(std::uint32_t c, std::uint32_t a) {
    const std::uint32_t t = c * a + 128;
    return (t + (t >> 8)) >> 8;
}

inline std::uint32_t Word(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Where alpha, red, green and blue lie in a source pixel (-1: no alpha), and whether colours are premultiplied.
struct Layout {
    int a, r, g, b;
    bool premultiplied;
    int bytes;
};

Layout LayoutOf(CGBitmapInfo alphaInfo) {
    switch (alphaInfo & kCGBitmapAlphaInfoMask) {
    case kCGImageAlphaNone:
        return Layout{-1, 0, 1, 2, true, 3};
    case kCGImageAlphaPremultipliedLast:
        return Layout{3, 0, 1, 2, true, 4};
    case kCGImageAlphaPremultipliedFirst:
        return Layout{0, 1, 2, 3, true, 4};
    case kCGImageAlphaLast:
        return Layout{3, 0, 1, 2, false, 4};
    case kCGImageAlphaNoneSkipLast:
        return Layout{-1, 0, 1, 2, true, 4};
    case kCGImageAlphaNoneSkipFirst:
        return Layout{-1, 1, 2, 3, true, 4};
    default: // kCGImageAlphaFirst, the offscreens' own
        return Layout{0, 1, 2, 3, false, 4};
    }
}

inline std::uint32_t ToCairo(const std::uint8_t* p, const Layout& l) {
    const std::uint32_t a = l.a < 0 ? 255 : p[l.a];
    std::uint32_t r = p[l.r], g = p[l.g], b = p[l.b];
    if (!l.premultiplied) {
        r = Premultiply(r, a);
        g = Premultiply(g, a);
        b = Premultiply(b, a);
    } else {
        // Cairo needs colours no brighter than their alpha.
        r = std::min(r, a);
        g = std::min(g, a);
        b = std::min(b, a);
    }
    return Word(a, r, g, b);
}

typedef std::uint8_t v16u8 __attribute__((vector_size(16)));
typedef std::uint8_t v8u8 __attribute__((vector_size(8)));
typedef std::uint16_t v8u16 __attribute__((vector_size(16)));
typedef std::uint16_t v4u16 __attribute__((vector_size(8)));
typedef std::uint32_t v4u32 __attribute__((vector_size(16)));
typedef float v4f __attribute__((vector_size(16)));

// Adds a row of bytes into 16-bit sums, sixteen at a time.
void AddRow(const std::uint8_t* __restrict row, std::uint16_t* __restrict sums, std::size_t n) {
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        v8u8 lo, hi;
        std::memcpy(&lo, row + i, 8);
        std::memcpy(&hi, row + i + 8, 8);
        v8u16 s0, s1;
        std::memcpy(&s0, sums + i, sizeof s0);
        std::memcpy(&s1, sums + i + 8, sizeof s1);
        s0 += __builtin_convertvector(lo, v8u16);
        s1 += __builtin_convertvector(hi, v8u16);
        std::memcpy(sums + i, &s0, sizeof s0);
        std::memcpy(sums + i + 8, &s1, sizeof s1);
    }
    for (; i < n; ++i)
        sums[i] = std::uint16_t(sums[i] + row[i]);
}

// The sums of one block of `factor` pixels of four bytes each, channel by channel.
inline v4u32 BlockSum(const std::uint16_t* block, int factor) {
    v4u32 acc = {0, 0, 0, 0};
    for (int i = 0; i < factor; ++i) {
        v4u16 t;
        std::memcpy(&t, block + 4 * i, sizeof t);
        acc += __builtin_convertvector(t, v4u32);
    }
    return acc;
}

} // namespace

std::uint32_t ImagePixelToCairo(const std::uint8_t* p, CGBitmapInfo alphaInfo) {
    return ToCairo(p, LayoutOf(alphaInfo));
}

cairo_surface_t* MakeImageSurface(const CGImage& image, int factor) {
    const Layout layout = LayoutOf(image.alphaInfo);
    const int width = int(image.width) / factor, height = int(image.height) / factor;
    if (width <= 0 || height <= 0)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    auto* out = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
    const std::ptrdiff_t stride = cairo_image_surface_get_stride(surface) / 4;
    const auto* base = static_cast<const std::uint8_t*>(image.provider->data);
    const std::ptrdiff_t rowBytes = std::ptrdiff_t(image.bytesPerRow);
    if (factor == 1) {
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* s = base + y * rowBytes;
            std::uint32_t* d = out + y * stride;
            for (int x = 0; x < width; ++x)
                d[x] = ToCairo(s + layout.bytes * x, layout);
        }
        cairo_surface_mark_dirty(surface);
        return surface;
    }
    // Averages in two steps: the rows of each band of `factor` rows summed byte by byte, then the blocks of
    // `factor` pixels of the sums. Colours stored premultiplied, or under an alpha of 255 throughout the block,
    // average as they are; a block of another alpha is averaged again pixel by pixel, premultiplied.
    const std::size_t rowLength = std::size_t(width) * std::size_t(factor) * std::size_t(layout.bytes);
    std::vector<std::uint16_t> sums;
    try {
        sums.resize(rowLength);
    } catch (const std::bad_alloc&) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    const float scale = 1.0f / float(factor * factor);
    const std::uint32_t opaqueSum = 255u * std::uint32_t(factor * factor);
    auto average = [scale](std::uint32_t sum) { return std::uint32_t(float(sum) * scale + 0.5f); };
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), std::uint16_t(0));
        const std::uint8_t* band = base + std::ptrdiff_t(y) * factor * rowBytes;
        for (int k = 0; k < factor; ++k)
            AddRow(band + k * rowBytes, sums.data(), rowLength);
        std::uint32_t* d = out + y * stride;
        const v4f scales = {scale, scale, scale, scale}, halves = {0.5f, 0.5f, 0.5f, 0.5f};
        for (int x = 0; x < width; ++x) {
            const std::uint16_t* block = sums.data() + std::size_t(x) * std::size_t(factor) * std::size_t(layout.bytes);
            std::uint32_t s[4] = {0, 0, 0, 0};
            if (layout.bytes == 4) {
                const v4u32 acc = BlockSum(block, factor);
                const v4u32 avg = __builtin_convertvector(__builtin_convertvector(acc, v4f) * scales + halves, v4u32);
                for (int c = 0; c < 4; ++c)
                    s[c] = acc[c];
                if (layout.a < 0 || layout.premultiplied || s[layout.a] == opaqueSum) {
                    const std::uint32_t a = layout.a < 0 ? 255 : avg[layout.a];
                    d[x] = Word(a, std::min(a, std::uint32_t(avg[layout.r])), std::min(a, std::uint32_t(avg[layout.g])),
                                std::min(a, std::uint32_t(avg[layout.b])));
                    continue;
                }
            } else {
                for (int i = 0; i < factor; ++i)
                    for (int c = 0; c < layout.bytes; ++c)
                        s[c] += block[i * layout.bytes + c];
                d[x] = Word(255, average(s[layout.r]), average(s[layout.g]), average(s[layout.b]));
                continue;
            }
            // A block under an alpha below 255 somewhere: averaged again, premultiplied pixel by pixel.
            std::uint32_t p[4] = {0, 0, 0, 0};
            for (int j = 0; j < factor; ++j)
                for (int i = 0; i < factor; ++i) {
                    const std::uint32_t w =
                        ToCairo(band + j * rowBytes + (std::ptrdiff_t(x) * factor + i) * layout.bytes, layout);
                    p[0] += w >> 24;
                    p[1] += (w >> 16) & 0xFF;
                    p[2] += (w >> 8) & 0xFF;
                    p[3] += w & 0xFF;
                }
            d[x] = Word(average(p[0]), average(p[1]), average(p[2]), average(p[3]));
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

cairo_matrix_t BaseMatrix(int portHeight) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, 1, 0, 0, -1, 0, portHeight);
    return m;
}

} // namespace quartz
