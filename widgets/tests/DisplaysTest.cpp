// The display list, the no-touch window, the control helpers and the alert call.
#include "widgets/tests/WidgetTestSupport.h"

#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "widgets/ControlHelpers.h"
#include "widgets/TNoTouchWindow.h"
#include "widgets/TQDDevice.h"

namespace {

// Rebuilds the presenter's displays and checks what the device list, the no-touch window and the
// helpers make of them. UseDisplays has to run before a TQDDevice or a no-touch window is created,
// as the tests do, so that these find the new arrangement.
class DisplaysTest : public WidgetTest {
protected:
    // Displays in the system's list order; `main` is the index of the main one.
    void UseDisplays(size_t count, size_t main) {
        fPresenter->fDisplays.clear();
        // The displays stand side by side, each 1920 wide and 1080 high, so number 1 spans 1920 to
        // 3840. The edges are cast to SInt16, which holds for up to 17 displays (17 * 1920 =
        // 32640); an eighteenth would pass 32767.
        for (size_t i = 0; i < count; ++i)
            fPresenter->fDisplays.push_back({Rect{0, SInt16(1920 * i), 1080, SInt16(1920 * (i + 1))}, i == main});
        RefreshDisplays();
    }
    // Answers null when n lies past the end of the list, so a comparison with a missing display
    // fails instead of reading beyond it.
    static GDHandle Nth(size_t n) {
        GDHandle device = GetDeviceList();
        while (n-- > 0 && device != nullptr)
            device = GetNextDevice(device);
        return device;
    }
};

TEST_F(DisplaysTest, WithOneDisplayOnlySlotZeroAnswers) {
    UseDisplays(1, 0);
    TQDDevice devices;
    EXPECT_EQ(devices.GGetTotalDeviceCount(), 1);
    EXPECT_EQ(devices.GGetMainDevice(), Nth(0));
    EXPECT_EQ(devices.GGetPreviewDevice(0), Nth(0));
    EXPECT_EQ(devices.GGetPreviewDevice(1), nullptr);
    EXPECT_EQ(devices.GGetPreviewDevice(7), nullptr);
    // A negative slot is answered like slot 0, while a slot past the end gives null.
    EXPECT_EQ(devices.GGetPreviewDevice(-3), Nth(0));
}

TEST_F(DisplaysTest, TheMainDisplayComesFirstThenEveryOtherOnceInListOrder) {
    struct Case {
        size_t count;
        size_t main;
        // For each preview slot, the index in the system's list of the display expected there.
        std::vector<size_t> slots;
    };
    const Case cases[] = {
        {3, 0, {0, 1, 2}},
        {3, 1, {1, 0, 2}}, // the head of the list is listed too, and the main display only once
        {3, 2, {2, 0, 1}},
        {8, 3, {3, 0, 1, 2, 4, 5}}, // at most six
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " displays, main " << c.main);
        // With 8 displays and main 3, slot 0 is display 3, then 0, 1 and 2 follow, the main one is
        // skipped, and 4 and 5 fill the six slots; 6 and 7 get none.
        UseDisplays(c.count, c.main);
        TQDDevice devices;
        // This has to hold before the loop below, which takes the number of slots from the
        // expected list.
        ASSERT_EQ(devices.GGetTotalDeviceCount(), SInt16(c.slots.size()));
        EXPECT_EQ(devices.GetListStart(), Nth(0));
        for (size_t i = 0; i < c.slots.size(); ++i)
            EXPECT_EQ(devices.GGetPreviewDevice(SInt16(i)), Nth(c.slots[i])) << i;
        EXPECT_EQ(devices.GGetPreviewDevice(7), c.slots.size() == 6 ? nullptr : nullptr);
    }
    UseDisplays(3, 0);
    TQDDevice devices;
    EXPECT_EQ(devices.GGetPreviewDevice(2), Nth(2));
    EXPECT_EQ(devices.GGetPreviewDevice(5), nullptr);
}

TEST_F(DisplaysTest, TheDisplayCountIsShownInTheMessageAlert) {
    UseDisplays(3, 0);
    TestMulipleDevice();
    ASSERT_EQ(fAlerts->count(), 1u);
    EXPECT_EQ(fAlerts->requests()[0].message, "Total Number of Monitors: 3");
    EXPECT_EQ(XGetTotalImageNodes(), 0);
}

TEST_F(DisplaysTest, ANoTouchWindowCoversItsDisplayAndHandsClicksToItsOwner) {
    UseDisplays(2, 0);
    auto* noTouch = dynamic_cast<TNoTouchWindow*>(gViewServer->NewTemplateWindow(204, nullptr));
    ASSERT_NE(noTouch, nullptr);
    EXPECT_EQ(noTouch->GetOwner(), nullptr);
    // Display 0 is the main one, so the window lies on display 1 and fills it from 1920 to 3840.
    EXPECT_EQ(noTouch->GetContentBounds(), CLongRect_AC(1920, 0, 3840, 1080));
    CLongRect_AC content;
    noTouch->FindSubView(ID("ntap"))->GetFrame(content);
    // The inner view covers the same area, but in the window's own coordinates, which start at 0,
    // 0.
    EXPECT_EQ(content, CLongRect_AC(0, 0, 1920, 1080));

    TRecordingWindow* owner = OpenWindow(200);
    auto* other = new TWindow;
    other->SetFrame(CLongRect_AC(600, 600, 700, 700), false);
    other->Open();
    noTouch->Open();
    noTouch->SetOwner(owner);
    // The no-touch window was opened last, yet the window opened before it stays active.
    EXPECT_TRUE(other->IsActive());
    // A Point lists v before h: this is h 2500, v 500, on the second display and so inside the
    // no-touch window. The click activates the owner but sends it no event.
    fInput.click(Point{500, 2500});
    Serve(2);
    EXPECT_TRUE(owner->IsActive());
    EXPECT_FALSE(noTouch->IsActive());
    EXPECT_TRUE(owner->fEvents.empty());
}

TEST_F(DisplaysTest, ControlHelpersEnableDimShowAndHide) {
    // With no control the helper still returns the enable flag it was given, whatever the show
    // flag says.
    EXPECT_TRUE(EnableControl(nullptr, true));
    EXPECT_FALSE(EnableControl(nullptr, false));
    EXPECT_TRUE(EnableControl(nullptr, true, false));
    EnableSubViews(nullptr, false);
    EnableText(nullptr, false);

    TRecordingWindow* window = OpenWindow(200);
    auto* button = Find<TButton>(window, "file");
    EXPECT_FALSE(EnableControl(button, false));
    EXPECT_FALSE(button->IsViewEnabled());
    EXPECT_TRUE(button->IsDimmed());
    EnableButton(button, true);
    EXPECT_TRUE(button->IsViewEnabled());
    EXPECT_FALSE(button->IsDimmed());
    // The third argument decides visibility separately: the button is enabled and hidden at once.
    EnableControl(button, true, false);
    EXPECT_FALSE(button->IsShown());

    auto* name = Find<TEditText>(window, "name");
    // The field is made the target first, so that the next call has a target to take away.
    name->SetTarget();
    EnableText(name, false);
    EXPECT_FALSE(name->IsTarget());
    EXPECT_FALSE(name->IsViewEnabled());
    // Unlike a button, a disabled text is not dimmed.
    EXPECT_FALSE(name->IsDimmed());
    EnableText(name, true);
    EXPECT_TRUE(name->IsViewEnabled());

    EnableSubViews(window, false);
    for (TView* sub : window->GetSubViews())
        EXPECT_TRUE(sub->IsDimmed());
}

TEST_F(DisplaysTest, TheAlertCallPutsThePortBack) {
    TRecordingWindow* window = OpenWindow(200);
    // Focusing makes the window's port the current one, which gives the alert call a known port to
    // restore.
    window->Focus();
    CGrafPtr before;
    GDHandle device;
    GetGWorld(&before, &device);
    EXPECT_EQ(myMacAppAlert(1001, nullptr), 1);
    CGrafPtr after;
    GetGWorld(&after, &device);
    EXPECT_EQ(after, before);
    EXPECT_EQ(fAlerts->alertIDs(), (std::vector<SInt16>{1001}));
}

TEST_F(DisplaysTest, AFloatingWindowsRectangleIsInsetForItsTitle) {
    const Rect r{100, 100, 500, 700};
    struct Case {
        bool title, flat;
        SInt16 top;
    };
    // Left, right and bottom always move in by 5. The top moves by 15 unless the window is flat,
    // plus 20 for a title: 100 + 15 + 20 = 135 with a title, 100 + 20 = 120 when flat.
    for (Case c : {Case{false, false, 115}, {true, false, 135}, {false, true, 100}, {true, true, 120}}) {
        const Rect fitted = FitFloatingWindowToScreen(r, c.title, c.flat);
        EXPECT_EQ(fitted.top, c.top);
        EXPECT_EQ(fitted.left, 105);
        EXPECT_EQ(fitted.right, 695);
        EXPECT_EQ(fitted.bottom, 495);
    }
}

} // namespace
