// The pixels the image filters work on: offscreens (alpha, red, green and blue bytes in memory) and the print
// buffers of the print center (red, green and blue bytes interleaved, or three planes), described as where each
// channel's first sample lies and how far apart samples and rows are.
#pragma once

#include "platform/quickdraw/QDOffscreen.h"

#include <cstddef>

namespace imaging {

struct PixelBuffer {
    UInt8* red = nullptr;
    UInt8* green = nullptr;
    UInt8* blue = nullptr;
    UInt8* alpha = nullptr; // null: the pixels are opaque
    int width = 0;
    int height = 0;
    std::ptrdiff_t pixelStep = 0; // bytes from a sample to the same channel's sample of the next pixel
    std::ptrdiff_t rowBytes = 0;  // bytes from a sample to the same channel's sample of the next row

    bool IsValid() const { return red != nullptr && green != nullptr && blue != nullptr && width > 0 && height > 0; }
};

// An offscreen's pixels (its alpha included); an invalid buffer for a world without pixels.
PixelBuffer OffscreenBuffer(GWorldPtr world);
// Interleaved alpha, red, green, blue, rows of 4 × width bytes (an offscreen's layout in memory of its own).
PixelBuffer ARGBBuffer(UInt8* data, int width, int height);
// Interleaved red, green, blue, rows of 3 × width bytes (the print buffers' data type 2).
PixelBuffer InterleavedRGBBuffer(UInt8* data, int width, int height);
// Three planes of width × height bytes: red, then green, then blue (data type 4).
PixelBuffer PlanarRGBBuffer(UInt8* data, int width, int height);

} // namespace imaging
