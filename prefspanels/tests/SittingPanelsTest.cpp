// The sitting-folder, input and start-sitting panels and the copy-images windows from their view descriptions: a
// folder chosen and then cancelled leaves nothing stored (the folder in use before comes back after a restart), a
// folder chosen and confirmed is stored with its record, the sub-folder window takes its icons on OK only, the
// backup-folder window keeps its folder choice to itself until OK, the input panel derives the input type from its
// pop-ups, and the start-sitting panel's snapshot is the validated record.
#include "cmake/TestPaths.h"
#include "platform/aliases/Aliases.h"
#include "prefs/AllPreferences.h"
#include "prefs/BackupFolderPrefs.h"
#include "prefs/FolderReferences.h"
#include "prefs/HeldFolderAliases.h"
#include "prefs/InputPrefs.h"
#include "prefs/PrefValueStore.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "prefs/StartSittingPrefs.h"
#include "prefs/tests/PrefsTestSupport.h"
#include "prefspanels/CopyImagesWindows.h"
#include "prefspanels/PanelViews.h"
#include "prefspanels/PrefsClasses.h"
#include "prefspanels/TInputPreferences.h"
#include "prefspanels/TPrintServerPrefs.h"
#include "prefspanels/TSittingPreferences.h"
#include "prefspanels/TStartSittingPrefs.h"
#include "prefspanels/tests/PanelTestFixture.h"

#include "foundation/ShellDialogs.h"
#include "foundation/StationFolders.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/testing/TempFileTree.h"
#include "prefs/CanvasCodec.h"
#include "widgets/FieldFormatting.h"
#include "widgets/TMasterDirectoryWindow.h"
#include "widgets/WidgetClasses.h"

#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace filetest;

class SittingPanels : public paneltest::PanelFixture {
protected:
    SittingPanels()
        : PanelFixture("nelv-sitting-panels", "com.nelv.tests.sittingpanels", {"Main A", "Main B", "Backup"}) {}
    void resetRecords() override {
        setMyInputPrefToFactoryDefaults(getMyInputPrefs());
        setMyStartSittingPrefToFactoryDefaults(getMyStartSittingPrefs());
        setMySittingDirectoryPrefToFactoryDefaults(getMySittingDirectoryPrefs());
    }

    std::string text(const char (&id)[5]) {
        auto* t = dynamic_cast<TStaticText*>(fPanel->FindSubView(ID(id)));
        return t != nullptr ? t->GetText().ToString() : "<missing>";
    }
    void press(const char (&id)[5]) {
        TView* control = fPanel->FindSubView(ID(id));
        ASSERT_NE(control, nullptr) << id;
        fPanel->DoEvent(mButtonHit, control, nullptr);
    }
    void choose(const char (&id)[5], SInt16 item) {
        auto* popup = dynamic_cast<TPopup*>(fPanel->FindSubView(ID(id)));
        ASSERT_NE(popup, nullptr) << id;
        popup->SetCurrentItem(item, true);
        fPanel->DoEvent(mPopupHit, popup, nullptr);
    }
};

TEST_F(SittingPanels, WithBothFoldersUnsetNoDirectoryIsShown) {
    openPanel<TSittingPreferences>(1044);
    EXPECT_EQ(text("dfol"), "No directory selected");
    EXPECT_EQ(text("sfol"), "No directory selected");
    EXPECT_EQ(text("dvol"), "");
    EXPECT_EQ(text("svol"), "");
}

// Choose, Cancel, restart: the folder in use before is in use again, record and alias alike.
TEST_F(SittingPanels, AFolderChosenAndCancelledChangesNothingStored) {
    const FSSpec a = prefstest::FolderSpec(tree() / "Main A");
    const FSSpec b = prefstest::FolderSpec(tree() / "Main B");
    // Main A in use: chosen and confirmed.
    auto* panel = openPanel<TSittingPreferences>(1044);
    fNextFolder = a;
    press("daim");
    EXPECT_EQ(text("dfol"), "Main A");
    EXPECT_EQ(+getMySittingDirectoryPrefs()->mainDirID, +a.parID);
    EXPECT_EQ(fPrompts.back(), kMainImagesFolderPrompt);
    // Held, not stored, until the settings are saved; choosing a folder does not enable Revert.
    EXPECT_FALSE(ReadFromMyUserDefaults(AliasHandleKey(4505)).has_value());
    EXPECT_FALSE(panel->IsChanged());
    closePanel();
    SavePreferences();
    EXPECT_EQ(storedAliasFolder(4505), +a.parID);

    // Main B chosen, then the window cancelled: every record is read again.
    openPanel<TSittingPreferences>(1044);
    EXPECT_EQ(text("dfol"), "Main A");
    fNextFolder = b;
    press("daim");
    EXPECT_EQ(text("dfol"), "Main B");
    closePanel();
    ReadPreferences();
    EXPECT_EQ(+getMySittingDirectoryPrefs()->mainDirID, +a.parID);
    EXPECT_EQ(storedAliasFolder(4505), +a.parID);
    // A restart reads Main A too, and the save after it keeps it.
    ReadPreferences();
    SavePreferences();
    EXPECT_EQ(+getMySittingDirectoryPrefs()->mainDirID, +a.parID);
    EXPECT_EQ(storedAliasFolder(4505), +a.parID);

    // A cancelled dialog changes nothing either.
    openPanel<TSittingPreferences>(1044);
    fNextFolder.reset();
    press("spim");
    EXPECT_EQ(fPrompts.back(), kSpecialImagesFolderPrompt);
    EXPECT_EQ(+getMySittingDirectoryPrefs()->specialDirID, -9999);
    EXPECT_FALSE(HeldFolderAlias(4509).has_value());
    EXPECT_EQ(text("sfol"), "No directory selected");
}

TEST_F(SittingPanels, TheSwitchesAreComparedRevertedAndWrittenBack) {
    auto* panel = openPanel<TSittingPreferences>(1044);
    auto* box = dynamic_cast<TCheckBox*>(panel->FindSubView(ID("crsf")));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsOn());
    box->SetState(false, true);
    EXPECT_TRUE(panel->IsChanged());
    panel->Revert();
    EXPECT_FALSE(panel->IsChanged());
    box->SetState(false, true);
    closePanel();
    EXPECT_EQ(getMySittingDirectoryPrefs()->lookForSpecialFolder, 0);
    EXPECT_EQ(getMySittingDirectoryPrefs()->lookForMainFolder, 1);
}

// The print server's panel: a chosen spool folder goes into the record at once and gets its working folders; its
// alias is held until the settings are saved.
TEST_F(SittingPanels, TheSpoolFolderChosenInTheProcessorPanelIsTakenAtOnce) {
    int madeWorkingFolders = 0;
    SetSpoolFolderChosenCall([&] { ++madeWorkingFolders; });
    setMyPrintServerPrefToFactoryDefaults(getMyPrintServerPrefs());
    // The factory directory is 0, not the unset -9999: a folder is looked for and not found.
    openPanel<TPrintServerPrefs>(1049);
    EXPECT_EQ(text("psfl"), "[Can not find directory]");
    closePanel();
    getMyPrintServerPrefs()->spoolDirID = -9999;
    auto* panel = openPanel<TPrintServerPrefs>(1049);
    EXPECT_EQ(text("psfl"), "No directory selected");
    fNextFolder.reset();
    press("chps");
    EXPECT_EQ(madeWorkingFolders, 0);
    EXPECT_EQ(+getMyPrintServerPrefs()->spoolVRefNum, kUnsetSpoolVolume);

    const FSSpec a = prefstest::FolderSpec(tree() / "Main A");
    fNextFolder = a;
    press("chps");
    EXPECT_EQ(fPrompts.back(), kSpoolFolderPrompt);
    EXPECT_EQ(text("psfl"), "Main A");
    EXPECT_EQ(+getMyPrintServerPrefs()->spoolDirID, +a.parID);
    EXPECT_EQ(madeWorkingFolders, 1);
    EXPECT_NE(text("psvl"), "");
    EXPECT_FALSE(ReadFromMyUserDefaults(AliasHandleKey(kPrintServerFolderAliasID)).has_value());
    EXPECT_FALSE(panel->IsChanged());
    closePanel();
    SavePreferences();
    EXPECT_EQ(storedAliasFolder(kPrintServerFolderAliasID), +a.parID);

    // A folder gone since: said so.
    openPanel<TPrintServerPrefs>(1049);
    closePanel();
    fs::remove_all(tree() / "Main A");
    openPanel<TPrintServerPrefs>(1049);
    EXPECT_EQ(text("psfl"), "[Can not find directory]");
    SetSpoolFolderChosenCall({});
    setMyPrintServerPrefToFactoryDefaults(getMyPrintServerPrefs());
}

TEST_F(SittingPanels, TheProcessorPanelsSwitchesAreComparedRevertedAndWrittenBack) {
    setMyPrintServerPrefToFactoryDefaults(getMyPrintServerPrefs());
    for (IDType id : {ID("enbp"), ID("autl"), ID("crsf")}) {
        SCOPED_TRACE(id);
        auto* panel = openPanel<TPrintServerPrefs>(1049);
        auto* box = dynamic_cast<TCheckBox*>(panel->FindSubView(id));
        ASSERT_NE(box, nullptr);
        const bool was = box->IsOn();
        box->SetState(!was, true);
        EXPECT_TRUE(panel->IsChanged());
        panel->Revert();
        EXPECT_FALSE(panel->IsChanged());
        box->SetState(!was, true);
        closePanel();
    }
    EXPECT_EQ(+getMyPrintServerPrefs()->backgroundPrinting, 1);
    EXPECT_EQ(+getMyPrintServerPrefs()->autoLaunchProcessor, 0);
    EXPECT_EQ(+getMyPrintServerPrefs()->createMissingSpoolFolder, 0);
    auto* panel = openPanel<TPrintServerPrefs>(1049);
    panel->SetFactorySettings();
    EXPECT_EQ(+getMyPrintServerPrefs()->backgroundPrinting, 0);
    EXPECT_EQ(+getMyPrintServerPrefs()->autoLaunchProcessor, 1);
}

// The sub-folder window takes its icons' states only when it is dismissed with OK.
TEST_F(SittingPanels, TheSubFolderWindowTakesItsIconsOnOkOnly) {
    auto* copy = dynamic_cast<TCustomCopyPrefWindow*>(gViewServer->NewTemplateWindow(kCopyImagesWindowID, nullptr));
    ASSERT_NE(copy, nullptr);
    tCopyImagesPref& record = getMyStartSittingPrefs()->copyImages;
    const tCopyImagesPref before = record;
    auto toggleSecond = [](TWindow* w) {
        TView* icon = w->FindSubView(ID("fol2"));
        ASSERT_NE(icon, nullptr);
        w->DoEvent(mButtonHit, icon, nullptr);
        EXPECT_EQ(dynamic_cast<TIconButton*>(icon)->GetIconID(), kSubFolderOffIcon);
    };
    whenPosed(toggleSecond, ID("cncl"));
    copy->DoEvent(mButtonHit, copy->FindSubView(ID("chfn")), nullptr);
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);

    whenPosed(toggleSecond, ID("ok  "));
    copy->DoEvent(mButtonHit, copy->FindSubView(ID("chfn")), nullptr);
    EXPECT_EQ(record.subFolderOn[1], 0);
    EXPECT_EQ(record.subFolderOn[0], 1);
    copy->SetFreeOnClosing(true);
    copy->Close();
}

// The backup-folder window holds its folder choice: Cancel leaves the record and the store as they were, OK writes
// the record and holds the alias until the settings are saved.
TEST_F(SittingPanels, TheBackupFolderChoiceWaitsForOk) {
    auto* copy = dynamic_cast<TCustomCopyPrefWindow*>(gViewServer->NewTemplateWindow(kCopyImagesWindowID, nullptr));
    ASSERT_NE(copy, nullptr);
    tBackupFilesStruct* record = getMyBackUpPrefs(2);
    const tBackupFilesStruct before = *record;
    const FSSpec backup = prefstest::FolderSpec(tree() / "Backup");
    fNextFolder = backup;
    auto chooseFolder = [](TWindow* w) {
        w->DoEvent(mButtonHit, w->FindSubView(ID("chdf")), nullptr);
        auto* shown = dynamic_cast<TStaticText*>(w->FindSubView(ID("dfol")));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->GetText().ToString(), "Backup");
    };
    whenPosed(chooseFolder, ID("cncl"));
    copy->DoEvent(mButtonHit, copy->FindSubView(ID("cnf2")), nullptr);
    EXPECT_EQ(std::memcmp(record, &before, sizeof before), 0);
    EXPECT_FALSE(HeldFolderAlias(4552).has_value());
    EXPECT_EQ(fPrompts.back(), kBackupFolderPrompt);

    whenPosed(chooseFolder, ID("ok  "));
    copy->DoEvent(mButtonHit, copy->FindSubView(ID("cnf2")), nullptr);
    EXPECT_EQ(+record->folderDirID, +backup.parID);
    EXPECT_EQ(record->folderVRefNum, backup.vRefNum);
    ASSERT_TRUE(HeldFolderAlias(4552).has_value());
    EXPECT_FALSE(ReadFromMyUserDefaults(AliasHandleKey(4552)).has_value());
    SavePreferences();
    EXPECT_EQ(storedAliasFolder(4552), +backup.parID);
    copy->SetFreeOnClosing(true);
    copy->Close();
}

// Confirming the copy-images window with no backup box on clears words 1 to 5 of the choice and leaves the others.
TEST_F(SittingPanels, TheCopyImagesWindowWritesOnOk) {
    tStartSittingPrefStruct& sitting = *getMyStartSittingPrefs();
    for (SInt32& word : sitting.backupChoice)
        word = 77;
    sitting.backupChoice[3] = 5503;
    auto clearBoxes = [](TWindow* w) {
        auto* third = dynamic_cast<TCheckBox*>(w->FindSubView(ID("bck3")));
        ASSERT_NE(third, nullptr);
        EXPECT_TRUE(third->IsOn());
        third->SetState(false, false);
    };
    whenPosed(clearBoxes, ID("cncl"));
    GotoCopyImagePrefsWindow(&sitting.copyImages);
    EXPECT_EQ(+sitting.backupChoice[3], 5503);
    whenPosed(clearBoxes, ID("ok  "));
    GotoCopyImagePrefsWindow(&sitting.copyImages);
    for (int n = 0; n <= 10; ++n)
        EXPECT_EQ(+sitting.backupChoice[n], n >= 1 && n <= 5 ? 0 : 77) << n;
}

TEST_F(SittingPanels, TheNamingDescriptionFollowsTheMode) {
    auto* copy = dynamic_cast<TCustomCopyPrefWindow*>(gViewServer->NewTemplateWindow(kCopyImagesWindowID, nullptr));
    ASSERT_NE(copy, nullptr);
    tCopyImagesPref record = getMyStartSittingPrefs()->copyImages;
    struct Case {
        SInt16 mode;
        const char* shown;
        SInt16 after;
    };
    const Case cases[] = {
        {0, "Default Text String: \"(Empty String)\"", 0},
        {4, "Original Image Name", 4},
        {9, "Undefined Option - Please Edit Base Name Option =>", 2},
    };
    for (const Case& c : cases) {
        record.baseName.namingMode = c.mode;
        AdjustBaseNameOptionView(copy, &record);
        auto* shown = dynamic_cast<TStaticText*>(copy->FindSubView(ID("txtb")));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->GetText().ToString(), c.shown) << c.mode;
        EXPECT_EQ(record.baseName.namingMode, c.after) << c.mode;
    }
    copy->SetFreeOnClosing(true);
    copy->Close();
}

TEST_F(SittingPanels, TheInputPanelDerivesTheTypeFromItsPopups) {
    auto* panel = openPanel<TInputPreferences>(1041);
    auto* kind = dynamic_cast<TCluster*>(panel->FindSubView(ID("type")));
    ASSERT_NE(kind, nullptr);
    EXPECT_TRUE(kind->IsViewEnabled());
    EXPECT_EQ(kind->GetCurrentChoice(), kFileSourceKind);
    EXPECT_FALSE(panel->IsChanged());
    // To the camera: the file pop-ups' values stay in the file source.
    kind->SetCurrentChoice(ID("came"), true);
    panel->DoEvent(mRadioHit, kind, nullptr);
    EXPECT_EQ(+getMyInputPrefs()->sourceKind, kCameraSourceKind);
    EXPECT_EQ(getMyInputPrefs()->fileSource.source, 3);
    choose("filp", 8);
    closePanel();
    EXPECT_EQ(getMyInputPrefs()->inputType, 15);
    EXPECT_EQ(getMyInputPrefs()->memoryCardInput, 1);

    openPanel<TInputPreferences>(1041);
    choose("filp", 5);
    closePanel();
    EXPECT_EQ(getMyInputPrefs()->inputType, 15);
    EXPECT_EQ(getMyInputPrefs()->memoryCardInput, 0);

    // Back to files: the camera pop-ups' values stay in the camera source.
    panel = openPanel<TInputPreferences>(1041);
    kind = dynamic_cast<TCluster*>(panel->FindSubView(ID("type")));
    kind->SetCurrentChoice(ID("file"), true);
    panel->DoEvent(mRadioHit, kind, nullptr);
    EXPECT_EQ(getMyInputPrefs()->cameraSource.source, 5);
    choose("filp", 2);
    closePanel();
    EXPECT_EQ(getMyInputPrefs()->inputType, 3);
    EXPECT_EQ(+getMyInputPrefs()->sourceKind, kFileSourceKind);
}

TEST_F(SittingPanels, TheHotFolderWindowWritesOnOkOnly) {
    auto* panel = openPanel<TInputPreferences>(1041);
    tInputPrefs& r = *getMyInputPrefs();
    auto edit = [](TWindow* w) {
        auto* box = dynamic_cast<TCheckBox*>(w->FindSubView(ID("drng")));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->IsOn());
        box->SetState(false, false);
    };
    whenPosed(edit, ID("cncl"));
    dynamic_cast<TInputPreferences*>(panel)->GoToHotFolderSettingsWindow(&r);
    EXPECT_EQ(r.restartAfter30, 1);
    whenPosed(edit, ID("ok  "));
    dynamic_cast<TInputPreferences*>(panel)->GoToHotFolderSettingsWindow(&r);
    EXPECT_EQ(r.restartAfter30, 0);
}

// The panel shows the record as it is, then validates it: the snapshot is the validated record.
TEST_F(SittingPanels, TheStartSittingSnapshotIsTheValidatedRecord) {
    getMyStartSittingPrefs()->sittingScheme = 2;
    auto* panel = openPanel<TStartSittingPrefs>(1043);
    auto* scheme = dynamic_cast<TPopup*>(panel->FindSubView(ID("ssch")));
    ASSERT_NE(scheme, nullptr);
    EXPECT_EQ(scheme->GetCurrentItem(), 2);
    EXPECT_EQ(getMyStartSittingPrefs()->sittingScheme, 3);
    EXPECT_TRUE(panel->IsChanged());
    panel->Revert();
    EXPECT_EQ(scheme->GetCurrentItem(), 3);
    EXPECT_FALSE(panel->IsChanged());
    // 'nmop' follows the folder mode.
    choose("stsi", 1);
    EXPECT_FALSE(panel->FindSubView(ID("nmop"))->IsViewEnabled());
    choose("stsi", 3);
    EXPECT_TRUE(panel->FindSubView(ID("nmop"))->IsViewEnabled());
    choose("stsi", 4);
    closePanel();
    EXPECT_EQ(getMyStartSittingPrefs()->sittingFolderMode, 4);
}

} // namespace

// The card folder chosen in the panel: its name is shown and stored, and a volume's root shows the root's name.
TEST_F(SittingPanels, TheCardFolderShowsItsNameOrTheRoot) {
    openPanel<TStartSittingPrefs>(1043);
    const FSSpec folder = prefstest::FolderSpec(tree() / "Main A");
    struct Case {
        SInt32 directory;
        const char* shown;
    };
    for (const Case& c : {Case{folder.parID, "Main A"}, Case{2, "<Root>"}}) {
        fNextFolder = FSSpec{folder.vRefNum, c.directory, {}};
        press("pcim");
        EXPECT_EQ(text("pfol"), c.shown);
        EXPECT_EQ(CStr255_AC(ConstStr255Param(getMyStartSittingPrefs()->cardFolderName)).ToString(), c.shown);
        EXPECT_EQ(SInt32(getMyStartSittingPrefs()->cardFolderDirID), c.directory);
    }
    EXPECT_EQ(fPrompts.back(), 22);
}

// The hot-folder window's camera application dialog starts at the application the camera-application folder's
// alias file names; without an alias file it starts at the dialog's own default.
TEST_F(SittingPanels, TheCameraApplicationDialogStartsAtTheChosenApplication) {
    for (const char* f : {"Apps", "Camera Application"})
        fs::create_directories(tree() / f);
    { std::ofstream(tree() / "Apps" / "Camera Tool") << "app"; }
    const FSSpec apps = prefstest::FolderSpec(tree() / "Apps");
    FSSpec application{};
    ASSERT_EQ(FSMakeFSSpec(apps.vRefNum, apps.parID, ConstStr255Param(CStr255_AC("Camera Tool")), &application), noErr);
    SetHelperFolderReader([this](SInt16 kind) -> std::optional<FSSpec> {
        if (kind != kCameraApplicationFolder)
            return std::nullopt;
        return prefstest::FolderSpec(tree() / "Camera Application");
    });
    std::vector<FSSpec> starts;
    ShellDialogs dialogs;
    dialogs.chooseFile = [&starts](FSSpec* file, OSType, SInt16) {
        starts.push_back(*file);
        return OSErr(userCanceledErr);
    };
    InstallShellDialogs(dialogs);
    TWindow* window = gViewServer->NewTemplateWindow(kHotFolderOptionsWindowID, nullptr);
    ASSERT_NE(window, nullptr);
    auto chooseApplication = [window] { window->DoEvent(mButtonHit, window->FindSubView(ID("chap")), nullptr); };
    chooseApplication();
    ASSERT_TRUE(writeAliasFile(application, kCameraApplicationFolder));
    chooseApplication();
    window->SetFreeOnClosing(true);
    window->Close();
    ResetShellDialogs();
    SetHelperFolderReader({});
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].name[0], 0);
    EXPECT_EQ(starts[1].vRefNum, application.vRefNum);
    EXPECT_EQ(SInt32(starts[1].parID), SInt32(application.parID));
    EXPECT_EQ(CStr255_AC(ConstStr255Param(starts[1].name)).ToString(), "Camera Tool");
}

// The camera application chosen in the input panel or in its hot-folder window reaches the camera-application
// folder's alias file only with the settings window's OK; the settings' Cancel, or the hot-folder window's own
// Cancel, keeps the application and its name chosen before.
TEST_F(SittingPanels, TheCameraApplicationChosenIsStoredOnlyWithTheOK) {
    for (const char* f : {"Apps", "Camera Application"})
        fs::create_directories(tree() / f);
    const FSSpec apps = prefstest::FolderSpec(tree() / "Apps");
    auto application = [&](const char* name) {
        { std::ofstream(tree() / "Apps" / name) << "app"; }
        FSSpec spec{};
        EXPECT_EQ(FSMakeFSSpec(apps.vRefNum, apps.parID, ConstStr255Param(CStr255_AC(name)), &spec), noErr);
        return spec;
    };
    const FSSpec before = application("Camera Tool");
    const FSSpec other = application("Other Tool");
    SetHelperFolderReader([this](SInt16 kind) -> std::optional<FSSpec> {
        if (kind != kCameraApplicationFolder)
            return std::nullopt;
        return prefstest::FolderSpec(tree() / "Camera Application");
    });
    // The application the folder's one alias file names.
    auto aliased = [&]() -> std::string {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(tree() / "Camera Application"))
            if (entry.path().filename().string()[0] != '.')
                found.push_back(entry.path());
        if (found.size() != 1)
            return "(" + std::to_string(found.size()) + " files)";
        const FSSpec folder = prefstest::FolderSpec(tree() / "Camera Application");
        FSSpec file{};
        FSMakeFSSpec(folder.vRefNum, folder.parID, ConstStr255Param(CStr255_AC(found[0].filename().string())), &file);
        Boolean isFolder = false;
        Boolean wasAliased = false;
        if (ResolveAliasFile(&file, true, &isFolder, &wasAliased) != noErr || !wasAliased)
            return "(no alias)";
        return CStr255_AC(ConstStr255Param(file.name)).ToString();
    };
    ShellDialogs dialogs;
    dialogs.chooseFile = [&other](FSSpec* file, OSType, SInt16) {
        *file = other;
        return OSErr(noErr);
    };
    InstallShellDialogs(dialogs);
    auto appName = [] { return CStr255_AC(ConstStr255Param(getMyInputPrefs()->cameraAppName)).ToString(); };
    struct Case {
        const char* what;
        bool fromHotFolderWindow;
        IDType hotFolderDismisser;
        bool settingsOK;
        const char* after;
    } cases[] = {
        {"panel, settings cancelled", false, 0, false, "Camera Tool"},
        {"hot-folder window cancelled, settings OK", true, ID("cncl"), true, "Camera Tool"},
        {"hot-folder window OK, settings cancelled", true, ID("ok  "), false, "Camera Tool"},
        {"panel, settings OK", false, 0, true, "Other Tool"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(tree() / "Camera Application"))
            fs::remove_all(entry.path());
        ASSERT_TRUE(writeAliasFile(before, kCameraApplicationFolder));
        panelviews::CopyToField(CStr255_AC("Camera Tool"), getMyInputPrefs()->cameraAppName,
                                sizeof getMyInputPrefs()->cameraAppName);
        SavePreferences();
        openPanel<TInputPreferences>(1041);
        if (c.fromHotFolderWindow) {
            whenPosed([](TWindow* w) { w->DoEvent(mButtonHit, w->FindSubView(ID("chap")), nullptr); },
                      c.hotFolderDismisser);
            choose("filp", 2);
            press("conf");
        } else {
            press("chap");
        }
        EXPECT_EQ(aliased(), "Camera Tool") << "written before the settings window closed";
        closePanel();
        if (c.settingsOK)
            SavePreferences();
        else
            ReadPreferences();
        EXPECT_EQ(aliased(), c.after);
        EXPECT_EQ(appName(), c.after);
        EXPECT_FALSE(HeldCameraApplication().has_value());
    }
    ResetShellDialogs();
    SetHelperFolderReader({});
}

// The panel's Name... button opens the custom folder-name window; its OK writes the folder-name rule, Cancel not.
TEST_F(SittingPanels, TheNameButtonEditsTheFolderNameRule) {
    openPanel<TStartSittingPrefs>(1043);
    getMyStartSittingPrefs()->folderNameMode = 0;
    auto chooseDate = [](TWindow* w) {
        auto* cluster = dynamic_cast<TCluster*>(w->FindSubView(ID("clus")));
        ASSERT_NE(cluster, nullptr);
        cluster->SetCurrentChoice(ID("rad3"), false);
    };
    whenPosed(chooseDate, ID("cncl"));
    press("nmop");
    EXPECT_EQ(getMyStartSittingPrefs()->folderNameMode, 0);
    whenPosed(chooseDate, ID("ok  "));
    press("nmop");
    EXPECT_EQ(getMyStartSittingPrefs()->folderNameMode, 2);
}
