// The image frame's geometry by tables: quarter turns of the frame, the turns the page allows, the frame at a
// resolution, the effective free angle and where a picture goes (crop to fill, fit); and copies that own their
// offscreens.
#include "foundation/OffscreenImages.h"
#include "station/layout/TImageObject.h"
#include "station/layout/tests/StoredBytes.h"

#include <gtest/gtest.h>

#include <memory>

namespace framegeometry {

using layouttest::kPoint;

CLongRect_AC inPoints(long left, long top, long right, long bottom) {
    return CLongRect_AC(left * kPoint, top * kPoint, right * kPoint, bottom * kPoint);
}

TEST(ImageFrameGeometry, QuarterTurnsSwapTheFrameAboutItsTopLeftCorner) {
    // A 3 by 2 inch frame at (36, 72) points.
    std::unique_ptr<TImageObject> frame(TImageObject::New(inPoints(36, 72, 36 + 216, 72 + 144)));
    struct Row {
        Float32 angle;
        long width, height; // points, afterwards
    } rows[] = {{90, 144, 216}, {270, 144, 216}, {180, 216, 144}, {0, 216, 144}, {270, 144, 216}, {90, 144, 216}};
    for (const Row& row : rows) {
        frame->SetImageRotation(row.angle);
        EXPECT_EQ(frame->GetImageRotation(), row.angle);
        EXPECT_EQ(frame->fBounds.left, 36 * kPoint) << row.angle;
        EXPECT_EQ(frame->fBounds.top, 72 * kPoint) << row.angle;
        EXPECT_EQ(frame->fBounds.right - frame->fBounds.left, row.width * kPoint) << row.angle;
        EXPECT_EQ(frame->fBounds.bottom - frame->fBounds.top, row.height * kPoint) << row.angle;
    }
}

TEST(ImageFrameGeometry, ATurnIsAllowedWhenNoSwapIsNeededOrTheSwappedFrameStaysOnThePage) {
    const CLongPoint_AC letter(612, 792); // h width, v height
    struct Row {
        CLongRect_AC bounds;
        Float32 from, to;
        bool allowed;
    } rows[] = {
        {inPoints(0, 0, 600, 100), 0, 180, true},    // no swap: always
        {inPoints(0, 0, 600, 100), 0, 90, true},     // 100 wide, 600 high fits
        {inPoints(500, 0, 550, 200), 0, 90, false},  // 200 wide from 500 crosses the right edge
        {inPoints(0, 700, 100, 792), 0, 270, false}, // 100 high from 700 crosses the bottom
        {inPoints(0, 0, 612, 792), 0, 90, false},    // the whole page turned crosses both edges
        {inPoints(0, 0, 612, 612), 90, 180, true},   // square
        {inPoints(10, 10, 110, 20), 270, 90, true},  // both quarter turns: no swap
    };
    for (const Row& row : rows) {
        std::unique_ptr<TImageObject> frame(TImageObject::New(row.bounds));
        frame->fRotation = row.from;
        EXPECT_EQ(frame->CanRotate(row.to, letter), row.allowed) << row.from << " to " << row.to;
    }
}

TEST(ImageFrameGeometry, TheFrameAtAResolutionTruncatesEachEdge) {
    struct Row {
        Float32 left, top, width, height;
        SInt16 resolution;
        Rect frame;
    } rows[] = {
        {0, 0, 2, 3, 300, {0, 0, 900, 600}},
        {0.5f, 0, 2, 3, 300, {0, 150, 900, 750}},
        {0.333f, 0.666f, 1, 1, 300, {199, 99, 499, 399}}, // 99.9 and 199.8 truncate
        {1, 1, 2, 1, 72, {72, 72, 144, 216}},
    };
    for (const Row& row : rows) {
        TImageObject frame;
        frame.fLeft = row.left;
        frame.fTop = row.top;
        frame.fWidth = row.width;
        frame.fHeight = row.height;
        const Rect got = frame.GetFrameRect(row.resolution);
        EXPECT_EQ(got.left, row.frame.left) << row.left;
        EXPECT_EQ(got.top, row.frame.top) << row.top;
        EXPECT_EQ(got.right, row.frame.right) << row.left;
        EXPECT_EQ(got.bottom, row.frame.bottom) << row.top;
    }
}

TEST(ImageFrameGeometry, TheEffectiveAngleFollowsTheDirection) {
    struct Row {
        SInt16 angle, direction, effective;
    } rows[] = {{30, 1, 330}, {30, 2, 30}, {30, 0, 0}, {30, 3, 0}, {0, 1, 360}, {90, 2, 90}};
    for (const Row& row : rows) {
        TImageObject frame;
        frame.fAngle = row.angle;
        frame.fAngleDirection = row.direction;
        EXPECT_EQ(frame.GetEffectiveAngle(), row.effective) << row.angle << " " << row.direction;
    }
}

TEST(ImageFrameGeometry, APictureIsCroppedToFillOrFittedInside) {
    const Rect picture{0, 0, 2000, 3000}; // 3000 wide, 2000 high
    const Rect frame{0, 0, 900, 600};     // 600 wide, 900 high
    struct Row {
        SInt16 resizeMode, cropPosition;
        Rect source, destination;
    } rows[] = {
        {1, 1, {0, 833, 2000, 2166}, frame},  // the centre 1333 by 2000
        {1, 2, {0, 0, 2000, 1333}, frame},    // the left part
        {1, 3, {0, 1666, 2000, 2999}, frame}, // the right part, as the crop rounds it
        {0, 1, picture, {250, 0, 650, 600}},  // fitted 600 by 400, centred vertically
        {2, 2, picture, {250, 0, 650, 600}},  // any mode but 1 fits, wherever the crop would be
    };
    for (const Row& row : rows) {
        TImageObject object;
        object.fResizeMode = row.resizeMode;
        const TImageObject::Placement placed = object.PlacePicture(picture, frame, row.cropPosition);
        const Rect* got[] = {&placed.source, &placed.destination};
        const Rect* want[] = {&row.source, &row.destination};
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(got[i]->top, want[i]->top) << row.resizeMode << "/" << row.cropPosition << " rect " << i;
            EXPECT_EQ(got[i]->left, want[i]->left) << row.resizeMode << "/" << row.cropPosition << " rect " << i;
            EXPECT_EQ(got[i]->bottom, want[i]->bottom) << row.resizeMode << "/" << row.cropPosition << " rect " << i;
            EXPECT_EQ(got[i]->right, want[i]->right) << row.resizeMode << "/" << row.cropPosition << " rect " << i;
        }
    }
}

TEST(ImageFrameGeometry, ACopyHoldsItsOwnPicturesAndBothFreeThem) {
    std::unique_ptr<TImageObject> frame(TImageObject::New(inPoints(0, 0, 72, 72)));
    const Rect bounds{0, 0, 8, 8};
    frame->SetImage(myNewGWorld(&bounds));
    ASSERT_NE(frame->fPicture, nullptr);
    ASSERT_NE(frame->fAnglePicture, nullptr);
    EXPECT_NE(frame->fAnglePicture, frame->fPicture);
    frame->fCoefficients = std::make_unique<std::array<UInt8, kCoefficientBlockSize>>();
    (*frame->fCoefficients)[5] = 9;
    std::unique_ptr<TImageObject> copy(frame->Clone());
    EXPECT_NE(copy->fPicture, frame->fPicture);
    EXPECT_NE(copy->fAnglePicture, frame->fAnglePicture);
    EXPECT_NE(copy->fPicture, nullptr);
    EXPECT_EQ((*copy->fCoefficients)[5], 9);
    EXPECT_EQ(copy->fType, FOUR_CHAR_CODE("imag"));
    frame.reset(); // each frees its own: the sanitizer build sees no double free
    copy.reset();
}

} // namespace framegeometry
