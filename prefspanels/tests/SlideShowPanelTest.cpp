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
        fSaved = *getMySlideShowPrefs();
        setMySlideShowPrefToFactoryDefaults(getMySlideShowPrefs());
        RegisterWidgetClasses();
        InitUFields();
        RegisterPrefsClasses();
        openWindow();
    }
    void resetRecords() override { *getMySlideShowPrefs() = fSaved; }
    bool configureEnabled() const { return fPanel->FindSubView(ID("conf"))->IsViewEnabled(); }

    tSlideShowPrefStruct fSaved{};
};

TEST_F(SlideShowPanel, FactoryValuesAreShownAndTheDelayIsKeptInWholeSeconds) {
    auto* panel = openPanel<TSlideShowPrefs>(1062);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(PopupItem(panel, ID("dlay"), 0), 4) << "4 seconds";
    EXPECT_EQ(PopupItem(panel, ID("size"), 0), 2) << "the preview image";
    EXPECT_EQ(NumberValue(panel, ID("ssid"), 0), 120);
    EXPECT_EQ(CheckValue(panel, ID("ausl"), 1), 0);
    EXPECT_EQ(ChoiceOf(panel, ID("clus")), ID("rad1"));
    EXPECT_FALSE(configureEnabled());
    EXPECT_FALSE(panel->IsChanged());

    // 150 ticks show item 2 and are written back as 120 when the panel goes.
    closePanel();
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
    panel->DoEvent(mRadioHit, panel->FindSubView(ID("rad2")), nullptr);
    EXPECT_TRUE(configureEnabled());
    EXPECT_FALSE(panel->IsChanged()) << "the kind of show is not among the changes";
    struct Case {
        SInt16 sizeItem, pictureSize;
    };
    SetPopupItem(panel, ID("size"), 3);
    EXPECT_TRUE(panel->IsChanged());
    SetCheck(panel, ID("ssma"), 1);
    SetNumber(panel, ID("ssid"), 30);
    SetPopupItem(panel, ID("dlay"), 10);
    closePanel();
    const tSlideShowPrefStruct* r = getMySlideShowPrefs();
    EXPECT_EQ(r->expertMode, 1);
    EXPECT_EQ(r->pictureSize, 2);
    EXPECT_EQ(r->markedOnly, 1);
    EXPECT_EQ(r->idleTime, 30);
    EXPECT_EQ(r->delay, 600);

    for (const Case& c : {Case{1, 0}, Case{2, 1}, Case{3, 2}}) {
        panel = openPanel<TSlideShowPrefs>(1062);
        SetPopupItem(panel, ID("size"), c.sizeItem);
        closePanel();
        EXPECT_EQ(getMySlideShowPrefs()->pictureSize, c.pictureSize) << c.sizeItem;
    }
}

TEST_F(SlideShowPanel, FactorySettingsAndRevert) {
    getMySlideShowPrefs()->markedOnly = 1;
    getMySlideShowPrefs()->delay = 600;
    auto* panel = openPanel<TSlideShowPrefs>(1062);
    panel->SetFactorySettings();
    EXPECT_EQ(getMySlideShowPrefs()->markedOnly, 0) << "the factory values go into the record";
    EXPECT_EQ(PopupItem(panel, ID("dlay"), 0), 4);
    panel->Revert();
    EXPECT_EQ(PopupItem(panel, ID("dlay"), 0), 10) << "the values the panel was opened with";
    EXPECT_EQ(CheckValue(panel, ID("ssma"), 0), 1);
    panel->ViewsEnable(false);
    EXPECT_FALSE(fPanel->FindSubView(ID("ssid"))->IsViewEnabled());
}

} // namespace
