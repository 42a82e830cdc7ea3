// Paths as lists of elements, their points already through the transform given with each.
#include "platform/quartz/QuartzInternal.h"

#include <algorithm>

namespace {

// Builds a path by appending elements whose points are mapped as each call is made, so changing
// the matrix later does not move what is already there. Rectangles and ellipses are put together
// from the move, line, curve and close calls; they hand the matrix down with untransformed
// coordinates, so that it is applied once. The bounding box is then taken from the stored points
// with no further transform.
CGPoint Apply(const CGAffineTransform* m, CGFloat x, CGFloat y) {
    const CGPoint p{x, y};
    return m != nullptr ? CGPointApplyAffineTransform(p, *m) : p;
}

// The four cubic curves of an ellipse, from its rightmost point counter-clockwise (in y-up space).
void AddEllipse(CGMutablePathRef path, const CGAffineTransform* m, CGRect rect) {
    // The distance of a control point from its curve's end, as a fraction of the radius, that
    // brings the middle of the cubic onto the true quarter arc; for a radius of 10 it is about
    // 5.52.
    constexpr CGFloat kKappa = 0.5522847498307936; // 4/3 (√2 − 1)
    const CGFloat cx = rect.origin.x + rect.size.width / 2, cy = rect.origin.y + rect.size.height / 2;
    const CGFloat rx = rect.size.width / 2, ry = rect.size.height / 2;
    const CGFloat kx = rx * kKappa, ky = ry * kKappa;
    // The move starts a subpath of its own, so the ellipse is not joined to earlier elements. For
    // a rectangle at (0, 0) of 20 × 6 it starts at (20, 3), and the first curve ends at (10, 6).
    CGPathMoveToPoint(path, m, cx + rx, cy);
    CGPathAddCurveToPoint(path, m, cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    CGPathAddCurveToPoint(path, m, cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    CGPathAddCurveToPoint(path, m, cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    CGPathAddCurveToPoint(path, m, cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    CGPathCloseSubpath(path);
}

} // namespace

CGMutablePathRef CGPathCreateMutable() {
    return new CGPath;
}

CGPathRef CGPathRetain(CGPathRef path) {
    // Path handles point to const, yet the count must change; the cast is valid because
    // CGPathCreateMutable makes the object non-const.
    if (path != nullptr)
        ++const_cast<CGPath*>(path)->references;
    return path;
}

void CGPathRelease(CGPathRef path) {
    if (path != nullptr && --const_cast<CGPath*>(path)->references == 0)
        delete path;
}

void CGPathMoveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y) {
    if (path != nullptr)
        path->elements.push_back({CGPathElement::kMove, {Apply(m, x, y)}});
}

void CGPathAddLineToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y) {
    if (path != nullptr)
        path->elements.push_back({CGPathElement::kLine, {Apply(m, x, y)}});
}

void CGPathAddCurveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat cp1x, CGFloat cp1y, CGFloat cp2x,
                           CGFloat cp2y, CGFloat x, CGFloat y) {
    // The end point goes last, at index 2, where the quadratic code looks for it; moves and lines
    // keep theirs at index 0.
    if (path != nullptr)
        path->elements.push_back({CGPathElement::kCurve, {Apply(m, cp1x, cp1y), Apply(m, cp2x, cp2y), Apply(m, x, y)}});
}

void CGPathAddQuadCurveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat cpx, CGFloat cpy, CGFloat x,
                               CGFloat y) {
    // A quadratic needs a point to start from, so on an empty path nothing is added.
    if (path == nullptr || path->elements.empty())
        return;
    // As a cubic: the control points two thirds of the way from each end to the quadratic's one.
    const CGPoint p0 = path->elements.back().kind == CGPathElement::kCurve ? path->elements.back().points[2]
                                                                           : path->elements.back().points[0];
    // The stored p0 is already transformed, so c and p are transformed before they are blended
    // with it. From (0, 0) through (3, 6) to (6, 0), the cubic's control points become (2, 4) and
    // (4, 4).
    const CGPoint c = Apply(m, cpx, cpy), p = Apply(m, x, y);
    const CGPoint c1{p0.x + 2.0 / 3.0 * (c.x - p0.x), p0.y + 2.0 / 3.0 * (c.y - p0.y)};
    const CGPoint c2{p.x + 2.0 / 3.0 * (c.x - p.x), p.y + 2.0 / 3.0 * (c.y - p.y)};
    path->elements.push_back({CGPathElement::kCurve, {c1, c2, p}});
}

void CGPathAddRect(CGMutablePathRef path, const CGAffineTransform* m, CGRect rect) {
    const CGFloat x0 = rect.origin.x, y0 = rect.origin.y;
    const CGFloat x1 = x0 + rect.size.width, y1 = y0 + rect.size.height;
    CGPathMoveToPoint(path, m, x0, y0);
    CGPathAddLineToPoint(path, m, x1, y0);
    CGPathAddLineToPoint(path, m, x1, y1);
    // The closing call draws the fourth side, from here back to the start.
    CGPathAddLineToPoint(path, m, x0, y1);
    CGPathCloseSubpath(path);
}

void CGPathAddEllipseInRect(CGMutablePathRef path, const CGAffineTransform* m, CGRect rect) {
    if (path != nullptr)
        AddEllipse(path, m, rect);
}

void CGPathCloseSubpath(CGMutablePathRef path) {
    if (path != nullptr && !path->elements.empty())
        path->elements.push_back({CGPathElement::kClose, {}});
}

// A path holding a single move already counts as not empty.
bool CGPathIsEmpty(CGPathRef path) {
    return path == nullptr || path->elements.empty();
}

CGRect CGPathGetBoundingBox(CGPathRef path) {
    if (CGPathIsEmpty(path))
        return CGRect{{0, 0}, {0, 0}};
    // The first point seeds the box, so the origin is not drawn in: a triangle (14, 0), (20, 0),
    // (20, 6) gives origin (14, 0) and size 6 × 6.
    bool first = true;
    CGFloat x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const CGPathElement& e : path->elements) {
        // A close element carries no point of its own; counting its zeroed points would stretch
        // the box to (0, 0).
        const int n = e.kind == CGPathElement::kCurve ? 3 : e.kind == CGPathElement::kClose ? 0 : 1;
        for (int i = 0; i < n; ++i) {
            const CGPoint& p = e.points[i];
            if (first) {
                x0 = x1 = p.x;
                y0 = y1 = p.y;
                first = false;
            }
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
    }
    return CGRect{{x0, y0}, {x1 - x0, y1 - y0}};
}
