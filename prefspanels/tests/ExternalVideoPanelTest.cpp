// The external-monitor panel and the stamp dialog from their view descriptions: the record shown and written back
// (the rotation items, the mode, the labels, the stamps' boxes titled by their kind), what counts as a change (a
// stamp's box too), revert, and the stamp dialog ended with OK or cancelled (the stamp, its in-use field included,
// as it was).
#include "cmake/TestPaths.h"
#include "foundation/StringUtils.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "prefs/MonitorPrefs.h"
#include "prefspanels/PanelViews.h"
#include "prefspanels/PrefsClasses.h"
#include "prefspanels/TExternalVideoPrefs.h"
#include "prefspanels/tests/PanelTestFixture.h"
#include "widgets/FieldFormatting.h"
#include "widgets/WidgetClasses.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

using namespace panelviews;

// Works on the live external-monitor record: the constructor copies it, sets it to factory values
// and opens the window, and resetRecords puts the copy back. A test that needs special values
// changes the record before openPanel, since the panel reads it while opening.
class ExternalVideoPanel : public paneltest::PanelWindowFixture {
protected:
    ExternalVideoPanel() {
        // The copy has to be taken before the factory reset, or resetRecords would restore factory
        // values instead of what was there.
        fSaved = *getMyExternalVideoPref();
        setMyExternalVideoPrefToFactoryDefaults(getMyExternalVideoPref());
        // The widget and panel classes are registered before the window and its panels are made
        // from their descriptions.
        RegisterWidgetClasses();
        InitUFields();
        RegisterPrefsClasses();
        openWindow();
    }
    void resetRecords() override { *getMyExternalVideoPref() = fSaved; }
    // Takes a literal of exactly four characters plus its terminator; another length does not
    // compile. The id must name a check box of the panel now open.
    std::string boxTitle(const char (&id)[5]) const {
        CStr255_AC title;
        dynamic_cast<TCheckBox*>(fPanel->FindSubView(ID(id)))->GetTitle(title);
        return title.ToString();
    }

    tExternalVideoPrefStruct fSaved{};
};

TEST_F(ExternalVideoPanel, TheRecordIsShownAndWrittenBack) {
    tExternalVideoPrefStruct* r = getMyExternalVideoPref();
    // Stamps 2 and 3 get kinds outside the named ones while stamp 1 keeps its factory kind, so the
    // three boxes below show one ordinary title and two special cases.
    r->stamps[2].kind = 0;
    r->stamps[3].kind = 7;
    r->rotation = 1;
    r->mode = 9;
    auto* panel = openPanel<TExternalVideoPrefs>(1059);
    ASSERT_NE(panel, nullptr);
    // The first two rotations are swapped in the menu: rotation 1 stands at item 2.
    EXPECT_EQ(PopupItem(panel, ID("rota"), 0), 2);
    EXPECT_EQ(PopupItem(panel, ID("mode"), 0), 1) << "a mode outside 1 to 3 is shown as 1";
    EXPECT_EQ(boxTitle("use1"), "Stamp File Name");
    EXPECT_EQ(boxTitle("use2"), "Stamp File Name") << "kind 0 is read as the file name";
    // The record is corrected as the panel opens: kind 0 is already 3 here, before any closePanel.
    EXPECT_EQ(r->stamps[2].kind, 3) << "and kept so";
    EXPECT_EQ(boxTitle("use3"), "Stamp ??");
    EXPECT_EQ(TextValue(panel, ID("lab2")).ToString(), "Set MonitorB");
    EXPECT_TRUE(fPanel->FindSubView(ID("cls1"))->IsViewEnabled());

    // Rotation items: 1 -> 2, 2 -> 1, 3 -> 3.
    for (const auto& [item, rotation] : {std::pair{1, 2}, std::pair{2, 1}, std::pair{3, 3}}) {
        // Closing is what writes the record, so each item needs its own open and close. The
        // rotation goes 1, 2, 1, 3, so no round can pass on the value left by the one before.
        panel = openPanel<TExternalVideoPrefs>(1059);
        SetPopupItem(panel, ID("rota"), SInt16(item));
        closePanel();
        EXPECT_EQ(r->rotation, rotation) << item;
    }
    panel = openPanel<TExternalVideoPrefs>(1059);
    SetCheck(panel, ID("useA"), 0);
    // The panel enables its groups in answer to the hit event, so the test sends one after setting
    // the box.
    panel->DoEvent(mCheckBoxHit, panel->FindSubView(ID("useA")), nullptr);
    EXPECT_FALSE(fPanel->FindSubView(ID("cls1"))->IsViewEnabled()) << "the groups follow the use box";
    SetText(panel, ID("lab1"), CStr255_AC("Window Wall"));
    SetPopupItem(panel, ID("mode"), 3);
    // The digit in a box's id is the index in the record: 'use4' is stamps[4], as 'lab1' is
    // labels[1].
    SetCheck(panel, ID("use4"), 1);
    closePanel();
    EXPECT_EQ(r->useExternalMonitors, 0);
    EXPECT_EQ(CStr255_AC(ConstStr255Param(r->labels[1])).ToString(), "Window Wall");
    EXPECT_EQ(r->mode, 3);
    EXPECT_EQ(r->stamps[4].inUse, 1);
}

TEST_F(ExternalVideoPanel, ChangesAreSeenAStampBoxIncludedAndRevertBringsTheSnapshotBack) {
    auto* panel = openPanel<TExternalVideoPrefs>(1059);
    EXPECT_FALSE(panel->IsChanged());
    SetCheck(panel, ID("use1"), 1);
    EXPECT_TRUE(panel->IsChanged()) << "a stamp switched on is a change";
    panel->Revert();
    EXPECT_EQ(CheckValue(panel, ID("use1"), 1), 0);
    EXPECT_FALSE(panel->IsChanged());
    // After the Revert nothing differs, so this label alone must make the panel report a change.
    SetText(panel, ID("lab3"), CStr255_AC("Door"));
    EXPECT_TRUE(panel->IsChanged());
}

TEST_F(ExternalVideoPanel, TheStampDialogWritesOnOKAndACancelLeavesTheStampAsItWas) {
    // A reference into the live record, so the checks below see what the dialog writes without
    // fetching it again.
    tMonitorStamp& stamp = getMyExternalVideoPref()->stamps[1];
    auto* panel = openPanel<TExternalVideoPrefs>(1059);
    // OK: the dialog's values, the box follows.
    whenModalPosed(
        [](TWindow* dialog) {
            // Runs while the dialog is up, before its OK. Item 3 of the dialog's rotation menu
            // ends as orientation 1, unlike the panel's own menu, where item 3 is stored as 3.
            SetPopupItem(dialog, ID("stmp"), 1);
            SetCheck(dialog, ID("use "), 1);
            SetPopupItem(dialog, ID("rota"), 3);
            SetCheck(dialog, ID("top "), 1);
        },
        ID("ok  "));
    // The dialog runs inside this call, so its script has to be set up beforehand.
    panel->DoEvent(mButtonHit, panel->FindSubView(ID("stp1")), nullptr);
    // The panel is still open: OK writes the stamp directly, without waiting for closePanel.
    EXPECT_EQ(stamp.kind, kStampDate);
    EXPECT_EQ(stamp.inUse, 1);
    EXPECT_EQ(stamp.orientation, 1);
    EXPECT_EQ(stamp.top, 1);
    EXPECT_EQ(boxTitle("use1"), "Stamp Date");
    EXPECT_EQ(CheckValue(panel, ID("use1"), 0), 1);

    // The panel's box switched off, then the dialog cancelled: the stamp keeps its in-use field and the box shows
    // it again.
    SetCheck(panel, ID("use1"), 0);
    whenModalPosed([](TWindow* dialog) { SetPopupItem(dialog, ID("stmp"), 5); }, ID("canc"));
    panel->DoEvent(mButtonHit, panel->FindSubView(ID("stp1")), nullptr);
    EXPECT_EQ(stamp.inUse, 1);
    EXPECT_EQ(stamp.kind, kStampDate);
    // The box was cleared by the test and is on again, so it was set from the stamp's in-use
    // field, not left as the user had it.
    EXPECT_EQ(CheckValue(panel, ID("use1"), 0), 1);
}

TEST_F(ExternalVideoPanel, TheHideExtensionBoxShowsOnlyForTheFileName) {
    openPanel<TExternalVideoPrefs>(1059);
    // Both flags start at the wrong answer, so the test fails if the dialog never comes up.
    bool shownForFile = false, shownForDate = true;
    whenModalPosed(
        [&](TWindow* dialog) {
            shownForFile = dialog->FindSubView(ID("hiex"))->IsShown();
            SetPopupItem(dialog, ID("stmp"), 1);
            // Choosing the item does not itself update the dialog here; the hit event makes it
            // show or hide the box.
            dialog->DoEvent(mPopupHit, dialog->FindSubView(ID("stmp")), nullptr);
            shownForDate = dialog->FindSubView(ID("hiex"))->IsShown();
        },
        ID("canc"));
    fPanel->DoEvent(mButtonHit, fPanel->FindSubView(ID("stp1")), nullptr);
    EXPECT_TRUE(shownForFile);
    EXPECT_FALSE(shownForDate);
}

} // namespace
