// The base of the layout objects: place in inches, points inside bounds and handles, moves inside rotated nodes.
#include "station/layout/TLayoutObject.h"

#include "platform/macapp/CStream_AC.h"
#include "station/layout/TMyObject.h"
#include "station/layout/tests/StoredBytes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using layouttest::kPoint;

// Takes whole points in left, top, right, bottom order and multiplies them by kPoint, so the tests
// can compare against bounds without repeating the scale.
CLongRect_AC points(long left, long top, long right, long bottom) {
    return CLongRect_AC(left * kPoint, top * kPoint, right * kPoint, bottom * kPoint);
}

// SetConstants derives the four floats from fBounds at 72 points to the inch: left 144 / 72 = 2,
// top 72 / 72 = 1, width (360 - 144) / 72 = 3, height (216 - 72) / 72 = 2.
TEST(LayoutObject, SetConstantsGivesThePlaceInInches) {
    std::unique_ptr<TMyObject> object(TMyObject::New(points(144, 72, 360, 216)));
    object->SetConstants();
    EXPECT_FLOAT_EQ(object->fLeft, 2.0f);
    EXPECT_FLOAT_EQ(object->fTop, 1.0f);
    EXPECT_FLOAT_EQ(object->fWidth, 3.0f);
    EXPECT_FLOAT_EQ(object->fHeight, 2.0f);
    // Half a point is kept (the bounds are fixed point).
    object->fBounds.right = 360 * kPoint + kPoint / 2;
    // Writing fBounds directly leaves the floats as they were, so they have to be derived again.
    // The width is now 360.5 - 144 = 216.5 points; cutting to whole points first would give 3.0
    // and fail.
    object->SetConstants();
    EXPECT_FLOAT_EQ(object->fWidth, 216.5f / 72.0f);
}

// The rectangle comes from the inch floats and the resolution passed in; no bounds are set here.
// At 300 per inch the left edge is 10.4 and becomes 10, the right edge is 310.4 and becomes 310,
// and the bottom is (0.5 + 0.25) * 300 = 225.
TEST(LayoutObject, ThePlacementRectangleRoundsEachEdge) {
    TMyObject object;
    object.fLeft = 1.0f / 300.0f * 10.4f;
    object.fTop = 0.5f;
    object.fWidth = 1.0f;
    object.fHeight = 0.25f;
    const Rect r = object.GetPlacementRect(300);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 150);
    EXPECT_EQ(r.right, 310);
    EXPECT_EQ(r.bottom, 225);
}

// The left and top edges belong to the object, the right and bottom ones do not. An object with
// equal edges therefore holds no point, not even its own corner: 10 is not less than 10.
TEST(LayoutObject, PointsOnTheRightOrBottomEdgeAreOutside) {
    std::unique_ptr<TMyObject> object(TMyObject::New(points(10, 20, 30, 40)));
    EXPECT_TRUE(object->ContainsPoint(CLongPoint_AC(10 * kPoint, 20 * kPoint)));
    EXPECT_FALSE(object->ContainsPoint(CLongPoint_AC(30 * kPoint, 25 * kPoint)));
    EXPECT_FALSE(object->ContainsPoint(CLongPoint_AC(15 * kPoint, 40 * kPoint)));
    std::unique_ptr<TMyObject> empty(TMyObject::New(points(10, 10, 10, 10)));
    EXPECT_FALSE(empty->ContainsPoint(CLongPoint_AC(10 * kPoint, 10 * kPoint)));
}

// The numbers are 1 for top left, 2 for bottom left, 3 for top right, 4 for bottom right and 0 for
// no handle. Among the whole points tried, a handle reaches from 4 before its corner to 1 past it:
// near the corner at 200, 196 and 201 hit while 195 and 202 miss.
TEST(LayoutObject, HandlesAreFoundInTheirOrder) {
    std::unique_ptr<TMyObject> object(TMyObject::New(points(100, 100, 200, 150)));
    struct Case {
        long h, v;
        SInt16 handle;
    } cases[] = {{199, 149, 4}, {202, 150, 0}, {201, 151, 4}, {196, 150, 4}, {195, 150, 0}, {200, 100, 3},
                 {100, 100, 1}, {96, 96, 1},   {102, 102, 0}, {100, 150, 2}, {150, 125, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(object->HandleContainsPoint(CLongPoint_AC(c.h * kPoint, c.v * kPoint)), c.handle)
            << c.h << "," << c.v;
    // A very small object: every handle holds the point; the first in the order wins.
    std::unique_ptr<TMyObject> tiny(TMyObject::New(points(100, 100, 101, 101)));
    // The point lies exactly on the top left corner, yet handle 4 is reported because it is tested
    // before handle 1.
    EXPECT_EQ(tiny->HandleContainsPoint(CLongPoint_AC(100 * kPoint, 100 * kPoint)), 4);
}

// The horizontal part is added to left and right and the vertical part to top and bottom, so the
// size stays the same: 1 and 3 become 11 and 13, 2 and 4 become 22 and 24.
TEST(LayoutObject, OffsetMovesEveryEdge) {
    std::unique_ptr<TMyObject> object(TMyObject::New(points(1, 2, 3, 4)));
    object->Offset(CLongPoint_AC(10 * kPoint, 20 * kPoint));
    EXPECT_EQ(object->fBounds, points(11, 22, 13, 24));
    CLongPoint_AC corner;
    object->GetRealPageOffset(corner);
    EXPECT_EQ(corner, CLongPoint_AC(11 * kPoint, 22 * kPoint));
}

// The caller owns what Clone returns. The last check shows that a fresh object is not
// proportional, so the true seen in the copy can only have come from the source.
TEST(LayoutObject, ACopyTakesEveryBaseField) {
    std::unique_ptr<TMyObject> object(TMyObject::New(points(1, 2, 3, 4)));
    object->SetConstants();
    object->SetResolution(300);
    EXPECT_TRUE(object->SetProportional(true));
    std::unique_ptr<TMyObject> copy(object->Clone());
    EXPECT_EQ(copy->fBounds, object->fBounds);
    EXPECT_EQ(copy->fType, object->fType);
    EXPECT_EQ(copy->fResolution, 300);
    EXPECT_TRUE(copy->IsProportional());
    EXPECT_FLOAT_EQ(copy->fHeight, object->fHeight);
    EXPECT_FALSE(TMyObject().IsProportional());
}

TEST(LayoutObject, TheStreamFormReadsBackWhatItWrote) {
    std::unique_ptr<TMyObject> object(TMyObject::New(points(1, 2, 3, 4)));
    object->SetConstants();
    CBufferStream_AC stream;
    object->WriteTo(&stream);
    // Writing leaves the position at the end, so the stream must be rewound before it is read.
    stream.SetPosition(0);
    TMyObject read;
    read.ReadFrom(&stream);
    EXPECT_EQ(read.fBounds, object->fBounds);
    EXPECT_EQ(read.fType, object->fType);
    EXPECT_FLOAT_EQ(read.fTop, object->fTop);
    // Reading has to consume exactly the bytes that were written, or whatever follows in a stream
    // would be read from the wrong place.
    EXPECT_EQ(stream.GetPosition(), stream.GetSize());
}

// The node size is the one before the turn. Rotations 3 and 0 both leave the rectangle as it is.
TEST(LayoutObject, RectanglesMoveInsideRotatedNodes) {
    const CRect_AC rect(10, 20, 40, 30); // left, top, right, bottom: 30 wide, 10 high
    const CPoint_AC node(200, 100);      // 200 wide, 100 high
    EXPECT_EQ(getNewRectInNodeWithRotation(rect, node, 3), rect);
    EXPECT_EQ(getNewRectInNodeWithRotation(rect, node, 0), rect);
    // A quarter turn clockwise: the new left and right are 100 - 30 = 70 and 100 - 20 = 80, taken
    // from the node height, and the old left and right become top and bottom.
    EXPECT_EQ(getNewRectInNodeWithRotation(rect, node, 2), CRect_AC(70, 10, 80, 40));
    // A quarter turn the other way: the old top and bottom become left and right, and the new top
    // and bottom are 200 - 40 = 160 and 200 - 10 = 190.
    EXPECT_EQ(getNewRectInNodeWithRotation(rect, node, 1), CRect_AC(20, 160, 30, 190));
    // A half turn mirrors both axes: 200 - 40 = 160 and 200 - 10 = 190 across, 100 - 30 = 70 and
    // 100 - 20 = 80 down.
    EXPECT_EQ(getNewRectInNodeWithRotation(rect, node, 4), CRect_AC(160, 70, 190, 80));
    // Four quarter turns in a square node come back to the start.
    CRect_AC turned = rect;
    // The left and top go from 10,20 through 70,10 then 60,70 then 20,60 and back to 10,20. The
    // node must be square because the same size is passed each time; otherwise width and height
    // would have to be exchanged after every turn.
    for (int i = 0; i < 4; ++i)
        turned = getNewRectInNodeWithRotation(turned, CPoint_AC(100, 100), 2);
    EXPECT_EQ(turned, rect);
}

} // namespace
