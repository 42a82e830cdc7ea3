// Offscreens for the manager's, the masks' and the print keying's tests: made filled or from a keyer map, read
// back pixel by pixel or as a map.
#pragma once

#include "platform/quickdraw/QDOffscreen.h"
#include "station/keyer/KeyerCore.h"

#include <cstddef>
#include <vector>

namespace keyertest {

inline UInt32* worldRow(GWorldPtr world, int y) {
    PixMapHandle pm = GetGWorldPixMap(world);
    return reinterpret_cast<UInt32*>(GetPixBaseAddr(pm) + std::ptrdiff_t(y) * GetPixRowBytes(pm));
}

// A 32-bit offscreen of the size, every pixel the value.
inline GWorldPtr filledWorld(int width, int height, UInt32 value) {
    const Rect bounds{0, 0, SInt16(height), SInt16(width)};
    GWorldPtr world = nullptr;
    if (NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0) != noErr)
        return nullptr;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            worldRow(world, y)[x] = value;
    return world;
}

// The map's high bytes as an offscreen, alpha included.
inline GWorldPtr worldFromMap(const std::vector<pixeli>& map, int width, int height) {
    GWorldPtr world = filledWorld(width, height, 0);
    if (world == nullptr)
        return nullptr;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const pixeli& p = map[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            worldRow(world, y)[x] = ARGBPixel(UInt8(p.a >> 8), UInt8(p.r >> 8), UInt8(p.g >> 8), UInt8(p.b >> 8));
        }
    return world;
}

inline UInt32 pixelAt(GWorldPtr world, int x, int y) {
    return worldRow(world, y)[x];
}

inline bool isBlack(UInt32 p) {
    return PixelRed(p) == 0 && PixelGreen(p) == 0 && PixelBlue(p) == 0;
}

inline bool isWhite(UInt32 p) {
    return PixelRed(p) == 0xFF && PixelGreen(p) == 0xFF && PixelBlue(p) == 0xFF;
}

// Every pixel's colour is the value's.
inline bool allPixels(GWorldPtr world, UInt32 value) {
    Rect b{};
    GetPortBounds(world, &b);
    for (int y = 0; y < b.bottom; ++y)
        for (int x = 0; x < b.right; ++x)
            if ((pixelAt(world, x, y) & kPixelRGBMask) != (value & kPixelRGBMask))
                return false;
    return true;
}

// The offscreen's pixels as words, row after row.
inline std::vector<UInt32> worldPixels(GWorldPtr world) {
    Rect b{};
    GetPortBounds(world, &b);
    std::vector<UInt32> pixels;
    for (int y = 0; y < b.bottom; ++y)
        pixels.insert(pixels.end(), worldRow(world, y), worldRow(world, y) + b.right);
    return pixels;
}

} // namespace keyertest
