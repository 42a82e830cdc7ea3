// The records behind Quartz's opaque types and the boundary where cairo meets the offscreens' pixels. The
// offscreens keep alpha, red, green and blue bytes in memory, not premultiplied; cairo keeps 32-bit words in the
// machine's byte order, premultiplied (0xAARRGGBB), so every pixel crossing over is converted here. Not for
// code outside platform/quartz.
#pragma once

#include "platform/quartz/CGContext.h"

#include <cairo.h>

#include <bit>

#include <map>
#include <vector>

struct CGColorSpace {
    int references = 1;
};

struct CGDataProvider {
    int references = 1;
    void* info = nullptr;
    const void* data = nullptr;
    std::size_t size = 0;
    CGDataProviderReleaseDataCallback release = nullptr;
};

struct CGImage {
    int references = 1;
    std::size_t width = 0, height = 0, bitsPerPixel = 32, bytesPerRow = 0;
    CGBitmapInfo alphaInfo = kCGImageAlphaFirst;
    bool shouldInterpolate = true;
    CGDataProviderRef provider = nullptr;
    // cairo's form of the pixels, averaged down by a factor (1: as they are), made when first drawn so.
    std::map<int, cairo_surface_t*> surfaces;
};

struct CGPathElement {
    enum Kind { kMove, kLine, kCurve, kClose } kind;
    CGPoint points[3];
};

struct CGPath {
    int references = 1;
    std::vector<CGPathElement> elements;
};

namespace quartz {

// A port pixel, loaded as a word in the machine's order, as cairo's opaque word (0xFFRRGGBB), and back: the
// bytes alpha, red, green, blue read as a big-endian word are cairo's layout.
inline std::uint32_t PortWordToCairo(std::uint32_t w) {
    if constexpr (std::endian::native == std::endian::little)
        w = __builtin_bswap32(w);
    return w | 0xFF000000u;
}
inline std::uint32_t CairoToPortWord(std::uint32_t c) {
    c |= 0xFF000000u;
    if constexpr (std::endian::native == std::endian::little)
        c = __builtin_bswap32(c);
    return c;
}

// Rows of port pixels into cairo words (opaque: cairo draws over the port as over an opaque picture).
void PortRowsToCairo(const std::uint8_t* src, std::ptrdiff_t srcRowBytes, std::uint32_t* dst, std::ptrdiff_t dstStride,
                     int width, int height);
// Cairo words back into port pixels: a pixel whose red, green or blue cairo changed gets them and becomes
// opaque; the others keep all four bytes (their alpha too), so drawing leaves untouched pixels as they were.
void CairoRowsToPort(const std::uint32_t* src, std::ptrdiff_t srcStride, std::uint8_t* dst, std::ptrdiff_t dstRowBytes,
                     int width, int height);

// One source pixel in cairo's premultiplied form, by the image's alpha layout (bytes in memory order).
std::uint32_t ImagePixelToCairo(const std::uint8_t* p, CGBitmapInfo alphaInfo);
// The image's pixels averaged over blocks of factor × factor (1: converted only), as a new cairo surface of
// (width / factor) × (height / factor) pixels; null when the memory cannot be had.
cairo_surface_t* MakeImageSurface(const CGImage& image, int factor);

// The transform from Quartz's user space of a fresh context to cairo's device space of a port of that height.
cairo_matrix_t BaseMatrix(int portHeight);

} // namespace quartz
