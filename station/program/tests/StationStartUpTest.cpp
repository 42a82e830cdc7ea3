// The station's application object as the program starts it, headless: the start-up's steps in their order (the
// splash lines, the posted commands, the folders, settings and menus they leave), the keys that skip the folder
// checks, the refusal of a second copy and of an old system, a stored folder gone missing, the menu commands
// through the target chain, the ways out (36 with alert 1000, 8888, the script quit) and the operator password
// before the wholesale settings commands.
#include "prefs/SettingsRecords.h"
#include "station/editor/OverlayFolders.h"
#include "station/program/tests/StationTestFixture.h"

namespace {

// DoInitialState only queues the start commands, so the checks fall into two halves: what the
// steps themselves leave, then, after Serve has run the queue, what the commands leave.
TEST_F(StationStartUp, RunsItsStepsInOrderAndPostsTheStartCommands) {
    fStation->DoInitialState();

    // Splash lines are compared byte for byte as Mac Roman text, where 0xC9 is the ellipsis.
    // Adding, dropping or reordering a step changes this vector, so such a change must be made
    // here too.
    EXPECT_EQ(
        fStation->fSplashLines,
        (std::vector<std::string>{"Initializing For App\xC9", "Initializing Preferences\xC9",
                                  "Read the Preferences from File\xC9", "Validating Folders\xC9",
                                  "Looking for Special Images Folder\xC9", "Looking for Print-to-File Folders\xC9",
                                  "Almost Done with Initialization", "Initialization Completed"}));
    // The flag covers the whole run, not one line: it is read after the last line, when the splash
    // window is already gone.
    EXPECT_TRUE(fStation->fSplashOpenAtEachLine) << "a line was written with no splash window open";
    EXPECT_EQ(fStation->GetSplashWindow(), nullptr) << "the splash closes before the start window opens";
    // Read before Serve, because running the loop empties the queue. The three commands are the
    // ones that appear in fCommands further down.
    EXPECT_EQ(fStation->CountPendingCommands(), 3u);
    EXPECT_EQ(GetStartWindow(), nullptr) << "the start window waits for the event loop";
    // What the steps leave: the legacy version, the floating-window keeper, the Mac OS X flag, the menus.
    EXPECT_EQ(gPrefStruct.version, 17);
    // The global getter and the application must hand out the same object. The null check that
    // follows is needed because two null pointers would compare equal as well.
    EXPECT_EQ(getFloatWindowHandler(), fStation->GetFloatWindowHandler());
    EXPECT_NE(getFloatWindowHandler(), nullptr);
    EXPECT_TRUE(isOSXSystemVersion());
    MenuHandle printers = GetMenuHandle(kPrinterMenu);
    ASSERT_NE(printers, nullptr);
    EXPECT_FALSE(IsMenuItemEnabled(printers, 33));
    for (SInt16 item = 1; item <= CountMenuItems(printers); ++item) {
        Str255 text;
        GetMenuItemText(printers, item, text);
        // The item is recognised by the printer type its text stands for, not by its position, so
        // the check still holds when the menu is reordered.
        if (GetPrinterTypeFromMenu(text) == 35) {
            EXPECT_FALSE(IsMenuItemEnabled(printers, item)) << "the print-to-CD item " << item;
        }
    }
    // A fresh installation: the tree and both sitting folders, made in the application folder, and stored.
    for (const char* folder :
         {"TEMPLATES FOLDER ", "NELV MISCELLANEOUS FOLDER ", "MAIN IMAGES FOLDER ", "SPECIAL IMAGES FOLDER "})
        EXPECT_TRUE(fs::is_directory(fApplicationFolder / (folder + kF))) << folder;
    // A stored alias is what lets a later start find the folder again. nullopt would mean that the
    // folder was made but not remembered.
    EXPECT_NE(ReadFromMyUserDefaults(AliasHandleKey(kMainImagesFolderAliasID)), std::nullopt);
    EXPECT_NE(ReadFromMyUserDefaults(AliasHandleKey(kSpecialImagesFolderAliasID)), std::nullopt);
    EXPECT_TRUE(fs::is_directory(fTemp.path() / "data/Nelv Shared Data")) << "the log folder's stand-in";
    // The spool folder with its working folders, and the upload and print-to-file folders.
    const fs::path spool = fApplicationFolder / ("Nelv-Processor Folder " + kF);
    // The space at the end of each name is part of the folder's name, since kF is joined directly
    // behind it.
    for (const char* folder : {"IMAGES FOLDER ", "PRINT JOBS FOLDER ", "FINISHED JOBS FOLDER ", "UNKNOWN JOBS FOLDER ",
                               "DATABASE FOLDER ", "NELV GRAPHICS FOLDER "})
        EXPECT_TRUE(fs::is_directory(spool / (folder + kF))) << folder;
    // The record keeps a volume number and a directory ID instead of a path. Turning them back
    // into a path shows that they point at the folder just made, not merely that some folder
    // exists.
    EXPECT_EQ(files::FolderPath(getMyPrintServerPrefs()->spoolVRefNum, getMyPrintServerPrefs()->spoolDirID), spool);
    EXPECT_EQ(files::FolderPath(getMyPrintServerPrefs()->printJobsVRefNum, getMyPrintServerPrefs()->printJobsDirID),
              spool / ("PRINT JOBS FOLDER " + kF));
    EXPECT_NE(ReadFromMyUserDefaults(AliasHandleKey(kPrintServerFolderAliasID)), std::nullopt);
    EXPECT_TRUE(fs::is_directory(fApplicationFolder / "INTERNET UPLOAD FOLDER"));
    EXPECT_TRUE(fs::is_directory(fApplicationFolder / ("PRINT TO FILE FOLDER " + kF)));
    // The text after << is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(messages().empty()) << messages().front();

    // The loop runs the three posted commands in their order: the start window, then the input handler.
    Serve();
    // fCommands lists commands as they are carried out, so this shows the order of running, where
    // the count above showed only that three were waiting.
    EXPECT_EQ(fStation->fCommands, (std::vector<CommandNumber>{cOpenStartWindow, cCreateInputHandler, cStartUpDone}));
    EXPECT_NE(dynamic_cast<TMainWindow*>(GetStartWindow()), nullptr);
    EXPECT_TRUE(GetStartWindow()->IsOpen());
    EXPECT_NE(getCurrentInputHandler(), nullptr);
    EXPECT_NE(fStation->GetBehaviorWithIdentifier(kSlideShowBehaviorID), nullptr);
}

// The three modifiers must be held together. The two pairs in the table, each lacking one key,
// still run the checks.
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
        // One station serves the three cases and its lines pile up from run to run, so they are
        // cleared to let the counts of 0 and 1 speak for this run alone.
        fStation->fSplashLines.clear();
        fStation->fModifiers = c.held;
        fStation->InitializeApplication();
        const std::vector<std::string>& lines = fStation->fSplashLines;
        // The skip line and the two folder lines exclude each other: with all three keys the
        // counts are 1, 0, 0, and otherwise 0, 1, 1.
        EXPECT_EQ(count(lines, "Skipping Folder Validation\xC9"), c.skipped ? 1 : 0);
        EXPECT_EQ(count(lines, "Validating Folders\xC9"), c.skipped ? 0 : 1);
        EXPECT_EQ(count(lines, "Looking for Special Images Folder\xC9"), c.skipped ? 0 : 1);
        EXPECT_EQ(count(messages(), "Do You Know What You Are Doing???"), c.skipped ? 1 : 0);
        // The folder is absent when each case begins, so finding it here means that this run made
        // it.
        EXPECT_EQ(fs::is_directory(fApplicationFolder / ("MAIN IMAGES FOLDER " + kF)), !c.skipped);
        // Removed so that the next case starts without it. The last case therefore begins with a
        // folder that an earlier run made and that has since disappeared, and the checks must make
        // it again.
        fs::remove_all(fApplicationFolder / ("MAIN IMAGES FOLDER " + kF));
        // Runs the commands this start-up posted, so that they do not wait in the queue into the
        // next case.
        Serve();
    }
}

TEST_F(StationStartUp, ASecondCopyIsRefusedBeforeAnyFolderOrSetting) {
    fStation->fAnotherCopy = true;
    // ProcessEnded takes the place of the real end of the process: control comes back to the test
    // at the point of refusal, and what was left behind can be examined.
    EXPECT_THROW(fStation->DoInitialState(), ProcessEnded);
    EXPECT_EQ(fStation->fEnds, 1);
    EXPECT_EQ(messages(), std::vector<std::string>{"Another version of NELV-X is already running\u2026"});
    EXPECT_TRUE(fStation->fSplashLines.empty());
    // The complete listing is compared instead of a few known names, so a folder or file of any
    // name made before the refusal is caught.
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(fApplicationFolder))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"Nelv-X.app"}) << "only the bundle may be in the application folder";
}

// The setting differs from the refusal above only in that the other copy answers. The process ends
// either way; the answer decides whether the operator gets the message.
TEST_F(StationStartUp, ASecondCopyBringsTheRunningOneForwardAndEndsWithoutAMessage) {
    fStation->fAnotherCopy = true;
    fStation->fAnotherCopyAnswers = true;
    EXPECT_THROW(fStation->DoInitialState(), ProcessEnded);
    EXPECT_EQ(fStation->fEnds, 1);
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(fStation->fSplashLines.empty());
}

// The outcome of the version check comes from the error code and the number together: an old
// version ends the process, while a failed query only beeps and lets the start-up go on.
TEST_F(StationStartUp, TheSystemVersionEndsAnOldSystemAfterTheCommandsArePosted) {
    struct Case {
        const char* what;
        OSErr error;
        // The number is read by its hexadecimal digits, the last two being the minor and the fix
        // version: 0x0920 is 9.2.0, 0x1000 is 10.0.0, and in 0x104B the B is 11. The limit thus
        // lies above 0x0920 and not above 0x1000.
        long version;
        bool ends;
        bool beeps;
        // With a failed query the flag stays off although the process goes on, so "not ended" does
        // not imply "Mac OS X".
        bool osx;
    } cases[] = {{"10.4.11", noErr, 0x104B, false, false, true},
                 {"9.2", noErr, 0x0920, true, false, false},
                 {"10.0", noErr, 0x1000, false, false, true},
                 {"query failed", -5550, 0, false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flag is global and outlives a run. Without this reset the true of the 10.4.11 case
        // would still be there when the 9.2 case expects false.
        setIsOSXSystemVersion(false);
        fAlerts->clear();
        input::ResetBeepCount();
        fStation->fVersionError = c.error;
        fStation->fVersion = c.version;
        // Ends and pending commands are measured as differences, because the same station is
        // started four times and its counter of ends keeps running.
        const int endsBefore = fStation->fEnds;
        const size_t pendingBefore = fStation->CountPendingCommands();
        if (c.ends)
            EXPECT_THROW(fStation->InitializeApplication(), ProcessEnded);
        else
            EXPECT_NO_THROW(fStation->InitializeApplication());
        EXPECT_EQ(fStation->fEnds - endsBefore, c.ends ? 1 : 0);
        // The three commands are in the queue even when the process ended, which shows that they
        // are posted before the version is looked at.
        EXPECT_EQ(fStation->CountPendingCommands() - pendingBefore, 3u) << "the commands come first";
        EXPECT_EQ(count(messages(), "This Version of Nelv Requires Mac OS-X!!"), c.ends ? 1 : 0);
        EXPECT_EQ(input::BeepCount() > 0, c.beeps);
        EXPECT_EQ(isOSXSystemVersion(), c.osx);
        // The commands of an ended start-up are still queued and are run here too, so each case
        // leaves an empty queue.
        Serve();
    }
}

// The first StartUp makes and stores both folders. The loop then deletes them on disk, which gives
// the state under test: a folder that is remembered but no longer there.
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
        // Both folders go in each case, including one that the previous case left missing;
        // remove_all accepts a path that does not exist.
        fs::remove_all(main);
        fs::remove_all(special);
        getMySittingDirectoryPrefs()->lookForMainFolder = c.lookForMain;
        getMySittingDirectoryPrefs()->lookForSpecialFolder = c.lookForSpecial;
        // The start-up reads the preferences from their file, so options changed only in memory
        // could be replaced before they are used.
        SavePreferences();
        fAlerts->clear();
        // Command 1314 runs the whole start-up again.
        fStation->DoMenuCommand(cRunStartUpAgain);
        // The two options work independently: with main off and special on, the main folder stays
        // missing while the special one is made again in the same run.
        EXPECT_EQ(fs::is_directory(main), c.lookForMain != 0);
        EXPECT_EQ(fs::is_directory(special), c.lookForSpecial != 0);
        // The message is the other side of the option: with it on the folder is made again
        // silently, with it off nothing is made and the operator is told once.
        EXPECT_EQ(count(messages(), "MAIN IMAGES FOLDER DOES NOT EXIST!!!!!"), c.lookForMain ? 0 : 1);
        EXPECT_EQ(count(messages(), "SPECIAL IMAGES Folder Does NOT Exist!!!"), c.lookForSpecial ? 0 : 1);
        Serve();
    }
}

// The print count follows the start-up's own commands only when its record's start-up flag is on.
TEST_F(StationStartUp, ThePrintCountIsShownAfterStartUpWhenItsRecordAsksForIt) {
    StartUp();
    // Both values are written as SInt16 because a braced list needs one common type. The flag goes
    // from on to off, so the second round also shows that the extra command does not linger.
    for (const SInt16 showAtStartup : {SInt16(1), SInt16(0)}) {
        SCOPED_TRACE(showAtStartup);
        getMyPrintCountPrefs()->fields[0] = showAtStartup;
        SavePreferences();
        // Drops the commands of the first start and of the previous round. The expected list then
        // begins with cRunStartUpAgain itself, as a command given through DoMenuCommand is
        // recorded too.
        fStation->fCommands.clear();
        fStation->DoMenuCommand(cRunStartUpAgain);
        Serve();
        std::vector<CommandNumber> expected{cRunStartUpAgain, cOpenStartWindow, cCreateInputHandler, cStartUpDone};
        if (showAtStartup != 0)
            expected.push_back(cShowPrintCount);
        EXPECT_EQ(fStation->fCommands, expected);
    }
}

// Two things decide the result: whether the stored alias leads to a folder and, only if it does
// not, whether a missing one may be made.
TEST_F(StationStartUp, TheSpoolFolderIsFoundAgainMadeAgainOrReportedAsItsOptionSays) {
    StartUp();
    // The station makes its own folder inside the application folder, while the operator's lies
    // outside it, so the path afterwards tells which of the two was taken.
    const fs::path own = fApplicationFolder / ("Nelv-Processor Folder " + kF);
    const fs::path chosen = fTemp.path() / "Chosen Spool";
    fs::create_directories(chosen);
    SInt16 vRefNum = 0;
    SInt32 parentID = 0;
    // An FSSpec names an item by the ID of its parent folder and its own name, so the ID fetched
    // is that of the parent, and the folder's name is given to FSMakeFSSpec.
    ASSERT_TRUE(files::FolderID(chosen.parent_path(), &vRefNum, &parentID));
    FSSpec chosenSpec{};
    ASSERT_EQ(FSMakeFSSpec(vRefNum, parentID, CStr255_AC("Chosen Spool"), &chosenSpec), noErr);
    struct Case {
        const char* what;
        bool chosenStored; // the operator's folder is the stored one
        // It matters only when the alias finds nothing: the first two rows differ in this option
        // and expect the same folder.
        SInt16 createMissing;
        fs::path expected; // the spool folder afterwards; empty: none
        int messages;
    } cases[] = {
        {"the stored folder is found again", true, 1, chosen, 0},
        {"the stored folder is found again, option off", true, 0, chosen, 0},
        {"gone, option on: made again", false, 1, own, 0},
        {"gone, option off: reported", false, 0, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder left by an earlier case would make the existence check below meaningless.
        fs::remove_all(own);
        // Only the working folder inside the operator's folder is removed. The folder itself must
        // stay for the alias to find, and the start-up has to put the working folder back.
        fs::remove_all(chosen / ("PRINT JOBS FOLDER " + kF));
        // This points at the live record, not at a copy. The start-up fills in that record, so the
        // IDs read through the pointer after the command are the new ones.
        tPrintServerPrefs* server = getMyPrintServerPrefs();
        // Starts each case from the same record, so that the folder IDs and options of the
        // previous case do not decide this one.
        setMyPrintServerPrefToFactoryDefaults(server);
        server->createMissingSpoolFolder = c.createMissing;
        if (c.chosenStored) {
            server->spoolFolderSpec.spec = chosenSpec;
            SaveFSSpecAsAliasHandle(chosenSpec, kPrintServerFolderAliasID);
        } else {
            // The first StartUp stored an alias to the station's own folder. The key is taken out
            // so that these cases have no stored folder at all.
            RemoveFromMyUserDefaults(AliasHandleKey(kPrintServerFolderAliasID));
        }
        SavePreferences();
        fAlerts->clear();
        fStation->DoMenuCommand(cRunStartUpAgain);
        EXPECT_EQ(count(messages(), "NELV-PROCESSOR Folder Does NOT Exist!!!"), c.messages);
        // True only for the row in which the folder is made again. When the operator's folder is
        // found, the station must not make its own beside it.
        EXPECT_EQ(fs::exists(own), c.expected == own);
        if (!c.expected.empty()) {
            // Both the record and the disk are checked: the IDs must lead to the expected folder,
            // and its working folder must exist and be the one recorded for print jobs.
            EXPECT_EQ(files::FolderPath(server->spoolVRefNum, server->spoolDirID), c.expected);
            EXPECT_TRUE(fs::is_directory(c.expected / ("PRINT JOBS FOLDER " + kF)));
            EXPECT_EQ(files::FolderPath(server->printJobsVRefNum, server->printJobsDirID),
                      c.expected / ("PRINT JOBS FOLDER " + kF));
        }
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
    // The alias is stored once, before the loop, so both rounds could find the server; the
    // production flag alone decides whether it is looked up.
    SaveFSSpecAsAliasHandle(spec, kMasterServerFolderAliasID);
    // The record stays in memory from one test to the next (the start-up's factory pass leaves it out): a
    // production station left on would change what the other tests' sittings do.
    const tAdvanced2Prefs before = *getMyAdvanced2Prefs();
    for (SInt16 production : {0, 1}) {
        SCOPED_TRACE(production);
        tAdvanced2Prefs* advanced = getMyAdvanced2Prefs();
        advanced->productionStation = production;
        // The fields are put back to the unset value before each start, so a real volume number
        // afterwards can only come from this run.
        advanced->masterServerFolder.vRefNum = kUnsetFolderValue;
        advanced->masterServerFolder.parID = kUnsetFolderValue;
        SavePreferences();
        fStation->InitializeApplication();
        // Taken after the start-up, as the lookup writes its result into the preferences record.
        const tFolderFSSpec master = getMyAdvanced2Prefs()->masterServerFolder;
        // parID is the ID of the folder that contains the item, so the pair leads to the parent of
        // "Master Server", not to the folder itself.
        if (production != 0)
            EXPECT_EQ(files::FolderPath(master.vRefNum, master.parID), server.parent_path());
        else
            EXPECT_EQ(master.vRefNum, kUnsetFolderValue);
        Serve();
    }
    *getMyAdvanced2Prefs() = before;
}

TEST_F(StationStartUp, MenuCommandsReachTheApplicationThroughTheTargetChain) {
    StartUp();
    // With the start window in front, the about item of the menu bar goes from the window up to the application.
    fStation->fCommands.clear();
    fStation->DispatchMenuCommand(cAboutNelv);
    EXPECT_EQ(fStation->fCommands, std::vector<CommandNumber>{cAboutNelv});
    // It goes to the about window of the window library (none can be made without windows here, and its alert
    // says so), not the classic.
    EXPECT_EQ(FindWindowWithIdentifier(FOUR_CHAR_CODE("abou")), nullptr);
    // An ASSERT, because the next line reads element 0 and must not run on an empty list.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "Unable to Find The Required Nib File:\nNewAboutBoxController.nib");
    fAlerts->clear();
    // The start window's commands are enabled by the application once the window exists.
    fStation->SetupTheMenus();
    for (CommandNumber command :
         std::initializer_list<CommandNumber>{cAboutNelv, cNelvSettings, cLoadSettingsFile, cLoadPackagesFile,
                                              cCopyLegacyPreferences, cReturnToStartWindow, CommandNumber(cQuit)})
        EXPECT_TRUE(IsCommandEnabled(command)) << command;
    // Command-Q, a key equivalent, is sent from the key target and reaches the application's quit.
    fAlerts->answer(1); // Cancel
    // The answer is queued before the key is pressed, because the alert appears inside the event
    // loop and nothing could answer it from here once Serve is running.
    fInput.pressKey('q', cmdKey);
    Serve();
    EXPECT_EQ(fAlerts->alertIDs(), std::vector<SInt16>{kQuitAlertID}) << testing::PrintToString(messages());
    // The first item cancels, so the station must still be running after the alert.
    EXPECT_FALSE(fStation->IsDone());
}

TEST_F(StationStartUp, QuitAsksAlert1000WhileTheForcedAndScriptQuitsEnd) {
    struct Case {
        const char* what;
        CommandNumber command;
        // Answers are queued in advance: item 1 cancels the quit and item 2 confirms it. The
        // forced quit has none, since it puts up no alert.
        std::vector<SInt16> answers;
        // The alerts expected to appear. The script quit has the same one as the menu's quit and
        // goes through on answer 2.
        std::vector<SInt16> alerts;
        bool done;
    } cases[] = {{"36 cancelled", cQuit, {1}, {kQuitAlertID}, false},
                 {"36 confirmed", cQuit, {2}, {kQuitAlertID}, true},
                 {"the script quit", cScriptQuit, {2}, {kQuitAlertID}, true},
                 {"8888", cQuitWithoutQuestions, {}, {}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A confirmed quit leaves the station done, so each case gets a station of its own;
        // otherwise the IsDone of one case would carry over into the next.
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

// Run goes through the whole life of the station, from the posted start commands to the close. The
// callback is the test's only chance to act in between.
TEST_F(StationStartUp, TheLoopStartsTheStationAndItsCloseTidiesUp) {
    const fs::path misc = fApplicationFolder / ("NELV MISCELLANEOUS FOLDER " + kF);
    // The files are planted once the station has started, because on a fresh installation the
    // start-up is what makes the miscellaneous folder.
    fStation->fOnceStarted = [&] {
        // The unnamed stream is closed at the end of the statement, so the file is complete on
        // disk before the quit is posted.
        std::ofstream(misc / "left over") << "x";
        fs::create_directories(misc / "kept");
        // Posted, not carried out at once, so that the loop comes to it after the start commands;
        // the list of commands below ends with it.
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
    // The largest value a signed 32-bit number can hold serves as the idle interval of a stopped
    // behaviour. The behaviour stays attached to the application, so the same pointer can be used
    // after the restart.
    EXPECT_EQ(slideShow->GetIdleFreq(), 0x7FFFFFFF);
    fStation->DoMenuCommand(cRestartBehaviours);
    EXPECT_EQ(slideShow->GetIdleFreq(), 30);
}

// The hidden case comes first and must leave the old handler with its mark. The shown case then
// marks the handler again and expects a replacement.
TEST_F(StationStartUp, ANewInputTypeRebuildsTheInputHandlerOnlyWhileTheStartWindowIsShown) {
    StartUp();
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "start window shown" : "start window hidden");
        GetStartWindow()->Show(shown, false);
        TNELVFileHandler* before = getCurrentInputHandler();
        ASSERT_NE(before, nullptr);
        // A mark that a new handler does not have (an address may be reused).
        before->SetPackageNoToPrint(7);
        // The scheduled change gets its own copy of the old type and picks a different one: 2 if
        // it was 1, otherwise 1. Each round is therefore a real change.
        const SInt16 type = getMyInputPrefs()->inputType;
        // The settings window changes the input type while it is posed, then OK closes it.
        fClock.clock().schedule(fClock.clock().ticks() + 40,
                                [type] { getMyInputPrefs()->inputType = SInt16(type == 1 ? 2 : 1); });
        // 40 ticks after the change of type, so the new value is in place when OK closes the
        // window.
        fClock.clock().schedule(fClock.clock().ticks() + 80, [this] {
            TWindow* settings = FindWindowWithIdentifier(FOUR_CHAR_CODE("pref"));
            // Inside the lambda an ASSERT leaves only the lambda: the click is not sent, but the
            // test itself is not ended by it.
            ASSERT_NE(settings, nullptr);
            fInput.click(CenterOf(settings->FindSubView(FOUR_CHAR_CODE("ok  "))));
        });
        // The command does not return until the settings window is closed, so the change and the
        // click had to be scheduled beforehand.
        fStation->DoMenuCommand(cNelvSettings);
        EXPECT_NE(getMyInputPrefs()->inputType, type);
        ASSERT_NE(getCurrentInputHandler(), nullptr);
        // The mark tells the handlers apart: 7 is still there in the old one, and a newly made one
        // begins at 0.
        EXPECT_EQ(getCurrentInputHandler()->GetPackageNoToPrint(), shown ? 0 : 7)
            << (shown ? "a new handler for the new type" : "the old handler stays until the next rebuild");
    }
}

TEST_F(StationStartUp, TheWorkingWindowsMenusComeAndGo) {
    StartUp();
    // Gives the menu IDs in the order of the bar, so the comparisons below check the position of a
    // menu as well as its presence.
    auto barIDs = [] {
        std::vector<SInt16> ids;
        for (MenuHandle menu : GetMenuBarMenus())
            ids.push_back(menu->menuID);
        return ids;
    };
    EXPECT_EQ(barIDs(), (std::vector<SInt16>{1, 2, 3}));
    // The working file menu 12 takes the place of file menu 2 in the middle of the bar.
    // InstallNewMenu, by contrast, adds the same menu at the end and leaves 2 where it is.
    InstallNewFileMenu();
    EXPECT_EQ(barIDs(), (std::vector<SInt16>{1, 12, 3}));
    UnInstallNewFileMenu();
    EXPECT_EQ(barIDs(), (std::vector<SInt16>{1, 2, 3}));
    InstallNewMenu(12);
    EXPECT_EQ(barIDs(), (std::vector<SInt16>{1, 2, 3, 12}));
    UnInstallNewMenu(12);
    EXPECT_EQ(barIDs(), (std::vector<SInt16>{1, 2, 3}));
    // The camera menus of a sitting carry the camera's commands: the restart of the sitting without its pictures
    // (1240) and, for the Nikon and Canon cameras, their control window (1246).
    const std::pair<SInt16, std::vector<UInt32>> cameraMenus[] = {{8, {1240}}, {15, {1240}}, {16, {1246, 1240}}};
    for (const auto& [id, commands] : cameraMenus) {
        InstallNewMenu(id);
        EXPECT_EQ(barIDs(), (std::vector<SInt16>{1, 2, 3, id}));
        const MenuHandle menu = GetMenuHandle(id);
        ASSERT_NE(menu, nullptr) << id;
        std::vector<UInt32> carried;
        // Items whose command ID is 0 carry no command and are left out, so the lists in the table
        // hold just the real commands, in menu order.
        for (const MenuItemInfo& item : menu->items)
            if (item.commandID != 0)
                carried.push_back(item.commandID);
        EXPECT_EQ(carried, commands) << id;
        // Taken out again before the next round, which expects the bar to be 1, 2, 3 and its own
        // menu.
        UnInstallNewMenu(id);
    }
}

TEST_F(StationStartUp, WithThePasswordInUseTheWholesaleSettingsCommandsAskItFirst) {
    StartUp();
    LSetPassword(CStr255_AC("operator"));
    // Setting a password is not enough to have it asked for: the flag is what puts it in use.
    gPasswordStruct.flag = 1;
    // A settings file whose resize value differs from the station's.
    const fs::path file = fTemp.path() / "settings.plist";
    // The settings sit one level down: the file holds an outer dictionary whose entry
    // kSettingsDictionaryKey contains this one.
    cocoa::PlistDictionary inner{{"resizePrefs", cocoa::PlistValue(cocoa::PlistData(4, 2))}};
    ASSERT_TRUE(cocoa::PlistValue(cocoa::PlistDictionary{{kSettingsDictionaryKey, cocoa::PlistValue(inner)}})
                    .writeToFile(file));
    WriteNSHFSCreatorCode(file, kSettingsFileCreator);
    for (CommandNumber command : {cLoadSettingsFile, cLoadPackagesFile}) {
        SCOPED_TRACE(command);
        // Puts the station's own value back before each command, so an import that slipped through
        // would show as a changed value.
        WriteToMyUserDefaults(cocoa::PlistValue(cocoa::PlistData(4, 1)), "resizePrefs", false);
        // The panel would choose the file straight away if it were opened. The test keeps its own
        // pointer to read the number of runs afterwards.
        auto panel = std::make_shared<ScriptedOpenPanel>(file.string());
        cocoa::SetOpenPanelPresenter(panel);
        // Typed in advance, because the password is asked for while DoMenuCommand is running.
        type("wrong");
        fStation->DoMenuCommand(command);
        EXPECT_EQ(panel->fRuns, 0) << "no file is chosen before the password";
        // An unchanged value is the second proof besides the unopened panel: nothing of the file
        // reached the settings.
        EXPECT_EQ(ReadFromMyUserDefaults("resizePrefs")->data(), cocoa::PlistData(4, 1));
    }
    // The right password: the import goes on, and alert 1025's first item ends the process.
    cocoa::SetOpenPanelPresenter(std::make_shared<ScriptedOpenPanel>(file.string()));
    type("operator");
    fAlerts->answer(1);
    // The process ends inside the command, so the exception is the expected outcome of a
    // successful import, not a failure.
    EXPECT_THROW(fStation->DoMenuCommand(cLoadSettingsFile), ProcessEnded);
    // The new value is already stored although the process ended, so the import is written before
    // the end.
    EXPECT_EQ(ReadFromMyUserDefaults("resizePrefs")->data(), cocoa::PlistData(4, 2));

    // 1352 copies "NELV-X v12 Prefs" of the executable's own folder over the legacy file: only after the
    // password. One in the application folder is not the command's.
    ASSERT_TRUE(MakePreferenceDocument());
    FSSpec legacy{};
    ASSERT_TRUE(GetPreferenceFile(&legacy));
    const std::optional<fs::path> legacyPath = files::SpecPath(legacy);
    ASSERT_TRUE(legacyPath);
    // The size serves as the mark of the legacy file: it must stay the same until the copy is
    // allowed, and afterwards be the 14 bytes of "version twelve".
    const auto legacySize = fs::file_size(*legacyPath);
    std::ofstream(fApplicationFolder / "NELV-X v12 Prefs", std::ios::binary) << "from the application folder";
    fStation->DoMenuCommand(cCopyLegacyPreferences);
    EXPECT_EQ(fs::file_size(*legacyPath), legacySize);
    std::ofstream(fApplicationFolder / "Nelv-X.app/Contents/MacOS/NELV-X v12 Prefs", std::ios::binary)
        << "version twelve";
    type("wrong");
    // The source now lies where the command looks for it, so the wrong password is the one thing
    // that keeps the legacy file as it was.
    fStation->DoMenuCommand(cCopyLegacyPreferences);
    EXPECT_EQ(fs::file_size(*legacyPath), legacySize);
    type("operator");
    fStation->DoMenuCommand(cCopyLegacyPreferences);
    EXPECT_EQ(fs::file_size(*legacyPath), std::string("version twelve").size());
}

TEST_F(StationStartUp, StartUpLoadsTheCursorsFontsAndTheStartWindowsHelpers) {
    StartUp();
    // The cursors of the bundle.
    for (SInt16 id : {500, 501, 2008})
        EXPECT_NE(myGetCursor(id), nullptr) << id;
    // The installed fonts in menu 4000, in the order of their names, each as the font layer names it.
    MenuHandle fonts = GetMenuHandle(kFontsMenu);
    ASSERT_NE(fonts, nullptr);
    std::vector<std::string> names;
    for (SInt16 item = 1; item <= CountMenuItems(fonts); ++item) {
        Str255 text;
        GetMenuItemText(fonts, item, text);
        // A Str255 holds its length in byte 0 and the text from byte 1 on, so the string is built
        // from text + 1 with text[0] characters.
        names.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
        SInt16 number = 0;
        // The number starts at 0, so a name that the font layer does not know cannot pass the
        // check for 1024 or more with a leftover value.
        GetFNum(text, &number);
        EXPECT_GE(number, 1024) << names.back() << " is an installed family";
    }
    EXPECT_FALSE(names.empty()) << "the test machine has fonts";
    // std::string compares byte by byte, so the order expected of the menu puts capital letters
    // before small ones.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_TRUE(CClassRegistration_AC::IsRegistered("TCompositeWindow"));
    // Command 1311's helpers: the progress indicator, and the chroma-key folder of a templates folder without one.
    EXPECT_NE(gProgressIndicator, nullptr);
    EXPECT_TRUE(
        fs::is_directory(fApplicationFolder / ("CHROMAKEY TEMPLATES FOLDER " + kF) / kDefaultChromaKeyFolderName));
}

TEST_F(StationStartUp, TheOverlaysFindTheirCategoriesInTheApplicationsGraphicsFolder) {
    StartUp();
    const fs::path graphics = fApplicationFolder / ("NELV GRAPHICS FOLDER " + kF);
    fs::create_directories(graphics / "Weddings");
    // The contents are not a picture: the overlay code looks for the file here and does not open
    // it as an image.
    std::ofstream(graphics / "Weddings" / "rings.png") << "not decoded here";

    // The category pop-up lists the fixed sub-folders and the new category after "Don't Use Any Graphic".
    const short items = createGraphicsFolderPopup();
    std::vector<std::string> texts;
    for (SInt16 item = 1; item <= items; ++item) {
        Str255 text;
        GetMenuItemText(GetMenuHandle(kCategoryMenuID), item, text);
        texts.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
    }
    EXPECT_EQ(texts.front(), kNoGraphicItem);
    // The folder on disk is "Weddings" and the menu shows it in capitals. The lookup below is
    // given the capital form too and must still arrive at the folder.
    EXPECT_EQ(count(texts, "WEDDINGS"), 1);
    EXPECT_EQ(count(texts, "CUT-OUT FILES"), 1);
    // A file overlay of that category finds its graphic there.
    FSSpec found{};
    // The name is a Pascal string, so its length goes first: "rings.png" has 9 characters.
    found.name[0] = 9;
    std::memcpy(found.name + 1, "rings.png", 9);
    // Only the file name is filled in. The function completes the volume and folder in the same
    // record, which is why it can be turned into a full path on the next line.
    ASSERT_TRUE(IsExistingOverlayFile(&found, CStr255_AC("WEDDINGS"), TFileOverlayObject::kOwnCategory));
    EXPECT_EQ(files::SpecPath(found), graphics / "Weddings" / "rings.png");
}

TEST_F(StationStartUp, EachInputTypeGetsItsKindOfInputHandlerWithItsCameraPart) {
    StartUp();
    // The class expected of the handler. It is kept apart from the camera column because types 3
    // and 14 have a camera part although their handler is the dummy one.
    enum Kind { kodak, nikon, canon, dummy };
    struct Case {
        SInt16 inputType;
        Kind kind;
        bool camera;
    } cases[] = {{7, kodak, true}, {17, nikon, true}, {18, canon, true}, {1, dummy, false},
                 {3, dummy, true}, {8, dummy, false}, {14, dummy, true}, {16, dummy, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inputType);
        getMyInputPrefs()->inputType = c.inputType;
        getMyInputPrefs()->rotation = 2;
        // The command replaces the current handler by one for the type just set, so the pointer is
        // fetched anew in each round.
        fStation->DoMenuCommand(cCreateInputHandler);
        TNELVFileHandler* handler = getCurrentInputHandler();
        ASSERT_NE(handler, nullptr);
        // The four casts are checked together, so the handler must be of the expected class and of
        // none of the other three.
        EXPECT_EQ(dynamic_cast<TKodakCameraHandler*>(handler) != nullptr, c.kind == kodak);
        EXPECT_EQ(dynamic_cast<TNikonCameraHandler*>(handler) != nullptr, c.kind == nikon);
        EXPECT_EQ(dynamic_cast<TMyCanonCameraHandler*>(handler) != nullptr, c.kind == canon);
        EXPECT_EQ(dynamic_cast<TDummyCameraHandler*>(handler) != nullptr, c.kind == dummy);
        // The camera handler is the same object's camera part, answered only for the types that have one.
        EXPECT_EQ(getCurrentCameraHandler(), c.camera ? dynamic_cast<TCameraHandler*>(handler) : nullptr);
        if (c.kind == kodak) {
            EXPECT_EQ(dynamic_cast<TCameraHandler*>(handler)->GetCameraBrand(), kKodakCameraBrand);
        }
        // The setting is a code, not an angle: the value 2 set above comes out as 90 degrees.
        EXPECT_FLOAT_EQ(handler->GetRotation(), 90.0f);
        // Taking a picture goes to the camera part; without a camera it does nothing.
        fStation->DoMenuCommand(cGrabImage);
    }
    // The input handler and the camera handler are two views of one object, so both getters must
    // answer null once it is destroyed.
    fStation->destroyFileHandler(getMyInputPrefs()->inputType);
    EXPECT_EQ(getCurrentInputHandler(), nullptr);
    EXPECT_EQ(getCurrentCameraHandler(), nullptr);
    fStation->DoMenuCommand(cGrabImage); // no handler: nothing
}

TEST_F(StationStartUp, TheOpenDialogOfACommandListsItsOwnFileTypes) {
    const std::vector<OSType> pictures{FOUR_CHAR_CODE("PICT"), FOUR_CHAR_CODE("TIFF"), FOUR_CHAR_CODE("JPEG")};
    struct Case {
        CommandNumber command;
        std::vector<OSType> types;
    } cases[] = {{cOpenPictures, pictures},
                 {cOpenSettings, {FOUR_CHAR_CODE("pref")}},
                 {cOpenColorProfile, {FOUR_CHAR_CODE("prof")}},
                 {cOpen, {kStationDocumentType}},
                 {1205, {kStationDocumentType}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The list begins with a foreign type, so the comparison fails if the function appends to
        // the list instead of replacing its contents.
        std::vector<OSType> types{FOUR_CHAR_CODE("old ")};
        fStation->GetFileTypeList(c.command, types);
        EXPECT_EQ(types, c.types);
    }
}

// The input list's commands: enabled by the number of pictures, of marked ones and whether all are marked, and
// carried out on the current input handler.
class StationListCommands : public StationStartUp {
protected:
    // The base part of the fixture is built before this body runs, so the station and the
    // temporary folder can be used here.
    StationListCommands() {
        StartUp();
        fFolder = fTemp.path() / "pictures";
        fs::create_directories(fFolder);
    }
    // A handler with `files` pictures, the first `marked` of them marked.
    TNELVFileHandler* Fill(SInt16 files, SInt16 marked) {
        TNELVFileHandler* handler = getCurrentInputHandler();
        // Empties the list of the previous case without touching its files, so that the counts
        // start from zero.
        handler->RemoveMarkedImages(kRemoveAllCommand);
        for (SInt16 i = 1; i <= files; ++i) {
            const std::string name = "p" + std::to_string(i) + ".jpg";
            // Written anew on each call, because the delete commands remove the files of the case
            // before.
            std::ofstream(fFolder / name) << "x";
            SInt16 vRefNum = 0;
            SInt32 dirID = 0;
            // EXPECT is used here because an ASSERT returns without a value and so cannot stand in
            // a function that returns a pointer.
            EXPECT_TRUE(files::FolderID(fFolder, &vRefNum, &dirID));
            FSSpec spec{};
            EXPECT_EQ(FSMakeFSSpec(vRefNum, dirID, CStr255_AC(name), &spec), noErr);
            EXPECT_TRUE(handler->AddFileToList(spec));
        }
        // Marks pictures 1 to `marked`. With 0 the range is empty and nothing is marked, which the
        // count two lines on confirms.
        handler->MarkRange(true, 1, marked, false);
        EXPECT_EQ(handler->GetNumberOfFiles(), files);
        EXPECT_EQ(handler->GetNumberOfMarkedImages(), marked);
        return handler;
    }
    fs::path fFolder;
};

TEST_F(StationListCommands, AreEnabledByTheListsCounts) {
    const std::vector<CommandNumber> commands{kMarkAllCommand,        kDeleteAllCommand,     kRemoveAllCommand,
                                              kUnmarkAllCommand,      kDeleteMarkedCommand,  kRemoveMarkedCommand,
                                              kDeleteUnmarkedCommand, kRemoveUnmarkedCommand};
    // Marking all needs only a handler, deleting or removing all needs a picture, and the commands
    // for the marked need a mark. Those for the unmarked need both kinds: with 3 pictures and 0
    // marks they stay off although three are unmarked.
    struct Case {
        const char* what;
        SInt16 files;
        SInt16 marked;
        std::vector<bool> enabled; // in the order of `commands`
    } cases[] = {{"empty list", 0, 0, {true, false, false, false, false, false, false, false}},
                 {"none marked", 3, 0, {true, true, true, false, false, false, false, false}},
                 {"some marked", 3, 1, {true, true, true, true, true, true, true, true}},
                 {"all marked", 3, 3, {true, true, true, true, true, true, false, false}}};
    // The working windows' file menu holds them.
    InstallNewFileMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill(c.files, c.marked);
        // The enabling is worked out during this call, so it must follow each change of the list.
        fStation->SetupTheMenus();
        for (size_t i = 0; i < commands.size(); ++i)
            EXPECT_EQ(IsCommandEnabled(commands[i]), c.enabled[i]) << commands[i];
        // Enabled whatever the list holds.
        EXPECT_TRUE(IsCommandEnabled(cRetileImages));
        EXPECT_TRUE(IsCommandEnabled(cGrabImage));
    }
    // Without an input handler none of the list's commands is enabled.
    fStation->destroyFileHandler(getMyInputPrefs()->inputType);
    fStation->SetupTheMenus();
    for (CommandNumber command : commands)
        EXPECT_FALSE(IsCommandEnabled(command)) << command;
    for (CommandNumber command : commands)
        fStation->DoMenuCommand(command); // and chosen anyway, they do nothing
    // Puts the usual file menu back in the bar that the working menu had replaced.
    UnInstallNewFileMenu();
}

TEST_F(StationListCommands, MarkAndRemoveActOnTheCurrentList) {
    struct Case {
        const char* what;
        CommandNumber command;
        SInt16 files;
        SInt16 marked;
        // What is left follows from the two counts: of 4 pictures with 1 marked, removing the
        // marked leaves 3 with no marks, and removing the unmarked leaves 1, still marked.
        SInt16 filesAfter;
        SInt16 markedAfter;
    } cases[] = {{"mark all", kMarkAllCommand, 4, 1, 4, 4},
                 {"clear the marks", kUnmarkAllCommand, 4, 3, 4, 0},
                 {"remove the marked", kRemoveMarkedCommand, 4, 1, 3, 0},
                 {"remove the unmarked", kRemoveUnmarkedCommand, 4, 1, 1, 1},
                 {"remove all", kRemoveAllCommand, 4, 2, 0, 0},
                 {"retile", cRetileImages, 4, 2, 4, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TNELVFileHandler* handler = Fill(c.files, c.marked);
        fStation->DoMenuCommand(c.command);
        EXPECT_EQ(handler->GetNumberOfFiles(), c.filesAfter);
        EXPECT_EQ(handler->GetNumberOfMarkedImages(), c.markedAfter);
        // Removing takes pictures out of the list only: the files stay.
        for (SInt16 i = 1; i <= c.files; ++i)
            EXPECT_TRUE(fs::exists(fFolder / ("p" + std::to_string(i) + ".jpg")));
    }
}

TEST_F(StationListCommands, DeleteAsksPerPictureAndKeepsWhatWasRefused) {
    struct Case {
        const char* what;
        CommandNumber command;
        // The item chosen in the question: 1 cancels and 3 agrees for the remaining pictures at
        // once.
        SInt16 answer;
        std::vector<bool> kept; // p1 and p2 are marked, p3 is not
    } cases[] = {{"marked, cancelled", kDeleteMarkedCommand, 1, {true, true, true}},
                 {"marked, all of them", kDeleteMarkedCommand, 3, {false, false, true}},
                 {"unmarked", kDeleteUnmarkedCommand, 3, {true, true, false}},
                 {"all", kDeleteAllCommand, 3, {false, false, false}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TNELVFileHandler* handler = Fill(3, 2);
        fAlerts->clear();
        fAlerts->answer(c.answer);
        fStation->DoMenuCommand(c.command);
        // One alert is enough in each row, even with two or three pictures to delete, because a
        // cancel stops the command and item 3 covers the rest.
        EXPECT_EQ(fAlerts->alertIDs().size(), 1u) << "the operator is asked once";
        SInt16 left = 0;
        for (size_t i = 0; i < c.kept.size(); ++i) {
            EXPECT_EQ(fs::exists(fFolder / ("p" + std::to_string(i + 1) + ".jpg")), c.kept[i]) << i + 1;
            left = SInt16(left + (c.kept[i] ? 1 : 0));
        }
        // The list must agree with the disk: a refused picture stays in both, and a deleted one
        // leaves both.
        EXPECT_EQ(handler->GetNumberOfFiles(), left);
    }
}

TEST_F(StationStartUp, ASettingsRecordsFolderIsFoundAgainOrReplacedByTheStationsOwn) {
    StartUp();
    const fs::path own = fApplicationFolder / "OWN FOLDER";
    const fs::path chosen = fTemp.path() / "Chosen";
    fs::create_directories(chosen);
    SInt16 vRefNum = 0;
    SInt32 parentID = 0;
    ASSERT_TRUE(files::FolderID(chosen.parent_path(), &vRefNum, &parentID));
    FSSpec chosenSpec{};
    ASSERT_EQ(FSMakeFSSpec(vRefNum, parentID, CStr255_AC("Chosen"), &chosenSpec), noErr);
    // An alias number for this test's record. The stored key made from it is removed at the start
    // of each case.
    constexpr SInt16 kAlias = 4500;
    struct Case {
        const char* what;
        bool aliasStored;
        SInt16 flag;
        // A null message means that the folder's absence is not reported, as the last row shows.
        const char* message;
        bool ownFolderBefore;
        fs::path expected; // the folder the record names afterwards; empty: as it was
        std::vector<std::string> shown;
    } cases[] = {
        {"the alias finds it", true, 1, "gone", false, chosen, {}},
        {"gone, flag on", false, 1, "gone", false, own, {}},
        {"gone, flag on, own folder there", false, 1, "gone", true, own, {}},
        {"gone, flag off", false, 0, "gone", false, {}, {"gone"}},
        {"gone, flag off, nothing to say", false, 0, nullptr, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fAlerts->clear();
        fs::remove_all(own);
        if (c.ownFolderBefore)
            fs::create_directories(own);
        RemoveFromMyUserDefaults(AliasHandleKey(kAlias));
        if (c.aliasStored)
            SaveFSSpecAsAliasHandle(chosenSpec, kAlias);
        tFolderFSSpec folder{};
        // Unset values mark a record that names no folder yet, so the validation has to go by the
        // alias or make the folder.
        folder.vRefNum = kUnsetFolderValue;
        folder.parID = kUnsetFolderValue;
        folder.aliasID = kAlias;
        folder.optionFlag1 = c.flag;
        ValidateFolderRecord(folder, "OWN FOLDER", c.message);
        EXPECT_EQ(messages(), c.shown);
        if (c.expected.empty()) {
            // With the flag off and no alias the record must come back as it went in, not half
            // filled.
            EXPECT_EQ(folder.vRefNum, kUnsetFolderValue);
            EXPECT_FALSE(fs::exists(own)) << "nothing is made with the flag off";
            continue;
        }
        FSSpec named{};
        // The record begins with the same fields in the same layout as an FSSpec, so its first
        // bytes can be copied into one. A field put in front of them would break this.
        std::memcpy(&named, &folder, sizeof named);
        EXPECT_EQ(files::SpecPath(named), c.expected);
        // The alias now finds the same folder.
        FSSpec again{};
        // This matters most for the rows without a stored alias: the validation must also have
        // stored one for the folder it made or found.
        ASSERT_TRUE(validateIfAliasHandle(again, kAlias));
        EXPECT_EQ(files::SpecPath(again), c.expected);
    }
}

} // namespace

TEST_F(StationStartUp, AKodakRawPictureOfAnyInputIsReadByTheCameraSidesRawReader) {
    StartUp();
    // Type 1 gives the dummy handler without a camera part, so the raw reader must be reached
    // through the file and not through the input type.
    getMyInputPrefs()->inputType = 1;
    fStation->DoMenuCommand(cCreateInputHandler);
    TNELVFileHandler* handler = getCurrentInputHandler();
    ASSERT_NE(handler, nullptr);
    // The .DCR ending is enough to choose the reader; the contents are plain text, so the reading
    // itself has to fail.
    std::ofstream(fTemp.path() / "IMG_0001.DCR") << "not the picture it claims to be";
    SInt16 volume = 0;
    SInt32 folder = 0;
    ASSERT_TRUE(files::FolderID(fTemp.path(), &volume, &folder));
    FSSpec spec{};
    FSMakeFSSpec(volume, folder, reinterpret_cast<ConstStr255Param>("\x0CIMG_0001.DCR"), &spec);
    handler->SetCurrentFile(spec);
    // No image can come from such contents, so null is expected. The alert looked for below shows
    // that the reader tried and that the file was not simply passed over.
    EXPECT_EQ(handler->GetFullSizeImage(), nullptr);
    const std::vector<std::string> shown = messages();
    // The text is searched for within each message, since the alert may contain more than these
    // words.
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const std::string& m) {
        return m.find("NOT a DCR File!") != std::string::npos;
    })) << "the Kodak reader looked at it";
}
