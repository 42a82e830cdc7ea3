// The slide show's configuration window on a real X display (Xvfb), worked with xdotool while it is posed modally:
// choosing the extra displays dims the jump to the last picture, a stamp's button poses the stamp dialog over the
// window and its OK titles the stamp's box, and OK writes the grid, the display and the stamp into the record.
// Screenshots go to the test's output folder. Skips where Xvfb or xdotool is missing.
#include "prefspanels/tests/display/PanelDisplayFixture.h"

#include "prefs/MonitorPrefs.h"
#include "prefspanels/TSlideShowPrefs.h"

namespace {

using namespace paneldisplay;

class SlideShowConfigurationDisplayTest : public ModalDialogDisplayFixture {
protected:
    void SetUp() override {
        ModalDialogDisplayFixture::SetUp();
        fSaved = *getMySlideShowPrefs();
        setMySlideShowPrefToFactoryDefaults(getMySlideShowPrefs());
    }
    void TearDown() override {
        *getMySlideShowPrefs() = fSaved;
        ModalDialogDisplayFixture::TearDown();
    }
    static std::string BoxTitle(TWindow* window, const char (&id)[5]) {
        CStr255_AC title;
        if (auto* box = dynamic_cast<TCheckBox*>(window->FindSubView(ID(id))))
            box->GetTitle(title);
        return title.ToString();
    }
    static bool Radio(TWindow* window, const char (&id)[5]) {
        auto* radio = dynamic_cast<TRadio*>(window->FindSubView(ID(id)));
        return radio != nullptr && radio->IsOn();
    }
    tSlideShowPrefStruct fSaved{};
};

TEST_F(SlideShowConfigurationDisplayTest, TheDisplayAStampAndOKAreSetWithRealClicks) {
    if (!gSkipReason.empty())
        GTEST_SKIP() << gSkipReason;
    const auto is = [](TWindow* w, const char(&id)[5]) { return w->GetIdentifier() == ID(id); };
    std::vector<Step> steps = {
        {"opened", [&](TWindow* w) { return is(w, "cssw"); },
         [&](TWindow* w) {
             EXPECT_TRUE(Shot("slide-show-configuration.png"));
             EXPECT_TRUE(Radio(w, "slom"));
             EXPECT_TRUE(w->FindSubView(ID("slas"))->IsViewEnabled());
             ClickBox(w, "sloe");
         }},
        {"the extra displays chosen", [&](TWindow* w) { return is(w, "cssw") && Radio(w, "sloe"); },
         [&](TWindow* w) {
             EXPECT_FALSE(w->FindSubView(ID("slas"))->IsViewEnabled()) << "the jump belongs to the main display";
             ClickButton(w, "stp2");
         }},
        {"the stamp dialog over the window", [&](TWindow* w) { return is(w, "vmsw"); },
         [&](TWindow* w) {
             EXPECT_TRUE(Shot("slide-show-configuration-stamp.png"));
             ClickBox(w, "use ");
         }},
        {"the stamp in use", [&](TWindow* w) { return is(w, "vmsw") && On(w, "use "); },
         [&](TWindow* w) { ClickButton(w, "ok  "); }},
        {"back in the window with the stamp's box on", [&](TWindow* w) { return is(w, "cssw") && On(w, "use2"); },
         [&](TWindow* w) {
             EXPECT_EQ(BoxTitle(w, "use2"), "Stamp Folder Name");
             EXPECT_TRUE(Shot("slide-show-configuration-stamp-in-use.png"));
             ClickButton(w, "ok  ");
         }},
    };
    WhenShown(steps);
    TSlideShowPrefs panel;
    panel.GotoFullScreenSlideShowMode();
    ReapClickers();
    EXPECT_EQ(fSteps, 5);
    const tSlideShowPrefStruct* r = getMySlideShowPrefs();
    EXPECT_EQ(r->onExternalDisplays, 1);
    EXPECT_EQ(r->expertMode, 1);
    EXPECT_EQ(r->stamps[2].inUse, 1);
}

} // namespace
