// The panel pattern on the colour-management panel: Factory Settings and Revert touch the record and the views but
// never the store, Cancel (the store read again) undoes everything, the change check drives Revert, a printer's
// switch is written at once, and a stored proof flag of 3 survives the panel. Also the folder-name helper of the
// folder panels and the factory-file copy.
#include "cmake/TestPaths.h"
#include "prefs/ColorSyncPrefs.h"
#include "prefs/PanelHelpers.h"
#include "prefs/PreferenceKeys.h"
#include "prefs/SettingsFiles.h"
#include "prefspanels/PrefsClasses.h"
#include "prefspanels/TColorSyncPreferences.h"

#include "platform/cocoa/NSUserDefaults.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/testing/TempFileTree.h"

#include <cstring>

namespace {

namespace fs = std::filesystem;
using namespace filetest;

class PreferencePanel : public FrameworkFixture, protected TempFileTree {
protected:
    PreferencePanel() : FrameworkFixture(fs::path(NELV_TEST_DATA_DIR)) {
        makeTree("nelv-panel");
        fs::create_directories(tree() / "defaults");
        fs::create_directories(tree() / "Resources");
        SetResourcesFolders({tree() / "Resources", fs::path(NELV_TEST_DATA_DIR),
                             fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X",
                             fs::path(NELV_SOURCE_DIR) / "resources/common"});
        cocoa::SetUserDefaultsFolder(tree() / "defaults");
        cocoa::SetApplicationDomain("com.nelv.tests.panels");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        RegisterPrefsClasses();
        setMyColorSyncPrefToFactoryDefaults(getMyColorSyncPrefs());
        fWindow = OpenWindow<TWindow>(9600);
    }
    ~PreferencePanel() override {
        closePanel();
        if (fWindow != nullptr)
            fWindow->Close();
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
        removeTree();
    }

    TColorSyncPreferences* openPanel() {
        TView* container = fWindow->FindSubView(ID("view"));
        fPanel = dynamic_cast<TColorSyncPreferences*>(
            gViewServer->DoCreateViews(nullptr, container, 1057, CLongPoint_AC(1, 18)));
        EXPECT_NE(fPanel, nullptr);
        return fPanel;
    }
    // What the window does when the panel goes: the destructor writes the views back.
    void closePanel() {
        if (fPanel == nullptr)
            return;
        fPanel->GetSuperView()->RemoveSubView(fPanel);
        delete fPanel;
        fPanel = nullptr;
    }
    TCheckBox* box(const char (&id)[5]) { return dynamic_cast<TCheckBox*>(fPanel->FindSubView(ID(id))); }
    void click(const char (&id)[5]) {
        TCheckBox* b = box(id);
        b->SetState(!b->IsOn(), true);
        fPanel->DoEvent(mCheckBoxHit, b, nullptr);
        fPanel->CheckIfChanged();
    }
    bool revertAvailable() {
        TView* revert = fWindow->FindSubView(ID("rvrt"));
        return revert->IsViewEnabled() && !revert->IsDimmed();
    }
    cocoa::PlistData stored() {
        std::optional<cocoa::PlistValue> v = ReadFromMyUserDefaults("colorsyncPrefs");
        return v && v->isData() ? v->data() : cocoa::PlistData();
    }

    TWindow* fWindow = nullptr;
    TColorSyncPreferences* fPanel = nullptr;
};

TEST_F(PreferencePanel, FactoryThenCancelLeavesTheStoredValueAndTheRecordAsTheyWere) {
    getMyColorSyncPrefs()->useColorSync = 1;
    getMyColorSyncPrefs()->applyEmbeddedProfiles = 1;
    myWriteColorSyncPref(true);
    const cocoa::PlistData before = stored();

    openPanel();
    EXPECT_TRUE(box("use ")->IsOn());
    fPanel->SetFactorySettings();
    EXPECT_EQ(getMyColorSyncPrefs()->useColorSync, 0); // the record itself, at once
    EXPECT_FALSE(box("use ")->IsOn());
    EXPECT_EQ(stored(), before); // the store only on OK
    closePanel();
    EXPECT_EQ(stored(), before);

    // Cancel: the application reads every record from the store again.
    ASSERT_EQ(myReadColorSyncPref(), PrefReadResult::kRead);
    EXPECT_EQ(getMyColorSyncPrefs()->useColorSync, 1);
    EXPECT_EQ(getMyColorSyncPrefs()->applyEmbeddedProfiles, 1);
}

TEST_F(PreferencePanel, RevertAfterFactoryShowsTheCreationValuesWhichTheDestructorWritesBack) {
    getMyColorSyncPrefs()->useColorSync = 1;
    openPanel();
    fPanel->SetFactorySettings();
    fPanel->Revert();
    EXPECT_TRUE(box("use ")->IsOn());
    EXPECT_EQ(getMyColorSyncPrefs()->useColorSync, 0); // the views only
    closePanel();
    EXPECT_EQ(getMyColorSyncPrefs()->useColorSync, 1);
}

TEST_F(PreferencePanel, RevertIsAvailableExactlyWhileTheViewsDifferFromTheSnapshot) {
    openPanel();
    EXPECT_FALSE(revertAvailable());
    click("use ");
    EXPECT_TRUE(revertAvailable());
    // The control groups follow the master switch.
    EXPECT_TRUE(fPanel->FindSubView(ID("cls2"))->IsViewEnabled());
    click("use ");
    EXPECT_FALSE(revertAvailable());
    EXPECT_FALSE(fPanel->FindSubView(ID("cls2"))->IsViewEnabled());

    // Switched off, neither Revert nor Factory Settings is available.
    click("use ");
    fPanel->ViewsEnable(false);
    EXPECT_FALSE(revertAvailable());
    EXPECT_FALSE(fWindow->FindSubView(ID("fact"))->IsViewEnabled());
    fPanel->ViewsEnable(true);
    EXPECT_TRUE(revertAvailable());
    EXPECT_TRUE(fWindow->FindSubView(ID("fact"))->IsViewEnabled());
}

TEST_F(PreferencePanel, APrintersSwitchIsWrittenAtOnceForTheKindShown) {
    openPanel();
    auto* popup = dynamic_cast<TPopup*>(fPanel->FindSubView(ID("prtr")));
    ASSERT_NE(popup, nullptr);
    popup->SetCurrentItem(12, false);
    fPanel->DoEvent(mPopupHit, popup, nullptr);
    EXPECT_EQ(fPanel->GetShownKind(), 12);
    click("usep");
    EXPECT_EQ(getMyColorSyncPrefs()->printers[12].useProfile, 1);
    EXPECT_EQ(getMyColorSyncPrefs()->printers[1].useProfile, 0);
    // Revert leaves it: only the master switch is compared and reverted.
    fPanel->Revert();
    EXPECT_EQ(getMyColorSyncPrefs()->printers[12].useProfile, 1);
}

TEST_F(PreferencePanel, AStoredProofFlagOfThreeStaysThreeAndShowsOn) {
    getMyColorSyncPrefs()->proofOnMonitor = 3;
    openPanel();
    EXPECT_TRUE(box("usmo")->IsOn());
    closePanel();
    EXPECT_EQ(getMyColorSyncPrefs()->proofOnMonitor, 3);
    // Turned off by the operator it is written.
    openPanel();
    click("usmo");
    closePanel();
    EXPECT_EQ(getMyColorSyncPrefs()->proofOnMonitor, 0);
}

TEST_F(PreferencePanel, AMissingOutputProfileLeavesTheTextShownBefore) {
    fs::create_directories(tree() / "profiles");
    writeFile(tree() / "profiles" / "Here.icc", "x");
    SInt16 v = 0;
    SInt32 dir = 0;
    ASSERT_TRUE(files::FolderID(tree() / "profiles", &v, &dir));
    FSMakeFSSpec(v, dir, reinterpret_cast<ConstStr255Param>("\x08Here.icc"),
                 &getMyColorSyncPrefs()->printers[1].outputProfile);
    FSMakeFSSpec(v, dir, reinterpret_cast<ConstStr255Param>("\x08Gone.icc"),
                 &getMyColorSyncPrefs()->printers[2].outputProfile);
    openPanel();
    auto text = [&] { return dynamic_cast<TStaticText*>(fPanel->FindSubView(ID("ppro")))->GetText().ToString(); };
    EXPECT_EQ(text(), "Here.icc");
    auto* popup = dynamic_cast<TPopup*>(fPanel->FindSubView(ID("prtr")));
    popup->SetCurrentItem(2, false);
    fPanel->DoEvent(mPopupHit, popup, nullptr);
    EXPECT_EQ(fPanel->GetShownKind(), 2);
    EXPECT_EQ(text(), "Here.icc");
}

TEST_F(PreferencePanel, TheFactoryFileFillsTheRecordButNotTheStore) {
    getMyColorSyncPrefs()->useColorSync = 1;
    myWriteColorSyncPref(true);
    const cocoa::PlistData before = stored();
    cocoa::PlistData factory(47550, 0);
    factory[46526] = 1; // the proof flag on
    cocoa::PlistDictionary keys{{"colorsyncPrefs", cocoa::PlistValue(factory)}};
    cocoa::PlistDictionary root{{kSettingsDictionaryKey, cocoa::PlistValue(keys)}};
    ASSERT_TRUE(cocoa::PlistValue(root).writeToFile(tree() / "Resources" / kFactoryDefaultsFileName));

    openPanel();
    auto reader = [](CStream_AC& s) { TColorSyncPrefObject().ReadFrom(s); };
    EXPECT_TRUE(fPanel->CopyFromDefaultPrefFile("colorsyncPrefs", reader));
    EXPECT_EQ(getMyColorSyncPrefs()->proofOnMonitor, 1);
    EXPECT_EQ(getMyColorSyncPrefs()->useColorSync, 0);
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(fPanel->CopyFromDefaultPrefFile("noSuchKey", reader));
    fPanel->SetFactorySettings(); // so that the destructor writes the views of the factory record
}

TEST_F(PreferencePanel, FolderNamesOfAFolderAndOfABadDirectory) {
    fs::create_directories(tree() / "Sittings");
    SInt16 v = 0;
    SInt32 dir = 0;
    ASSERT_TRUE(files::FolderID(tree() / "Sittings", &v, &dir));
    Str255 folder;
    Str63 volume;
    getFolderName(v, dir, folder, volume);
    EXPECT_EQ(pascal(folder), "Sittings");
    EXPECT_NE(pascal(volume), "Unknown Volume Name!");

    // A directory that is not there: nothing of the folder shown before stays.
    getFolderName(v, 0x7FFFFF00, folder, volume);
    EXPECT_EQ(pascal(folder), "");
    EXPECT_EQ(pascal(volume), "Unknown Volume Name!");
}

} // namespace
