// The buffer descriptions of offscreens and print buffers.
#include "platform/imaging/PixelBuffer.h"

namespace imaging {

// Describes existing pixel memory without copying it, so a buffer is usable only while that memory
// lives. Each function sets the channels' first samples and the steps between samples and rows,
// which lets one loop serve interleaved and planar layouts alike. Without memory or positive
// sides, or for a world not 32 bits deep, the result fails IsValid(), which callers should test.
// The offscreen's row step comes from its pixmap, since rows may be padded.
PixelBuffer OffscreenBuffer(GWorldPtr world) {
    PixelBuffer b;
    PixMapHandle pm = world != nullptr ? GetGWorldPixMap(world) : nullptr;
    if (pm == nullptr || GetPixBaseAddr(pm) == nullptr || GetPixDepth(pm) != 32)
        return b;
    Rect r;
    GetPixBounds(pm, &r);
    auto* base = reinterpret_cast<UInt8*>(GetPixBaseAddr(pm));
    b.alpha = base;
    b.red = base + 1;
    b.green = base + 2;
    b.blue = base + 3;
    b.width = r.right - r.left;
    b.height = r.bottom - r.top;
    b.pixelStep = 4;
    b.rowBytes = GetPixRowBytes(pm);
    return b;
}

PixelBuffer ARGBBuffer(UInt8* data, int width, int height) {
    PixelBuffer b;
    if (data == nullptr || width <= 0 || height <= 0)
        return b;
    b.alpha = data;
    b.red = data + 1;
    b.green = data + 2;
    b.blue = data + 3;
    b.width = width;
    b.height = height;
    b.pixelStep = 4;
    b.rowBytes = std::ptrdiff_t(width) * 4;
    return b;
}

PixelBuffer InterleavedRGBBuffer(UInt8* data, int width, int height) {
    PixelBuffer b;
    if (data == nullptr || width <= 0 || height <= 0)
        return b;
    b.red = data;
    b.green = data + 1;
    b.blue = data + 2;
    b.width = width;
    b.height = height;
    b.pixelStep = 3;
    b.rowBytes = std::ptrdiff_t(width) * 3;
    return b;
}

PixelBuffer PlanarRGBBuffer(UInt8* data, int width, int height) {
    PixelBuffer b;
    if (data == nullptr || width <= 0 || height <= 0)
        return b;
    // Widened before multiplying so large sides do not overflow int. At 100 × 50 green starts at
    // byte 5000 and blue at 10000.
    const std::ptrdiff_t plane = std::ptrdiff_t(width) * height;
    b.red = data;
    b.green = data + plane;
    b.blue = data + 2 * plane;
    b.width = width;
    b.height = height;
    b.pixelStep = 1;
    b.rowBytes = width;
    return b;
}

} // namespace imaging
