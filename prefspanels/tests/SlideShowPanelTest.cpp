// The slide-show panel from its view description: the record shown and written back (the delay in whole seconds,
// so that 150 ticks come back as 120), the picture size items, the configure button following the expert show, what
// counts as a change, factory settings and revert.
#include "cmake/TestPaths.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "prefs/MonitorPrefs.h"
#include "prefspanels/PanelViews.h"
#include "prefspanels/PrefsClasses.h"
#include "prefspanels/TSlideShowPrefs.h"
#include "prefspanels/tests/PanelTestFixture.h"
#include "widgets/FieldFormatting.h"
#include "widgets/WidgetClasses.h"

#include <gtest/gtest.h>

namespace {

using namespace panelviews;

class SlideShowPanel : public paneltest::PanelWindowFixture {
protected:
    SlideShowPanel() {
        // The copy has to be taken before the next line overwrites the record with factory values.
        // The window comes last, once the view classes are registered.
        fSaved = *getMySlideShowPrefs();
        setMySlideShowPrefToFactoryDefaults(getMySlideShowPrefs());
        RegisterWidgetClasses();
        InitUFields();
        RegisterPrefsClasses();
        openWindow();
    }
    // Puts back the record as it was before the fixture touched it, so that later tests do not
    // inherit this one's values.
    void resetRecords() override { *getMySlideShowPrefs() = fSaved; }
    // Needs an open panel that contains 'conf', as the view found is used without a check.
    bool configureEnabled() const { return fPanel->FindSubView(ID("conf"))->IsViewEnabled(); }

    tSlideShowPrefStruct fSaved{};
};

TEST_F(SlideShowPanel, FactoryValuesAreShownAndTheDelayIsKeptInWholeSeconds) {
    auto* panel = openPanel<TSlideShowPrefs>(1062);
    ASSERT_NE(panel, nullptr);
    // The popup counts in seconds and the record in ticks, 60 to the second, so item 4 stands for
    // 240 ticks.
    EXPECT_EQ(PopupItem(panel, ID("dlay"), 0), 4) << "4 seconds";
    EXPECT_EQ(PopupItem(panel, ID("size"), 0), 2) << "the preview image";
    EXPECT_EQ(NumberValue(panel, ID("ssid"), 0), 120);
    EXPECT_EQ(CheckValue(panel, ID("ausl"), 1), 0);
    EXPECT_EQ(ChoiceOf(panel, ID("clus")), ID("rad1"));
    EXPECT_FALSE(configureEnabled());
    EXPECT_FALSE(panel->IsChanged());

    // 150 ticks show item 2 and are written back as 120 when the panel goes.
    closePanel();
    // Set only after the panel has closed, because closing writes the panel's values over the
    // record. 150 / 60 gives 2 with the rest dropped, and 2 * 60 gives the 120 found later.
    getMySlideShowPrefs()->delay = 150;
    panel = openPanel<TSlideShowPrefs>(1062);
    EXPECT_EQ(PopupItem(panel, ID("dlay"), 0), 2);
    closePanel();
    EXPECT_EQ(getMySlideShowPrefs()->delay, 120);
}

TEST_F(SlideShowPanel, ValuesGoBackWhenThePanelGoesAndConfigureFollowsTheExpertShow) {
    auto* panel = openPanel<TSlideShowPrefs>(1062);
    ASSERT_NE(panel, nullptr);
    SetChoice(panel, ID("clus"), ID("rad2"));
    // Setting the choice changes the view; the event then reaches the panel as a click would, and
    // 'conf' has to be enabled after it.
    panel->DoEvent(mRadioHit, panel->FindSubView(ID("rad2")), nullptr);
    EXPECT_TRUE(configureEnabled());
    EXPECT_FALSE(panel->IsChanged()) << "the kind of show is not among the changes";
    struct Case {
        SInt16 sizeItem, pictureSize;
    };
    // The factory record shows item 2, so item 3 is a real change.
    SetPopupItem(panel, ID("size"), 3);
    EXPECT_TRUE(panel->IsChanged());
    SetCheck(panel, ID("ssma"), 1);
    SetNumber(panel, ID("ssid"), 30);
    SetPopupItem(panel, ID("dlay"), 10);
    closePanel();
    // The record is read only now, since closing the panel is what carries the values into it.
    // Delay item 10 becomes 10 * 60 = 600 ticks, while the idle time is stored as typed.
    const tSlideShowPrefStruct* r = getMySlideShowPrefs();
    EXPECT_EQ(r->expertMode, 1);
    EXPECT_EQ(r->pictureSize, 2);
    EXPECT_EQ(r->markedOnly, 1);
    EXPECT_EQ(r->idleTime, 30);
    EXPECT_EQ(r->delay, 600);

    // Popup items count from 1 and the stored size from 0, so item 3 is stored as 2. Each pass
    // opens a new panel, because closing the last one did the writing.
    for (const Case& c : {Case{1, 0}, Case{2, 1}, Case{3, 2}}) {
        panel = openPanel<TSlideShowPrefs>(1062);
        SetPopupItem(panel, ID("size"), c.sizeItem);
        closePanel();
        EXPECT_EQ(getMySlideShowPrefs()->pictureSize, c.pictureSize) << c.sizeItem;
    }
}

TEST_F(SlideShowPanel, FactorySettingsAndRevert) {
    // Both values differ from the factory ones and are set before opening, so that Revert has
    // something of its own to bring back.
    getMySlideShowPrefs()->markedOnly = 1;
    getMySlideShowPrefs()->delay = 600;
    auto* panel = openPanel<TSlideShowPrefs>(1062);
    panel->SetFactorySettings();
    EXPECT_EQ(getMySlideShowPrefs()->markedOnly, 0) << "the factory values go into the record";
    EXPECT_EQ(PopupItem(panel, ID("dlay"), 0), 4);
    // The record already holds factory values here, so Revert has to work from what the panel kept
    // at opening: 600 ticks, shown as item 10.
    panel->Revert();
    EXPECT_EQ(PopupItem(panel, ID("dlay"), 0), 10) << "the values the panel was opened with";
    EXPECT_EQ(CheckValue(panel, ID("ssma"), 0), 1);
    panel->ViewsEnable(false);
    EXPECT_FALSE(fPanel->FindSubView(ID("ssid"))->IsViewEnabled());
}

TEST_F(SlideShowPanel, TheConfigurationWindowWritesTheRecordOnlyOnOKAndTheExtraDisplaysMakeAnExpertShow) {
    tSlideShowPrefStruct* r = getMySlideShowPrefs();
    // Kind 0 is replaced by kStampFileName, and that stays in the record even though the window is
    // cancelled below.
    r->stamps[3].kind = 0;
    auto* panel = openPanel<TSlideShowPrefs>(1062);
    ASSERT_NE(panel, nullptr);
    // Configure is reached with the expert show chosen in the panel (not yet in the record).
    SetChoice(panel, ID("clus"), ID("rad2"));
    panel->DoEvent(mRadioHit, panel->FindSubView(ID("rad2")), nullptr);
    ASSERT_TRUE(configureEnabled());
    // Shown as the record holds it; Cancel leaves the record alone.
    bool jumpEnabled = false;
    std::string thirdTitle;
    // The action has to be in place before the button event, because the window runs modally
    // inside that DoEvent call. The last argument is the button that ends the window, and came()
    // tells afterwards whether it was posed at all.
    auto came = whenModalPosed(
        [&](TWindow* window) {
            EXPECT_EQ(window->GetIdentifier(), ID("cssw"));
            EXPECT_EQ(NumberValue(window, ID("rows"), 0), 1);
            EXPECT_EQ(ChoiceOf(window, ID("slss")), ID("slom"));
            EXPECT_EQ(PopupItem(window, ID("resi"), 0), 2);
            EXPECT_EQ(PopupItem(window, ID("upsi"), 0), 2);
            jumpEnabled = window->FindSubView(ID("slas"))->IsViewEnabled();
            CStr255_AC title;
            dynamic_cast<TCheckBox*>(window->FindSubView(ID("use3")))->GetTitle(title);
            thirdTitle = title.ToString();
            // An edit made only to be thrown away: after Cancel the record still has 1 row.
            SetNumber(window, ID("rows"), 3);
        },
        ID("canc"));
    panel->DoEvent(mButtonHit, panel->FindSubView(ID("conf")), nullptr);
    // Without this check the expectations inside the action could be skipped unnoticed if no
    // window came up.
    ASSERT_TRUE(came());
    EXPECT_TRUE(jumpEnabled) << "jumping to the last picture belongs to the main display";
    EXPECT_EQ(thirdTitle, "Stamp File Name") << "a stamp of no kind is the file name's";
    EXPECT_EQ(r->stamps[3].kind, kStampFileName);
    EXPECT_EQ(r->rows, 1) << "cancelled";

    // OK: the grid, the fitting, a stamp in use and the extra displays, which turn the expert show on.
    bool jumpEnabledOnExtra = true;
    // The flag starts as true, so a false afterwards can only have been read from the window.
    came = whenModalPosed(
        [&](TWindow* window) {
            SetNumber(window, ID("rows"), 2);
            SetNumber(window, ID("cols"), 3);
            SetPopupItem(window, ID("resi"), 1);
            SetPopupItem(window, ID("upsi"), 3);
            SetCheck(window, ID("use2"), 1);
            SetChoice(window, ID("slss"), ID("sloe"));
            window->DoEvent(mRadioHit, window->FindSubView(ID("sloe")), nullptr);
            jumpEnabledOnExtra = window->FindSubView(ID("slas"))->IsViewEnabled();
        },
        ID("ok  "));
    panel->DoEvent(mButtonHit, panel->FindSubView(ID("conf")), nullptr);
    ASSERT_TRUE(came());
    EXPECT_FALSE(jumpEnabledOnExtra);
    EXPECT_EQ(r->rows, 2);
    EXPECT_EQ(r->columns, 3);
    // These two popups are stored by item number, 1 and 3, unlike the picture size, which is
    // stored as the item less one.
    EXPECT_EQ(r->fitLarger, 1);
    EXPECT_EQ(r->fitSmaller, 3);
    EXPECT_EQ(r->stamps[2].inUse, 1);
    EXPECT_EQ(r->onExternalDisplays, 1);
    EXPECT_EQ(r->expertMode, 1) << "at once, before the panel writes its own choice back";
    closePanel();
    panel = openPanel<TSlideShowPrefs>(1062);
    EXPECT_EQ(ChoiceOf(panel, ID("clus")), ID("rad2")) << "the panel shows the expert show next time";
}

TEST_F(SlideShowPanel, AStampButtonOfTheConfigurationWindowEditsTheSlideShowsStamp) {
    tSlideShowPrefStruct* r = getMySlideShowPrefs();
    auto* panel = openPanel<TSlideShowPrefs>(1062);
    ASSERT_NE(panel, nullptr);
    SetChoice(panel, ID("clus"), ID("rad2"));
    // The configuration window is posed; its stamp button poses the stamp dialog over it.
    auto outer = whenModalPosed(
        [](TWindow* window) {
            // The inner action is set up from within the outer one, when the configuration window
            // is already up, and before the event that poses the stamp dialog. DoEvent returns
            // once that dialog has ended, so inner() and the new title can be checked right after
            // it.
            auto inner = whenModalPosed([](TWindow* dialog) { SetPopupItem(dialog, ID("stmp"), 1); }, ID("ok  "));
            window->DoEvent(mButtonHit, window->FindSubView(ID("stp4")), nullptr);
            EXPECT_TRUE(inner());
            CStr255_AC title;
            dynamic_cast<TCheckBox*>(window->FindSubView(ID("use4")))->GetTitle(title);
            EXPECT_EQ(title.ToString(), "Stamp Date");
        },
        ID("canc"));
    panel->DoEvent(mButtonHit, panel->FindSubView(ID("conf")), nullptr);
    ASSERT_TRUE(outer());
    EXPECT_EQ(r->stamps[4].kind, kStampDate) << "the stamp dialog writes at once, whatever the window's ending";
}

} // namespace
