// The hold button with its repeating dragger, and the picture button, pressed in a window on the virtual clock.
#include "widgets/tests/WidgetTestSupport.h"

#include "widgets/PictureButtons.h"

#include <algorithm>

namespace {

class PictureButtonsTest : public WidgetTest {
protected:
    PictureButtonsTest() { fWindow = OpenWindow(217); }
    Point Center(const char (&id)[5]) { return CenterOf(fWindow->FindSubView(ID(id))); }
    std::vector<EventNumber> Events(const char (&id)[5]) { return fWindow->EventsFrom(ID(id)); }
    static long Count(const std::vector<EventNumber>& events, EventNumber n) {
        return long(std::count(events.begin(), events.end(), n));
    }

    TRecordingWindow* fWindow = nullptr;
};

TEST_F(PictureButtonsTest, AQuickClickReportsOnlyThePress) {
    fInput.hold(Center("hold"), 5);
    Serve(4);
    EXPECT_EQ(Events("hold"), std::vector<EventNumber>{kHoldPressed});
}

TEST_F(PictureButtonsTest, HoldingOneSecondRepeatsEveryThreeTicks) {
    fInput.hold(Center("hold"), 60);
    Serve(4);
    const std::vector<EventNumber> events = Events("hold");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), kHoldPressed);
    EXPECT_EQ(events[1], kHoldBegins);
    EXPECT_EQ(events.back(), kHoldReleased);
    const long repeats = Count(events, kHoldRepeat);
    EXPECT_GE(repeats, 14);
    EXPECT_LE(repeats, 17);
    // The button's own feedback reports the start and the end again, and a release inside its control events.
    EXPECT_EQ(Count(events, kHoldBegins), 2);
    EXPECT_EQ(Count(events, kHoldReleased), 2);
    EXPECT_EQ(Count(events, mTurnOff), 1);
}

TEST_F(PictureButtonsTest, NoRepeatsWhileTheMouseIsOffTheButton) {
    const Point on = Center("hold");
    const Point off{SInt16(on.v + 100), SInt16(on.h + 150)};
    fInput.mouseDown(on);
    fInput.mouseMoveAfter(20, off).mouseMoveAfter(50, on).mouseUpAfter(60);
    Serve(4);
    const std::vector<EventNumber> events = Events("hold");
    const long repeats = Count(events, kHoldRepeat);
    EXPECT_GE(repeats, 5); // about 10 ticks on before leaving and 10 after coming back
    EXPECT_LE(repeats, 8);
    EXPECT_EQ(events.back(), kHoldReleased);
}

TEST_F(PictureButtonsTest, ADoubleClickReportsPressThenRelease) {
    fInput.click(Center("hold"));
    fClock->advance(5);
    fInput.click(Center("hold"));
    Serve(4);
    EXPECT_EQ(Events("hold"), (std::vector<EventNumber>{kHoldPressed, kHoldReleased}));
}

TEST_F(PictureButtonsTest, ThePictureButtonReportsEveryTrackingStep) {
    fInput.click(Center("pict"));
    Serve(3);
    const std::vector<EventNumber> events = Events("pict");
    // The steps of the press and the release, then the picture's own hit, which has the same number.
    EXPECT_GE(events.size(), 3u);
    EXPECT_EQ(Count(events, kPictureButtonStep), long(events.size()));
}

} // namespace
