// The scalable view: its sizes after creation, the zoom levels and their limits, the way back to the base scale,
// the cursors and clicks of a view too small to zoom, and the conversions between real and view coordinates.
#include "platform/macapp/TScroller.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/quickdraw/FixMath.h"
#include "station/editor/TScalableView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

class CountingView : public TScalableView {
public:
    void RealSizeChanged() override {
        ++fRealSizeChanges;
        TScalableView::RealSizeChanged();
    }
    void ZoomFactorChanged() override {
        ++fZoomChanges;
        TScalableView::ZoomFactorChanged();
    }
    int fRealSizeChanges = 0;
    int fZoomChanges = 0;
};

// The order matters: HandlePostCreate sets the real size to 1000 by 1000, so it has to run before
// the wanted size is set or it would overwrite it. The real size is passed as Fixed, the frame in
// whole pixels, and the two agree at a scale of 1.
std::unique_ptr<CountingView> makeView(long width, long height) {
    auto view = std::make_unique<CountingView>();
    view->HandlePostCreate(nullptr);
    view->SetRealSize(CLongPoint_AC(Long2Fix(SInt32(width)), Long2Fix(SInt32(height))));
    view->SetFrame(CLongRect_AC(0, 0, width, height), false);
    return view;
}

// Rounds instead of truncating, because 20 % has no exact 16.16 value: 13107/65536 is 19.9995 %,
// which truncation would turn into 19.
int percent(const TScalableView& view) {
    return int(std::lround(100.0 * view.GetScalingFactor()));
}

TEST(TScalableView, ACreatedViewIsAThousandPointsSquareAtFullSize) {
    TScalableView view;
    // Starts at (1, 1) so that the zeros expected next must have been written by GetRealSize.
    CLongPoint_AC size(1, 1);
    view.GetRealSize(size);
    EXPECT_EQ(size, CLongPoint_AC(0, 0));
    EXPECT_EQ(view.GetStoredRealSize(), CLongPoint_AC(0, 0));
    view.HandlePostCreate(nullptr);
    EXPECT_EQ(view.GetStoredRealSize(), CLongPoint_AC(Long2Fix(1000), Long2Fix(1000)));
    EXPECT_EQ(view.GetZoomFactor(), Long2Fix(1));
    EXPECT_EQ(view.GetScale(), CLongPoint_AC(Long2Fix(1), Long2Fix(1)));
    CLongRect_AC minFrame;
    view.CalcMinFrame(minFrame);
    EXPECT_EQ(minFrame, CLongRect_AC(0, 0, 1000, 1000));
}

TEST(TScalableView, ARealSizeChangeAdjustsTheFrameOnlyWhenItDiffers) {
    auto view = makeView(300, 200);
    EXPECT_EQ(view->fRealSizeChanges, 1);
    view->SetRealSize(CLongPoint_AC(Long2Fix(300), Long2Fix(200)));
    EXPECT_EQ(view->fRealSizeChanges, 1);
    view->SetRealSize(CLongPoint_AC(Long2Fix(400), Long2Fix(200)));
    EXPECT_EQ(view->fRealSizeChanges, 2);
    EXPECT_EQ(view->GetSize(), CLongPoint_AC(400, 200)) << "the frame follows the real size";
}

TEST(TScalableView, ZoomLevelsRunFromTwentyToFourHundredPercent) {
    struct Case {
        SInt16 level;
        double factor;
    };
    // A level below zero takes off a tenth of the base for each step, a level above zero adds a
    // quarter: -5 gives 1 - 0.5 = 0.5 and 4 gives 1 + 1 = 2. The tolerance is one unit of 16.16.
    const Case cases[] = {{-8, 0.2}, {-5, 0.5}, {-1, 0.9}, {0, 1.0}, {1, 1.25}, {4, 2.0}, {12, 4.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(TScalableView::ScaleForLevel(Long2Fix(1), c.level) / 65536.0, c.factor, 1.0 / 65536.0) << c.level;

    auto view = makeView(400, 300);
    for (int i = 1; i <= 8; ++i)
        view->DoZoom(true, CLongPoint_AC(10, 10));
    EXPECT_EQ(view->GetZoomLevel(), -8);
    EXPECT_EQ(percent(*view), 20);
    // Taken at the lower limit, so that the next zoom out must leave both the level and the
    // notification count alone.
    const int changes = view->fZoomChanges;
    view->DoZoom(true, CLongPoint_AC(10, 10)); // only beeps
    EXPECT_EQ(view->GetZoomLevel(), -8);
    EXPECT_EQ(view->fZoomChanges, changes);

    auto in = makeView(400, 300);
    for (int i = 1; i <= 12; ++i)
        in->DoZoom(false, CLongPoint_AC(10, 10));
    EXPECT_EQ(in->GetZoomLevel(), 12);
    EXPECT_EQ(percent(*in), 400);
    in->DoZoom(false, CLongPoint_AC(10, 10));
    EXPECT_EQ(in->GetZoomLevel(), 12);
    EXPECT_EQ(in->GetSize(), CLongPoint_AC(1600, 1200)) << "the frame is the zoomed real size";
}

TEST(TScalableView, OneZoomOutAndOneZoomInReturnExactlyToTheBaseScale) {
    auto view = makeView(400, 300);
    // The base differs by axis and is not 1, and 2/3 is inexact in 16.16. Scaling by 0.9 and
    // dividing again could be a unit off, hence the exact comparison, made in both directions.
    const CLongPoint_AC base(FixDiv(Long2Fix(3), Long2Fix(4)), FixDiv(Long2Fix(2), Long2Fix(3)));
    view->SetScale(base);
    view->DoZoom(true, CLongPoint_AC(50, 50));
    EXPECT_NE(view->GetScale(), base);
    view->DoZoom(false, CLongPoint_AC(50, 50));
    EXPECT_EQ(view->GetScale(), base);
    view->DoZoom(false, CLongPoint_AC(50, 50));
    view->DoZoom(true, CLongPoint_AC(50, 50));
    EXPECT_EQ(view->GetScale(), base);
}

// In a scroller the clicked point ends up in the middle of what the scroller shows.
TEST(TScalableView, AZoomKeepsTheClickedPointInTheMiddleOfTheVisibleArea) {
    TScroller scroller;
    scroller.SetFrame(CLongRect_AC(0, 0, 200, 150), false);
    scroller.SetScrollLimit(CLongPoint_AC(10000, 10000));
    auto view = makeView(400, 300);
    // The unique_ptr gives the view up here, so it does not delete a view that is still in the
    // scroller.
    CountingView* zoomed = view.release();
    scroller.AddSubView(zoomed);
    zoomed->DoZoom(false, CLongPoint_AC(300, 200));
    // The point (300, 200) is at (375, 250) at 125 %: the scroller shows (275, 175) to (475, 325).
    EXPECT_EQ(zoomed->GetSize(), CLongPoint_AC(500, 375));
    EXPECT_EQ(scroller.GetTranslation(), CLongPoint_AC(275, 175));
}

TEST(TScalableView, AViewTooSmallToZoomOutShowsTheNoZoomCursorAndIgnoresOptionClicks) {
    // One narrow side is enough to refuse zooming out, although the height of 300 has room.
    auto view = makeView(15, 300);
    EXPECT_FALSE(view->CanZoom(true));
    EXPECT_TRUE(view->CanZoom(false));
    EventRecord record{};
    record.what = mouseDown;
    record.modifiers = optionKey;
    TToolboxEvent optionClick(record);
    CLongPoint_AC where(5, 5);
    view->DoMouseCommand(where, &optionClick, CPoint_AC());
    EXPECT_EQ(view->GetZoomLevel(), 0);
    record.modifiers = 0;
    TToolboxEvent click(record);
    view->DoMouseCommand(where, &click, CPoint_AC());
    EXPECT_EQ(view->GetZoomLevel(), 1) << "a plain click zooms in";
    EXPECT_EQ(view->GetCursorID(), TScalableView::kZoomInCursor);

    auto huge = makeView(20000, 300);
    EXPECT_FALSE(huge->CanZoom(false));
    EXPECT_EQ(huge->GetCursorID(), TScalableView::kNoZoomCursor);
}

TEST(TScalableView, ViewAndRealCoordinatesConvertBothWaysUpToWholePixels) {
    auto view = makeView(400, 300);
    view->SetScale(CLongPoint_AC(FixDiv(Long2Fix(5), Long2Fix(4)), FixDiv(Long2Fix(7), Long2Fix(10))));
    view->SetOrigin(CLongPoint_AC(Long2Fix(3), Long2Fix(-2)));
    for (long h : {0L, 1L, 17L, 355L})
        for (long v : {0L, 9L, 120L}) {
            // The added fractions, about 0.02 and 0.61 of a point, make the trip through whole
            // pixels lose something. With h = 17, (17.02 + 3) * 1.25 = 25.02 becomes pixel 25,
            // which converts back to 25 / 1.25 - 3 = 17, within the 0.8 points that one pixel
            // covers.
            const CLongPoint_AC real(Long2Fix(SInt32(h)) + 1234, Long2Fix(SInt32(v)) + 40000);
            CLongPoint_AC p = real;
            view->Real2ViewPt(p);
            EXPECT_EQ(p.h, Fix2Long(FixMul(Fixed(real.h + Long2Fix(3)), Fixed(view->GetScale().h))));
            view->View2RealPt(p);
            // Within one view pixel of the real point.
            EXPECT_LE(std::abs(p.h - real.h), view->GetScale().h > 0 ? FixDiv(Long2Fix(1), view->GetScale().h) : 0);
            EXPECT_LE(std::abs(p.v - real.v), FixDiv(Long2Fix(1), view->GetScale().v));
        }
    CLongPoint_AC size(Long2Fix(10), Long2Fix(10));
    // Sizes are scaled without the origin, and this one stays in Fixed: 10 becomes 12.5, not a
    // whole pixel.
    view->Real2UserSize(size);
    EXPECT_EQ(size.h, FixMul(Long2Fix(10), view->GetScale().h));
    CLongPoint_AC pixels(25, 14);
    view->View2RealSize(pixels);
    EXPECT_EQ(pixels.h, Long2Fix(20));
    // 0.7 is held as 45875/65536, so 14 pixels come back about 6 units of 1/65536 above 20.
    EXPECT_NEAR(pixels.v, Long2Fix(20), 8) << "0.7 is not exact in 16.16";
}

} // namespace
