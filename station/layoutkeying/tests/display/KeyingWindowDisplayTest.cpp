// The keying window on a real X display (Xvfb) through the display presenter, worked with real input from xdotool
// on a green-screen picture the test makes: opened full screen from a frame's keyer, the backdrop sampled in each
// operation mode (a click picks the key colour, dragged rectangles clean the backdrop and the foreground, a click on
// the subject opens the colour tuning window, whose step button and slider tune it), undone twice and redone from
// the keyboard, and accepted: the frame's keyer then holds the window's key. Screenshots go to the test's output
// folder. Skips where Xvfb or xdotool is missing.
#include "platform/carbon/Menus.h"
#include "platform/qt/testsupport/DisplayFixture.h"
#include "platform/testing/ScriptedAlerts.h"
#include "station/layoutkeying/tests/KeyingWindowFixture.h"

#include <QPoint>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace keyingtest;
using displaytest::MoveTo;
const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });

class KeyingWindowDisplay : public displaytest::FrameworkDisplayTest {
protected:
    KeyingWindowDisplay() : FrameworkDisplayTest({StationResources()}) {}
    void RegisterClasses() override { RegisterKeyingClasses(); }
    std::shared_ptr<AlertPresenter> MakeAlerts() override {
        // Accepting asks whether the key becomes the station's default: "Cancel".
        auto alerts = std::make_shared<ScriptedAlertPresenter>();
        alerts->answer({1, 1, 1});
        fAlerts = alerts;
        return alerts;
    }
    void SetUp() override {
        FrameworkDisplayTest::SetUp();
        if (IsSkipped())
            return;
        // The Edit menu's Undo (Ctrl+Z) and Redo (Ctrl+Y), as the layout menu carries them.
        fEditMenu = GetMenu(10);
        InsertMenu(fEditMenu, 0);
    }
    void TearDown() override {
        if (OnDisplay()) {
            ClearMenuBar();
            if (fEditMenu != nullptr)
                DisposeMenu(fEditMenu);
        }
        FrameworkDisplayTest::TearDown();
    }
    MenuHandle fEditMenu = nullptr;

    QPoint OnScreen(TView* view, long h, long v) const {
        const CLongPoint_AC global = view->LocalToGlobal(CLongPoint_AC(h, v));
        return fPresenter->ToQt(Point{SInt16(global.v), SInt16(global.h)});
    }
    QPoint CentreOf(TView* view) const {
        const CLongPoint_AC size = view->GetSize();
        return OnScreen(view, size.h / 2, size.v / 2);
    }
    bool Click(QPoint at) const { return kDriver.RunXdotool(MoveTo(at, {"click", "1"})); }
    // A drag with pauses, so that the tracker sees the press, the moves and the release on passes of their own.
    bool Drag(QPoint from, QPoint to) const {
        const QPoint middle((from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
        return kDriver.RunXdotool(
            MoveTo(from, {"mousedown", "1", "sleep", "0.4", "mousemove", std::to_string(middle.x()),
                          std::to_string(middle.y()), "sleep", "0.4", "mousemove", std::to_string(to.x()),
                          std::to_string(to.y()), "sleep", "0.4", "mouseup", "1"}));
    }
    bool Keys(const std::string& keys) const { return kDriver.RunXdotool(displaytest::KeyArgs(keys)); }
    bool Shot(const char* name) const {
        for (int i = 0; i < 5; ++i)
            gApplication->PollEvent(false);
        return displaytest::SaveScreenshot(kOutput / name);
    }
    // Serves until the keyer's stored block is no longer `before`.
    bool ChangedFrom(TPrimatteMgr2& keyer, const std::vector<UInt8>& before) const {
        return kDriver.ServeUntil([&] { return storedForm(keyer) != before; });
    }

    std::shared_ptr<ScriptedAlertPresenter> fAlerts;
};

TEST_F(KeyingWindowDisplay, TheOperatorKeysAGreenScreenPictureUndoesRedoesAndAccepts) {
    GreenScreenFrame frame(600, 800);
    const std::vector<UInt8> callers = storedForm(frame.keyer);
    TChromaKeyWindow* window = OpenKeyingWindow(frame, nullptr, 0);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));
    TChromaKeyView* view = KeyingViewOf(window);
    TPrimatteMgr2& keyer = *view->GetKeyer();
    TView* comp = view->FindSubView(ID("comp"));
    const CLongPoint_AC size = comp->GetSize();
    EXPECT_TRUE(Shot("keying-window-open.png"));

    // Select background: a click on the backdrop beside the subject picks the key colour.
    std::vector<UInt8> before = storedForm(keyer);
    ASSERT_TRUE(Click(OnScreen(comp, size.h / 12, size.v / 10)));
    ASSERT_TRUE(ChangedFrom(keyer, before));
    EXPECT_EQ(view->FindSubView(ID("xxx1")) != nullptr, true);
    EXPECT_TRUE(Shot("keying-backdrop-picked.png"));

    // Clean background: a rectangle dragged over the unevenly lit backdrop.
    ASSERT_TRUE(Click(CentreOf(view->FindSubView(ID("rad2")))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return keyer.GetOperationMode() == kModeCleanBackground; }));
    before = storedForm(keyer);
    ASSERT_TRUE(Drag(OnScreen(comp, 6, size.v / 2), OnScreen(comp, size.h / 6, size.v - 8)));
    ASSERT_TRUE(ChangedFrom(keyer, before));
    auto* cleaned = dynamic_cast<TReshapeRectCommand*>(gApplication->GetLastCommand());
    ASSERT_NE(cleaned, nullptr);
    EXPECT_GT(cleaned->GetRectangle().right - cleaned->GetRectangle().left, 10);
    EXPECT_TRUE(Shot("keying-backdrop-cleaned-matte.png"));

    // Clean foreground: a rectangle inside the subject's shoulders keeps it opaque.
    ASSERT_TRUE(Click(CentreOf(view->FindSubView(ID("rad3")))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return keyer.GetOperationMode() == kModeCleanForeground; }));
    const std::vector<UInt8> beforeReshape = storedForm(keyer);
    ASSERT_TRUE(Drag(OnScreen(comp, size.h * 2 / 5, size.v * 4 / 5), OnScreen(comp, size.h * 3 / 5, size.v * 9 / 10)));
    ASSERT_TRUE(ChangedFrom(keyer, beforeReshape));
    const std::vector<UInt8> reshaped = storedForm(keyer);
    EXPECT_TRUE(Shot("keying-foreground-cleaned.png"));

    // Core colour: a click on the subject's edge opens the colour tuning window; a step button and the spill
    // slider tune around that colour, and Save keeps it.
    ASSERT_TRUE(Click(CentreOf(view->FindSubView(ID("rad4")))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return keyer.GetOperationMode() == kModeCoreColour; }));
    ASSERT_TRUE(Click(OnScreen(comp, size.h * 2 / 5, size.v / 3)));
    TWindow* tuning = nullptr;
    ASSERT_TRUE(kDriver.ServeUntil([&] {
        tuning = FindWindowWithIdentifier(ID("cotu"));
        return tuning != nullptr && displaytest::ShownOnDisplay(fPresenter->GetWidget(*tuning));
    }));
    before = storedForm(keyer);
    ASSERT_TRUE(Click(CentreOf(tuning->FindSubView(ID("maup")))));
    ASSERT_TRUE(ChangedFrom(keyer, before));
    TView* spill = tuning->FindSubView(ID("scr4"));
    before = storedForm(keyer);
    ASSERT_TRUE(Click(OnScreen(spill, spill->GetSize().h - 4, spill->GetSize().v / 2)));
    ASSERT_TRUE(ChangedFrom(keyer, before));
    EXPECT_TRUE(Shot("keying-colour-tuning.png"));
    ASSERT_TRUE(Click(CentreOf(tuning->FindSubView(ID("save")))));
    ASSERT_TRUE(kDriver.ServeUntil([] { return FindWindowWithIdentifier(ID("cotu")) == nullptr; }));
    const std::vector<UInt8> tuned = storedForm(keyer);
    EXPECT_NE(tuned, reshaped);

    // Undo twice from the keyboard: the first puts back the block from before the last reshape (the tuning went
    // with it); the framework keeps one command, so the second has nothing more to undo. Redo puts the reshape back.
    ASSERT_TRUE(Keys("ctrl+z"));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return storedForm(keyer) == beforeReshape; }));
    EXPECT_TRUE(Shot("keying-undone.png"));
    ASSERT_TRUE(Keys("ctrl+z"));
    for (int i = 0; i < 10; ++i)
        gApplication->PollEvent(false);
    EXPECT_EQ(storedForm(keyer), beforeReshape);
    ASSERT_TRUE(Keys("ctrl+y"));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return storedForm(keyer) == reshaped; }));
    EXPECT_TRUE(Shot("keying-redone.png"));

    // Accept: the frame's keyer takes the window's key.
    EXPECT_EQ(storedForm(frame.keyer), callers);
    ASSERT_TRUE(Click(CentreOf(window->FindSubView(ID("oka1")))));
    ASSERT_TRUE(kDriver.ServeUntil([] { return FindWindowWithIdentifier(ID("ckwn")) == nullptr; }));
    EXPECT_EQ(storedForm(frame.keyer), reshaped);
    // After the window went, Undo reaches no command of it.
    ASSERT_TRUE(Keys("ctrl+z"));
    for (int i = 0; i < 10; ++i)
        gApplication->PollEvent(false);
    EXPECT_EQ(storedForm(frame.keyer), reshaped);
}

} // namespace
