// The framework's point and rectangle classes: 16-bit ones over QuickDraw's Point and Rect (CPoint_AC, CRect_AC)
// and long ones for view coordinates, which may exceed the 16-bit range (CLongPoint_AC, CLongRect_AC). Rectangles
// are top-left-bottom-right with the bottom and right edges outside, as in QuickDraw.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <algorithm>
#include <cstdint>
#include <limits>

// Selects the vertical or horizontal coordinate, as the framework's VHSelect.
enum VHSelect { vSel = 0, hSel = 1 };

// Adds no data to Point, so it can be passed wherever a Point is expected.
class CPoint_AC : public Point {
public:
    constexpr CPoint_AC() : Point{0, 0} {}
    // Arguments come horizontal first, but Point stores v first, hence the swap.
    constexpr CPoint_AC(SInt16 itsH, SInt16 itsV) : Point{itsV, itsH} {}
    constexpr CPoint_AC(const Point& p) : Point(p) {}

    constexpr bool operator==(const CPoint_AC& o) const { return h == o.h && v == o.v; }
    constexpr bool operator!=(const CPoint_AC& o) const { return !(*this == o); }
    // The sum is formed as int and cut back to 16 bits, so it wraps rather than pins: 32767 + 1
    // gives -32768.
    constexpr CPoint_AC operator+(const CPoint_AC& o) const { return CPoint_AC(SInt16(h + o.h), SInt16(v + o.v)); }
    constexpr CPoint_AC operator-(const CPoint_AC& o) const { return CPoint_AC(SInt16(h - o.h), SInt16(v - o.v)); }
    SInt16& operator[](VHSelect vh) { return vh == vSel ? v : h; }
    SInt16 operator[](VHSelect vh) const { return vh == vSel ? v : h; }
};

class CRect_AC : public Rect {
public:
    constexpr CRect_AC() : Rect{0, 0, 0, 0} {}
    // The argument order is left, top, right, bottom, while Rect's fields run top, left, bottom,
    // right. Brace-initialising a plain Rect with the same four numbers gives a different
    // rectangle.
    constexpr CRect_AC(SInt16 itsLeft, SInt16 itsTop, SInt16 itsRight, SInt16 itsBottom)
        : Rect{itsTop, itsLeft, itsBottom, itsRight} {}
    constexpr CRect_AC(const Rect& r) : Rect(r) {}
    constexpr CRect_AC(const CPoint_AC& topLeft, const CPoint_AC& botRight)
        : Rect{topLeft.v, topLeft.h, botRight.v, botRight.h} {}

    // The difference is cut to 16 bits: from -20000 to 20000 the width is 40000, which comes out
    // as -25536. Use CLongRect_AC where spans can exceed 32767.
    constexpr SInt16 GetWidth() const { return SInt16(right - left); }
    constexpr SInt16 GetHeight() const { return SInt16(bottom - top); }
    constexpr CPoint_AC GetTopLeft() const { return CPoint_AC(left, top); }
    constexpr CPoint_AC GetBotRight() const { return CPoint_AC(right, bottom); }
    constexpr CPoint_AC GetSize() const { return CPoint_AC(GetWidth(), GetHeight()); }
    // Compares the edges instead of the width, so a span too wide for 16 bits is still not taken
    // for empty.
    constexpr bool IsEmpty() const { return bottom <= top || right <= left; }
    constexpr bool Contains(const Point& p) const { return p.v >= top && p.v < bottom && p.h >= left && p.h < right; }
    void Offset(SInt16 dh, SInt16 dv) {
        left = SInt16(left + dh);
        right = SInt16(right + dh);
        top = SInt16(top + dv);
        bottom = SInt16(bottom + dv);
    }
    // Negative amounts grow the rectangle. Insetting by more than half the size crosses the edges:
    // 0 to 10 inset by 6 becomes 6 to 4, which IsEmpty reports as empty.
    void Inset(SInt16 dh, SInt16 dv) {
        left = SInt16(left + dh);
        right = SInt16(right - dh);
        top = SInt16(top + dv);
        bottom = SInt16(bottom - dv);
    }
    constexpr bool operator==(const CRect_AC& o) const {
        return top == o.top && left == o.left && bottom == o.bottom && right == o.right;
    }
    constexpr bool operator!=(const CRect_AC& o) const { return !(*this == o); }
};

// Like CPoint_AC it takes h before v in its constructor, although v is declared first.
class CLongPoint_AC {
public:
    long v = 0;
    long h = 0;

    constexpr CLongPoint_AC() = default;
    constexpr CLongPoint_AC(long itsH, long itsV) : v(itsV), h(itsH) {}
    // Widening from a 16-bit point loses nothing and so is implicit; the way back can lose range
    // and has to be asked for with ToPoint.
    constexpr CLongPoint_AC(const Point& p) : v(p.v), h(p.h) {}

    constexpr bool operator==(const CLongPoint_AC& o) const { return h == o.h && v == o.v; }
    constexpr bool operator!=(const CLongPoint_AC& o) const { return !(*this == o); }
    constexpr CLongPoint_AC operator+(const CLongPoint_AC& o) const { return CLongPoint_AC(h + o.h, v + o.v); }
    constexpr CLongPoint_AC operator-(const CLongPoint_AC& o) const { return CLongPoint_AC(h - o.h, v - o.v); }
    CLongPoint_AC& operator+=(const CLongPoint_AC& o) {
        h += o.h;
        v += o.v;
        return *this;
    }
    CLongPoint_AC& operator-=(const CLongPoint_AC& o) {
        h -= o.h;
        v -= o.v;
        return *this;
    }
    long& operator[](VHSelect vh) { return vh == vSel ? v : h; }
    long operator[](VHSelect vh) const { return vh == vSel ? v : h; }

    // The 16-bit point, each coordinate pinned to the 16-bit range.
    CPoint_AC ToPoint() const { return CPoint_AC(Pin16(h), Pin16(v)); }

    // Clamps before the cast, so 40000 becomes 32767; the cast alone would wrap it to -25536 and
    // throw the point to the opposite side.
    static constexpr SInt16 Pin16(long x) {
        return SInt16(std::clamp<long>(x, std::numeric_limits<SInt16>::min(), std::numeric_limits<SInt16>::max()));
    }
};

// The edges are not kept in order: a rectangle with crossed edges is allowed and counts as empty,
// with a width or height of 0 or less.
class CLongRect_AC {
public:
    long top = 0;
    long left = 0;
    long bottom = 0;
    long right = 0;

    constexpr CLongRect_AC() = default;
    constexpr CLongRect_AC(long itsLeft, long itsTop, long itsRight, long itsBottom)
        : top(itsTop), left(itsLeft), bottom(itsBottom), right(itsRight) {}
    constexpr CLongRect_AC(const CLongPoint_AC& topLeft, const CLongPoint_AC& botRight)
        : top(topLeft.v), left(topLeft.h), bottom(botRight.v), right(botRight.h) {}
    constexpr CLongRect_AC(const Rect& r) : top(r.top), left(r.left), bottom(r.bottom), right(r.right) {}

    constexpr long GetWidth() const { return right - left; }
    constexpr long GetHeight() const { return bottom - top; }
    // Lets code written for one direction serve both: vSel picks the height, hSel the width.
    constexpr long GetLength(VHSelect vh) const { return vh == vSel ? GetHeight() : GetWidth(); }
    constexpr CLongPoint_AC GetTopLeft() const { return CLongPoint_AC(left, top); }
    constexpr CLongPoint_AC GetBotRight() const { return CLongPoint_AC(right, bottom); }
    constexpr CLongPoint_AC GetSize() const { return CLongPoint_AC(GetWidth(), GetHeight()); }
    constexpr bool IsEmpty() const { return bottom <= top || right <= left; }
    constexpr bool Contains(const CLongPoint_AC& p) const {
        return p.v >= top && p.v < bottom && p.h >= left && p.h < right;
    }
    // Whether the two share at least one pixel.
    constexpr bool Intersects(const CLongRect_AC& o) const {
        // The strict comparisons keep rectangles that only touch apart: 0 to 10 and 10 to 20 share
        // no pixel. The empty tests are needed as well, since a zero-width rectangle at 5 would
        // pass the comparisons against 0 to 10.
        return !IsEmpty() && !o.IsEmpty() && left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    void Offset(const CLongPoint_AC& delta) {
        left += delta.h;
        right += delta.h;
        top += delta.v;
        bottom += delta.v;
    }
    void Inset(const CLongPoint_AC& delta) {
        left += delta.h;
        right -= delta.h;
        top += delta.v;
        bottom -= delta.v;
    }
    // The common part (empty, at 0, when there is none).
    CLongRect_AC operator&(const CLongRect_AC& o) const {
        // The inner edges of both: 0 to 10 and 5 to 20 give 5 to 10, while 0 to 10 and 20 to 30
        // give the crossed edges 20 to 10.
        CLongRect_AC r(std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                       std::min(bottom, o.bottom));
        // Crossed or touching edges are replaced by the zero rectangle, so callers do not see a
        // leftover position.
        return r.IsEmpty() ? CLongRect_AC() : r;
    }
    // The smallest rectangle holding both; an empty rectangle adds nothing.
    CLongRect_AC operator|(const CLongRect_AC& o) const {
        // Without these tests an empty rectangle at 0 would stretch the result to the origin:
        // joined with 50 to 60 it would give 0 to 60. When both are empty, the other one is
        // returned with its edges as they are.
        if (IsEmpty())
            return o;
        if (o.IsEmpty())
            return *this;
        return CLongRect_AC(std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
                            std::max(bottom, o.bottom));
    }
    // Compares edges only, so two empty rectangles at different places are unequal; use IsEmpty to
    // test for emptiness.
    constexpr bool operator==(const CLongRect_AC& o) const {
        return top == o.top && left == o.left && bottom == o.bottom && right == o.right;
    }
    constexpr bool operator!=(const CLongRect_AC& o) const { return !(*this == o); }

    // The 16-bit rectangle, each coordinate pinned to the 16-bit range.
    CRect_AC ToRect() const {
        // Pinning the edges separately can change the size: 40000 to 50000 becomes 32767 to 32767,
        // which is empty.
        return CRect_AC(CLongPoint_AC::Pin16(left), CLongPoint_AC::Pin16(top), CLongPoint_AC::Pin16(right),
                        CLongPoint_AC::Pin16(bottom));
    }
};

// Pulls the point inside the rectangle (onto its last row or column when it lies beyond), so that the rectangle
// contains it afterwards; an empty rectangle leaves the point at its top-left corner.
inline CLongPoint_AC ConstrainTo(const CLongPoint_AC& p, const CLongRect_AC& r) {
    // This has to come before the clamps: std::clamp requires its lower bound not to exceed the
    // upper, and with left equal to right the upper bound would be left - 1.
    if (r.IsEmpty())
        return r.GetTopLeft();
    // The right and bottom edges lie outside, hence the - 1: in 0 to 10, a coordinate of 15
    // becomes 9 and -3 becomes 0.
    return CLongPoint_AC(std::clamp(p.h, r.left, r.right - 1), std::clamp(p.v, r.top, r.bottom - 1));
}
