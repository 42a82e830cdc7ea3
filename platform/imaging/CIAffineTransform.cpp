// The affine transform of a picture: every pixel of the result is sampled from the source at the point the
// inverse transform takes its centre to, between the four nearest source pixels, in premultiplied form so that
// the clear outside does not darken the edges.
#include "platform/imaging/CIFilters.h"
#include "platform/imaging/ImagingInternal.h"

#include <algorithm>
#include <cmath>

namespace imaging {
namespace {

// The extent in whole pixels; a hair of rounding (a quarter turn's 1e-14) does not add a pixel.
struct Extent {
    double x0, y0;
    int width, height;
};

Extent ExtentOf(int width, int height, CGAffineTransform t) {
    const CGRect r = CGRectApplyAffineTransform(CGRectMake(0, 0, width, height), t);
    constexpr double kHair = 1e-6;
    const double x0 = std::floor(CGRectGetMinX(r) + kHair), y0 = std::floor(CGRectGetMinY(r) + kHair);
    const double x1 = std::ceil(CGRectGetMaxX(r) - kHair), y1 = std::ceil(CGRectGetMaxY(r) - kHair);
    if (!(x1 > x0 && y1 > y0) || x1 - x0 > 1e6 || y1 - y0 > 1e6)
        return Extent{0, 0, 0, 0};
    return Extent{x0, y0, int(x1 - x0), int(y1 - y0)};
}

} // namespace

CGRect CIAffineTransformExtent(int width, int height, CGAffineTransform inputTransform) {
    const Extent e = ExtentOf(width, height, inputTransform);
    return CGRectMake(e.x0, e.y0, e.width, e.height);
}

bool CIAffineTransform(const PixelBuffer& src, CGAffineTransform t, const PixelBuffer& dst) {
    if (!src.IsValid() || !dst.IsValid())
        return false;
    const Extent e = ExtentOf(src.width, src.height, t);
    if (e.width != dst.width || e.height != dst.height || t.a * t.d - t.b * t.c == 0)
        return false;
    const CGAffineTransform inverse = CGAffineTransformInvert(t);
    // A source sample, premultiplied, as four floats (alpha first), clear outside the picture.
    auto sample = [&](int x, int y, float out[4]) {
        if (x < 0 || y < 0 || x >= src.width || y >= src.height) {
            out[0] = out[1] = out[2] = out[3] = 0;
            return;
        }
        const std::ptrdiff_t i = y * src.rowBytes + std::ptrdiff_t(x) * src.pixelStep;
        const float a = src.alpha != nullptr ? src.alpha[i] / 255.0f : 1.0f;
        out[0] = a;
        out[1] = src.red[i] * a;
        out[2] = src.green[i] * a;
        out[3] = src.blue[i] * a;
    };
    for (int row = 0; row < dst.height; ++row) {
        // Quartz's upward coordinates: row 0 of the result is its top, at y0 + height − ½.
        const double uy = e.y0 + e.height - row - 0.5;
        for (int col = 0; col < dst.width; ++col) {
            const CGPoint p = CGPointApplyAffineTransform(CGPointMake(e.x0 + col + 0.5, uy), inverse);
            // Source pixel coordinates, rows from the top, centres at whole numbers.
            const double sx = p.x - 0.5, sy = src.height - p.y - 0.5;
            const double fx = std::floor(sx), fy = std::floor(sy);
            const float tx = float(sx - fx), ty = float(sy - fy);
            const int left = int(std::clamp(fx, -2.0, 1e6)), top = int(std::clamp(fy, -2.0, 1e6));
            float s00[4], s10[4], s01[4], s11[4], v[4];
            sample(left, top, s00);
            sample(left + 1, top, s10);
            sample(left, top + 1, s01);
            sample(left + 1, top + 1, s11);
            for (int c = 0; c < 4; ++c) {
                const float upper = s00[c] + (s10[c] - s00[c]) * tx;
                const float lower = s01[c] + (s11[c] - s01[c]) * tx;
                v[c] = upper + (lower - upper) * ty;
            }
            const std::ptrdiff_t i = row * dst.rowBytes + std::ptrdiff_t(col) * dst.pixelStep;
            if (dst.alpha != nullptr) {
                // Stored as the offscreens keep pixels: not premultiplied.
                const float a = v[0];
                dst.alpha[i] = ToByte(a * 255.0f);
                const float unmultiply = a > 0 ? 1.0f / a : 0.0f;
                dst.red[i] = ToByte(v[1] * unmultiply);
                dst.green[i] = ToByte(v[2] * unmultiply);
                dst.blue[i] = ToByte(v[3] * unmultiply);
            } else {
                dst.red[i] = ToByte(v[1]);
                dst.green[i] = ToByte(v[2]);
                dst.blue[i] = ToByte(v[3]);
            }
        }
    }
    return true;
}

} // namespace imaging
