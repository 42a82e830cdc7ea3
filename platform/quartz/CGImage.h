// Quartz images over pixel memory: a data provider hands out the bytes, an image says how to read them. The
// programs wrap their offscreens' pixels this way (32 bits a pixel, alpha first, or the first byte skipped) to
// draw them turned and scaled through a graphics context (CGContext.h).
#pragma once

#include "platform/quartz/CGGeometry.h"

#include <cstdint>

struct CGColorSpace;
using CGColorSpaceRef = CGColorSpace*;
struct CGDataProvider;
using CGDataProviderRef = CGDataProvider*;
struct CGImage;
using CGImageRef = CGImage*;

// Device RGB, the only colour space images and contexts here have (no colour matching is done).
CGColorSpaceRef CGColorSpaceCreateDeviceRGB();
CGColorSpaceRef CGColorSpaceRetain(CGColorSpaceRef space);
void CGColorSpaceRelease(CGColorSpaceRef space);

// A provider of size bytes at data; releaseData(info, data, size) is called when the last image using it is
// released (it may be null).
using CGDataProviderReleaseDataCallback = void (*)(void* info, const void* data, std::size_t size);
CGDataProviderRef CGDataProviderCreateWithData(void* info, const void* data, std::size_t size,
                                               CGDataProviderReleaseDataCallback releaseData);
CGDataProviderRef CGDataProviderRetain(CGDataProviderRef provider);
void CGDataProviderRelease(CGDataProviderRef provider);

using CGBitmapInfo = std::uint32_t;
enum : CGBitmapInfo {
    kCGImageAlphaNone = 0,               // 24 bits: red, green, blue
    kCGImageAlphaPremultipliedLast = 1,  // red, green, blue, alpha; colours premultiplied by alpha
    kCGImageAlphaPremultipliedFirst = 2, // alpha, red, green, blue; premultiplied
    kCGImageAlphaLast = 3,               // red, green, blue, alpha
    kCGImageAlphaFirst = 4,              // alpha, red, green, blue (the offscreens' order)
    kCGImageAlphaNoneSkipLast = 5,       // red, green, blue, ignored byte
    kCGImageAlphaNoneSkipFirst = 6,      // ignored byte, red, green, blue
    kCGBitmapAlphaInfoMask = 0x1F,
    kCGBitmapByteOrderMask = 0x7000,
    kCGBitmapByteOrderDefault = 0,
    kCGBitmapByteOrder32Big = 4u << 12,
};

using CGColorRenderingIntent = std::int32_t;
enum : CGColorRenderingIntent { kCGRenderingIntentDefault = 0 };

// An image of width × height pixels read from the provider: 8 bits a component, 32 bits a pixel with alpha or a
// skipped byte (or 24 with kCGImageAlphaNone), bytesPerRow apart, in the big-endian byte order of the bitmap
// info. Anything else, or a provider too short for the rows, gives null. The decode array and the intent are
// not used; an image that should not interpolate is drawn with the nearest pixel.
CGImageRef CGImageCreate(std::size_t width, std::size_t height, std::size_t bitsPerComponent, std::size_t bitsPerPixel,
                         std::size_t bytesPerRow, CGColorSpaceRef space, CGBitmapInfo bitmapInfo,
                         CGDataProviderRef provider, const CGFloat* decode, bool shouldInterpolate,
                         CGColorRenderingIntent intent);
CGImageRef CGImageRetain(CGImageRef image);
void CGImageRelease(CGImageRef image);
std::size_t CGImageGetWidth(CGImageRef image);
std::size_t CGImageGetHeight(CGImageRef image);
