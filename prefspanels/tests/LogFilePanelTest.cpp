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
#include "prefs/tests/PrefsTestSupport.h"
#include "prefspanels/PrefsClasses.h"
#include "prefspanels/TLogFilePrefs.h"
#include "prefspanels/tests/PanelTestFixture.h"
#include "widgets/FieldFormatting.h"
#include "widgets/TMasterDirectoryWindow.h"
#include "widgets/WidgetClasses.h"

#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace filetest;

// The output panels' tests open this same view by its number to check its Factory Settings, so a
// change here has to be made there as well.
constexpr SInt16 kLogPanelView = 1083;

// Runs the panel against the shared log record. A test changes views, closes the panel to bring
// them into the record, then saves or re-reads the preferences to play the window's OK or Cancel.
class LogFilePanel : public paneltest::PanelFixture {
protected:
    LogFilePanel() : PanelFixture("nelv-log-panel", "com.nelv.tests.logpanel", {"Logs A", "Logs B"}) {
        // Read once per test: the expected file names are built from it and must match the date
        // the panel puts into its own.
        fDate = getCurrentDateString(kDateStyleMonthDayYear).ToString();
    }
    void resetRecords() override { setMyLogFilePrefToFactoryDefaults(getMyLogFilePrefs()); }

    TLogFilePrefs* openPanel() { return PanelFixture::openPanel<TLogFilePrefs>(kLogPanelView); }
    // The reference to a five-character array admits just a four-letter id with its closing zero.
    // A missing view, or one of another type, gives a text that no expectation here matches.
    std::string shown(const char (&id)[5]) {
        auto* t = dynamic_cast<TStaticText*>(fPanel->FindSubView(ID(id)));
        return t != nullptr ? t->GetText().ToString() : "<missing>";
    }
    void typeLocation(const char* text) {
        auto* field = dynamic_cast<TEditText*>(fPanel->FindSubView(ID("lcnm")));
        ASSERT_NE(field, nullptr);
        field->SetText(CStr255_AC(text), true);
        // The text is set from code, so the change event is sent by hand; the file name shown must
        // follow it.
        fPanel->DoEvent(kLocationNameChanged, field, nullptr);
    }
    // fNextFolder must be set beforehand: it is what the folder dialog answers with, and an empty
    // one plays a cancelled dialog.
    void pressChoose() { fPanel->DoEvent(mButtonHit, fPanel->FindSubView(ID("chng")), nullptr); }
    // Looks at what is stored, while recordFolder below looks at the record in memory; the two
    // differ between a choice and the OK.
    std::optional<SInt32> storedLogAlias() { return storedAliasFolder(kLogFolderAliasID); }
    SInt32 recordFolder() { return folderOf(getMyLogFilePrefs()->logFolder); }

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
    // Without a location the underscore goes too: the first row gives the date and ".log" alone,
    // the second "Studio_", the date and ".log".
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
    fNextFolder = a;
    pressChoose();
    EXPECT_EQ(fPrompts.back(), kLogFolderPrompt);
    EXPECT_EQ(shown("fldr"), "Logs A");
    EXPECT_EQ(recordFolder(), +a.parID);
    EXPECT_FALSE(ReadFromMyUserDefaults(AliasHandleKey(kLogFolderAliasID)).has_value());
    closePanel();
    SavePreferences();
    EXPECT_EQ(storedLogAlias(), +a.parID);

    openPanel();
    EXPECT_EQ(shown("fldr"), "Logs A");
    fNextFolder = b;
    pressChoose();
    EXPECT_EQ(shown("fldr"), "Logs B");
    closePanel();
    // The record held Logs B, and reading the stored values again puts Logs A back, since nothing
    // was saved after the second choice.
    ReadPreferences(); // the window's Cancel
    EXPECT_EQ(recordFolder(), +a.parID);
    EXPECT_EQ(storedLogAlias(), +a.parID);
    ReadPreferences(); // a restart
    // The save belongs to the check: it must write Logs A again and not something left over from
    // the cancelled choice.
    SavePreferences();
    EXPECT_EQ(recordFolder(), +a.parID);
    EXPECT_EQ(storedLogAlias(), +a.parID);

    // A cancelled dialog changes nothing either.
    openPanel();
    fNextFolder.reset();
    pressChoose();
    EXPECT_FALSE(HeldFolderAlias(kLogFolderAliasID).has_value());
    EXPECT_EQ(shown("fldr"), "Logs A");
}

TEST_F(LogFilePanel, RevertBringsBackTheOpeningValuesAndClosingWritesThemBack) {
    auto* panel = openPanel();
    auto* box = dynamic_cast<TCheckBox*>(panel->FindSubView(ID("enlo")));
    ASSERT_NE(box, nullptr);
    // This panel reports a change from its opening and still after Revert, so IsChanged does not
    // tell here whether a view was edited.
    EXPECT_TRUE(panel->IsChanged());
    box->SetState(true, true);
    typeLocation("Hall");
    panel->Revert();
    EXPECT_FALSE(box->IsOn());
    EXPECT_EQ(shown("name"), "Location 1_" + fDate + ".log");
    EXPECT_TRUE(panel->IsChanged());

    box->SetState(true, true);
    typeLocation("Hall");
    closePanel();
    EXPECT_EQ(getMyLogFilePrefs()->printLogEnabled, 1);
    EXPECT_EQ(CStr255_AC(ConstStr255Param(getMyLogFilePrefs()->locationName)).ToString(), "Hall");

    // The record holds 1 and "Hall" at this point, so the values checked below come from Factory
    // Settings by way of the closing.
    openPanel()->SetFactorySettings();
    closePanel();
    EXPECT_EQ(getMyLogFilePrefs()->printLogEnabled, 0);
    EXPECT_EQ(CStr255_AC(ConstStr255Param(getMyLogFilePrefs()->locationName)).ToString(), "Location 1");
}

// The location the operator types names one file in the log folder: its '/' is a ':' on disk.
TEST_F(LogFilePanel, ATypedLocationWithASlashGivesOneFileInTheLogFolder) {
    auto* panel = openPanel();
    fNextFolder = prefstest::FolderSpec(tree() / "Logs A");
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
    // A slash taken as a path separator would need a folder "A" to hold the file.
    EXPECT_FALSE(fs::exists(tree() / "Logs A" / "A"));
    size_t files = 0;
    // With start position 0, rfind finds "._" only at the front of a name, so the AppleDouble
    // companions of macOS are left out of the count.
    for (const auto& entry : fs::directory_iterator(tree() / "Logs A"))
        files += entry.path().filename().string().rfind("._", 0) != 0 ? 1 : 0;
    EXPECT_EQ(files, 1u);
}

} // namespace
