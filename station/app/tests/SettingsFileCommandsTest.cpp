// The application's side of a settings load: alert 1025 after a load (its first item ends the application), no
// alert after a cancelled one, and a wrong operator password that loads nothing; a packages load reads the canvas
// lists again.
#include "station/app/SettingsFileCommands.h"
#include "cmake/TestPaths.h"

#include "foundation/StationFolders.h"
#include "platform/appkit/NSOpenPanel.h"
#include "platform/carbon/Events.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/testing/TempFolder.h"
#include "prefs/CanvasCodec.h"
#include "prefs/LegacyPrefFile.h"
#include "prefs/OperatorPassword.h"
#include "prefs/PrefValueStore.h"
#include "prefs/PrinterKinds.h"
#include "prefs/SettingsExport.h"
#include "prefs/SettingsFiles.h"
#include "station/app/OperatorPasswordDialogs.h"
#include "station/app/TPasswordView.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives the same scripted answer on each run, with nullopt standing for the operator's cancel, and
// counts the runs so that a test can tell whether a command got as far as showing the panel.
class ScriptedOpenPanel : public cocoa::NSOpenPanelPresenter {
public:
    explicit ScriptedOpenPanel(std::optional<std::string> answer) : fAnswer(std::move(answer)) {}
    std::optional<std::string> runModal(const cocoa::NSOpenPanelRequest&) override {
        ++fRuns;
        return fAnswer;
    }
    std::optional<std::string> fAnswer;
    int fRuns = 0;
};

class SettingsFileCommands : public FrameworkFixture {
protected:
    // The defaults folder and the domain are set before the standard defaults are reset, so the
    // values the tests write belong to a domain of their own under the temporary folder and not to
    // the user's settings.
    SettingsFileCommands() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {
        RegisterClass_TPasswordView();
        fs::create_directories(fTemp.path() / "defaults");
        cocoa::SetUserDefaultsFolder(fTemp.path() / "defaults");
        cocoa::SetApplicationDomain("com.nelv.tests.settingsfiles");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        // No operator password in use (a test installs the shell's gate itself); the shell found no application
        // folder in this test.
        SetSettingsReplaceGate([] { return true; });
        StationFolderReaders folders;
        folders.applicationFolder = [] { return FSSpec{}; };
        InstallStationFolderReaders(folders);
    }
    // Puts back the process-wide state that the constructor and the password test change. The body
    // runs before fTemp is destroyed, so the defaults are pointed away from the temporary folder
    // while it still exists.
    ~SettingsFileCommands() override {
        ResetStationFolderReaders();
        cocoa::SetOpenPanelPresenter(nullptr);
        SetSettingsReplaceGate({});
        gPasswordStruct = tPasswordStruct{};
        gPassword[0] = 0;
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
    }

    // A settings file whose resize value (4 bytes, as its reader needs) differs from the station's.
    fs::path settingsFile() {
        fs::path file = fTemp.path() / "settings.plist";
        cocoa::PlistDictionary inner{{"resizePrefs", cocoa::PlistValue(cocoa::PlistData(4, 2))}};
        cocoa::PlistDictionary root{{kSettingsDictionaryKey, cocoa::PlistValue(inner)}};
        EXPECT_TRUE(cocoa::PlistValue(root).writeToFile(file));
        // The creator code is set on the file that was just written, so this has to come after
        // writeToFile.
        WriteNSHFSCreatorCode(file, kSettingsFileCreator);
        return file;
    }
    // The panel is shared between the presenter slot and the caller, so a test can read fRuns
    // after the command has returned.
    std::shared_ptr<ScriptedOpenPanel> answerPanel(std::optional<std::string> answer) {
        auto panel = std::make_shared<ScriptedOpenPanel>(std::move(answer));
        cocoa::SetOpenPanelPresenter(panel);
        return panel;
    }
    // Queues the text as key events, one tick apart, and ends with Return. fTick goes on counting
    // from one call to the next, so keys typed later in a test come after the earlier ones.
    void type(const std::string& text) {
        for (char c : text)
            fInput.keyDownAfter(++fTick, static_cast<unsigned char>(c));
        fInput.keyDownAfter(++fTick, chReturn);
    }

    TempFolder fTemp;
    UInt32 fTick = 0;
};

TEST_F(SettingsFileCommands, AfterALoadAlert1025AsksWhetherToEndTheApplication) {
    fs::path file = settingsFile();
    struct Case {
        const char* what;
        SInt16 answer;
        bool end;
    } cases[] = {{"quit now", 1, true}, {"go on", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The station's value goes back to four bytes of 1 in both rounds; otherwise the 2s loaded
        // in the first round would make the last check pass without a second load.
        WriteToMyUserDefaults(cocoa::PlistValue(cocoa::PlistData(4, 1)), "resizePrefs", false);
        // Cleared so that the count of one alert below belongs to this round alone.
        fAlerts->clear();
        answerPanel(file.string());
        fAlerts->answer(c.answer);
        // The result tells the caller whether to end the application: item 1 gives true, item 2
        // gives false.
        EXPECT_EQ(DoLoadSettingsFileCommand(), c.end);
        EXPECT_EQ(fAlerts->alertIDs(), std::vector<SInt16>{kSettingsLoadedAlertID});
        ASSERT_EQ(fAlerts->requests().size(), 1u);
        EXPECT_EQ(fAlerts->requests()[0].buttons.size(), 2u);
        // The new value is in place after both answers, so going on does not undo the load.
        EXPECT_EQ(ReadFromMyUserDefaults("resizePrefs")->data(), cocoa::PlistData(4, 2));
    }
    // Cancelled: no alert.
    fAlerts->clear();
    answerPanel(std::nullopt);
    EXPECT_FALSE(DoLoadSettingsFileCommand());
    EXPECT_TRUE(fAlerts->requests().empty());
}

TEST_F(SettingsFileCommands, WithThePasswordInUseAWrongPasswordLoadsNoFile) {
    cocoa::PlistDictionary settings{{kDefaultOperatorPasswordKey, cocoa::PlistValue("operator")}};
    ASSERT_TRUE(cocoa::PlistValue(settings).writeToFile(fTemp.path() / kInstallationSettingsFileName));
    InitOperatorPasswordFromInstallation(fTemp.path() / kInstallationSettingsFileName);
    // Replaces the fixture's gate, which lets everything through, with the shell's gate that asks
    // for the operator password.
    InstallSettingsReplacePasswordGate();
    gPasswordStruct.flag = 1;
    WriteToMyUserDefaults(cocoa::PlistValue(cocoa::PlistData(4, 1)), "resizePrefs", false);
    fs::path file = settingsFile();
    for (bool packages : {false, true}) {
        SCOPED_TRACE(packages ? "packages" : "settings");
        // The panel would hand over a good file, so the unchanged value below can be put down to
        // the password and not to a missing answer.
        auto panel = answerPanel(file.string());
        // The keys are queued before the command starts, because the password is asked for within
        // the call.
        type("wrong");
        EXPECT_FALSE(packages ? DoLoadPackagesFileCommand() : DoLoadSettingsFileCommand());
        // No run at all: the password is asked for before the panel, for both kinds of file.
        EXPECT_EQ(panel->fRuns, 0);
        EXPECT_EQ(ReadFromMyUserDefaults("resizePrefs")->data(), cocoa::PlistData(4, 1));
    }
    // The right password lets the load go on.
    answerPanel(file.string());
    type("operator");
    fAlerts->answer(2);
    // False here means item 2, go on, and not a failed load; the value read next shows that the
    // file was loaded.
    EXPECT_FALSE(DoLoadSettingsFileCommand());
    EXPECT_EQ(ReadFromMyUserDefaults("resizePrefs")->data(), cocoa::PlistData(4, 2));
}

TEST_F(SettingsFileCommands, APackagesLoadReadsTheCanvasListsAgainWhateverItsResult) {
    tNewCanvasSizesVersion14* list = getThePrinterCanvas(1);
    ASSERT_NE(list, nullptr);
    // Stores the lists as they stand, so the change made next exists in memory alone and a fresh
    // read can be told from it.
    myWriteOutputCanvasesForPrinter(1, false);
    const SInt16 stored = list[0].resolution;
    list[0].resolution = SInt16(stored + 1);
    answerPanel(std::nullopt);
    EXPECT_FALSE(DoLoadPackagesFileCommand());
    // Nothing was loaded, yet the stored number is back. The check reads through the pointer taken
    // before the command, so it relies on the lists being filled again in the same place.
    EXPECT_EQ(list[0].resolution, stored);
}

} // namespace
