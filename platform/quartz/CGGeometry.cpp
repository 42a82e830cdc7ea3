// Quartz's geometry and affine transforms.
#include "platform/quartz/CGGeometry.h"

#include <algorithm>
#include <cmath>

// Rectangle and affine transform arithmetic on plain values, with no shared state. Points are row
// vectors: x' = a·x + c·y + tx and y' = b·x + d·y + ty. The translate, scale and rotate functions
// build a simple transform and combine it with the given one through CGAffineTransformConcat,
// whose argument order therefore settles theirs. Rectangles may have negative sizes, which the
// edge functions even out.
const CGAffineTransform CGAffineTransformIdentity = {1, 0, 0, 1, 0, 0};

// With a negative width the origin is the right edge: x 10 and width -4 give 6 here and 10 as the
// maximum.
CGFloat CGRectGetMinX(CGRect r) {
    return std::min(r.origin.x, r.origin.x + r.size.width);
}
CGFloat CGRectGetMaxX(CGRect r) {
    return std::max(r.origin.x, r.origin.x + r.size.width);
}
CGFloat CGRectGetMinY(CGRect r) {
    return std::min(r.origin.y, r.origin.y + r.size.height);
}
CGFloat CGRectGetMaxY(CGRect r) {
    return std::max(r.origin.y, r.origin.y + r.size.height);
}
CGFloat CGRectGetWidth(CGRect r) {
    return std::fabs(r.size.width);
}
CGFloat CGRectGetHeight(CGRect r) {
    return std::fabs(r.size.height);
}
// A negative size is not empty; a zero or NaN one is.
bool CGRectIsEmpty(CGRect r) {
    return r.size.width == 0 || r.size.height == 0 || std::isnan(r.size.width) || std::isnan(r.size.height);
}

CGAffineTransform CGAffineTransformMake(CGFloat a, CGFloat b, CGFloat c, CGFloat d, CGFloat tx, CGFloat ty) {
    return CGAffineTransform{a, b, c, d, tx, ty};
}
CGAffineTransform CGAffineTransformMakeTranslation(CGFloat tx, CGFloat ty) {
    return CGAffineTransform{1, 0, 0, 1, tx, ty};
}
CGAffineTransform CGAffineTransformMakeScale(CGFloat sx, CGFloat sy) {
    return CGAffineTransform{sx, 0, 0, sy, 0, 0};
}
CGAffineTransform CGAffineTransformMakeRotation(CGFloat angle) {
    const CGFloat c = std::cos(angle), s = std::sin(angle);
    return CGAffineTransform{c, s, -s, c, 0, 0};
}

// Applies t first, then u. Scaling by 2 and then moving by 5 takes x = 3 to 11; the other way
// round gives 16.
CGAffineTransform CGAffineTransformConcat(CGAffineTransform t, CGAffineTransform u) {
    return CGAffineTransform{t.a * u.a + t.b * u.c, t.a * u.b + t.b * u.d,          t.c * u.a + t.d * u.c,
                             t.c * u.b + t.d * u.d, t.tx * u.a + t.ty * u.c + u.tx, t.tx * u.b + t.ty * u.d + u.ty};
}
// The move comes before t, so it is measured in t's own units: moving a scale of 2 by 5 gives tx =
// 10.
CGAffineTransform CGAffineTransformTranslate(CGAffineTransform t, CGFloat tx, CGFloat ty) {
    return CGAffineTransformConcat(CGAffineTransformMakeTranslation(tx, ty), t);
}
CGAffineTransform CGAffineTransformScale(CGAffineTransform t, CGFloat sx, CGFloat sy) {
    return CGAffineTransformConcat(CGAffineTransformMakeScale(sx, sy), t);
}
CGAffineTransform CGAffineTransformRotate(CGAffineTransform t, CGFloat angle) {
    return CGAffineTransformConcat(CGAffineTransformMakeRotation(angle), t);
}

CGAffineTransform CGAffineTransformInvert(CGAffineTransform t) {
    const CGFloat det = t.a * t.d - t.b * t.c;
    // A transform that can't be inverted is returned unchanged, so the caller gets no sign of it.
    if (det == 0 || !std::isfinite(det))
        return t;
    const CGFloat a = t.d / det, b = -t.b / det, c = -t.c / det, d = t.a / det;
    return CGAffineTransform{a, b, c, d, -(t.tx * a + t.ty * c), -(t.tx * b + t.ty * d)};
}

bool CGAffineTransformIsIdentity(CGAffineTransform t) {
    return t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1 && t.tx == 0 && t.ty == 0;
}

CGPoint CGPointApplyAffineTransform(CGPoint p, CGAffineTransform t) {
    return CGPoint{t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}

// Sizes are differences, so the translation is left out.
CGSize CGSizeApplyAffineTransform(CGSize s, CGAffineTransform t) {
    return CGSize{t.a * s.width + t.c * s.height, t.b * s.width + t.d * s.height};
}

// Gives the upright box around the four transformed corners, which under a rotation is larger than
// the turned rectangle.
CGRect CGRectApplyAffineTransform(CGRect r, CGAffineTransform t) {
    const CGFloat x0 = CGRectGetMinX(r), x1 = CGRectGetMaxX(r), y0 = CGRectGetMinY(r), y1 = CGRectGetMaxY(r);
    const CGPoint corners[4] = {CGPointApplyAffineTransform({x0, y0}, t), CGPointApplyAffineTransform({x1, y0}, t),
                                CGPointApplyAffineTransform({x0, y1}, t), CGPointApplyAffineTransform({x1, y1}, t)};
    CGFloat minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const CGPoint& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return CGRect{{minX, minY}, {maxX - minX, maxY - minY}};
}
