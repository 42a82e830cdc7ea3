// Placement and crop geometry: crops, fits, print-format crops, zooms and shifts, as tables of rectangles.
#include "foundation/PlacementGeometry.h"

#include "foundation/tests/FoundationTestSupport.h"
#include "platform/quickdraw/testsupport/QDTestSupport.h"

#include <ostream>

namespace {

using qdtest::R;

struct Box {
    Rect r;
    bool operator==(const Box& o) const {
        return r.top == o.r.top && r.left == o.r.left && r.bottom == o.r.bottom && r.right == o.r.right;
    }
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "(left " << b.r.left << ", top " << b.r.top << ", right " << b.r.right << ", bottom " << b.r.bottom
              << ")";
}

class Geometry : public FoundationTest {};

TEST_F(Geometry, Orientation) {
    EXPECT_EQ(GetRectOrientation(R(0, 0, 30, 20)), 1);
    EXPECT_EQ(GetRectOrientation(R(0, 0, 20, 30)), 2);
    EXPECT_EQ(GetRectOrientation(R(5, 5, 25, 25)), 3);
}

TEST_F(Geometry, CropToTheDestinationsShape) {
    struct Case {
        Rect source, destination;
        SInt16 where;
        Rect expected;
    } cases[] = {
        {R(0, 0, 3000, 2000), R(0, 0, 100, 100), 1, R(500, 0, 2500, 2000)},
        {R(0, 0, 3000, 2000), R(0, 0, 100, 100), 2, R(0, 0, 2000, 2000)},
        {R(0, 0, 3001, 2000), R(0, 0, 100, 100), 3, R(1000, 0, 3000, 2000)}, // twice 500, not 1001
        {R(0, 0, 1000, 3000), R(0, 0, 50, 50), 0, R(0, 1000, 1000, 2000)},   // keeps the width
        {R(0, 0, 1000, 3000), R(0, 0, 50, 50), 3, R(0, 2000, 1000, 3000)},
        // The height kept is the product (49 / 11) × 11 in double precision, which is 48.
        {R(0, 0, 100, 49), R(0, 0, 11, 11), 1, R(26, 0, 74, 48)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Box{CropAndResize(c.source, c.destination, c.where)}, Box{c.expected})
            << Box{c.source} << " where " << c.where;
    EXPECT_EQ(Box{CropAndResizeTop(R(0, 0, 3000, 2000), R(0, 0, 1, 1))}, Box{R(0, 0, 2000, 2000)});
    EXPECT_EQ(Box{CropAndResizeBottom(R(0, 0, 3001, 2000), R(0, 0, 1, 1))}, Box{R(1000, 0, 3000, 2000)});
}

TEST_F(Geometry, FitInside) {
    EXPECT_EQ(Box{ResizeToFit(R(10, 10, 110, 110), R(0, 0, 200, 100))}, Box{R(10, 35, 110, 85)});
    EXPECT_EQ(Box{ResizeToFit(R(10, 10, 110, 110), R(0, 0, 100, 200))}, Box{R(35, 10, 85, 110)});
    EXPECT_EQ(Box{ResizeToFit(R(0, 0, 100, 100), R(0, 0, 50, 50))}, Box{R(0, 0, 100, 100)}); // equal: fit the width
}

// Awkward sizes, where truncated percentages chose the wrong side: the answer never leaves the container, keeps
// the shape's proportions to a pixel and, fitted, touches the container on one side.
TEST_F(Geometry, AFittedShapeNeverLeavesItsContainer) {
    struct Case {
        int wc, hc, ws, hs;
    } cases[] = {{1000, 1000, 505, 509}, {32, 32, 12000, 8000}, {32, 32, 8000, 12000}, {1000, 1000, 509, 505},
                 {600, 400, 601, 401},   {400, 600, 401, 601},  {1, 1, 30000, 2},      {1024, 768, 4000, 3001},
                 {100, 100, 100, 101},   {100, 100, 101, 100},  {7, 3, 30000, 12857},  {300, 200, 32000, 21333}};
    for (const Case& c : cases) {
        const Rect container = R(10, 20, 10 + c.wc, 20 + c.hc), shape = R(0, 0, c.ws, c.hs);
        const Rect fits[] = {ResizeToFit(container, shape), CalculateMaximumRect(container, shape, true),
                             CalculateMaximumRect(container, shape, false)};
        for (size_t i = 0; i < 3; ++i) {
            Rect r = fits[i];
            if (i > 0)
                OffsetRect(&r, container.left, container.top);
            const int w = r.right - r.left, h = r.bottom - r.top;
            SCOPED_TRACE(testing::Message() << c.ws << "x" << c.hs << " in " << c.wc << "x" << c.hc << " fit " << i
                                            << " gives " << Box{r});
            EXPECT_GE(r.left, container.left);
            EXPECT_GE(r.top, container.top);
            EXPECT_LE(r.right, container.right);
            EXPECT_LE(r.bottom, container.bottom);
            if (i < 2 || c.ws > c.wc || c.hs > c.hc)
                EXPECT_TRUE(w == c.wc || h == c.hc);
            else
                EXPECT_TRUE(w == c.ws && h == c.hs); // a smaller shape keeps its size without enlarging
            // The proportions within a pixel: |w × hs − h × ws| < max(ws, hs).
            EXPECT_LT(std::abs(SInt64(w) * c.hs - SInt64(h) * c.ws), SInt64(std::max(c.ws, c.hs)));
        }
    }
}

TEST_F(Geometry, MaximumRectangle) {
    struct Case {
        Rect container, shape;
        bool enlarge;
        Rect expected;
    } cases[] = {
        {R(0, 0, 100, 100), R(0, 0, 100, 150), false, R(17, 0, 83, 100)}, // as wide but higher: fitted all the same
        {R(0, 0, 100, 100), R(0, 0, 100, 150), true, R(17, 0, 83, 100)},
        {R(0, 0, 100, 100), R(0, 0, 50, 20), false, R(25, 40, 75, 60)},
        {R(0, 0, 100, 100), R(0, 0, 50, 20), true, R(0, 30, 100, 70)},
        {R(0, 0, 100, 100), R(0, 0, 200, 50), false, R(0, 37, 100, 62)},
        {R(0, 0, 100, 100), R(0, 0, 50, 200), false, R(37, 0, 62, 100)},
        {R(0, 0, 100, 100), R(0, 0, 400, 300), false, R(0, 12, 100, 87)},
        {R(20, 20, 120, 120), R(0, 0, 50, 20), false, R(25, 40, 75, 60)}, // at the origin, not the corner
    };
    for (const Case& c : cases)
        EXPECT_EQ(Box{CalculateMaximumRect(c.container, c.shape, c.enlarge)}, Box{c.expected})
            << Box{c.shape} << " in " << Box{c.container} << " enlarge " << c.enlarge;
}

TEST_F(Geometry, PrintFormatCrop) {
    const Rect landscape = R(0, 0, 3000, 2000), portrait = R(0, 0, 2000, 3000);
    EXPECT_EQ(Box{getCropRect(landscape, 1, 6, 4, 300)}, Box{landscape});
    EXPECT_EQ(Box{getCropRect(landscape, 2, 0, 0, 300)}, Box{R(0, 0, 3000, 2400)});
    EXPECT_EQ(Box{getCropRect(portrait, 2, 0, 0, 300)}, Box{R(0, 0, 1600, 2000)}); // computed 2000 × 1600
    EXPECT_EQ(Box{getCropRect(landscape, 3, 6, 4, 300)}, Box{getCropRect(landscape, 0, 6, 4, 72)});
    EXPECT_EQ(Box{getCropRect(landscape, 3, 6, 4, 300)}, Box{R(0, 0, 2000, 1333)});
    EXPECT_EQ(Box{getCropRect(landscape, 4, 1, 1, 300)}, Box{R(0, 0, 3000, 2142)});
    EXPECT_EQ(Box{getCropRect(landscape, 5, 5, 5, 300)}, Box{R(0, 0, 2000, 2000)});
}

TEST_F(Geometry, ZoomWithoutAmountKeepsTheSourceAndRecomputesTheDestination) {
    Rect source = R(50, 50, 250, 150), destination = R(1, 2, 3, 4);
    InsetRects(source, destination, R(0, 0, 300, 200), R(0, 0, 600, 400), 0, 1);
    EXPECT_EQ(Box{source}, Box{R(50, 50, 250, 150)});
    EXPECT_EQ(Box{destination}, Box{R(0, 50, 600, 350)});
}

TEST_F(Geometry, ZoomInAndBackOut) {
    const Rect bounds = R(0, 0, 300, 200), frame = R(0, 0, 600, 400);
    Rect source = bounds, destination = frame;
    InsetRects(source, destination, bounds, frame, 10, 1);
    EXPECT_FLOAT_EQ(gScaleFactor, 2.0f);
    // Insets of 10 across and lround(10 / 1.5) = 7 down.
    EXPECT_EQ(Box{source}, Box{R(10, 7, 290, 193)});
    EXPECT_EQ(Box{destination}, Box{R(0, 1, 600, 400)});
    // Back out past the whole picture: the source is held in its bounds and the destination grows by
    // (trunc(600 / 280 × -7) + 0) / 2 = -7 down and lround(-7 / (200 / 300)) = -11 across.
    InsetRects(source, destination, bounds, frame, -10, 1);
    EXPECT_EQ(Box{source}, Box{bounds});
    EXPECT_EQ(Box{destination}, Box{R(11, 7, 589, 393)});
}

TEST_F(Geometry, ZoomAnchoredAtAnEdge) {
    const Rect bounds = R(0, 0, 300, 200), frame = R(0, 0, 600, 400);
    Rect source = bounds, destination = frame;
    InsetRects(source, destination, bounds, frame, 10, 2); // keep the top left
    EXPECT_EQ(Box{source}, Box{R(10, 7, 290, 193)});
    // Zooming out from the top left corner: the left and top edges would leave the bounds, so they stay and
    // the far edges move out once more.
    source = R(0, 0, 200, 100);
    InsetRects(source, destination, bounds, frame, -10, 2);
    EXPECT_EQ(Box{source}, Box{R(0, 0, 220, 114)});
    // The same at the bottom right corner, keeping the bottom right.
    source = R(100, 100, 300, 200);
    InsetRects(source, destination, bounds, frame, -10, 3);
    EXPECT_EQ(Box{source}, Box{R(80, 86, 300, 200)});
}

TEST_F(Geometry, ZoomWithAZeroSidedFrameIsReported) {
    Rect source = R(0, 0, 300, 200), destination = R(5, 5, 6, 6);
    InsetRects(source, destination, R(0, 0, 300, 200), R(0, 0, 0, 400), 0, 1);
    EXPECT_EQ(Box{destination}, Box{R(5, 5, 6, 6)});
    ASSERT_EQ(alerts->count(), 1u);
    EXPECT_EQ(alertText(0), "Should never be here - InsetRectsFromWhere");
}

TEST_F(Geometry, ShiftInsideAndBeyondTheBounds) {
    const Rect bounds = R(0, 0, 1000, 500), frame = R(0, 0, 1000, 500);
    struct Case {
        Rect source, destination;
        Point shift;
        Rect expectedSource, expectedDestination;
    } cases[] = {
        // Inside: only the source moves.
        {R(100, 0, 600, 250), R(0, 0, 1000, 500), Point{0, 50}, R(50, 0, 550, 250), R(0, 0, 1000, 500)},
        // Beyond the left bound: the destination moves right by the excess times the scale, then is held in.
        {R(0, 0, 500, 250), R(0, 0, 1000, 500), Point{0, 10}, R(0, 0, 490, 250), R(20, 0, 1000, 500)},
        // Beyond the far bound.
        {R(400, 0, 900, 250), R(0, 0, 1000, 500), Point{0, -150}, R(550, 0, 1000, 250), R(0, 0, 900, 500)},
        // Downwards the same way, with the same scale.
        {R(0, 0, 500, 250), R(0, 0, 1000, 500), Point{5, 0}, R(0, 0, 500, 245), R(0, 10, 1000, 500)},
    };
    for (const Case& c : cases) {
        Rect s = c.source, d = c.destination;
        OffsetRects(s, d, bounds, frame, c.shift);
        EXPECT_EQ(Box{s}, Box{c.expectedSource}) << "shift " << c.shift.h << "," << c.shift.v;
        EXPECT_EQ(Box{d}, Box{c.expectedDestination}) << "shift " << c.shift.h << "," << c.shift.v;
    }
}

} // namespace
