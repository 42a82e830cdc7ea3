// The log-file panel from its view description: what it shows for a fresh record, the day's file name as the
// location is typed, a folder chosen and cancelled leaving nothing stored, Revert and the write-back, and a typed
// location with a '/' still naming one file in the log folder.
#include "cmake/TestPaths.h"
#include "foundation/FileLookup.h"
#include "foundation/ShellDialogs.h"
#include "foundation/StationFolders.h"
#include "foundation/TimeStrings.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/testing/TempFileTree.h"
#include "prefs/AllPreferences.h"
#include "prefs/CanvasCodec.h"
#include "prefs/FolderReferences.h"
#include "prefs/HeldFolderAliases.h"
#include "prefs/LogFilePrefs.h"
#include "prefs/PrefValueStore.h"
#include "prefs/panels/PrefsClasses.h"
#include "prefs/panels/TLogFilePrefs.h"
#include "prefs/tests/PrefsTestSupport.h"
#include "widgets/FieldFormatting.h"
#include "widgets/TMasterDirectoryWindow.h"
#include "widgets/WidgetClasses.h"

#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace filetest;

constexpr SInt16 kLogPanelView = 1083;

// Each test gets its own folder tree, user defaults and window, but opens the panel itself,
// because closing the panel is what carries its fields into the global log record. Tests rely on
// that order: edit, closePanel, then check the record or call SavePreferences.
class LogFilePanel : public FrameworkFixture, protected TempFileTree {
protected:
    LogFilePanel() : FrameworkFixture(fs::path(NELV_TEST_DATA_DIR)) {
        makeTree("nelv-log-panel");
        for (const char* f : {"defaults", "Templates", "Logs A", "Logs B"})
            fs::create_directories(tree() / f);
        SetResourcesFolders({fs::path(NELV_TEST_DATA_DIR), fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X",
                             fs::path(NELV_SOURCE_DIR) / "resources/common"});
        cocoa::SetUserDefaultsFolder(tree() / "defaults");
        cocoa::SetApplicationDomain("com.nelv.tests.logpanel");
        // The defaults object is reset once the folder and domain point into the tree, so values
        // cached by an earlier test are not used here.
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        StationFolderReaders readers;
        readers.applicationFolder = [this] { return prefstest::FolderSpec(tree()); };
        readers.templatesFolder = [this] { return prefstest::FolderSpec(tree() / "Templates"); };
        InstallStationFolderReaders(readers);
        SetPreviewWindowOpenQuery([] { return false; });
        // Stands in for the folder dialog. It notes the prompt and hands back fLogNextFolder,
        // which stays set, so each further press chooses the same folder until a test changes it.
        // The lambda captures this, so the destructor has to replace it.
        InstallFolderChooser([this](SInt16& volume, SInt32& directory, bool, SInt16 prompt) {
            fLogPrompts.push_back(prompt);
            if (!fLogNextFolder)
                return false;
            volume = fLogNextFolder->vRefNum;
            directory = fLogNextFolder->parID;
            return true;
        });
        RegisterWidgetClasses();
        InitUFields();
        RegisterPrefsClasses();
        ReadPreferences();
        fWindow = OpenWindow<TWindow>(9600);
        fDate = getCurrentDateString(kDateStyleMonthDayYear).ToString();
    }
    // The panel goes first, since it sits inside fWindow and still writes to the record. The tree
    // is removed last, when the defaults and folder readers no longer point into it.
    ~LogFilePanel() override {
        closePanel();
        if (fWindow != nullptr)
            fWindow->Close();
        DropHeldFolderAliases();
        InstallFolderChooser({});
        SetPreviewWindowOpenQuery(nullptr);
        ResetStationFolderReaders();
        // The record is global and outlives the fixture. Resetting it before closePanel would let
        // the closing panel put its values back.
        setMyLogFilePrefToFactoryDefaults(getMyLogFilePrefs());
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
        removeTree();
    }

    // The fixture keeps the panel in fPanel and closePanel deletes it, so close one panel before
    // opening the next. The check is an EXPECT because a gtest ASSERT cannot be used in a function
    // that returns a value.
    TLogFilePrefs* openPanel() {
        auto* panel = dynamic_cast<TLogFilePrefs*>(
            gViewServer->DoCreateViews(nullptr, fWindow->FindSubView(ID("view")), kLogPanelView, CLongPoint_AC(1, 18)));
        EXPECT_NE(panel, nullptr);
        fPanel = panel;
        return panel;
    }
    // Clearing fPanel makes a second call do nothing, so a test may close the panel and the
    // destructor can still call this.
    void closePanel() {
        if (fPanel == nullptr)
            return;
        fPanel->GetSuperView()->RemoveSubView(fPanel);
        delete fPanel;
        fPanel = nullptr;
    }
    // The array of five takes exactly four characters and the closing zero, so an identifier of
    // another length does not compile. A view that is absent gives a text that fails the
    // comparison instead of a crash.
    std::string shown(const char (&id)[5]) {
        auto* t = dynamic_cast<TStaticText*>(fPanel->FindSubView(ID(id)));
        return t != nullptr ? t->GetText().ToString() : "<missing>";
    }
    // The change event is sent by hand with the field as its source, as no keyboard input takes
    // place. A failed ASSERT leaves only this helper, not the calling test.
    void typeLocation(const char* text) {
        auto* field = dynamic_cast<TEditText*>(fPanel->FindSubView(ID("lcnm")));
        ASSERT_NE(field, nullptr);
        field->SetText(CStr255_AC(text), true);
        fPanel->DoEvent(kLocationNameChanged, field, nullptr);
    }
    // The chooser runs inside this call, so fLogNextFolder must be set beforehand.
    void pressChoose() { fPanel->DoEvent(mButtonHit, fPanel->FindSubView(ID("chng")), nullptr); }
    // Resolves the saved alias down to a directory ID, which can be compared with recordFolder.
    // Empty means that no alias could be resolved.
    std::optional<SInt32> storedLogAlias() {
        FSSpec spec{};
        if (!validateIfAliasHandle(spec, kLogFolderAliasID))
            return std::nullopt;
        return GetFolderDirID(spec);
    }
    SInt32 recordFolder() {
        const tFolderFSSpec& f = getMyLogFilePrefs()->logFolder;
        FSSpec spec{};
        spec.vRefNum = f.vRefNum;
        spec.parID = f.parID;
        std::memcpy(spec.name, f.name, sizeof spec.name);
        return GetFolderDirID(spec);
    }

    TWindow* fWindow = nullptr;
    TView* fPanel = nullptr;
    std::optional<FSSpec> fLogNextFolder;
    std::vector<SInt16> fLogPrompts;
    std::string fDate;
};

TEST_F(LogFilePanel, AFreshRecordShowsItsLocationAndTheFileNameAsItIsTyped) {
    openPanel();
    EXPECT_EQ(shown("fldr"), "[Can not find directory]"); // volume and directory 0 are not the unset -9999
    EXPECT_EQ(shown("name"), "Location 1_" + fDate + ".log");
    struct TypedRow {
        const char* location;
        std::string want;
    };
    // An empty location drops the underscore too: "" gives the date and ".log", while "Studio"
    // gives "Studio_" before the date.
    for (const TypedRow& row : std::vector<TypedRow>{{"", fDate + ".log"}, {"Studio", "Studio_" + fDate + ".log"}}) {
        typeLocation(row.location);
        EXPECT_EQ(shown("name"), row.want) << row.location;
    }
}

// Choose, Cancel, restart: the folder in use before is in use again, record and alias alike.
TEST_F(LogFilePanel, AFolderChosenAndCancelledChangesNothingStored) {
    const FSSpec a = prefstest::FolderSpec(tree() / "Logs A");
    const FSSpec b = prefstest::FolderSpec(tree() / "Logs B");
    openPanel();
    fLogNextFolder = a;
    pressChoose();
    EXPECT_EQ(fLogPrompts.back(), kLogFolderPrompt);
    EXPECT_EQ(shown("fldr"), "Logs A");
    EXPECT_EQ(recordFolder(), +a.parID);
    // Choosing changes the record at once, but the alias reaches the defaults only with
    // SavePreferences.
    EXPECT_FALSE(ReadFromMyUserDefaults(AliasHandleKey(kLogFolderAliasID)).has_value());
    closePanel();
    SavePreferences();
    EXPECT_EQ(storedLogAlias(), +a.parID);

    openPanel();
    EXPECT_EQ(shown("fldr"), "Logs A");
    fLogNextFolder = b;
    pressChoose();
    EXPECT_EQ(shown("fldr"), "Logs B");
    closePanel();
    ReadPreferences(); // the window's Cancel
    EXPECT_EQ(recordFolder(), +a.parID);
    EXPECT_EQ(storedLogAlias(), +a.parID);
    // Saving after this second read shows that the abandoned choice of Logs B is not still waiting
    // to be written.
    ReadPreferences(); // a restart
    SavePreferences();
    EXPECT_EQ(recordFolder(), +a.parID);
    EXPECT_EQ(storedLogAlias(), +a.parID);

    // A cancelled dialog changes nothing either.
    openPanel();
    fLogNextFolder.reset();
    pressChoose();
    EXPECT_FALSE(HeldFolderAlias(kLogFolderAliasID).has_value());
    EXPECT_EQ(shown("fldr"), "Logs A");
}

TEST_F(LogFilePanel, RevertBringsBackTheOpeningValuesAndClosingWritesThemBack) {
    auto* panel = openPanel();
    auto* box = dynamic_cast<TCheckBox*>(panel->FindSubView(ID("enlo")));
    ASSERT_NE(box, nullptr);
    // True before any edit, and again after Revert below, so it does not tell whether the fields
    // differ from the record.
    EXPECT_TRUE(panel->IsChanged());
    box->SetState(true, true);
    typeLocation("Hall");
    panel->Revert();
    EXPECT_FALSE(box->IsOn());
    EXPECT_EQ(shown("name"), "Location 1_" + fDate + ".log");
    EXPECT_TRUE(panel->IsChanged());

    // The edits are made again because Revert undid them, and closing needs something new to
    // write.
    box->SetState(true, true);
    typeLocation("Hall");
    closePanel();
    EXPECT_EQ(getMyLogFilePrefs()->printLogEnabled, 1);
    EXPECT_EQ(CStr255_AC(ConstStr255Param(getMyLogFilePrefs()->locationName)).ToString(), "Hall");

    // The record now holds 1 and "Hall", so the factory values can be seen to replace them.
    openPanel()->SetFactorySettings();
    closePanel();
    EXPECT_EQ(getMyLogFilePrefs()->printLogEnabled, 0);
    EXPECT_EQ(CStr255_AC(ConstStr255Param(getMyLogFilePrefs()->locationName)).ToString(), "Location 1");
}

// The location the operator types names one file in the log folder: its '/' is a ':' on disk.
TEST_F(LogFilePanel, ATypedLocationWithASlashGivesOneFileInTheLogFolder) {
    auto* panel = openPanel();
    fLogNextFolder = prefstest::FolderSpec(tree() / "Logs A");
    pressChoose();
    dynamic_cast<TCheckBox*>(panel->FindSubView(ID("enlo")))->SetState(true, true);
    typeLocation("A/B");
    EXPECT_EQ(shown("name"), "A/B_" + fDate + ".log");
    closePanel();
    SavePreferences();

    FSSpec file;
    ASSERT_TRUE(GetPrintLogFileFSSpec(&file));
    ASSERT_EQ(FSpCreate(&file, OSType(0x74747874), OSType(0x54455854), 0), noErr);
    EXPECT_TRUE(fs::is_regular_file(tree() / "Logs A" / ("A:B_" + fDate + ".log")));
    // A '/' taken as a path separator would have needed a folder "A" here.
    EXPECT_FALSE(fs::exists(tree() / "Logs A" / "A"));
    size_t files = 0;
    // rfind with position 0 matches only at the start of the name, so "._" companion files add 0
    // and other entries add 1.
    for (const auto& entry : fs::directory_iterator(tree() / "Logs A"))
        files += entry.path().filename().string().rfind("._", 0) != 0 ? 1 : 0;
    EXPECT_EQ(files, 1u);
}

} // namespace
