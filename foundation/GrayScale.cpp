/*
 * Turns colours into greys, for one triple of bytes or for a whole offscreen in place. The
 * offscreen path obtains the pixel layout, rewrites each pixel, and puts the saved pixel state
 * back last.
 */
#include "foundation/GrayScale.h"

#include "foundation/OffscreenImages.h"

#include <cstddef>

namespace {

// Summed in this order in single precision: the stored greys of earlier prints come from exactly this sum.
inline UInt8 grey(UInt8 red, UInt8 green, UInt8 blue) {
    const Float32 y = (0.3f * Float32(red) + 0.11f * Float32(blue)) + 0.59f * Float32(green);
    // Cut, not rounded: red 100, green 150, blue 200 give 30 + 22 + 88.5 = 140.5, stored as 140.
    return y <= 0.0f ? 0 : y >= 255.0f ? 255 : UInt8(y);
}

} // namespace

SInt16 convertToGrayScaleByte(UInt8 red, UInt8 green, UInt8 blue, UInt8* out) {
    if (out == nullptr)
        return -1;
    *out = grey(red, green, blue);
    return 0;
}

SInt16 doGrayScaleTheImageInGWorld(GWorldPtr offscreen) {
    if (offscreen == nullptr)
        return -1;
    theGworldInfoStruct info;
    initializeMyGworldInfo(&info);
    info.offscreen = offscreen;
    if (!getMyGworldInfo(&info))
        return -1;
    for (int y = 0; y < info.height; ++y) {
        // Steps by pixelsPerRow because a row may be longer than the picture's width.
        UInt32* row = info.baseAddr + std::ptrdiff_t(y) * info.pixelsPerRow;
        for (int x = 0; x < info.width; ++x) {
            const UInt32 p = row[x];
            const UInt8 g = grey(PixelRed(p), PixelGreen(p), PixelBlue(p));
            row[x] = ARGBPixel(PixelAlpha(p), g, g, g);
        }
    }
    mySetPixelsState(info.pixMap, info.savedState);
    return 0;
}
