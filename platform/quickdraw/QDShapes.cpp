// Ovals, and the curved shapes that pictures draw (round rectangles, arcs and wedges, polygons), made as regions
// of whole pixels: a pixel belongs to a shape when its centre lies inside it. Framing a shape paints the shape
// less the same shape inset by the pen size, so every pixel of a frame is painted once and an exclusive-or pen
// undoes itself when drawn twice.
#include "platform/quickdraw/QDInternal.h"

#include <cmath>

namespace qd {
namespace {

// Adds row y with its spans to a region under construction, joining it to the band above when the spans are the
// same, so the region stays canonical.
void AppendRow(OpaqueRgnHandle& rgn, int y, const std::vector<int>& xs) {
    if (xs.empty())
        return;
    if (!rgn.bands.empty() && rgn.bands.back().bottom == y && rgn.bands.back().xs == xs) {
        rgn.bands.back().bottom = y + 1;
        return;
    }
    rgn.bands.push_back(Band{y, y + 1, xs});
}

// The left edge of the oval's span on row y (the right edge mirrors it), or r.right when the row is empty.
// Computed for the upper half only and mirrored, so that ovals are symmetric to the pixel.
int OvalLeft(const Rect& r, int y) {
    const int height = r.bottom - r.top;
    const int width = r.right - r.left;
    const int upper = std::min(y - r.top, r.bottom - 1 - y); // rows from the nearer edge
    const double b = height / 2.0;
    const double ny = (upper + 0.5 - b) / b;
    const double q = 1.0 - ny * ny;
    if (q <= 0)
        return r.right;
    const double a = width / 2.0;
    const double half = a * std::sqrt(q);
    const int left = r.left + int(std::ceil(a - half - 0.5 - 1e-9));
    return std::max(int(r.left), left);
}

} // namespace

void OvalRegion(const Rect& r, OpaqueRgnHandle& rgn, const Rect* within) {
    rgn.bands.clear();
    if (EmptyRect(&r))
        return;
    std::vector<int> xs(2);
    const int top = within ? std::max(r.top, within->top) : r.top;
    const int bottom = within ? std::min(r.bottom, within->bottom) : r.bottom;
    for (int y = top; y < bottom; ++y) {
        const int left = OvalLeft(r, y);
        const int right = r.left + r.right - left;
        if (left >= right)
            continue;
        xs[0] = left;
        xs[1] = right;
        AppendRow(rgn, y, xs);
    }
}

void RoundRectRegion(const Rect& r, int ovalWidth, int ovalHeight, OpaqueRgnHandle& rgn, const Rect* within) {
    rgn.bands.clear();
    if (EmptyRect(&r))
        return;
    const int width = r.right - r.left, height = r.bottom - r.top;
    ovalWidth = std::clamp(ovalWidth, 0, width);
    ovalHeight = std::clamp(ovalHeight, 0, height);
    const int top = within ? std::max(r.top, within->top) : r.top;
    const int bottom = within ? std::min(r.bottom, within->bottom) : r.bottom;
    if (ovalWidth < 2 || ovalHeight < 2) {
        SetRegionRect(rgn, r.left, top, r.right, bottom);
        return;
    }
    // The corners are the quarters of an oval of the corner size; between them the rows run the full width.
    const Rect corner{r.top, r.left, SInt16(r.top + ovalHeight), SInt16(r.left + ovalWidth)};
    const int cornerRows = ovalHeight / 2;
    std::vector<int> xs(2);
    for (int y = top; y < bottom; ++y) {
        const int fromTop = y - r.top, fromBottom = r.bottom - 1 - y;
        const int edge = std::min(fromTop, fromBottom);
        int inset = 0;
        if (edge < cornerRows)
            inset = OvalLeft(corner, r.top + edge) - r.left;
        xs[0] = r.left + inset;
        xs[1] = r.right - inset;
        if (xs[0] < xs[1])
            AppendRow(rgn, y, xs);
    }
}

void ArcRegion(const Rect& r, int startAngle, int arcAngle, OpaqueRgnHandle& rgn, const Rect* within) {
    rgn.bands.clear();
    if (EmptyRect(&r) || arcAngle == 0)
        return;
    OpaqueRgnHandle oval;
    OvalRegion(r, oval, within);
    if (arcAngle >= 360 || arcAngle <= -360) {
        rgn = std::move(oval);
        return;
    }
    // Angles go clockwise from twelve o'clock and are taken on the rectangle as if it were a square, as
    // QuickDraw's are: 45 degrees passes through the top-right corner.
    int start = arcAngle > 0 ? startAngle : startAngle + arcAngle;
    const int sweep = std::abs(arcAngle);
    start = ((start % 360) + 360) % 360;
    const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    const double hw = (r.right - r.left) / 2.0, hh = (r.bottom - r.top) / 2.0;
    std::vector<int> xs;
    for (const Band& band : oval.bands)
        for (int y = band.top; y < band.bottom; ++y) {
            xs.clear();
            const double dy = (y + 0.5 - cy) / hh;
            bool inside = false;
            const int x0 = within ? std::max(band.xs[0], int(within->left)) : band.xs[0];
            const int x1 = within ? std::min(band.xs[1], int(within->right)) : band.xs[1];
            for (int x = x0; x < x1; ++x) {
                const double dx = (x + 0.5 - cx) / hw;
                double deg = std::atan2(dx, -dy) * 180.0 / M_PI;
                if (deg < 0)
                    deg += 360.0;
                double rel = deg - start;
                if (rel < 0)
                    rel += 360.0;
                const bool in = rel < sweep;
                if (in != inside) {
                    xs.push_back(x);
                    inside = in;
                }
            }
            if (inside)
                xs.push_back(x1);
            AppendRow(rgn, y, xs);
        }
}

void PolygonRegion(const std::vector<Point>& points, OpaqueRgnHandle& rgn, const Rect* within) {
    rgn.bands.clear();
    if (points.size() < 3)
        return;
    int top = points[0].v, bottom = points[0].v;
    for (const Point& p : points) {
        top = std::min(top, int(p.v));
        bottom = std::max(bottom, int(p.v));
    }
    if (within != nullptr) {
        top = std::max(top, int(within->top));
        bottom = std::min(bottom, int(within->bottom));
    }
    // Parity of the edges crossed left of each pixel centre, row by row; the polygon closes on itself.
    std::vector<double> crossings;
    std::vector<int> xs;
    for (int y = top; y < bottom; ++y) {
        const double yc = y + 0.5;
        crossings.clear();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Point& a = points[i];
            const Point& b = points[(i + 1) % points.size()];
            if ((a.v <= yc) == (b.v <= yc))
                continue;
            crossings.push_back(a.h + (yc - a.v) * double(b.h - a.h) / double(b.v - a.v));
        }
        std::sort(crossings.begin(), crossings.end());
        xs.clear();
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const int x0 = int(std::ceil(crossings[i] - 0.5));
            const int x1 = int(std::ceil(crossings[i + 1] - 0.5));
            if (x0 >= x1)
                continue;
            if (!xs.empty() && xs.back() >= x0)
                xs.back() = std::max(xs.back(), x1);
            else {
                xs.push_back(x0);
                xs.push_back(x1);
            }
        }
        AppendRow(rgn, y, xs);
    }
}

void FrameOfShape(const OpaqueRgnHandle& outer, const OpaqueRgnHandle& inner, OpaqueRgnHandle& frame) {
    CombineRegions(outer, inner, RegionOp::kDiff, frame);
}

void PaintShape(Target& target, const OpaqueRgnHandle& shape, const Paint& paint) {
    for (const Band& band : shape.bands)
        for (std::size_t i = 0; i + 1 < band.xs.size(); i += 2)
            PaintArea(target, Rect{SInt16(band.top), SInt16(band.xs[i]), SInt16(band.bottom), SInt16(band.xs[i + 1])},
                      paint);
}

} // namespace qd

using namespace qd;

namespace {

enum class OvalVerb { kFrame, kPaint, kErase, kInvert };

void DrawOval(const Rect* r, OvalVerb verb) {
    Target t;
    if (r == nullptr || !CurrentTarget(t, true))
        return;
    OpaqueRgnHandle shape;
    OvalRegion(*r, shape, &t.surface.bounds);
    switch (verb) {
    case OvalVerb::kFrame: {
        Rect inner = *r;
        InsetRect(&inner, t.port->pnSize.h, t.port->pnSize.v);
        if (t.port->pnSize.h <= 0 || t.port->pnSize.v <= 0)
            return;
        OpaqueRgnHandle hole, frame;
        OvalRegion(inner, hole, &t.surface.bounds);
        FrameOfShape(shape, hole, frame);
        PaintShape(t, frame, PenPaint(*t.port));
        break;
    }
    case OvalVerb::kPaint:
        PaintShape(t, shape, PenPaint(*t.port));
        break;
    case OvalVerb::kErase:
        PaintShape(t, shape, ErasePaint(*t.port));
        break;
    case OvalVerb::kInvert:
        PaintShape(t, shape, InvertPaint(*t.port));
        break;
    }
}

} // namespace

void FrameOval(const Rect* r) {
    DrawOval(r, OvalVerb::kFrame);
}

void PaintOval(const Rect* r) {
    DrawOval(r, OvalVerb::kPaint);
}

void EraseOval(const Rect* r) {
    DrawOval(r, OvalVerb::kErase);
}

void InvertOval(const Rect* r) {
    DrawOval(r, OvalVerb::kInvert);
}
