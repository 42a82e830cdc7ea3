/*
 * Draws into an offscreen's port through a Quartz context made for the one call, flushed and then
 * released. DrawRotatedGWorld wraps the source's pixels in a temporary image and draws it about a
 * moved and turned origin. DrawCGImageToGWorld takes a finished image and consumes the caller's
 * reference.
 */
#include "station/layout/RotatedDrawing.h"

#include "foundation/OffscreenImages.h"
#include "platform/quartz/CGContext.h"

#include <algorithm>
#include <cmath>

void DrawRotatedGWorld(SInt16 angle, GWorldPtr destination, GWorldPtr source, CRect_AC rect) {
    if (source == nullptr || destination == nullptr || rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    LockedGWorldInfo from(source);
    if (!from.ok || from.info.width <= 0 || from.info.height <= 0)
        return;
    CGContextRef context = nullptr;
    if (CreateCGContextForPort(destination, &context) != noErr || context == nullptr)
        return;
    SyncCGContextOriginWithPort(context, destination);
    const Rect port = myGetPortRect(reinterpret_cast<GrafPtr>(destination));
    // With a port 100 high and a rectangle from 10 to 30, the centre lies 100 - 30 + 10 = 80 above
    // the port's bottom.
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // The origin at the rectangle's centre, in whole pixels, in Quartz's upward coordinates.
    CGContextTranslateCTM(context, CGFloat(rect.left + width / 2),
                          CGFloat((port.bottom - port.top) - rect.bottom + height / 2));
    // Positive angles turn counter-clockwise in Quartz, hence the minus; turning after the
    // translation makes the centre the pivot.
    if (angle != 0)
        CGContextRotateCTM(context, -(CGFloat(angle) / 180) * CGFloat(3.14));
    // The source's pixels as they are: alpha first, not premultiplied, drawn with the nearest pixel.
    const std::size_t rowBytes = std::size_t(from.info.pixelsPerRow) * 4;
    // The provider does not copy the pixels, so `from` has to outlive the image.
    CGDataProviderRef provider = CGDataProviderCreateWithData(nullptr, GWorldInfoRow(from.info, 0),
                                                              rowBytes * std::size_t(from.info.height), nullptr);
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    CGImageRef image = CGImageCreate(std::size_t(from.info.width), std::size_t(from.info.height), 8, 32, rowBytes,
                                     space, kCGImageAlphaFirst | kCGBitmapByteOrder32Big, provider, nullptr, false,
                                     kCGRenderingIntentDefault);
    // Both halves round toward zero: a width of 5 moves the origin by 2 and draws from -2, so an
    // unturned image starts exactly at rect.left.
    if (image != nullptr)
        CGContextDrawImage(context, CGRectMake(-width / 2, -height / 2, width, height), image);
    CGContextFlush(context);
    CGContextRelease(context);
    CGImageRelease(image);
    CGColorSpaceRelease(space);
    CGDataProviderRelease(provider);
}

void DrawCGImageToGWorld(CGImageRef image, GWorldPtr destination, CGRect rect) {
    if (image == nullptr)
        return;
    CGContextRef context = nullptr;
    if (destination != nullptr && CreateCGContextForPort(destination, &context) == noErr && context != nullptr) {
        CGContextDrawImage(context, rect, image);
        CGContextFlush(context);
        CGContextRelease(context);
    }
    CGImageRelease(image);
}
