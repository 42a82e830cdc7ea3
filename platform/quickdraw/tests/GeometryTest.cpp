// Rectangle arithmetic and regions: QuickDraw's rules for empty results, and region sets that compare equal
// whatever way they were built.
#include "platform/quickdraw/testsupport/QDTestSupport.h"

#include "platform/quickdraw/QuickDraw.h"

using qdtest::R;

namespace {

// Runs the rectangle and region calls on small shapes and checks the exact edges or the membership
// of chosen points. Rectangles are given as left, top, right, bottom, while points are given as v,
// h, so the order turns round between the two. Region results are written into regions that exist
// before the call, and each test keeps them in wrappers that free them at the end of the scope.
bool Same(const Rect& a, const Rect& b) {
    return EqualRect(&a, &b);
}

TEST(RectArithmetic, InsetAndSectFollowTheEmptyRule) {
    struct Case {
        Rect r;
        int dh, dv;
        Rect expected;
    } cases[] = {
        {R(0, 0, 10, 10), 2, 3, R(2, 3, 8, 7)},
        {R(0, 0, 10, 10), -2, -1, R(-2, -1, 12, 11)},
        {R(0, 0, 10, 10), 5, 0, R(0, 0, 0, 0)}, // width 0: the empty rectangle
        {R(5, 5, 6, 6), 1, 1, R(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        Rect r = c.r;
        InsetRect(&r, SInt16(c.dh), SInt16(c.dv));
        EXPECT_TRUE(Same(r, c.expected)) << c.dh << "," << c.dv;
    }
    Rect a = R(0, 0, 10, 10), b = R(5, 5, 20, 20), out;
    EXPECT_TRUE(SectRect(&a, &b, &out));
    EXPECT_TRUE(Same(out, R(5, 5, 10, 10)));
    Rect c = R(10, 0, 20, 10); // touching is not overlapping
    // Column 10 is the right edge of a and the left edge of c, so the common part has no width.
    // The output is then zeroed, not left as the strip from (10, 0) to (10, 10).
    EXPECT_FALSE(SectRect(&a, &c, &out));
    EXPECT_TRUE(Same(out, R(0, 0, 0, 0)));
    UnionRect(&a, &c, &out);
    EXPECT_TRUE(Same(out, R(0, 0, 20, 10)));
}

TEST(RectArithmetic, PointsInsideIncludeTopLeftOnly) {
    const Rect r = R(0, 0, 3, 2);
    EXPECT_TRUE(PtInRect(Point{0, 0}, &r));
    EXPECT_TRUE(PtInRect(Point{1, 2}, &r));
    EXPECT_FALSE(PtInRect(Point{2, 0}, &r)); // v = bottom
    EXPECT_FALSE(PtInRect(Point{0, 3}, &r)); // h = right
    const Rect thin = R(4, 4, 4, 9);
    EXPECT_TRUE(EmptyRect(&thin));
    Rect m = R(10, 10, 20, 20);
    const Rect from = R(0, 0, 100, 100), to = R(0, 0, 50, 200);
    // Each axis scales by itself: across by 50/100, so 10 and 20 become 5 and 10; down by 200/100,
    // so they become 20 and 40.
    MapRect(&m, &from, &to);
    EXPECT_TRUE(Same(m, R(5, 20, 10, 40)));
}

// Owns one region handle. Copying is deleted because two owners would dispose the same handle.
struct Region {
    Region() : h(NewRgn()) {}
    explicit Region(const Rect& r) : h(NewRgn()) { RectRgn(h, &r); }
    ~Region() { DisposeRgn(h); }
    Region(const Region&) = delete;
    RgnHandle h;
};

TEST(Regions, SetOperationsGiveCanonicalRegions) {
    Region a(R(0, 0, 10, 10)), b(R(5, 5, 15, 15)), u, s, d, x;
    UnionRgn(a.h, b.h, u.h);
    SectRgn(a.h, b.h, s.h);
    DiffRgn(a.h, b.h, d.h);
    XorRgn(a.h, b.h, x.h);
    Rect bounds;
    EXPECT_TRUE(Same(*GetRegionBounds(u.h, &bounds), R(0, 0, 15, 15)));
    EXPECT_TRUE(IsRegionRectangular(s.h));
    EXPECT_TRUE(Same(*GetRegionBounds(s.h, &bounds), R(5, 5, 10, 10)));
    // Row 2, column 12 lies within the union's bounds but in neither square, so a union kept as
    // its bounds alone would fail here.
    EXPECT_TRUE(PtInRgn(Point{2, 12}, u.h) == false);
    EXPECT_TRUE(PtInRgn(Point{12, 12}, u.h));
    EXPECT_FALSE(PtInRgn(Point{7, 7}, d.h));
    EXPECT_FALSE(PtInRgn(Point{7, 7}, x.h));
    EXPECT_TRUE(PtInRgn(Point{12, 12}, x.h));

    // The same set built two ways compares equal: the union minus the intersection is the exclusive or.
    Region y;
    DiffRgn(u.h, s.h, y.h);
    EXPECT_TRUE(EqualRgn(x.h, y.h));
    // Two halves joined give back the rectangle as one band.
    Region top(R(0, 0, 10, 5)), bottom(R(0, 5, 10, 10)), whole;
    UnionRgn(top.h, bottom.h, whole.h);
    EXPECT_TRUE(EqualRgn(whole.h, a.h));
    EXPECT_TRUE(IsRegionRectangular(whole.h));
}

TEST(Regions, EmptyResultsAndRectTests) {
    Region a(R(0, 0, 4, 4)), b(R(10, 10, 12, 12)), s;
    SectRgn(a.h, b.h, s.h);
    EXPECT_TRUE(EmptyRgn(s.h));
    // The first rectangle shares only pixel (3, 3) with the region, which is enough; the second
    // starts at column 4, the excluded right edge.
    const Rect inside = R(3, 3, 5, 5), outside = R(4, 0, 8, 4);
    EXPECT_TRUE(RectInRgn(&inside, a.h));
    EXPECT_FALSE(RectInRgn(&outside, a.h));
    OffsetRgn(a.h, 10, 10);
    Rect bounds;
    EXPECT_TRUE(Same(*GetRegionBounds(a.h, &bounds), R(10, 10, 14, 14)));
    Region empty(R(5, 5, 5, 9));
    EXPECT_TRUE(EmptyRgn(empty.h));
}

} // namespace
