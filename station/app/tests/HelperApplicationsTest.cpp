// Every event the station sends its helpers, sent to a simulated helper on the command interface: the words on the
// wire, the reply handling (a long reply cut to the reply field, a missing 'resp'), and a send that fails answered
// as a failure; the helper folders' alias files and the choice of an application; the backup road's scripts.
#include "station/app/HelperApplications.h"

#include "platform/carbon/Events.h"
#include "platform/testing/ScriptedNavigation.h"
#include "platform/testing/SimulatedHelper.h"
#include "platform/testing/VirtualClock.h"
#include "prefs/FolderReferences.h"
#include "prefs/InputPrefs.h"
#include "station/app/AppleScripts.h"
#include "station/app/ProcessLookup.h"
#include "station/app/StationFolderTree.h"
#include "station/app/tests/HelperTestSupport.h"

#include <cstring>
#include <functional>

namespace {

namespace fs = std::filesystem;
using ipc::AEDescriptor;

// Shared ground for the tests below: a real picture file, and the editor, camera and script
// folders moved under the temporary folder. The events a simulated helper received are read back
// through sent(), and the operator's messages through alertTexts().
class HelperApplications : public StationBesideItsHelpers {
protected:
    HelperApplications() {
        fPicture = fTemp.path() / "Pictures/IMG 1.jpg";
        fs::create_directories(fPicture.parent_path());
        std::ofstream(fPicture) << "jpeg";
        gImageEditorFolder = FolderRef(fTemp.path() / "Editor");
        gCameraAppFSSpec = FolderRef(fTemp.path() / "Camera");
        gScriptFolder = FolderRef(fTemp.path() / "Scripts");
        // The reader captures nothing and looks the globals up at the moment of the call, so a
        // test that changes a folder global is seen by the next lookup. A kind other than these
        // two gets no folder.
        SetHelperFolderReader([](SInt16 kind) -> std::optional<FSSpec> {
            if (kind == kImageEditorFolder)
                return gImageEditorFolder;
            if (kind == kCameraApplicationFolder)
                return gCameraAppFSSpec;
            return std::nullopt;
        });
    }
    // The reader and the folder globals outlive the fixture object. Left as they are, they would
    // point the next test at a temporary folder that is no longer its own.
    ~HelperApplications() override {
        SetHelperFolderReader({});
        gImageEditorFolder = gCameraAppFSSpec = gScriptFolder = FSSpec{};
    }

    // The events a helper got, without the front requests; an event sent without waiting for its reply may still
    // be on its way, so at least `atLeast` of them are waited for (a few seconds at most).
    static std::vector<ipc::AppleEvent> sent(const SimulatedHelper& helper, size_t atLeast = 1) {
        std::vector<ipc::AppleEvent> events;
        // 300 rounds with a pause of 10 ms make about 3 seconds. When time runs out the events
        // seen so far are returned, so a missing event shows up as a wrong count in the test and
        // not as a hang.
        for (int i = 0; i < 300; ++i) {
            // helper.events() is read from its start in each round, so without this an event
            // already seen would be counted again.
            events.clear();
            for (const ipc::AppleEvent& event : helper.events())
                if (!(event.eventClass == "aevt" && event.eventID == "rapp"))
                    events.push_back(event);
            if (events.size() >= atLeast)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return events;
    }
    // An open event carries a list even for a single file: one 'alis' descriptor whose data is the
    // path as text.
    static AEDescriptor aliasList(const fs::path& file) {
        return AEDescriptor::listDescriptor({AEDescriptor::typedDescriptor("alis", file.string())});
    }
    // The messages in the order they were raised, so a test can compare text, order and number in
    // one step.
    std::vector<std::string> alertTexts() {
        std::vector<std::string> texts;
        for (const AlertRequest& request : fAlerts->requests())
            texts.push_back(request.message);
        return texts;
    }

    // Exists on disk from the constructor on. Its name holds a space, so the path comparisons
    // cover that case too.
    fs::path fPicture;
};

TEST_F(HelperApplications, EveryEventGoesOutWithItsWords) {
    const FSSpec picture = SpecOf(fPicture);
    hvkAppleEventDataStruct withData{};
    std::strcpy(withData.command, "TakePicture");
    // The data has a zero in the middle, so it is copied by length: strcpy would stop after "ab".
    // The expected 'data' descriptor below is built with the same explicit 5 for the same reason.
    std::memcpy(withData.data, "ab\0cd", 5);
    withData.dataLength = 5;
    withData.timeout = 5;
    hvkAppleEventDataStruct longCommand{};
    // 400 characters go in and 255 are expected in 'cmd0'. dataLength stays 0 from the
    // initialisation, and the expected event therefore has no 'data' parameter at all.
    std::memset(longCommand.command, 'c', 400);
    longCommand.timeout = 5;
    FSSpec folder = FolderRef(fPicture.parent_path()); // a folder: its own ID and an empty name
    folder = FSSpec{folder.vRefNum, folder.parID, {0}};

    // One row per road: the program that has to be running, the call, and the event it should
    // receive. The lambdas hold the picture and the records by reference, so those locals must be
    // declared before the table and outlive it.
    const struct Row {
        const char* name;
        const char* program;
        std::function<OSErr()> send;
        ipc::AppleEvent expected;
    } rows[] = {
        {"erase", "Nelv-Barcode", [] { return mySendDummyEvent(FOUR_CHAR_CODE("eras")); }, {"HVKz", "eras", {}}},
        {"quit the barcode helper",
         "Nelv-Barcode",
         [] { return mySendDummyEvent(FOUR_CHAR_CODE("quit")); },
         {"HVKz", "quit", {}}},
        {"start order",
         "TarnomyX",
         [] { return mySendStartOrderEvent(); },
         {"NELV", "AAAA", AEDescriptor::descriptorWithString("StartNewOrder")}},
        {"open in the image editor",
         "sig-8BIM",
         [&] { return mySendOpenFileAppleEvent(kImageEditorSignature, picture); },
         {"aevt", "odoc", aliasList(fPicture)}},
        {"open in the running editor",
         "sig-8BIM",
         [&] { return sendOpenFileAppleEventToAppWithAppFSSpecNew(kImageEditorSignature, picture, FSSpec{}); },
         {"aevt", "odoc", aliasList(fPicture)}},
        {"open in the editor of the alias",
         "sig-8BIM",
         [&] { return sendOpenFileAppleEventToAppWithAppFSSpec(kImageEditorSignature, picture, FSSpec{}); },
         {"aevt", "odoc", aliasList(fPicture)}},
        {"open in the backup application",
         "sig-CDr3",
         [&] { return sendOpenFileAppleEventToAppWithAppFSSpec2(kBackupAppSignature, picture); },
         {"aevt", "odoc", aliasList(fPicture)}},
        {"the folder to the running disc burner",
         "Nelv-DataBurn",
         [&] { return LaunchTheDocument(&folder); },
         {"aevt", "odoc", aliasList(fPicture.parent_path())}},
        {"no reply",
         "sig-HVKc",
         [] {
             return mySendAppleEventWithNoReply(kCameraHelperSignature, FOUR_CHAR_CODE("cmra"), FOUR_CHAR_CODE("stop"));
         },
         {"cmra", "stop", {}}},
        {"camera command with data",
         "sig-HVKc",
         [&] { return mySendAEWithReplyToCameraApp(&withData); },
         {"cmra",
          "cmds",
          {},
          {{"cmd0", AEDescriptor::descriptorWithString("TakePicture")},
           {"data", AEDescriptor::typedDescriptor("TEXT", std::string("ab\0cd", 5))}}}},
        {"camera command of 255 characters at most, no data",
         "sig-HVKc",
         [&] { return mySendAEWithReplyToCameraApp(&longCommand); },
         {"cmra", "cmds", {}, {{"cmd0", AEDescriptor::descriptorWithString(std::string(255, 'c'))}}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Built anew for each row and gone at the end of the pass. Several rows share a program
        // name, and a helper kept across them would still hold the events of earlier rows.
        SimulatedHelper helper(row.program);
        ASSERT_TRUE(helper.running()) << helper.failure();
        // Matters to the two camera rows, which send cmra/cmds. 'resp' has to be in the answer,
        // because a reply without it raises an alert and the check after the loop expects none.
        helper.setReply("cmra", "cmds",
                        AEDescriptor::recordDescriptor({{"resp", AEDescriptor::descriptorWithString("OK")},
                                                        {"data", AEDescriptor::typedDescriptor("TEXT", "x")}}));
        EXPECT_EQ(row.send(), noErr);
        const std::vector<ipc::AppleEvent> events = sent(helper);
        // Stops the test here when nothing arrived, since the lines below read events[0].
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].eventClass, row.expected.eventClass);
        EXPECT_EQ(events[0].eventID, row.expected.eventID);
        EXPECT_EQ(events[0].directObject, row.expected.directObject);
        EXPECT_EQ(events[0].parameters, row.expected.parameters);
    }
    EXPECT_TRUE(fAlerts->requests().empty());
}

// Covers three kinds of failure in turn: no helper running, a helper that answers too late, and a
// helper that answers with an error number. The order counts, because the simulated camera helper
// must not exist while the rows are sent.
TEST_F(HelperApplications, ASendThatFailsIsAFailure) {
    const FSSpec picture = SpecOf(fPicture);
    hvkAppleEventDataStruct rec{};
    std::strcpy(rec.command, "Status");
    rec.timeout = 1;
    const struct Row {
        const char* name;
        std::function<OSErr()> send;
    } rows[] = {
        {"erase", [] { return mySendDummyEvent(FOUR_CHAR_CODE("eras")); }},
        {"start order", [] { return mySendStartOrderEvent(); }},
        {"open in the running editor",
         [&] { return sendOpenFileAppleEventToAppWithAppFSSpecNew(kImageEditorSignature, picture, FSSpec{}); }},
        {"camera", [&] { return mySendAEWithReplyToCameraApp(&rec); }},
        {"no reply",
         [] {
             return mySendAppleEventWithNoReply(FOUR_CHAR_CODE("HVKc"), FOUR_CHAR_CODE("cmra"), FOUR_CHAR_CODE("stop"));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.send(), procNotFound) << "nobody runs";
    }
    ASSERT_EQ(fAlerts->count(), 1u) << "only the start order tells the operator";
    // -600 is the value of procNotFound, so the operator's message has to carry the same error
    // that the call returned.
    EXPECT_NE(fAlerts->requests()[0].message.find("-600"), std::string::npos) << fAlerts->requests()[0].message;

    // A helper that runs but does not answer in time: the wait ends at the record's time-out.
    SimulatedHelper camera("sig-HVKc");
    ASSERT_TRUE(camera.running()) << camera.failure();
    // The stall of 1500 ms is longer than the record's time-out of 1 second, so the time-out comes
    // first. The limit of 2000 ms below leaves a second of slack for a slow machine.
    camera.setStall(std::chrono::milliseconds(1500));
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(mySendAEWithReplyToCameraApp(&rec), errAETimeout);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(2000));
    // The record began zeroed, and a timed-out call must leave the reply field that way.
    EXPECT_EQ(rec.reply[0], '\0');

    // A handler that answers with an error: the error, not success.
    camera.setStall(std::chrono::milliseconds(0));
    // The call gave up after about 1000 ms of a 1500 ms stall, which leaves some 500 ms to run;
    // 700 ms covers that with a margin.
    std::this_thread::sleep_for(std::chrono::milliseconds(700)); // the stalled answer is over
    // The error number travels as text inside the reply: "-1708" has to come back as
    // errAEEventNotHandled, which is that number.
    camera.setReply("cmra", "cmds",
                    AEDescriptor::recordDescriptor({{"errn", AEDescriptor::descriptorWithString("-1708")}}));
    fAlerts->clear();
    EXPECT_EQ(mySendAEWithReplyToCameraApp(&rec), errAEEventNotHandled);
    EXPECT_EQ(mySendAEWithReplyToCameraApp(nullptr), -1);
}

// The helper holds each answer back for 700 ms while both sends together get 600 ms, so waiting
// for even one reply would break the limit.
TEST_F(HelperApplications, AnEventWithoutReplyDoesNotWaitForABusyHelper) {
    SimulatedHelper barcode("Nelv-Barcode");
    ASSERT_TRUE(barcode.running()) << barcode.failure();
    barcode.setStall(std::chrono::milliseconds(700));
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(mySendDummyEvent(FOUR_CHAR_CODE("eras")), noErr);
    EXPECT_EQ(mySendDummyEvent(FOUR_CHAR_CODE("quit")), noErr);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(600));
    // The sends return before the helper has dealt with them, so the count is taken after waiting
    // for two events.
    EXPECT_EQ(sent(barcode, 2).size(), 2u);
}

TEST_F(HelperApplications, TheCameraHelpersReplyIsBoundedToItsField) {
    SimulatedHelper camera("sig-HVKc");
    ASSERT_TRUE(camera.running()) << camera.failure();
    hvkAppleEventDataStruct rec{};
    std::strcpy(rec.command, "GetInfo");
    rec.timeout = 5;
    rec.expectedReplyLength = 7; // right after the reply field: must survive a long reply

    // 5000 characters are offered and 999 are expected, followed by the closing zero. The 'data'
    // of two characters is shorter than the 7 expected, yet no alert may come: its presence is
    // enough.
    camera.setReply(
        "cmra", "cmds",
        AEDescriptor::recordDescriptor({{"resp", AEDescriptor::descriptorWithString(std::string(5000, 'r'))},
                                        {"data", AEDescriptor::typedDescriptor("TEXT", "12")}}));
    EXPECT_EQ(mySendAEWithReplyToCameraApp(&rec), noErr);
    EXPECT_EQ(std::string(rec.reply), std::string(999, 'r'));
    EXPECT_EQ(rec.expectedReplyLength, 7);
    EXPECT_TRUE(fAlerts->requests().empty());
    EXPECT_EQ(consoleLinesWith("camera helper data: 12"), 1u);

    // Without 'resp' the field stays as it was; without 'data' though one was expected, the second message.
    camera.setReply("cmra", "cmds", AEDescriptor::recordDescriptor({}));
    // Writes over the 999 characters of the first reply, so that an untouched field can be told
    // from one that was filled again.
    std::strcpy(rec.reply, "before");
    EXPECT_EQ(mySendAEWithReplyToCameraApp(&rec), noErr);
    EXPECT_STREQ(rec.reply, "before");
    // expectedReplyLength is still 7 from above, which is why the missing 'data' is reported as
    // well as the missing 'resp'.
    ASSERT_EQ(fAlerts->count(), 2u);
    // Finding the text at position 0 means the message begins with it; whatever follows is left
    // open.
    EXPECT_EQ(fAlerts->requests()[0].message.find("Nelv-X message->HasParameter(hvkRespType) -- does NOT Exist????"),
              0u);
    EXPECT_EQ(fAlerts->requests()[1].message.find("Expecting to Read Back replyParamDataLength - BUT NOTHTING???"), 0u);

    // The test command: "TestCommand", no data, a reply of 10 expected, no time to wait.
    fAlerts->clear();
    camera.setReply("cmra", "cmds",
                    AEDescriptor::recordDescriptor({{"resp", AEDescriptor::descriptorWithString("T")}}));
    EXPECT_EQ(mySendAEWithReplyToCameraApp_Test(), errAETimeout) << "no time to wait for the reply";
    // The helper keeps its events across setReply: two "GetInfo" commands from above and now
    // "TestCommand" make three. The last call did not wait for its reply, so its event may still
    // be under way.
    const std::vector<ipc::AppleEvent> events = sent(camera, 3);
    ASSERT_EQ(events.size(), 3u);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().parameters, (std::vector<std::pair<std::string, AEDescriptor>>{
                                            {"cmd0", AEDescriptor::descriptorWithString("TestCommand")}}));
}

TEST_F(HelperApplications, HelpersThatDoNotRunAreStartedWithTheirDocument) {
    const fs::path marker = fTemp.path() / "barcode-args";
    WriteProgram(fApplications / "Nelv-Barcode.app/Contents/MacOS/Nelv-Barcode", WritesArgumentsTo(marker));
    FSSpec folder = FolderRef(fPicture.parent_path());
    folder = FSSpec{folder.vRefNum, folder.parID, {0}};
    EXPECT_EQ(LaunchTheDocument2(&folder), noErr);
    // The launch can return before the program has written, hence the wait. The path must be the
    // folder itself, although the spec has an empty name.
    EXPECT_EQ(WaitForFile(marker), fPicture.parent_path().string());
    EXPECT_EQ(LaunchTheDocument(&folder), fnfErr) << "no Nelv-DataBurn.app in the application folder";
    EXPECT_EQ(LaunchTheDocument(nullptr), paramErr);
}

TEST_F(HelperApplications, TheFinderOpensFilesOnTheDesktop) {
    EXPECT_EQ(FinderLaunch(0, nullptr), paramErr);
    const FSSpec picture = SpecOf(fPicture);
    // A count of zero is refused even when the pointer is good.
    EXPECT_EQ(FinderLaunch(0, &picture), paramErr);
    const fs::path opened = fTemp.path() / "opened";
    WriteProgram(fTemp.path() / "opener", WritesArgumentsTo(opened));
    // Puts a small script in place of the desktop's own opener, so the test opens no real
    // application and can read the path that was handed over.
    SetDesktopOpener((fTemp.path() / "opener").string());
    EXPECT_EQ(FinderLaunch(1, &picture), noErr);
    EXPECT_EQ(WaitForFile(opened), fPicture.string());
    const FSSpec missing = SpecOf(fTemp.path() / "Pictures/gone.jpg");
    EXPECT_EQ(FinderLaunch(1, &missing), fnfErr);
    SetDesktopOpener("");
}

TEST_F(HelperApplications, TheFirstVisibleFileOfAFolder) {
    const fs::path folder = fTemp.path() / "Helper";
    // The sub-folder and the hidden file both sort before the later "C editor alias", so a search
    // that fails to skip them would return the wrong entry.
    fs::create_directories(folder / "A sub-folder");
    std::ofstream(folder / "B hidden") << "x";
    const FSSpec hidden = SpecOf(folder / "B hidden");
    FInfo info{};
    // The info is read, changed and written back, so the other Finder flags of the file are kept.
    FSpGetFInfo(&hidden, &info);
    info.fdFlags |= kIsInvisible;
    FSpSetFInfo(&hidden, &info);
    FSSpec first{};
    EXPECT_EQ(getFSSpecOfFirstFileInDir(FolderRef(folder), &first), kUnknownCreator);
    EXPECT_FALSE(getFSSpecOfFirstFileInDirectory(FolderRef(folder), &first));

    std::ofstream(folder / "C editor alias") << "";
    const FSSpec alias = SpecOf(folder / "C editor alias");
    // info still carries kIsInvisible from the hidden file. Reading it afresh keeps that flag from
    // being written to this file too, which would hide it from the search.
    FSpGetFInfo(&alias, &info);
    info.fdCreator = kImageEditorSignature;
    FSpSetFInfo(&alias, &info);
    // The result is the creator of the file found, and the file itself comes back through the
    // second argument.
    EXPECT_EQ(getFSSpecOfFirstFileInDir(FolderRef(folder), &first), kImageEditorSignature);
    EXPECT_EQ(PascalToString(first.name), "C editor alias");
    // A folder that cannot be read has its own code, apart from kUnknownCreator for a folder
    // without a visible file.
    EXPECT_EQ(getFSSpecOfFirstFileInDir(FSSpec{-999, 12345, {0}}, &first), kFolderUnreadable);
    EXPECT_EQ(AliasFileToFSSpec(alias).vRefNum, 0) << "not an alias file: a zeroed FSSpec";
}

// The editor is a program of the operator's choice: launched with the picture as its document.
TEST_F(HelperApplications, AnEmptyEditorFolderAsksForTheEditorOnceAndRemembersIt) {
    ScopedScriptedNavigation navigation;
    navigation->push(ScriptedNavigation::Cancel());
    EXPECT_NE(myJumpToImageEditorWithFile(SpecOf(fPicture)), noErr);
    EXPECT_TRUE(fs::is_empty(fTemp.path() / "Editor")) << "a cancelled choice writes nothing";

    const fs::path marker = fTemp.path() / "editor-args";
    const fs::path editor = fApplications / "Editor.app";
    WriteProgram(editor / "Contents/MacOS/Editor", WritesArgumentsTo(marker));
    navigation->push(ScriptedNavigation::Choose(editor));
    EXPECT_EQ(myJumpToImageEditorWithFile(SpecOf(fPicture)), noErr);
    EXPECT_EQ(WaitForFile(marker), fPicture.string());
    std::vector<fs::path> remembered;
    // Names that begin with "._" are companion files which can lie beside a file to hold its
    // Finder information. They are passed over so that the count covers the alias alone.
    for (const auto& entry : fs::directory_iterator(fTemp.path() / "Editor"))
        if (entry.path().filename().string().rfind("._", 0) != 0)
            remembered.push_back(entry.path());
    ASSERT_EQ(remembered.size(), 1u);
    EXPECT_EQ(remembered[0].filename(), "Editor.app alias");

    // Next time the remembered editor is used without a question.
    fs::remove(marker);
    EXPECT_EQ(myJumpToImageEditorWithFile(SpecOf(fPicture)), noErr);
    EXPECT_EQ(WaitForFile(marker), fPicture.string());
    EXPECT_EQ(navigation->answersLeft(), 0u);
}

TEST_F(HelperApplications, TheCameraApplicationIsChosenWhenItsFolderIsEmpty) {
    ScopedScriptedNavigation navigation;
    const fs::path marker = fTemp.path() / "camera-started";
    const fs::path camera = fApplications / "Tethered Camera Tool.app";
    WriteProgram(camera / "Contents/MacOS/Tethered Camera Tool", WritesArgumentsTo(marker));
    navigation->push(ScriptedNavigation::Choose(camera));
    EXPECT_EQ(myJumpToApp(&gCameraAppFSSpec, false), noErr);
    // The application is started without a document, so the content of the marker says nothing and
    // its existence is checked instead.
    WaitForFile(marker);
    EXPECT_TRUE(fs::exists(marker));
    // The name is stored without the ".app" ending.
    EXPECT_EQ(PascalToString(getMyInputPrefs()->cameraAppName), "Tethered Camera Tool");
    // The answer has to be queued before the call, because the vanished application leads to a new
    // question.
    navigation->push(ScriptedNavigation::Cancel());
    fs::remove_all(camera);
    EXPECT_NE(myJumpToApp(&gCameraAppFSSpec, false), noErr) << "the remembered application is gone, choice cancelled";
}

// Adds scripts to the fixture. They are written to the folder that gScriptFolder points to, where
// the backup road looks for them.
class BackupRoad : public HelperApplications {
protected:
    void writeScript(const char* name, const std::string& text) { WriteProgram(fTemp.path() / "Scripts" / name, text); }
};

TEST_F(BackupRoad, TheLaunchScriptRunsAndTheItemGoesToTheApplicationOnceItAppears) {
    const fs::path ran = fTemp.path() / "ran";
    // Both scripts append to one file, so it records which of them ran and in what order; a quit
    // script that ran would leave its own line there.
    writeScript(kQuitBackupAppScript, "echo quit >> '" + ran.string() + "'");
    writeScript(kLaunchBackupAppScript, "echo launch >> '" + ran.string() + "'");
    // Does nothing, but must exist: the road ends with an alert when this script is missing.
    writeScript(kWriteToCDScriptVelmoToast, "exit 0");
    ScopedVirtualClock clock;
    std::unique_ptr<SimulatedHelper> backup;
    // The application appears while the call below is already waiting on the virtual clock, so the
    // picture can be sent only after that. The pointer stays null if the clock never gets that
    // far, which the ASSERT after the call catches.
    clock->schedule(300, [&] { backup = std::make_unique<SimulatedHelper>("sig-CDr3"); });
    EXPECT_EQ(myJumpToBackupAppWithFile(SpecOf(fPicture)), noErr);
    ASSERT_TRUE(backup && backup->running());
    std::ifstream in(ran);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "launch\n") << "the quit script is not run";
    const std::vector<ipc::AppleEvent> events = sent(*backup);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].directObject, aliasList(fPicture));
}

// Two ways to end with -1, told apart by the message: first a script is missing, then both scripts
// are there but no simulated backup application is ever created. The virtual clock spares the test
// a real wait.
TEST_F(BackupRoad, MissingScriptsOrAnApplicationThatNeverAppearsEndTheRoad) {
    ScopedVirtualClock clock;
    writeScript(kLaunchBackupAppScript, "exit 0");
    EXPECT_EQ(myJumpToBackupAppWithFile(SpecOf(fPicture)), -1);
    EXPECT_EQ(alertTexts(),
              std::vector<std::string>{"You are missing the script called:\rWrite To CD Script VelmoToast"});

    // The comparison below is with the whole list, so the first message has to go.
    fAlerts->clear();
    writeScript(kWriteToCDScriptVelmoToast, "exit 0");
    EXPECT_EQ(myJumpToBackupAppWithFile(SpecOf(fPicture)), -1);
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"Unable to Launch Backup App"});
}

} // namespace
