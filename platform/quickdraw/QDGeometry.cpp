// Rectangle and point arithmetic, with QuickDraw's rules for empty results: a rectangle whose width or height
// would fall below one becomes (0, 0, 0, 0).
#include "platform/quickdraw/QuickDraw.h"

#include <algorithm>

namespace {

void SetEmpty(Rect* r) {
    *r = Rect{0, 0, 0, 0};
}

// Scales the offset from the source start by dstLength / srcLength, multiplying first so that the
// fraction is lost only once, towards zero. With source 10 long 20 and destination 100 long 50, 15
// gives 5 * 50 / 20 = 12, so 112. Values outside the source range are extrapolated, not clamped.
SInt16 MapCoordinate(int v, int srcStart, int srcLength, int dstStart, int dstLength) {
    // A source without extent has no scale; everything lands on the destination's start instead of
    // dividing by zero.
    if (srcLength == 0)
        return SInt16(dstStart);
    return SInt16(dstStart + (long(v - srcStart) * dstLength) / srcLength);
}

} // namespace

// The arguments run left, top, right, bottom, but the fields of Rect run top, left, bottom, right.
void SetRect(Rect* r, SInt16 left, SInt16 top, SInt16 right, SInt16 bottom) {
    *r = Rect{top, left, bottom, right};
}

void OffsetRect(Rect* r, SInt16 dh, SInt16 dv) {
    r->left = SInt16(r->left + dh);
    r->right = SInt16(r->right + dh);
    r->top = SInt16(r->top + dv);
    r->bottom = SInt16(r->bottom + dv);
}

// Negative amounts grow the rectangle. A width of 10 inset by 5 leaves 0, so the whole rectangle
// is zeroed and its position is lost.
void InsetRect(Rect* r, SInt16 dh, SInt16 dv) {
    r->left = SInt16(r->left + dh);
    r->right = SInt16(r->right - dh);
    r->top = SInt16(r->top + dv);
    r->bottom = SInt16(r->bottom - dv);
    if (EmptyRect(r))
        SetEmpty(r);
}

Boolean SectRect(const Rect* a, const Rect* b, Rect* result) {
    // Built in a local so that the result may be the same rectangle as either operand.
    Rect r{std::max(a->top, b->top), std::max(a->left, b->left), std::min(a->bottom, b->bottom),
           std::min(a->right, b->right)};
    // Rectangles that only share an edge do not intersect: a right of 10 against a left of 10
    // gives zero width.
    if (EmptyRect(&r)) {
        SetEmpty(result);
        return false;
    }
    *result = r;
    return true;
}

// Empty operands count like others: (0, 0, 0, 0) joined with (10, 10, 20, 20) gives (0, 0, 20,
// 20).
void UnionRect(const Rect* a, const Rect* b, Rect* result) {
    *result = Rect{std::min(a->top, b->top), std::min(a->left, b->left), std::max(a->bottom, b->bottom),
                   std::max(a->right, b->right)};
}

// The right and bottom edges are outside, so a point on the border of two adjoining rectangles
// belongs to just one.
Boolean PtInRect(Point pt, const Rect* r) {
    return pt.h >= r->left && pt.h < r->right && pt.v >= r->top && pt.v < r->bottom;
}

Boolean EqualRect(const Rect* a, const Rect* b) {
    return a->top == b->top && a->left == b->left && a->bottom == b->bottom && a->right == b->right;
}

Boolean EmptyRect(const Rect* r) {
    return r->bottom <= r->top || r->right <= r->left;
}

void Pt2Rect(Point a, Point b, Rect* result) {
    *result = Rect{std::min(a.v, b.v), std::min(a.h, b.h), std::max(a.v, b.v), std::max(a.h, b.h)};
}

void SetPt(Point* pt, SInt16 h, SInt16 v) {
    *pt = Point{v, h};
}

Boolean EqualPt(Point a, Point b) {
    return a.h == b.h && a.v == b.v;
}

void AddPt(Point src, Point* dst) {
    dst->h = SInt16(dst->h + src.h);
    dst->v = SInt16(dst->v + src.v);
}

void SubPt(Point src, Point* dst) {
    dst->h = SInt16(dst->h - src.h);
    dst->v = SInt16(dst->v - src.v);
}

void MapPt(Point* pt, const Rect* srcRect, const Rect* dstRect) {
    pt->h = MapCoordinate(pt->h, srcRect->left, srcRect->right - srcRect->left, dstRect->left,
                          dstRect->right - dstRect->left);
    pt->v = MapCoordinate(pt->v, srcRect->top, srcRect->bottom - srcRect->top, dstRect->top,
                          dstRect->bottom - dstRect->top);
}

// Both corners are copied before the rectangle is written, and each is mapped on its own, so
// rounding can change the size by a pixel.
void MapRect(Rect* r, const Rect* srcRect, const Rect* dstRect) {
    Point topLeft{r->top, r->left};
    Point bottomRight{r->bottom, r->right};
    MapPt(&topLeft, srcRect, dstRect);
    MapPt(&bottomRight, srcRect, dstRect);
    *r = Rect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
}
