// The settings command: the preferences window posed modally, OK saving every record (the edit reaches the
// user-defaults file on disk), Cancel dropping the edits of every area visited (also a flag a panel writes at
// once) while the locks stay; the shell's answers to the window's questions (the preview window, the start window,
// the operator password); and the wholesale settings gate, which a locked panel closes too.
#include "station/app/SettingsCommand.h"
#include "cmake/TestPaths.h"

#include "foundation/StationFolders.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/cocoa/PlistValue.h"
#include "platform/files/Files.h"
#include "platform/files/ResourceHandles.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/testing/TempFolder.h"
#include "prefs/AllPreferences.h"
#include "prefs/CanvasCodec.h"
#include "prefs/ColorSyncPrefs.h"
#include "prefs/LegacyPrefFile.h"
#include "prefs/OperatorPassword.h"
#include "prefs/OutputPrefs.h"
#include "prefs/OverlayFolderPrefs.h"
#include "prefs/PrefValueStore.h"
#include "prefspanels/PreferenceAreas.h"
#include "prefspanels/PreferencesWindowHooks.h"
#include "prefspanels/TGeneralPreferences.h"
#include "prefspanels/TPreferencesWindow.h"
#include "station/app/OperatorPasswordDialogs.h"
#include "station/app/StationClasses.h"
#include "station/app/StationFolderTree.h"
#include "station/layout/OverlayCategory.h"
#include "widgets/WindowLookup.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr const char* kDomain = "com.nelv.tests.settingscommand";

class SettingsCommand : public FrameworkFixture {
protected:
    SettingsCommand() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        RegisterMacAppClasses();
        fs::create_directories(fTemp.path() / "defaults");
        cocoa::SetUserDefaultsFolder(fTemp.path() / "defaults");
        cocoa::SetApplicationDomain(kDomain);
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        ClearPreferenceLocks();
        fHooksBefore = SetPreferencesWindowHooks({});
        InstallPreferencesWindowHooks();
        // The shell found no templates folder in this test.
        StationFolderReaders folders;
        folders.templatesFolder = [] { return FSSpec{}; };
        InstallStationFolderReaders(folders);
        ReadPreferences();
        SavePreferences();
    }
    ~SettingsCommand() override {
        ResetStationFolderReaders();
        SetPreviewWindowOpenQuery(nullptr);
        SetPreferencesWindowHooks(fHooksBefore);
        SetSettingsReplaceGate({});
        SetStartWindow(nullptr);
        ClearPreferenceLocks();
        gPasswordStruct = tPasswordStruct{};
        gPassword[0] = 0;
        gLastSelectedPreference = 1;
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
    }

    static TPreferencesWindow* window() {
        return dynamic_cast<TPreferencesWindow*>(FindWindowWithIdentifier(ID("pref")));
    }
    static TView* find(const char (&id)[5]) { return window()->FindSubView(ID(id)); }
    // Steps done while the window is posed, one a few ticks after the other.
    void then(std::function<void()> step) {
        fTick += 40; // apart by more than the double-click time
        fClock.clock().schedule(fClock.clock().ticks() + fTick, std::move(step));
    }
    void clickLater(const char (&id)[5]) {
        then([this, id] { fInput.click(CenterOf(find(id))); });
    }
    void clickRowLater(const char* item) {
        then([this, item] {
            TPreferencesListView* list = window()->GetList();
            const SInt16 row = list->FindItem(item);
            ASSERT_NE(row, 0) << item;
            fInput.click(GlobalOf(list, 10, (row - 1) * list->GetRowHeight(1) + 5));
        });
    }
    // The stored value of the output-files record, as the file on disk holds it.
    tOutputPrefStruct outputOnDisk() {
        const std::optional<cocoa::PlistValue> file =
            cocoa::PlistValue::fromFile(fTemp.path() / "defaults" / (std::string(kDomain) + ".plist"));
        EXPECT_TRUE(file.has_value());
        const cocoa::PlistValue* value = file ? file->find("outputFilesPref") : nullptr;
        EXPECT_TRUE(value != nullptr && value->isData());
        const tOutputPrefStruct held = *getMyOutputPrefs();
        if (value != nullptr && value->isData()) {
            EXPECT_EQ(ReadPrefValue(value->data(), [](CStream_AC& s) { TOutputPrefObject().ReadFrom(s); }),
                      PrefReadResult::kRead);
        }
        const tOutputPrefStruct onDisk = *getMyOutputPrefs();
        *getMyOutputPrefs() = held;
        return onDisk;
    }

    static void installPassword(const std::string& text) {
        Str255 p;
        p[0] = UInt8(text.size());
        std::memcpy(p + 1, text.data(), text.size());
        LSetPassword(p);
    }
    // Types into the password window that is about to open (or is open), then Return.
    void typePassword(const std::string& text) {
        UInt32 tick = 0;
        for (char c : text)
            fInput.keyDownAfter(++tick, static_cast<unsigned char>(c));
        fInput.keyDownAfter(++tick, chReturn);
    }

    TempFolder fTemp;
    UInt32 fTick = 0;
    PreferencesWindowHooks fHooksBefore;
};

TEST_F(SettingsCommand, OKWritesThePanelBackAndSavesEveryRecordToTheFileOnDisk) {
    gLastSelectedPreference = 1;
    const SInt16 before = getMyOutputPrefs()->crop;
    clickRowLater("Output Files");
    clickLater("crop");
    clickLater("ok  ");
    EXPECT_EQ(DoNelvSettingsMenuItem(), ID("ok  "));
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(getMyOutputPrefs()->crop, before == 0 ? 1 : 0);
    EXPECT_EQ(outputOnDisk().crop, before == 0 ? 1 : 0);
    // The window opens on the row last selected.
    EXPECT_EQ(gLastSelectedPreference, 2);
}

TEST_F(SettingsCommand, CancelDropsTheEditsOfEveryAreaVisitedButKeepsTheLocks) {
    getMyColorSyncPrefs()->printers[1].useProfile = 0;
    SavePreferences();
    const tOutputPrefStruct output = *getMyOutputPrefs();
    const tColorSyncPrefs colorSync = *getMyColorSyncPrefs();

    clickRowLater("Output Files");
    clickLater("crop");
    clickLater("fact");
    clickRowLater("ColorSync");
    clickLater("use ");
    clickLater("usep"); // written into the record at once
    then([] { ASSERT_EQ(getMyColorSyncPrefs()->printers[1].useProfile, 1); });
    clickLater("canc");
    EXPECT_EQ(DoNelvSettingsMenuItem(), ID("canc"));
    EXPECT_EQ(std::memcmp(getMyOutputPrefs(), &output, sizeof output), 0);
    EXPECT_EQ(std::memcmp(getMyColorSyncPrefs(), &colorSync, sizeof colorSync), 0);
    EXPECT_EQ(outputOnDisk().crop, output.crop);
}

TEST_F(SettingsCommand, TheLockAsksTheOperatorPasswordAndOutlivesACancelledWindow) {
    installPassword("operator");
    gLastSelectedPreference = 2;
    clickLater("lock");
    then([this] { typePassword("OPERATOR"); });
    clickLater("canc");
    EXPECT_EQ(DoNelvSettingsMenuItem(), ID("canc"));
    EXPECT_TRUE(IsPreferenceLocked(2));

    // Open again: the panel is disabled; a wrong password leaves it so.
    bool disabled = false;
    then([&] { disabled = !find("crop")->IsViewEnabled() && !find("fact")->IsViewEnabled(); });
    clickLater("lock");
    then([this] { typePassword("wrong"); });
    clickLater("ok  ");
    EXPECT_EQ(DoNelvSettingsMenuItem(), ID("ok  "));
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(IsPreferenceLocked(2));
}

TEST_F(SettingsCommand, TheShellAnswersThePreferencesWindowsQuestions) {
    EXPECT_FALSE(IsPreviewWindowOpen());
    TWindow* preview = OpenWindow<TWindow>(kPreferencesWindowView);
    preview->SetIdentifier(kPreviewWindowIdentifier);
    EXPECT_TRUE(IsPreviewWindowOpen());
    preview->Close();
    EXPECT_FALSE(IsPreviewWindowOpen());

    EXPECT_FALSE(StartWindowShownForPreferences());
    TWindow* start = OpenWindow<TWindow>(1293);
    SetStartWindow(start);
    EXPECT_TRUE(StartWindowShownForPreferences());
    start->Show(false, false);
    EXPECT_FALSE(StartWindowShownForPreferences());
    start->Show(true, false);
    start->Close(); // freed: none
    EXPECT_FALSE(StartWindowShownForPreferences());
}

TEST_F(SettingsCommand, ALockedPanelClosesTheWholesaleGateUntilThePasswordIsGiven) {
    installPassword("operator");
    InstallSettingsReplacePasswordGate();
    EXPECT_TRUE(MaySettingsBeReplacedWholesale());
    SetPreferenceLocked(40, true);
    typePassword("nope");
    EXPECT_FALSE(MaySettingsBeReplacedWholesale());
    typePassword("Operator");
    EXPECT_TRUE(MaySettingsBeReplacedWholesale());
}

TEST(OverlayCategory, TheNameIsKeptCutTo31Characters) {
    const std::string longName(40, 'x');
    Str255 name;
    name[0] = UInt8(longName.size());
    std::memcpy(name + 1, longName.data(), longName.size());
    setCurrentCategory(name);
    Str31 current;
    getCurrentCategory(current);
    EXPECT_EQ(current[0], 31);
    setCurrentCategory(reinterpret_cast<ConstStr255Param>("\x05Logos"));
    getCurrentCategory(current);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(current + 1), current[0]), "Logos");
}

// The shell's questions include the overlay category of an old preference file: reading one makes its category the
// current one.
TEST_F(SettingsCommand, AnOldPreferenceFilesOverlayCategoryBecomesCurrent) {
    auto setCategory = [](const char* name) {
        Str31& field = getMySelectOverlayfolderPrefs()->categoryName;
        field[0] = UInt8(std::strlen(name));
        std::memcpy(field + 1, name, field[0]);
    };
    FSRef folderRef;
    Boolean isFolder = false;
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(fTemp.path().c_str()), &folderRef, &isFolder), noErr);
    FSSpec folder{};
    ASSERT_EQ(FSRefMakeFSSpec(&folderRef, &folder), noErr);
    SInt32 folderID = 0;
    ASSERT_TRUE(files::FolderID(fTemp.path(), &folder.vRefNum, &folderID));
    FSSpec spec{};
    FSMakeFSSpec(folder.vRefNum, folderID, reinterpret_cast<ConstStr255Param>("\x0bold settings"), &spec);
    FSpCreateResFile(&spec, FOUR_CHAR_CODE("HVKz"), FOUR_CHAR_CODE("pref"), 0);
    const SInt16 saved = CurResFile();
    const SInt16 file = FSpOpenResFile(&spec, fsRdWrPerm);
    ASSERT_NE(file, -1);
    setCategory("Weddings");
    WritePrefs();
    setCategory("Other");
    setCurrentCategory(reinterpret_cast<ConstStr255Param>("\x05Logos"));
    ReadPrefs();
    Str31 current;
    getCurrentCategory(current);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(current + 1), current[0]), "Weddings");
    CloseResFile(file);
    UseResFile(saved);
    SetLegacyOverlayCategoryCall({});
}

} // namespace

// The customer-order panel's overlay graphic, as the shell answers it: a file in a folder of the graphics folder is
// taken; one in a folder of another name is refused with the message naming the graphics folder; the chooser starts
// in the graphics folder with prompt 32 and the cache files are hidden meanwhile.
TEST_F(SettingsCommand, TheCustomerOrderPanelTakesOverlayGraphicsOnlyFromAFolderOfTheGraphicsFolder) {
    const fs::path graphics = fTemp.path() / "graphics";
    fs::create_directories(graphics / "Weddings");
    fs::create_directories(fTemp.path() / "Elsewhere");
    auto folderSpec = [](const fs::path& path) {
        FSSpec spec{};
        SInt32 id = 0;
        EXPECT_TRUE(files::FolderID(path, &spec.vRefNum, &id));
        spec.parID = id;
        return spec;
    };
    auto fileIn = [&](const fs::path& folder) {
        FSSpec spec = folderSpec(folder);
        spec.name[0] = 8;
        std::memcpy(spec.name + 1, "logo.png", 8);
        return spec;
    };
    const FSSpec before = gOverlayFilesFSSpec;
    gOverlayFilesFSSpec = folderSpec(graphics);
    const GeneralPanelHooks hooks = SetGeneralPanelHooks({});
    SetGeneralPanelHooks(hooks);
    ASSERT_TRUE(HookHolds(hooks.validOverlayFile) && HookHolds(hooks.overlayFolder) &&
                HookHolds(hooks.chooseOverlayFile) && HookHolds(hooks.showCacheFiles) &&
                HookHolds(hooks.changePassword));
    EXPECT_EQ(hooks.overlayFolder().parID, gOverlayFilesFSSpec.parID);
    EXPECT_TRUE(hooks.validOverlayFile(fileIn(graphics / "Weddings")));
    EXPECT_TRUE(fAlerts->requests().empty());
    EXPECT_FALSE(hooks.validOverlayFile(fileIn(fTemp.path() / "Elsewhere")));
    ASSERT_EQ(fAlerts->requests().size(), 1u);
    EXPECT_NE(fAlerts->requests()[0].message.find("Please select a file from a folder in the 'NELV GRAPHICS FOLDER"),
              std::string::npos)
        << fAlerts->requests()[0].message;
    gOverlayFilesFSSpec = before;
}
