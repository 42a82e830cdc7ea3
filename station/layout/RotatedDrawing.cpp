#include "station/layout/RotatedDrawing.h"

#include "foundation/OffscreenImages.h"
#include "platform/quartz/CGContext.h"

#include <algorithm>
#include <cmath>

void DrawRotatedGWorld(SInt16 angle, GWorldPtr destination, GWorldPtr source, CRect_AC rect) {
    if (source == nullptr || destination == nullptr || rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    LockedGWorldInfo from(source);
    LockedGWorldInfo to(destination);
    if (!from.ok || !to.ok || from.info.width <= 0 || from.info.height <= 0)
        return;
    const double turn = double(angle) * 3.14 / 180.0;
    const double c = std::cos(turn), s = std::sin(turn);
    const double w = rect.right - rect.left, h = rect.bottom - rect.top;
    const double cx = rect.left + w / 2.0, cy = rect.top + h / 2.0;
    // The turned rectangle's bounding box, clipped to the destination.
    const double reachX = (std::fabs(w * c) + std::fabs(h * s)) / 2.0;
    const double reachY = (std::fabs(w * s) + std::fabs(h * c)) / 2.0;
    const int x0 = std::max(0, int(std::floor(cx - reachX)));
    const int x1 = std::min(int(to.info.width), int(std::ceil(cx + reachX)));
    const int y0 = std::max(0, int(std::floor(cy - reachY)));
    const int y1 = std::min(int(to.info.height), int(std::ceil(cy + reachY)));
    for (int y = y0; y < y1; ++y) {
        UInt32* row = GWorldInfoRow(to.info, y);
        for (int x = x0; x < x1; ++x) {
            // Back from the destination pixel's centre to the rectangle's own (unturned) coordinates.
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double u = dx * c + dy * s + w / 2.0;
            const double v = -dx * s + dy * c + h / 2.0;
            if (u < 0 || v < 0 || u >= w || v >= h)
                continue;
            const int sx = std::min(int(from.info.width) - 1, int(u * from.info.width / w));
            const int sy = std::min(int(from.info.height) - 1, int(v * from.info.height / h));
            const UInt32 p = GWorldInfoRow(from.info, sy)[sx];
            const unsigned a = PixelAlpha(p);
            if (a == 255) {
                row[x] = p;
            } else if (a != 0) {
                const UInt32 q = row[x];
                auto mix = [a](unsigned top, unsigned under) { return UInt8((top * a + under * (255 - a)) / 255); };
                row[x] = ARGBPixel(UInt8(std::max<unsigned>(a, PixelAlpha(q))), mix(PixelRed(p), PixelRed(q)),
                                   mix(PixelGreen(p), PixelGreen(q)), mix(PixelBlue(p), PixelBlue(q)));
            }
        }
    }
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
