// The second advanced settings' panel from its view description: a fresh station's unset master server folder, a
// folder chosen and cancelled leaving nothing stored, the change check that looks at 'mult' only, and what closing,
// Revert and Factory Settings write.
#include "cmake/TestPaths.h"
#include "foundation/FileLookup.h"
#include "foundation/StationFolders.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/testing/TempFileTree.h"
#include "prefs/Advanced2Prefs.h"
#include "prefs/AllPreferences.h"
#include "prefs/CanvasCodec.h"
#include "prefs/FolderReferences.h"
#include "prefs/HeldFolderAliases.h"
#include "prefs/PrefValueStore.h"
#include "prefs/tests/PrefsTestSupport.h"
#include "prefspanels/PrefsClasses.h"
#include "prefspanels/TAdvanced2Preferences.h"
#include "prefspanels/tests/PanelTestFixture.h"
#include "widgets/FieldFormatting.h"
#include "widgets/TMasterDirectoryWindow.h"
#include "widgets/WidgetClasses.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace filetest;

// Drives the panel through the same calls as the window: open, events, close. The helpers read the
// three places a value can be in, namely the views (shown, box), the record in memory
// (recordFolder) and the saved alias (storedAlias), so a case can tell which of them changed.
class Advanced2Panel : public paneltest::PanelFixture {
protected:
    Advanced2Panel()
        : PanelFixture("nelv-advanced2-panel", "com.nelv.tests.advanced2panel", {"Server A", "Server B"},
                       [] { std::memset(getMyAdvanced2Prefs(), 0, sizeof(tAdvanced2Prefs)); }) {}
    void resetRecords() override { std::memset(getMyAdvanced2Prefs(), 0, sizeof(tAdvanced2Prefs)); }

    TAdvanced2Preferences* openPanel() { return PanelFixture::openPanel<TAdvanced2Preferences>(kAdvanced2PanelView); }
    // An absent view gives "<missing>", so an expected empty text cannot pass merely because the
    // view is not there.
    std::string shown(const char (&id)[5]) {
        auto* t = dynamic_cast<TStaticText*>(fPanel->FindSubView(ID(id)));
        return t != nullptr ? t->GetText().ToString() : "<missing>";
    }
    // Null when the panel has no such check box; the cases use the result without checking it.
    TCheckBox* box(const char (&id)[5]) { return dynamic_cast<TCheckBox*>(fPanel->FindSubView(ID(id))); }
    // Sends the button hit straight to the panel; fNextFolder, set beforehand, is the folder
    // dialog's answer.
    void pressChoose() { fPanel->DoEvent(mButtonHit, fPanel->FindSubView(ID("chg1")), nullptr); }
    std::optional<SInt32> storedAlias() { return storedAliasFolder(kMasterServerFolderAliasID); }
    SInt32 recordFolder() { return folderOf(getMyAdvanced2Prefs()->masterServerFolder); }
};

TEST_F(Advanced2Panel, AFreshStationShowsNoFolderAndStationZero) {
    openPanel();
    // Validation made the zero folder unset: it never stands for the default directory.
    EXPECT_EQ(shown("fldr"), "No directory selected");
    EXPECT_EQ(shown("serv"), "");
    EXPECT_EQ(getMyAdvanced2Prefs()->masterServerFolder.vRefNum, kUnsetFolderValue);
    EXPECT_FALSE(box("nwst")->IsOn());
    closePanel();
    EXPECT_EQ(getMyAdvanced2Prefs()->stationNumber, 0); // no item: the record keeps its value
}

// Choose, Cancel, restart: the folder in use before is in use again, record and alias alike.
TEST_F(Advanced2Panel, AFolderChosenAndCancelledChangesNothingStored) {
    // Two real folders with different directories, so the checks on parID can tell the old choice
    // from the new one.
    const FSSpec a = prefstest::FolderSpec(tree() / "Server A");
    const FSSpec b = prefstest::FolderSpec(tree() / "Server B");
    openPanel();
    fNextFolder = a;
    pressChoose();
    EXPECT_EQ(fPrompts.back(), kMasterServerFolderPrompt);
    EXPECT_EQ(shown("fldr"), "Server A");
    // The unary plus hands EXPECT_EQ a plain value in place of a reference to the struct's member.
    EXPECT_EQ(recordFolder(), +a.parID);
    EXPECT_EQ(getMyAdvanced2Prefs()->masterServerFolder.aliasID, kMasterServerFolderAliasID);
    // The record has the folder already, but its alias must not be in the stored defaults before
    // the settings are saved.
    EXPECT_FALSE(ReadFromMyUserDefaults(AliasHandleKey(kMasterServerFolderAliasID)).has_value());
    closePanel();
    // Closing and then saving is the window's OK, and it is this save that turns the held alias
    // into a stored one.
    SavePreferences();
    EXPECT_EQ(storedAlias(), +a.parID);

    openPanel();
    EXPECT_EQ(shown("fldr"), "Server A");
    fNextFolder = b;
    pressChoose();
    EXPECT_EQ(shown("fldr"), "Server B");
    closePanel();
    // Server B has reached the record and the held alias by now. Reading the preferences again
    // must drop both and bring Server A back.
    ReadPreferences(); // the window's Cancel
    EXPECT_EQ(recordFolder(), +a.parID);
    EXPECT_EQ(storedAlias(), +a.parID);
    // A second read would reveal a Server B that the first one had let through to the store.
    ReadPreferences(); // a restart
    EXPECT_EQ(recordFolder(), +a.parID);

    // A cancelled dialog changes nothing either.
    openPanel();
    // An empty fNextFolder plays the cancelled dialog. Besides the unchanged text, no alias may be
    // left held, or a later save would store it.
    fNextFolder.reset();
    pressChoose();
    EXPECT_FALSE(HeldFolderAlias(kMasterServerFolderAliasID).has_value());
    EXPECT_EQ(shown("fldr"), "Server A");
}

TEST_F(Advanced2Panel, OnlyMultLightsRevertAndClosingWritesTheViewsBack) {
    setMyAdvanced2PrefToFactoryDefaults(getMyAdvanced2Prefs());
    getMyAdvanced2Prefs()->stationNumber = 3;
    auto* panel = openPanel();
    // The popup's item number is the station number itself, so station 3 shows as item 3.
    EXPECT_EQ(dynamic_cast<TPopup*>(panel->FindSubView(ID("coms")))->GetCurrentItem(), 3);
    EXPECT_FALSE(panel->IsChanged());
    box("nwst")->SetState(true, true);
    box("nxun")->SetState(true, true);
    // Two boxes now differ from the record, yet the panel reports no change, because 'mult' alone
    // is looked at.
    EXPECT_FALSE(panel->IsChanged());
    box("mult")->SetState(true, true);
    EXPECT_TRUE(panel->IsChanged());
    panel->Revert();
    EXPECT_FALSE(box("mult")->IsOn());
    // Revert restores 'nwst' too, although a change to that box does not count for IsChanged.
    EXPECT_FALSE(box("nwst")->IsOn());

    box("nwst")->SetState(true, true);
    dynamic_cast<TPopup*>(panel->FindSubView(ID("coms")))->SetCurrentItem(7, true);
    // Forty characters are more than a 31-character string can hold, so an address cut to that
    // length on its way to the record or the store would be noticed.
    const std::string address(40, 'x');
    dynamic_cast<TEditText*>(panel->FindSubView(ID("ipad")))->SetText(CStr255_AC(address.c_str()), true);
    // Nothing has called for the views to be stored yet; the record values checked next come from
    // closing the panel.
    closePanel();
    EXPECT_EQ(getMyAdvanced2Prefs()->productionStation, 1);
    EXPECT_EQ(getMyAdvanced2Prefs()->stationNumber, 7);
    EXPECT_EQ(CStr255_AC(ConstStr255Param(getMyAdvanced2Prefs()->serverAddress)).ToString(), address);
    SavePreferences();
    // Clearing the record first ensures that the address found afterwards was read from the saved
    // preferences and is not left over in memory.
    std::memset(getMyAdvanced2Prefs(), 0, sizeof(tAdvanced2Prefs));
    ReadPreferences();
    EXPECT_EQ(CStr255_AC(ConstStr255Param(getMyAdvanced2Prefs()->serverAddress)).ToString(), address);

    // Factory Settings: station 1, the folder unset, what the folder views show stays.
    fNextFolder = prefstest::FolderSpec(tree() / "Server A");
    // The panel reopens with the saved station 7, so finding item 1 below shows that the factory
    // reset also redrew the popup.
    panel = openPanel();
    pressChoose();
    panel->SetFactorySettings();
    EXPECT_EQ(shown("fldr"), "Server A");
    EXPECT_EQ(dynamic_cast<TPopup*>(panel->FindSubView(ID("coms")))->GetCurrentItem(), 1);
    // The record's folder is unset even though Server A was chosen a moment ago and its name is
    // still on view.
    EXPECT_EQ(getMyAdvanced2Prefs()->masterServerFolder.vRefNum, kUnsetFolderValue);
}

} // namespace
