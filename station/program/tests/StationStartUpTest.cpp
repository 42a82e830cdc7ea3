// The station's application object as the program starts it, headless: the start-up's steps in their order (the
// splash lines, the posted commands, the folders, settings and menus they leave), the keys that skip the folder
// checks, the refusal of a second copy and of an old system, a stored folder gone missing, the menu commands
// through the target chain, the ways out (36 with alert 1000, 8888, the script quit) and the operator password
// before the wholesale settings commands.
#include "cmake/TestPaths.h"
#include "platform/appkit/NSOpenPanel.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Menus.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/macapp/MenuCommands.h"
#include "platform/macapp/TBehavior.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/testing/TempFolder.h"
#include "prefs/Advanced2Prefs.h"
#include "prefs/AllPreferences.h"
#include "prefs/FolderReferences.h"
#include "prefs/InputPrefs.h"
#include "prefs/LegacyPrefFile.h"
#include "prefs/OperatorPassword.h"
#include "prefs/PrefValueStore.h"
#include "prefs/PreferenceDocument.h"
#include "prefs/PrinterKinds.h"
#include "prefs/SettingsExport.h"
#include "prefs/SettingsFiles.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "station/app/OperatorPasswordDialogs.h"
#include "station/app/SettingsCommand.h"
#include "station/app/SettingsFileCommands.h"
#include "station/app/StartUpSplash.h"
#include "station/app/StationClasses.h"
#include "station/app/TMainWindow.h"
#include "station/app/TNelv2000Application.h"
#include "station/input/TCacheFileHandler.h"
#include "station/input/TNELVFileHandler.h"
#include "station/program/StationHooks.h"
#include "widgets/TFloatWindowHandler.h"
#include "widgets/TPostMenuCommand.h"
#include "widgets/WindowLookup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// "ƒ" as it lies on disk.
const std::string kF = "\xC6\x92";

// The real process end never returns: the test's stops the start-up where it stands.
struct ProcessEnded {};

// The application object with the machine's answers scripted and what start-up asks of it recorded.
class TTestStation : public TNelv2000Application {
public:
    void UpdateSplashScreenMessage(const CStr255_AC& text) override {
        fSplashLines.push_back(text.ToString());
        fSplashOpenAtEachLine = fSplashOpenAtEachLine && GetSplashWindow() != nullptr;
        TNelv2000Application::UpdateSplashScreenMessage(text);
    }
    void DoMenuCommand(CommandNumber commandNumber) override {
        fCommands.push_back(commandNumber);
        TNelv2000Application::DoMenuCommand(commandNumber);
        if (commandNumber == cStartUpDone && fOnceStarted)
            fOnceStarted();
    }
    std::function<void()> fOnceStarted;

    std::vector<std::string> fSplashLines;
    bool fSplashOpenAtEachLine = true;
    std::vector<CommandNumber> fCommands;
    bool fAnotherCopy = false;
    UInt32 fModifiers = 0;
    OSErr fVersionError = noErr;
    long fVersion = 0x104B;
    int fEnds = 0;

protected:
    bool IsAnotherCopyRunning() override { return fAnotherCopy; }
    void EndProcess() override {
        ++fEnds;
        throw ProcessEnded{};
    }
    UInt32 HeldModifiers() override { return fModifiers; }
    OSErr QuerySystemVersion(long& version) override {
        version = fVersion;
        return fVersionError;
    }
};

class ScriptedOpenPanel : public cocoa::NSOpenPanelPresenter {
public:
    explicit ScriptedOpenPanel(std::string answer) : fAnswer(std::move(answer)) {}
    std::optional<std::string> runModal(const cocoa::NSOpenPanelRequest&) override {
        ++fRuns;
        return fAnswer;
    }
    std::string fAnswer;
    int fRuns = 0;
};

class StationStartUp : public FrameworkFixture {
protected:
    StationStartUp()
        : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X"), fRegistry(fTemp.path() / "registry") {
        fApp.reset();
        InstallStationHooks();
        fApplicationFolder = fTemp.path() / "Applications";
        fs::create_directories(fApplicationFolder / "Nelv-X.app/Contents/MacOS");
        cocoa::SetExecutablePath(fApplicationFolder / "Nelv-X.app/Contents/MacOS/Nelv-X");
        fs::create_directories(fTemp.path() / "defaults");
        cocoa::SetUserDefaultsFolder(fTemp.path() / "defaults");
        cocoa::SetApplicationDomain("com.nelv.tests.stationstartup");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        setenv("XDG_DATA_HOME", (fTemp.path() / "data").c_str(), 1);
        RegisterMacAppClasses();
        NewStation();
    }
    ~StationStartUp() override {
        // The cache files' folder lies in this test's folders.
        deleteCacheFileHandler();
        DisposePreferenceDocument();
        fApp.reset();
        delete setCurrentInputHandler(nullptr);
        cocoa::SetOpenPanelPresenter(nullptr);
        gPasswordStruct = tPasswordStruct{};
        gPassword[0] = 0;
        unsetenv("XDG_DATA_HOME");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
        cocoa::SetExecutablePath({});
    }

    // A new application object in place of the one before (its windows, menus and input handler go with it).
    void NewStation() {
        fApp.reset();
        delete setCurrentInputHandler(nullptr);
        fStation = new TTestStation;
        fApp.reset(fStation);
    }
    // The start-up as the framework's loop begins it, then the passes that run its posted commands.
    void StartUp() {
        fStation->DoInitialState();
        Serve();
    }
    std::vector<std::string> messages() {
        std::vector<std::string> shown;
        for (const AlertRequest& request : fAlerts->requests())
            shown.push_back(request.message);
        return shown;
    }
    static int count(const std::vector<std::string>& list, const std::string& text) {
        return int(std::count(list.begin(), list.end(), text));
    }
    void type(const std::string& text) {
        for (char c : text)
            fInput.keyDownAfter(++fTick, static_cast<unsigned char>(c));
        fInput.keyDownAfter(++fTick, chReturn);
    }

    TempFolder fTemp;
    files::ScopedFolderRegistry fRegistry;
    fs::path fApplicationFolder;
    TTestStation* fStation = nullptr;
    UInt32 fTick = 0;
};

TEST_F(StationStartUp, RunsItsStepsInOrderAndPostsTheStartCommands) {
    fStation->DoInitialState();

    EXPECT_EQ(
        fStation->fSplashLines,
        (std::vector<std::string>{"Initializing For App\xC9", "Initializing Preferences\xC9",
                                  "Read the Preferences from File\xC9", "Validating Folders\xC9",
                                  "Looking for Special Images Folder\xC9", "Looking for Print-to-File Folders\xC9",
                                  "Almost Done with Initialization", "Initialization Completed"}));
    EXPECT_TRUE(fStation->fSplashOpenAtEachLine) << "a line was written with no splash window open";
    EXPECT_EQ(fStation->GetSplashWindow(), nullptr) << "the splash closes before the start window opens";
    EXPECT_EQ(fStation->CountPendingCommands(), 3u);
    EXPECT_EQ(GetStartWindow(), nullptr) << "the start window waits for the event loop";
    // What the steps leave: the legacy version, the floating-window keeper, the Mac OS X flag, the menus.
    EXPECT_EQ(gPrefStruct.version, 17);
    EXPECT_EQ(getFloatWindowHandler(), fStation->GetFloatWindowHandler());
    EXPECT_NE(getFloatWindowHandler(), nullptr);
    EXPECT_TRUE(isOSXSystemVersion());
    MenuHandle printers = GetMenuHandle(kPrinterMenu);
    ASSERT_NE(printers, nullptr);
    EXPECT_FALSE(IsMenuItemEnabled(printers, 33));
    for (SInt16 item = 1; item <= CountMenuItems(printers); ++item) {
        Str255 text;
        GetMenuItemText(printers, item, text);
        if (GetPrinterTypeFromMenu(text) == 35) {
            EXPECT_FALSE(IsMenuItemEnabled(printers, item)) << "the print-to-CD item " << item;
        }
    }
    // A fresh installation: the tree and both sitting folders, made in the application folder, and stored.
    for (const char* folder :
         {"TEMPLATES FOLDER ", "NELV MISCELLANEOUS FOLDER ", "MAIN IMAGES FOLDER ", "SPECIAL IMAGES FOLDER "})
        EXPECT_TRUE(fs::is_directory(fApplicationFolder / (folder + kF))) << folder;
    EXPECT_NE(ReadFromMyUserDefaults(AliasHandleKey(kMainImagesFolderAliasID)), std::nullopt);
    EXPECT_NE(ReadFromMyUserDefaults(AliasHandleKey(kSpecialImagesFolderAliasID)), std::nullopt);
    EXPECT_TRUE(fs::is_directory(fTemp.path() / "data/Nelv Shared Data")) << "the log folder's stand-in";
    EXPECT_TRUE(messages().empty()) << messages().front();

    // The loop runs the three posted commands in their order: the start window, then the input handler.
    Serve();
    EXPECT_EQ(fStation->fCommands, (std::vector<CommandNumber>{cOpenStartWindow, cCreateInputHandler, cStartUpDone}));
    EXPECT_NE(dynamic_cast<TMainWindow*>(GetStartWindow()), nullptr);
    EXPECT_TRUE(GetStartWindow()->IsOpen());
    EXPECT_NE(getCurrentInputHandler(), nullptr);
    EXPECT_NE(fStation->GetBehaviorWithIdentifier(kSlideShowBehaviorID), nullptr);
}

TEST_F(StationStartUp, CommandOptionAndControlTogetherSkipTheFolderChecks) {
    struct Case {
        const char* what;
        UInt32 held;
        bool skipped;
    } cases[] = {{"all three", cmdKey | optionKey | controlKey, true},
                 {"command and option", cmdKey | optionKey, false},
                 {"option and control", optionKey | controlKey, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fAlerts->clear();
        fStation->fSplashLines.clear();
        fStation->fModifiers = c.held;
        fStation->InitializeApplication();
        const std::vector<std::string>& lines = fStation->fSplashLines;
        EXPECT_EQ(count(lines, "Skipping Folder Validation\xC9"), c.skipped ? 1 : 0);
        EXPECT_EQ(count(lines, "Validating Folders\xC9"), c.skipped ? 0 : 1);
        EXPECT_EQ(count(lines, "Looking for Special Images Folder\xC9"), c.skipped ? 0 : 1);
        EXPECT_EQ(count(messages(), "Do You Know What You Are Doing???"), c.skipped ? 1 : 0);
        EXPECT_EQ(fs::is_directory(fApplicationFolder / ("MAIN IMAGES FOLDER " + kF)), !c.skipped);
        fs::remove_all(fApplicationFolder / ("MAIN IMAGES FOLDER " + kF));
        Serve();
    }
}

TEST_F(StationStartUp, ASecondCopyIsRefusedBeforeAnyFolderOrSetting) {
    fStation->fAnotherCopy = true;
    EXPECT_THROW(fStation->DoInitialState(), ProcessEnded);
    EXPECT_EQ(fStation->fEnds, 1);
    EXPECT_EQ(messages(), std::vector<std::string>{"Another version of NELV-X is already running\u2026"});
    EXPECT_TRUE(fStation->fSplashLines.empty());
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(fApplicationFolder))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"Nelv-X.app"}) << "only the bundle may be in the application folder";
}

TEST_F(StationStartUp, TheSystemVersionEndsAnOldSystemAfterTheCommandsArePosted) {
    struct Case {
        const char* what;
        OSErr error;
        long version;
        bool ends;
        bool beeps;
        bool osx;
    } cases[] = {{"10.4.11", noErr, 0x104B, false, false, true},
                 {"9.2", noErr, 0x0920, true, false, false},
                 {"10.0", noErr, 0x1000, false, false, true},
                 {"query failed", -5550, 0, false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setIsOSXSystemVersion(false);
        fAlerts->clear();
        input::ResetBeepCount();
        fStation->fVersionError = c.error;
        fStation->fVersion = c.version;
        const int endsBefore = fStation->fEnds;
        const size_t pendingBefore = fStation->CountPendingCommands();
        if (c.ends)
            EXPECT_THROW(fStation->InitializeApplication(), ProcessEnded);
        else
            EXPECT_NO_THROW(fStation->InitializeApplication());
        EXPECT_EQ(fStation->fEnds - endsBefore, c.ends ? 1 : 0);
        EXPECT_EQ(fStation->CountPendingCommands() - pendingBefore, 3u) << "the commands come first";
        EXPECT_EQ(count(messages(), "This Version of Nelv Requires Mac OS-X!!"), c.ends ? 1 : 0);
        EXPECT_EQ(input::BeepCount() > 0, c.beeps);
        EXPECT_EQ(isOSXSystemVersion(), c.osx);
        Serve();
    }
}

TEST_F(StationStartUp, AStoredFolderGoneMissingIsMadeAgainOrReportedAsItsOptionSays) {
    StartUp();
    const fs::path main = fApplicationFolder / ("MAIN IMAGES FOLDER " + kF);
    const fs::path special = fApplicationFolder / ("SPECIAL IMAGES FOLDER " + kF);
    ASSERT_TRUE(fs::is_directory(main));
    struct Case {
        const char* what;
        SInt16 lookForMain;
        SInt16 lookForSpecial;
    } cases[] = {{"both options on", 1, 1}, {"main off", 0, 1}, {"special off", 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(main);
        fs::remove_all(special);
        getMySittingDirectoryPrefs()->lookForMainFolder = c.lookForMain;
        getMySittingDirectoryPrefs()->lookForSpecialFolder = c.lookForSpecial;
        SavePreferences();
        fAlerts->clear();
        // Command 1314 runs the whole start-up again.
        fStation->DoMenuCommand(cRunStartUpAgain);
        EXPECT_EQ(fs::is_directory(main), c.lookForMain != 0);
        EXPECT_EQ(fs::is_directory(special), c.lookForSpecial != 0);
        EXPECT_EQ(count(messages(), "MAIN IMAGES FOLDER DOES NOT EXIST!!!!!"), c.lookForMain ? 0 : 1);
        EXPECT_EQ(count(messages(), "SPECIAL IMAGES Folder Does NOT Exist!!!"), c.lookForSpecial ? 0 : 1);
        Serve();
    }
}

TEST_F(StationStartUp, AProductionStationResolvesItsMasterServerFolder) {
    StartUp();
    const fs::path server = fTemp.path() / "Master Server";
    fs::create_directories(server);
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    ASSERT_TRUE(files::FolderID(server, &vRefNum, &dirID));
    FSSpec spec{};
    ASSERT_EQ(FSMakeFSSpec(vRefNum, dirID, CStr255_AC(""), &spec), noErr);
    SaveFSSpecAsAliasHandle(spec, kMasterServerFolderAliasID);
    for (SInt16 production : {0, 1}) {
        SCOPED_TRACE(production);
        tAdvanced2Prefs* advanced = getMyAdvanced2Prefs();
        advanced->productionStation = production;
        advanced->masterServerFolder.vRefNum = kUnsetFolderValue;
        advanced->masterServerFolder.parID = kUnsetFolderValue;
        SavePreferences();
        fStation->InitializeApplication();
        const tFolderFSSpec master = getMyAdvanced2Prefs()->masterServerFolder;
        if (production != 0)
            EXPECT_EQ(files::FolderPath(master.vRefNum, master.parID), server.parent_path());
        else
            EXPECT_EQ(master.vRefNum, kUnsetFolderValue);
        Serve();
    }
}

TEST_F(StationStartUp, MenuCommandsReachTheApplicationThroughTheTargetChain) {
    StartUp();
    // With the start window in front, the about item of the menu bar goes from the window up to the application.
    fStation->fCommands.clear();
    fStation->DispatchMenuCommand(cAboutNelv);
    EXPECT_EQ(fStation->fCommands, std::vector<CommandNumber>{cAboutNelv});
    TWindow* about = FindWindowWithIdentifier(FOUR_CHAR_CODE("abou"));
    ASSERT_NE(dynamic_cast<TAboutWindow*>(about), nullptr);
    about->Close();
    // The start window's commands are enabled by the application once the window exists.
    fStation->SetupTheMenus();
    for (CommandNumber command :
         std::initializer_list<CommandNumber>{cAboutNelv, cNelvSettings, cLoadSettingsFile, cLoadPackagesFile,
                                              cCopyLegacyPreferences, cReturnToStartWindow, CommandNumber(cQuit)})
        EXPECT_TRUE(IsCommandEnabled(command)) << command;
    // Command-Q, a key equivalent, is sent from the key target and reaches the application's quit.
    fAlerts->answer(1); // Cancel
    fInput.pressKey('q', cmdKey);
    Serve();
    EXPECT_EQ(fAlerts->alertIDs(), std::vector<SInt16>{kQuitAlertID}) << testing::PrintToString(messages());
    EXPECT_FALSE(fStation->IsDone());
}

TEST_F(StationStartUp, QuitAsksAlert1000WhileTheForcedAndScriptQuitsEnd) {
    struct Case {
        const char* what;
        CommandNumber command;
        std::vector<SInt16> answers;
        std::vector<SInt16> alerts;
        bool done;
    } cases[] = {{"36 cancelled", cQuit, {1}, {kQuitAlertID}, false},
                 {"36 confirmed", cQuit, {2}, {kQuitAlertID}, true},
                 {"the script quit", cScriptQuit, {2}, {kQuitAlertID}, true},
                 {"8888", cQuitWithoutQuestions, {}, {}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewStation();
        StartUp();
        fAlerts->clear();
        for (SInt16 answer : c.answers)
            fAlerts->answer(answer);
        fStation->DoMenuCommand(c.command);
        EXPECT_EQ(fAlerts->alertIDs(), c.alerts);
        EXPECT_EQ(fStation->IsDone(), c.done);
    }
}

TEST_F(StationStartUp, TheLoopStartsTheStationAndItsCloseTidiesUp) {
    const fs::path misc = fApplicationFolder / ("NELV MISCELLANEOUS FOLDER " + kF);
    fStation->fOnceStarted = [&] {
        std::ofstream(misc / "left over") << "x";
        fs::create_directories(misc / "kept");
        fStation->PostCommand(new TPostMenuCommand(cQuitWithoutQuestions, 0));
    };
    fStation->Run();
    EXPECT_EQ(fStation->fCommands,
              (std::vector<CommandNumber>{cOpenStartWindow, cCreateInputHandler, cStartUpDone, cQuitWithoutQuestions}));
    EXPECT_TRUE(fStation->IsDone());
    EXPECT_EQ(getCurrentInputHandler(), nullptr) << "the close frees the input handler";
    EXPECT_TRUE(fAlerts->requests().empty()) << "the forced quit asks nothing";
    EXPECT_FALSE(fs::exists(misc / "left over")) << "the close empties the miscellaneous folder";
    EXPECT_TRUE(fs::is_directory(misc / "kept")) << "but keeps its folders";
}

TEST_F(StationStartUp, TheSlideShowsIdlingStopsAndStartsAgain) {
    StartUp();
    TBehavior* slideShow = fStation->GetBehaviorWithIdentifier(kSlideShowBehaviorID);
    ASSERT_NE(slideShow, nullptr);
    fStation->DoMenuCommand(cStopBehaviours);
    EXPECT_EQ(slideShow->GetIdleFreq(), 0x7FFFFFFF);
    fStation->DoMenuCommand(cRestartBehaviours);
    EXPECT_EQ(slideShow->GetIdleFreq(), 30);
}

TEST_F(StationStartUp, ANewInputTypeRebuildsTheInputHandlerOnlyWhileTheStartWindowIsShown) {
    StartUp();
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "start window shown" : "start window hidden");
        GetStartWindow()->Show(shown, false);
        TNELVFileHandler* before = getCurrentInputHandler();
        ASSERT_NE(before, nullptr);
        // A mark that a new handler does not have (an address may be reused).
        before->SetPackageNoToPrint(7);
        const SInt16 type = getMyInputPrefs()->inputType;
        // The settings window changes the input type while it is posed, then OK closes it.
        fClock.clock().schedule(fClock.clock().ticks() + 40,
                                [type] { getMyInputPrefs()->inputType = SInt16(type == 1 ? 2 : 1); });
        fClock.clock().schedule(fClock.clock().ticks() + 80, [this] {
            TWindow* settings = FindWindowWithIdentifier(FOUR_CHAR_CODE("pref"));
            ASSERT_NE(settings, nullptr);
            fInput.click(CenterOf(settings->FindSubView(FOUR_CHAR_CODE("ok  "))));
        });
        fStation->DoMenuCommand(cNelvSettings);
        EXPECT_NE(getMyInputPrefs()->inputType, type);
        ASSERT_NE(getCurrentInputHandler(), nullptr);
        EXPECT_EQ(getCurrentInputHandler()->GetPackageNoToPrint(), shown ? 0 : 7)
            << (shown ? "a new handler for the new type" : "the old handler stays until the next rebuild");
    }
}

TEST_F(StationStartUp, TheWorkingWindowsMenusComeAndGo) {
    StartUp();
    auto barIDs = [] {
        std::vector<SInt16> ids;
        for (MenuHandle menu : GetMenuBarMenus())
            ids.push_back(menu->menuID);
        return ids;
    };
    EXPECT_EQ(barIDs(), (std::vector<SInt16>{1, 2, 3}));
    InstallNewFileMenu();
    EXPECT_EQ(barIDs(), (std::vector<SInt16>{1, 12, 3}));
    UnInstallNewFileMenu();
    EXPECT_EQ(barIDs(), (std::vector<SInt16>{1, 2, 3}));
    InstallNewMenu(12);
    EXPECT_EQ(barIDs(), (std::vector<SInt16>{1, 2, 3, 12}));
    UnInstallNewMenu(12);
    EXPECT_EQ(barIDs(), (std::vector<SInt16>{1, 2, 3}));
}

TEST_F(StationStartUp, WithThePasswordInUseTheWholesaleSettingsCommandsAskItFirst) {
    StartUp();
    LSetPassword(CStr255_AC("operator"));
    gPasswordStruct.flag = 1;
    // A settings file whose resize value differs from the station's.
    const fs::path file = fTemp.path() / "settings.plist";
    cocoa::PlistDictionary inner{{"resizePrefs", cocoa::PlistValue(cocoa::PlistData(4, 2))}};
    ASSERT_TRUE(cocoa::PlistValue(cocoa::PlistDictionary{{kSettingsDictionaryKey, cocoa::PlistValue(inner)}})
                    .writeToFile(file));
    WriteNSHFSCreatorCode(file, kSettingsFileCreator);
    for (CommandNumber command : {cLoadSettingsFile, cLoadPackagesFile}) {
        SCOPED_TRACE(command);
        WriteToMyUserDefaults(cocoa::PlistValue(cocoa::PlistData(4, 1)), "resizePrefs", false);
        auto panel = std::make_shared<ScriptedOpenPanel>(file.string());
        cocoa::SetOpenPanelPresenter(panel);
        type("wrong");
        fStation->DoMenuCommand(command);
        EXPECT_EQ(panel->fRuns, 0) << "no file is chosen before the password";
        EXPECT_EQ(ReadFromMyUserDefaults("resizePrefs")->data(), cocoa::PlistData(4, 1));
    }
    // The right password: the import goes on, and alert 1025's first item ends the process.
    cocoa::SetOpenPanelPresenter(std::make_shared<ScriptedOpenPanel>(file.string()));
    type("operator");
    fAlerts->answer(1);
    EXPECT_THROW(fStation->DoMenuCommand(cLoadSettingsFile), ProcessEnded);
    EXPECT_EQ(ReadFromMyUserDefaults("resizePrefs")->data(), cocoa::PlistData(4, 2));

    // 1352 copies "NELV-X v12 Prefs" of the application folder over the legacy file: only after the password.
    ASSERT_TRUE(MakePreferenceDocument());
    FSSpec legacy{};
    ASSERT_TRUE(GetPreferenceFile(&legacy));
    const std::optional<fs::path> legacyPath = files::SpecPath(legacy);
    ASSERT_TRUE(legacyPath);
    std::ofstream(fApplicationFolder / "NELV-X v12 Prefs", std::ios::binary) << "version twelve";
    const auto legacySize = fs::file_size(*legacyPath);
    type("wrong");
    fStation->DoMenuCommand(cCopyLegacyPreferences);
    EXPECT_EQ(fs::file_size(*legacyPath), legacySize);
    type("operator");
    fStation->DoMenuCommand(cCopyLegacyPreferences);
    EXPECT_EQ(fs::file_size(*legacyPath), std::string("version twelve").size());
}

} // namespace
