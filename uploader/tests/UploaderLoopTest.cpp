// The scan-and-upload loop end to end: sample web-upload copies in a temporary source tree, the uploader's
// controller and HTTP controller, and a loopback server that answers as the photo web service does. Each test
// checks what the server received, field by field, and where every picture ended.
#include "cmake/TestPaths.h"
#include "platform/appkit/NSKeyValueObserving.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/NSThread.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/NSNotificationCenter.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/ipc/CommandInterface.h"
#include "platform/testing/LoopbackHttpServer.h"
#include "platform/testing/SamplePictures.h"
#include "platform/testing/TempFolder.h"
#include "records/UploadImageMetadata.h"
#include "uploader/AppController.h"
#include "uploader/HttpController.h"
#include "uploader/MessageLog.h"
#include "uploader/Preferences.h"
#include "uploader/UploadItem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using testing_support::LoopbackHttpServer;
using testing_support::ParseMultipartFormData;

// An unusual text, so that a search of the log, the console or the settings file finds it only
// where the password itself was written.
constexpr const char* kPassword = "s3cret-Pa55";
// Two children below the root: the status, then the message. Other replies in these tests use the
// short tags r, s and m and are understood just as well, so the order of the children counts here
// and not their names.
const char* kOK = "<reply><status>OK</status><message>Saved</message></reply>";

// Reads the bytes exactly as stored, so pictures can be compared with what the server received. A
// file that cannot be opened gives an empty string and no error; a check that some text is absent
// says something only about a file known to exist.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each test gets its own folder tree, loopback server and controller. The body then scripts
// replies with server.addReply, places pictures with addPicture, starts rounds, and looks at the
// recorded requests and at the folders. The uploader works on threads of its own, so a body has to
// wait for it, with runUntilIdle or waitUntil, before it checks an outcome.
class UploaderLoopTest : public ::testing::Test {
protected:
    // The order matters: the folders come first, then the executable path and the settings folder,
    // then the settings themselves, and the controller last, so that it starts with the values of
    // this test and not with those of the user who runs it.
    void SetUp() override {
        // Symbolic links in the temporary path are resolved here, because later tests compare the
        // controller's watchedFolder() with source.string() as plain text.
        root = fs::weakly_canonical(folder.path());
        source = root / "Source";
        mirror = root / "Mirror";
        fs::create_directories(source);
        fs::create_directories(mirror);
        // Nothing creates this executable here; only its path is needed. The bundle stands
        // directly in root, and root is where the tests look for Log.txt and the Problem Folder.
        // The test of the bundle tasks puts its scripts beside this executable.
        cocoa::SetExecutablePath(root / "Nelv-FTPUploader.app/Contents/MacOS/Nelv-FTPUploader");
        cocoa::SetUserDefaultsFolder(root / "config");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        ASSERT_TRUE(
            setupFactoryDefaults(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-FTPUploader/FactoryDefault.plist"));
        Preferences::setText(kPrefLocalSourceUploadFolder, source.string());
        Preferences::setText(kPrefLocalMasterMirrorSiteFolder, mirror.string());
        Preferences::setText(kUserLoginName, "anna");
        // The blanks in front and the newline behind are deliberate: the event field posted to the
        // service is expected to be just "Spring Day".
        Preferences::setText(kUserEnteredEventName, "  Spring Day\n");
        // The loopback server speaks plain http, so without the setting on the next line no
        // picture would be sent at all. One test turns that setting off again to check exactly
        // this.
        Preferences::setText(kPrefQelURL, server.url());
        cocoa::NSUserDefaults::standardUserDefaults().setObject(true, kPrefAllowPlainHttpLogin);
        // Pictures are written whole before a round starts: their two looks need not be a second apart.
        cocoa::NSUserDefaults::standardUserDefaults().setObject(0.2, kPrefSecondsUnchangedBeforeUpload);
        // The password has its own setter instead of setText because it is not kept with the other
        // settings; a later test checks that nothing is stored under its key.
        ASSERT_TRUE(Preferences::setCurUserLoginPassword(kPassword));
        // Lines come in from the threads of the rounds as well as from the test's thread, hence
        // the lock. The sink holds a pointer to this fixture, so TearDown must take it out before
        // the fixture goes.
        cocoa::SetConsoleSink([this](const std::string& line) {
            std::lock_guard lock(consoleLock);
            console += line + "\n";
        });
        controller = std::make_unique<AppController>();
        // With both waits at zero, the tests in which an upload fails and is tried again are not
        // held up.
        controller->setFailureWaits(0, 0);
        controller->applicationWillFinishLaunching();
    }

    // Takes things down in the order of their dependence: the quit, the threads, the controller,
    // and only then the console sink and the settings the controller works with. The quit tests
    // have already called applicationWillTerminate in their body, so this call is the second one
    // for them and has to be harmless on a controller that has quit.
    void TearDown() override {
        // The quit ends the watcher first, so no round starts while the threads are waited for.
        controller->applicationWillTerminate();
        // A detached thread may still be using the controller, so these threads get up to 20
        // seconds to end before the controller is destroyed.
        EXPECT_TRUE(cocoa::WaitForDetachedThreads(20));
        controller.reset();
        // Removed after the controller, which may still log while it goes, and before the
        // fixture's own string and lock are destroyed.
        cocoa::SetConsoleSink({});
        cocoa::SetUserDefaultsFolder({});
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetExecutablePath({});
    }

    // A web-upload copy as the print processor writes it.
    fs::path addPicture(const std::string& relative, const std::string& originalPath = "/Output/Set_0001.JPG",
                        std::optional<cocoa::PlistDictionary> sitting = std::nullopt) {
        // The path is simply joined to the source folder. A relative path that starts with ".."
        // therefore leads out of it, which the test of the changed source folder uses to reach a
        // sibling. Callers do not create the parent folders first; they rely on WriteBytes for
        // that.
        fs::path file = source / relative;
        testing_support::WriteBytes(file, testing_support::EncodeGrayJPEG(16, 8));
        // The metadata version follows from the argument: with sitting data the picture is marked
        // with the sitting version, without it with the plain one.
        auto metadata = processor::MakeUploadImageMetadata(sitting ? processor::kUploadMetadataSittingVersion
                                                                   : processor::kUploadMetadataVersion,
                                                           originalPath, sitting);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot
        // be used in a function that returns a path.
        EXPECT_TRUE(processor::WriteUploadMetadataToJpeg(file, metadata));
        return file;
    }

    // Waits until no thread of a round (the controller's own) and no detached thread runs.
    bool waitForThreads(double seconds) {
        // The round threads are waited for first, and the detached ones only if that succeeded.
        // Each wait has the full time to itself, so waitForThreads(20) can take up to 40 seconds.
        return controller->waitForRoundThreads(seconds) && cocoa::WaitForDetachedThreads(seconds);
    }

    // Sets how long the watcher gathers events; takes effect when the watcher is installed (the first round).
    void setWatcherLatency(double seconds) {
        // The fixture keeps its own copy because runUntilIdle works out its settling time from it.
        // Setting the latency on the controller alone would leave the two out of step.
        watcherLatency = seconds;
        controller->setWatcherLatency(seconds);
    }

    // Runs rounds until the loop is idle: nothing uploading, no thread left, and still so once the watcher has had
    // the time to post what the round itself changed (a picture left in the source starts another round then).
    void runUntilIdle(const std::function<void()>& trigger) {
        trigger();
        using clock = std::chrono::steady_clock;
        // The settling time has to be longer than the watcher's gathering time, or the loop would
        // be called idle just before the watcher starts the next round. With the usual latency of
        // 1.0 it is 1.4 seconds; with 0.1 it is half a second.
        const auto settle = std::chrono::duration<double>(watcherLatency + 0.4);
        auto until = clock::now() + std::chrono::seconds(30);
        // Holds the moment the present idle stretch began, and is empty while anything runs.
        std::optional<clock::time_point> idleSince;
        while (clock::now() < until) {
            // All four must hold in the same look. Between two steps of a round a single one of
            // them can already read as idle.
            if (controller->roundThreadCount() == 0 && cocoa::DetachedThreadCount() == 0 &&
                !controller->startedUploadProcess() && !controller->isScanning()) {
                if (!idleSince)
                    idleSince = clock::now();
                else if (clock::now() - *idleSince >= settle)
                    break;
            } else {
                // One busy look starts the count anew, so the settling time has to pass without a
                // break.
                idleSince.reset();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Reaching the 30 second deadline is no failure by itself; what fails is a thread that is
        // still running after this further wait. A fatal assertion here leaves only this function,
        // and the test body goes on.
        ASSERT_TRUE(waitForThreads(10));
    }

    // The content type is needed along with the body because it names the boundary between the
    // parts. Header names are looked up in lower case, and a request without this header makes
    // at() throw, which fails the test.
    std::vector<testing_support::MultipartField> fieldsOf(const testing_support::RecordedRequest& request) {
        auto fields = ParseMultipartFormData(request.headers.at("content-type"), request.body);
        EXPECT_TRUE(fields);
        // A body that cannot be parsed has been reported by the line above. The empty list lets
        // callers that look fields up by name carry on, but front() and back() need a list with
        // something in it.
        return fields.value_or(std::vector<testing_support::MultipartField>{});
    }

    // Returns a copy made under the lock, since another thread may append to the text at any
    // moment.
    std::string consoleText() {
        std::lock_guard lock(consoleLock);
        return console;
    }

    // Members are destroyed from the last to the first. The folder comes first so that it outlasts
    // all users of its files, and the server outlasts the controller that talks to it. The console
    // text and its lock would go before the controller, which is why TearDown destroys the
    // controller and takes out the sink explicitly.
    TempFolder folder;
    fs::path root, source, mirror;
    double watcherLatency = 1.0; // the controller's own
    LoopbackHttpServer server;
    std::unique_ptr<AppController> controller;
    std::mutex consoleLock;
    std::string console;
};

TEST_F(UploaderLoopTest, EachPictureIsPostedFieldByFieldAndMovedToTheMirror) {
    // One scripted reply is enough for both uploads, because the last one repeats.
    server.addReply({200, kOK});
    // The original path holds a single byte 8E, which is é in the Mac Roman encoding; the posted
    // field is expected to have it as UTF-8. The "ignored" entry stands for sitting data that must
    // not reach the service, and it is missing from the expected field names below.
    addPicture(
        "SchoolA/Day1/0123_ab.jpg", "/Volumes/Station/Caf\x8E.jpg",
        cocoa::PlistDictionary{
            {"firstname", "Zoë"}, {"sittingid", "77"}, {"capturetime", "2010-05-01 10:00:00"}, {"ignored", "x"}});
    // The quotation mark would end the file name early in the header of a multipart part if it
    // were sent without care. The server must get the name back whole.
    addPicture("SchoolA/Day2/we\"ird.jpg");
    addPicture("rootfile.jpg"); // directly in the source folder: never uploaded
    runUntilIdle([&] { controller->ibUserClickedOnSynchronize(); });

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    // Either may go first: on a loaded machine the first look may find one still being written, and the walk
    // takes the next.
    auto field = [&](const std::vector<testing_support::MultipartField>& fields, const std::string& name) {
        for (const auto& f : fields)
            if (f.name == name)
                return f;
        // A field that is not there comes back with an empty name, which is how the test tells a
        // missing field from one whose data is empty.
        return testing_support::MultipartField{};
    };
    auto first = fieldsOf(requests[0]);
    auto second = fieldsOf(requests[1]);
    // The client field is the name of the folder directly around the picture:
    // SchoolA/Day1/0123_ab.jpg gives Day1. That makes it a handy mark for telling the two requests
    // apart.
    if (field(first, "client").data == "Day2")
        std::swap(first, second);
    std::vector<std::string> names;
    for (const auto& f : first)
        names.push_back(f.name);
    // The whole list is compared, so an extra field, a missing one or a changed order fails. The
    // capture time has its fixed place before the metadata although it comes from the sitting
    // data; the first name and the sitting number follow after localfilelocation, and the picture
    // is last.
    EXPECT_EQ(names, (std::vector<std::string>{"username", "password", "event", "client", "capturetime", "metadata",
                                               "fuseaction", "localfilelocation", "firstname", "sittingid", "Submit",
                                               "imgfile"}));
    EXPECT_EQ(field(first, "username").data, "anna");
    EXPECT_EQ(field(first, "password").data, kPassword);
    EXPECT_EQ(field(first, "event").data, "Spring Day");
    EXPECT_EQ(field(first, "client").data, "Day1");
    EXPECT_EQ(field(first, "capturetime").data, "2010-05-01 10:00:00");
    EXPECT_EQ(field(first, "fuseaction").data, "upload.upload");
    EXPECT_EQ(field(first, "localfilelocation").data, "/Volumes/Station/Café.jpg");
    EXPECT_EQ(field(first, "firstname").data, "Zoë");
    EXPECT_EQ(field(first, "Submit").data, "Upload");
    EXPECT_EQ(field(first, "imgfile").fileName, "0123_ab.jpg");
    EXPECT_EQ(field(first, "imgfile").contentType, "image/jpeg");
    // The reference is the file now in the mirror, so this one check shows that the picture was
    // sent unchanged and also that the move kept its bytes.
    EXPECT_EQ(field(first, "imgfile").data, readFile(mirror / "SchoolA/Day1/0123_ab.jpg"));
    EXPECT_EQ(field(second, "imgfile").fileName, "we\"ird.jpg");
    EXPECT_EQ(field(second, "client").data, "Day2");
    // The second picture was made without sitting data, so its request must have no firstname
    // field at all, not an empty one.
    EXPECT_EQ(field(second, "firstname").name, "");

    EXPECT_TRUE(fs::exists(mirror / "SchoolA/Day2/we\"ird.jpg"));
    EXPECT_FALSE(fs::exists(source / "SchoolA/Day1/0123_ab.jpg"));
    EXPECT_TRUE(fs::exists(source / "rootfile.jpg"));
    EXPECT_EQ(controller->serverStatusLine(), "Waiting For New Images...");
    EXPECT_EQ(controller->uploadStatusLine(), "Done With Iteration...");

    // The password travels only in the request: not in the log, the console, the settings or any dump.
    EXPECT_EQ(readFile(root / "Log.txt").find(kPassword), std::string::npos);
    EXPECT_EQ(consoleText().find(kPassword), std::string::npos);
    // Writes the settings out first, so that the search reads a file with the current values in
    // it.
    cocoa::NSUserDefaults::standardUserDefaults().synchronize();
    EXPECT_EQ(readFile(cocoa::NSUserDefaults::standardUserDefaults().file()).find(kPassword), std::string::npos);
    EXPECT_FALSE(fs::exists("/Library/Logs/postBodyData.txt"));
    // Over plain http the log warns, once for both uploads.
    std::string log = readFile(root / "Log.txt");
    auto warning = log.find("travels unprotected over plain http");
    // Also shows that the log exists and was read, which gives the earlier search for the password
    // its meaning. The second search starts one character further on and must find no other
    // warning.
    ASSERT_NE(warning, std::string::npos);
    EXPECT_EQ(log.find("travels unprotected over plain http", warning + 1), std::string::npos);
}

TEST_F(UploaderLoopTest, TheReplyDecidesWhereThePictureEnds) {
    using testing_support::ScriptedReply;
    // In each row just one of the three places is true: a picture ends in the mirror, among the
    // problems, or stays in the source. The HTTP 500 row carries a good body on purpose, to show
    // that the status code outweighs it. In a scripted reply the third value delays the answer in
    // seconds, the fourth drops the connection and the fifth cuts the reply short.
    struct Case {
        const char* what;
        std::vector<ScriptedReply> replies; // the last one repeats
        std::size_t requests;               // at least, for an error: a picture that arrives starts the round again
        bool inMirror, inProblems, inSource;
    } cases[] = {
        {"OK", {{200, kOK}}, 1, true, false, false},
        {"Warning", {{200, "<r><s>warning</s><m>Bad client</m></r>"}}, 1, false, true, false},
        {"HTTP 500", {{500, kOK}}, 1, false, true, false},
        {"No Email Addresses Sent", {{200, "<r><s>OK</s><m>No Email Addresses Sent</m></r>"}}, 1, true, false, false},
        {"ERROR", {{200, "<r><s>ERROR</s><m>Login refused</m></r>"}}, 1, false, false, true},
        // Replies that are not the service's, or are cut short, are failures: the picture is sent again.
        {"not XML, then OK", {{200, "garbage <<"}, {200, kOK}}, 2, true, false, false},
        {"an empty reply, then OK", {{200, ""}, {200, kOK}}, 2, true, false, false},
        {"a single child, then OK", {{200, "<r><s>OK</s></r>"}, {200, kOK}}, 2, true, false, false},
        {"a 200 cut short, then OK", {{200, kOK, 0, false, true}, {200, kOK}}, 2, true, false, false},
        {"a dropped connection, then OK", {{200, kOK, 0, true}, {200, kOK}}, 2, true, false, false},
    };
    fs::path problems = root / "Problem Folder";
    // Each case waits out the watcher's round for its picture; a short gathering keeps that wait short.
    setWatcherLatency(0.1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // What the case before left behind is cleared away. Otherwise its picture could satisfy
        // the checks of this one, and the one that the ERROR case leaves in the source would be
        // sent once more.
        fs::remove_all(problems);
        fs::remove_all(mirror / "Client");
        fs::remove_all(source / "Client");
        // The server keeps its requests over all cases, so only the growth counts. When the ERROR
        // row begins, four rows have sent one request each: before is 4, and five or more are
        // expected after it.
        std::size_t before = server.requests().size();
        // Replies added now take over from the one that was repeating, or the Warning row would
        // still be answered with the OK of the row before.
        for (const ScriptedReply& reply : c.replies)
            server.addReply(reply);
        addPicture("Client/Event/pic.jpg");
        runUntilIdle([&] { controller->ibUserClickedOnSynchronize(); });
        // A picture that stays in the source can start more rounds through the watcher, so its
        // number of requests has only a lower bound. In the other rows the picture leaves the
        // source, and one request too many would mean that it was sent twice.
        if (c.inSource)
            EXPECT_GE(server.requests().size(), before + c.requests);
        else
            EXPECT_EQ(server.requests().size(), before + c.requests);
        EXPECT_EQ(fs::exists(mirror / "Client/Event/pic.jpg"), c.inMirror);
        EXPECT_EQ(fs::exists(problems / "Client/Event/pic.jpg"), c.inProblems);
        EXPECT_EQ(fs::exists(source / "Client/Event/pic.jpg"), c.inSource);
    }
}

// Does not use runUntilIdle, which sleeps on this thread: the rescan timer fires only while this
// thread runs the main run loop.
TEST_F(UploaderLoopTest, AfterAnErrorReplyTheRoundIsTriedAgainOnTheRescanTimerAndTheWatcherRuns) {
    // The timer lives on the main run loop, which this thread runs; the auto-synchronize setting is off.
    cocoa::SetMainThreadToCurrent();
    cocoa::NSRunLoop::mainRunLoop().reset();
    cocoa::NSUserDefaults::standardUserDefaults().setObject(false, "prefAutoSynchronize");
    cocoa::NSUserDefaults::standardUserDefaults().setObject(1.0, kPrefSecondsBetweenScans);
    server.addReply({200, "<r><s>ERROR</s><m>Service busy</m></r>"});
    server.addReply({200, kOK});
    addPicture("Client/Event/pic.jpg");
    controller->ibUserClickedOnSynchronize();
    // Both conditions are needed. The picture reaches the mirror while its round is still going
    // on, and the watcher checked below is installed only when a round has been completed.
    EXPECT_TRUE(cocoa::NSRunLoop::mainRunLoop().runUntil(
        [&] { return fs::exists(mirror / "Client/Event/pic.jpg") && controller->completedLoops() > 0; }, 60))
        << consoleText();
    // One request got the ERROR reply and one the OK: the picture was sent again once, and not a
    // third time after its success.
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(controller->watchedFolder(), source.string());
}

// The dropped folder lies outside the source. Its picture is expected at Client/pic.jpg in the
// mirror, without a "Dropped" level above it, so the path is taken relative to the opened folder
// and not to the source setting.
TEST_F(UploaderLoopTest, AFolderOpenedFromOutsideIsFiledRelativeToItself) {
    server.addReply({200, kOK});
    fs::path dropped = root / "Dropped";
    testing_support::WriteBytes(dropped / "Client/pic.jpg", testing_support::EncodeGrayJPEG(8, 8));
    ASSERT_TRUE(processor::WriteUploadMetadataToJpeg(dropped / "Client/pic.jpg",
                                                     processor::MakeUploadImageMetadata("1.01alpha", "/x")));
    runUntilIdle([&] { EXPECT_TRUE(controller->applicationOpenFile(dropped.string())); });
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(fs::exists(mirror / "Client/pic.jpg"));
    EXPECT_FALSE(fs::exists(dropped / "Client/pic.jpg"));
}

// Two clicks from two threads must not lead to two rounds over the same tree: three pictures give
// three requests and not six.
TEST_F(UploaderLoopTest, TwoTriggersAtOnceUploadEachPictureOnce) {
    server.addReply({200, kOK});
    for (int i = 0; i < 3; ++i)
        addPicture("Client/Event/pic" + std::to_string(i) + ".jpg");
    runUntilIdle([&] {
        std::thread a([&] { controller->ibUserClickedOnSynchronize(); });
        std::thread b([&] { controller->ibUserClickedOnSynchronize(); });
        // Both threads are joined inside the trigger, because destroying a std::thread that is
        // still joinable ends the program.
        a.join();
        b.join();
    });
    EXPECT_EQ(server.requests().size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(fs::exists(mirror / ("Client/Event/pic" + std::to_string(i) + ".jpg")));
}

TEST_F(UploaderLoopTest, PlainHttpIsRefusedUnlessTheSettingAllowsIt) {
    server.addReply({200, kOK});
    // Takes back what SetUp allowed; everything else stays valid, so the refusal can come only
    // from this setting.
    cocoa::NSUserDefaults::standardUserDefaults().setObject(false, kPrefAllowPlainHttpLogin);
    addPicture("Client/Event/pic.jpg");
    controller->setStartedUploadProcess(false);
    // One round: the failure keeps the picture and the next round would try again, so pause after it.
    controller->setWantsToHaltProcess(true);
    runUntilIdle([&] { controller->ibUserClickedOnSynchronize(); });
    // No request at all: the refusal comes before anything is sent, and so before the login could
    // leave the machine.
    EXPECT_EQ(server.requests().size(), 0u);
    EXPECT_TRUE(fs::exists(source / "Client/Event/pic.jpg"));
    EXPECT_EQ(controller->serverStatusLine(), "Process Paused...");
}

// Posts the start notification itself instead of running a round, so the upload step is tested
// without the walk, which would have passed over a file that is not there.
TEST_F(UploaderLoopTest, AnUnreadablePictureIsAFailureNotAnUpload) {
    std::vector<std::string> outcomes;
    auto& center = cocoa::NSNotificationCenter::defaultCenter();
    // Both observers write to a local vector through a reference, so they are removed before the
    // test ends. The posting call delivers the outcome before it returns, which is why they can be
    // removed right after it and the vector read without a wait.
    auto ok = center.addObserver(kUploadSuccessNotification,
                                 [&](const cocoa::NSNotification&) { outcomes.push_back("success"); });
    auto fail = center.addObserver(kUploadFailNotification, [&](const cocoa::NSNotification& n) {
        // The user info may be absent, so it is checked before the lookup. The text recorded shows
        // whether the failure also carried an error.
        outcomes.push_back(n.userInfo && n.userInfo->count(kHttpError) ? "failure with error" : "failure");
    });
    // The item names a picture that cannot be read at upload time; its neighbour in the tree must stay put.
    fs::path kept = addPicture("Client/Event/pic.jpg");
    // The two paths disagree on purpose: the file to send, gone.jpg, does not exist, while the
    // local item names its neighbour pic.jpg, which does. If a failure moved anything, the
    // neighbour would be gone from the source.
    cocoa::PlistDictionary item{{kEdFileName, (source / "Client/Event/gone.jpg").string()},
                                {kEdPasswd, kPassword},
                                {kLocalItem, "Client/Event/pic.jpg"},
                                {kLocalRootFolder, source.string()}};
    // Asks for a halt first, so that no further round follows the failure and uploads pic.jpg in
    // the regular way.
    controller->setWantsToHaltProcess(true);
    center.postNotificationName(kUploadStartNotification, controller.get(), item);
    center.removeObserver(ok);
    center.removeObserver(fail);
    EXPECT_EQ(server.requests().size(), 0u);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"failure with error"}));
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_FALSE(fs::exists(mirror / "Client/Event/pic.jpg"));
}

// Starts from settings that pass and spoils one at a time, so each refusal belongs to the key of
// its row.
TEST_F(UploaderLoopTest, PreflightRefusesMissingFoldersLoginAndEventName) {
    struct Case {
        const char* what;
        const char* key;
        const char* value;
    } cases[] = {
        {"no mirror folder", kPrefLocalMasterMirrorSiteFolder, ""},
        {"mirror is not a folder", kPrefLocalMasterMirrorSiteFolder, "/nonexistent/mirror"},
        {"placeholder event", kUserEnteredEventName, "TURNONCHECKBOXIFUSINGTHISOPTION"},
        {"empty event", kUserEnteredEventName, " "},
        {"empty user", kUserLoginName, ""},
        {"no service address", kPrefQelURL, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old value is dereferenced below without a check. That holds because SetUp has stored
        // a value under each key in the table; a new row needs such a key too.
        auto saved = cocoa::NSUserDefaults::standardUserDefaults().objectForKey(c.key);
        Preferences::setText(c.key, c.value);
        EXPECT_FALSE(controller->validateUserInfoBeforeUploading(std::nullopt));
        cocoa::NSUserDefaults::standardUserDefaults().setObject(*saved, c.key);
        // With the old value back the check must pass again. This shows that nothing else was
        // wrong and that the next row starts from valid settings.
        EXPECT_TRUE(controller->validateUserInfoBeforeUploading(std::nullopt));
    }
    // The double negative asks for true: a path that names nothing on disk is answered with true,
    // while the plain file written next is answered with false.
    EXPECT_FALSE(controller->applicationOpenFile((source / "file.jpg").string() + "x") == false);
    testing_support::WriteBytes(source / "file.jpg", {1});
    EXPECT_FALSE(controller->applicationOpenFile((source / "file.jpg").string()));
}

} // namespace

namespace {

// Waits (real time, bounded generously) until `done` answers true.
bool waitUntil(const std::function<bool()>& done, double seconds = 30) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Asks one last time after the deadline, so a condition that came true during the final sleep
    // still counts.
    return done();
}

// Safe to call while rounds move files about is not the claim; the count is a snapshot. A folder
// that does not exist counts as 0, and an error on the way ends the count early instead of
// throwing, so callers that wait for a number ask repeatedly.
std::size_t filesBelow(const fs::path& folder) {
    std::size_t n = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        n += it->is_regular_file();
    return n;
}

TEST_F(UploaderLoopTest, APictureWrittenSlowlyIsUploadedOnceWholeAndOneLeftIncompleteGoesToTheProblems) {
    // SetUp uses 0.2 seconds because its pictures arrive whole. Here the pauses between the slices
    // matter: 0.4 seconds is shorter than this second, and the one long pause of 1.6 is longer.
    cocoa::NSUserDefaults::standardUserDefaults().setObject(1.0, kPrefSecondsUnchangedBeforeUpload);
    server.addReply({200, kOK});
    // The picture as the processor would leave it, written into the watched tree in slices over about four seconds,
    // with a pause longer than the two looks need half way: only its missing end marker holds it back then.
    const fs::path whole = root / "whole.jpg";
    // Written to root, outside the watched tree, so the finished picture is not itself picked up
    // for upload.
    testing_support::WriteBytes(whole, testing_support::EncodeGrayJPEG(2400, 2400));
    ASSERT_TRUE(processor::WriteUploadMetadataToJpeg(
        whole, processor::MakeUploadImageMetadata(processor::kUploadMetadataVersion, "/Output/Set_0001.JPG")));
    const std::string bytes = readFile(whole);
    runUntilIdle([&] { controller->ibUserClickedOnSynchronize(); }); // an empty round installs the watcher
    const fs::path target = source / "Client/Event/slow.jpg";
    fs::create_directories(target.parent_path());
    std::thread writer([&] {
        std::ofstream out(target, std::ios::binary);
        const std::size_t slices = 6;
        for (std::size_t i = 0; i < slices; ++i) {
            // Multiplying before dividing makes the slices meet without a gap and end exactly at
            // the size. For 100 bytes the borders are 0, 16, 33, 50, 66, 83 and 100.
            const std::size_t from = bytes.size() * i / slices, to = bytes.size() * (i + 1) / slices;
            out.write(bytes.data() + from, std::streamsize(to - from));
            // Without the flush a slice could stay in the stream's buffer, and the file on disk
            // would not grow step by step.
            out.flush();
            // The long pause follows the third of six slices, when half of the bytes are there.
            // The six pauses add up to 3.6 seconds.
            std::this_thread::sleep_for(std::chrono::milliseconds(i == 2 ? 1600 : 400));
            // Asks for a round after each slice, so the unfinished picture is looked at again and
            // again and has many chances to be sent too early.
            controller->ibUserClickedOnSynchronize();
        }
    });
    writer.join();
    ASSERT_TRUE(waitUntil([&] { return fs::exists(mirror / "Client/Event/slow.jpg"); }, 60)) << consoleText();
    // The empty trigger starts nothing; it only waits until rounds still under way have ended, so
    // that a second upload would be counted.
    runUntilIdle([] {});
    std::vector<std::size_t> sent;
    // The picture is the last field of a request, so back() is its data. The sizes are compared
    // first because a failure then prints a few numbers.
    for (const auto& request : server.requests())
        sent.push_back(fieldsOf(request).back().data.size());
    EXPECT_EQ(sent, std::vector<std::size_t>{bytes.size()}) << "the sizes the service received";
    ASSERT_EQ(server.requests().size(), 1u);
    // Compared inside EXPECT_TRUE so that a difference does not print the whole picture.
    EXPECT_TRUE(fieldsOf(server.requests()[0]).back().data == bytes);

    // A picture that never gets its end: waited for, never sent, and filed with the problems after the limit.
    controller->setIncompletePictureLimit(3);
    // A JPEG closes with an end marker of two bytes, and exactly these are left off. The file is
    // otherwise complete and no longer changes, so only the missing marker can hold it back.
    testing_support::WriteBytes(source / "Client/Event/cut.jpg",
                                std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 2));
    runUntilIdle([&] { controller->ibUserClickedOnSynchronize(); });
    // The loop can settle as idle after 1.4 seconds, earlier than the limit of 3, so the move to
    // the problems needs a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return fs::exists(root / "Problem Folder/Client/Event/cut.jpg"); }, 60))
        << consoleText();
    runUntilIdle([] {});
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_FALSE(fs::exists(source / "Client/Event/cut.jpg"));
    EXPECT_NE(readFile(root / "Log.txt").find("cut.jpg] stayed incomplete"), std::string::npos);
    EXPECT_NE(readFile(root / "Log.txt").find("its end marker is missing"), std::string::npos);
}

TEST_F(UploaderLoopTest, QuittingWhileAPictureUploadsWaitsForItAndStartsNoOtherRound) {
    // A slow service: the quit comes while the first picture uploads.
    server.addReply({200, kOK, 1.0});
    addPicture("Sitting/1.jpg");
    addPicture("Sitting/2.jpg");
    controller->ibUserClickedOnSynchronize();
    // Quitting before the upload has begun would test something else, so the test waits for the
    // flag; the one second delay of the reply then leaves time for the quit to arrive.
    ASSERT_TRUE(waitUntil([&] { return controller->startedUploadProcess(); })) << consoleText();
    controller->applicationWillTerminate();
    // The round's thread has been joined: the picture it uploaded is filed, and the next round never began.
    EXPECT_EQ(controller->roundThreadCount(), 0);
    EXPECT_FALSE(controller->isScanning());
    EXPECT_FALSE(controller->startedUploadProcess());
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(filesBelow(mirror), 1u);
    EXPECT_EQ(filesBelow(source), 1u);
    // Gives a round that wrongly started after the quit the time to reach the server before the
    // count is read again.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(server.requests().size(), 1u) << "no round after the quit";
}

TEST_F(UploaderLoopTest, QuittingDuringTheWalkStopsItAtTheNextEntryAndJoinsIt) {
    // Files without upload metadata: the walk tells each one, and the first one told holds the scan until the quit
    // has begun, so the quit always meets a walk under way.
    testing_support::WriteBytes(source / "Sitting/a.jpg", testing_support::EncodeGrayJPEG(8, 8));
    testing_support::WriteBytes(source / "Sitting/b.jpg", testing_support::EncodeGrayJPEG(8, 8));
    // Shared with the sink, which stays installed until TearDown and so outlives this function; a
    // plain local flag would be gone by then.
    auto held = std::make_shared<std::atomic<bool>>(false);
    AppController* quitting = controller.get();
    // Replaces the sink from SetUp, so it has to go on collecting the text as well. It runs on the
    // thread that logs, which is how waiting in here stops the walk.
    cocoa::SetConsoleSink([this, held, quitting](const std::string& line) {
        {
            // The lock covers only the append and is released before the wait below. Held any
            // longer, it would block consoleText() on the test's thread.
            std::lock_guard lock(consoleLock);
            console += line + "\n";
        }
        // rfind with position 0 tests for a beginning only. The exchange gives back the old value,
        // so the first skipped file holds the walk and the second one passes.
        if (line.rfind("Skipping [", 0) == 0 && !held->exchange(true)) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!quitting->isQuitting() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    controller->ibUserClickedOnSynchronize();
    ASSERT_TRUE(waitUntil([&] { return held->load(); })) << consoleText();
    controller->applicationWillTerminate();
    EXPECT_EQ(controller->roundThreadCount(), 0);
    EXPECT_FALSE(controller->isScanning());
    EXPECT_NE(consoleText().find("The scan stops: the uploader quits"), std::string::npos) << consoleText();
    // The stopped walk ends no round: nothing found is not told, and no watcher is installed.
    EXPECT_EQ(controller->completedLoops(), 0);
    // An empty name means that no folder is watched. The first completed round would have
    // installed the watcher, and this walk was stopped before that.
    EXPECT_EQ(controller->watchedFolder(), "");
    EXPECT_EQ(server.requests().size(), 0u);
}

TEST_F(UploaderLoopTest, TheWatcherStartsARoundForPicturesCopiedIntoTheTreeAndIntoANewFolder) {
    server.addReply({200, kOK});
    fs::create_directories(source / "Sitting 1");
    runUntilIdle([&] { controller->ibUserClickedOnSynchronize(); });
    // From here on nobody clicks: the pictures below can reach the mirror only through rounds that
    // the watcher starts, so it must be in place first.
    ASSERT_TRUE(waitUntil([&] { return controller->watchedFolder() == source.string(); }));

    addPicture("Sitting 1/a.jpg");
    EXPECT_TRUE(waitUntil([&] { return filesBelow(mirror) == 1; })) << consoleText();
    // A folder made while the uploader runs is watched too.
    fs::create_directories(source / "New Sitting/Day 2");
    ASSERT_TRUE(waitUntil([&] { return controller->watcherItemChangedCount() > 0; }));
    // A moment for the watcher to take in the folders just made before a file is put into the
    // inner one.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    addPicture("New Sitting/Day 2/b.jpg");
    EXPECT_TRUE(waitUntil([&] { return filesBelow(mirror) == 2; })) << consoleText();
    EXPECT_TRUE(fs::exists(mirror / "New Sitting/Day 2/b.jpg"));
    EXPECT_EQ(filesBelow(source), 0u);
}

TEST_F(UploaderLoopTest, ABurstOfTwoHundredFilesStartsAFewRoundsNotTwoHundred) {
    fs::create_directories(source / "Burst");
    runUntilIdle([&] { controller->ibUserClickedOnSynchronize(); });
    ASSERT_TRUE(waitUntil([&] { return controller->watchedFolder() == source.string(); }));
    // Halted, the rounds the watcher starts end at once and move nothing, so only the burst is counted.
    controller->ibClickedOnHalt();
    ASSERT_TRUE(controller->didHaltProcess());
    // Written without metadata, unlike the pictures of addPicture. The content is of no interest
    // here, since only the number of watcher events is looked at.
    for (int i = 0; i < 200; ++i)
        testing_support::WriteBytes(source / "Burst" / ("p" + std::to_string(i) + ".jpg"),
                                    testing_support::EncodeGrayJPEG(16, 8));
    ASSERT_TRUE(waitUntil([&] { return controller->watcherItemChangedCount() > 0; }));
    std::this_thread::sleep_for(std::chrono::seconds(3)); // the latency and then some
    ASSERT_TRUE(waitForThreads(20));
    EXPECT_GE(controller->watcherItemChangedCount(), 1);
    // Gathering for one second at a time gives a handful of batches for the 200 files, while a
    // round for each file would bring the count near 200. The limit of 10 leaves room for a slow
    // machine that spreads the writing over several batches.
    EXPECT_LE(controller->watcherItemChangedCount(), 10) << "one round per batch of the watcher, not one per file";
    EXPECT_EQ(server.requests().size(), 0u);
}

TEST_F(UploaderLoopTest, TheWatcherFollowsTheSourceFolderSetting) {
    server.addReply({200, kOK});
    runUntilIdle([&] { controller->ibUserClickedOnSynchronize(); });
    ASSERT_TRUE(waitUntil([&] { return controller->watchedFolder() == source.string(); }));
    const fs::path other = root / "Other Source";
    fs::create_directories(other / "Sitting");
    // Changed through the shared defaults controller, under a key path that starts with "values.",
    // because that is the way on which observers of a setting are told of a change.
    ASSERT_TRUE(cocoa::NSUserDefaultsController::sharedUserDefaultsController().setValueForKey(
        other.string(), std::string("values.") + kPrefLocalSourceUploadFolder));
    // Checked without a wait: the watcher has to be on the new folder by the time the setter
    // returns.
    EXPECT_EQ(controller->watchedFolder(), other.string());
    // The path climbs out of Source into its sibling, since addPicture starts from the old source
    // folder.
    addPicture("../Other Source/Sitting/c.jpg");
    EXPECT_TRUE(waitUntil([&] { return fs::exists(mirror / "Sitting/c.jpg"); })) << consoleText();
}

// The command interface, served from a runtime folder of the test's own; the main run loop carries the commands.
class UploaderCommandsTest : public UploaderLoopTest {
protected:
    // The base part runs first because it makes the root and the controller. The runtime folder
    // and its environment variable must then be ready before the controller sets up its command
    // handling, which serves from there.
    void SetUp() override {
        UploaderLoopTest::SetUp();
        cocoa::SetMainThreadToCurrent();
        cocoa::NSRunLoop::mainRunLoop().reset();
        runtime = root / "runtime";
        fs::create_directories(runtime);
        // Open to its owner alone, as the XDG rules demand of a runtime folder; replace also
        // clears whatever the umask had left to others.
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        controller->setupForAppleEventsForThisApp();
    }
    void TearDown() override {
        ::unsetenv("XDG_RUNTIME_DIR");
        UploaderLoopTest::TearDown();
    }
    // Sends a command from another thread while the main run loop runs; the reply's lines.
    std::string send(const std::string& id, std::vector<std::string> items = {}) {
        ipc::AppleEvent event{"nelv", id, std::nullopt};
        // Without items the event has no direct object at all, which is the form of the pause
        // command.
        if (!items.empty()) {
            event.directObject = ipc::AEDescriptor::listDescriptor();
            for (auto& item : items)
                event.directObject->items.push_back(ipc::AEDescriptor::descriptorWithString(item));
        }
        std::atomic<bool> done{false};
        ipc::CommandResult result;
        // Sent from a second thread because the commands are carried by the main run loop, which
        // this thread must run meanwhile. A call made from here would wait for an answer that only
        // this thread can produce.
        std::thread client([&] {
            result = ipc::SendCommand(ipc::CommandSocketPath("Nelv-FTPUploader"), event, 30);
            done = true;
        });
        // The 60 seconds exceed the 30 of the send, so a command without an answer ends with the
        // sender's own error, which is then shown below. The result is read only after the join,
        // when the client thread no longer writes to it.
        cocoa::NSRunLoop::mainRunLoop().runUntil([&] { return done.load(); }, 60);
        client.join();
        EXPECT_TRUE(result.delivered) << result.error;
        return result.reply ? ipc::DescribeDescriptor(*result.reply) : std::string();
    }
    // Hands the command to the controller's handler directly, on this thread and without the
    // socket. It differs from send also in that the event has a list even when there are no items.
    std::string handle(std::vector<std::string> items) {
        ipc::AppleEvent event{"nelv", "1234", ipc::AEDescriptor::listDescriptor()};
        for (auto& item : items)
            event.directObject->items.push_back(ipc::AEDescriptor::descriptorWithString(item));
        auto reply = controller->handleTestAEHandler(event);
        return reply ? ipc::DescribeDescriptor(*reply) : std::string();
    }
    // Looks only at what was really stored, so a factory default does not pass for a value that a
    // command has set.
    static std::optional<cocoa::PlistValue> stored(const std::string& key) {
        return cocoa::NSUserDefaults::standardUserDefaults().persistentDomain().count(key)
                   ? std::optional(cocoa::NSUserDefaults::standardUserDefaults().persistentDomain().at(key))
                   : std::nullopt;
    }

    fs::path runtime;
};

TEST_F(UploaderCommandsTest, AClientOfTheSameUserSetsTheLoginAndPausesTheUploader) {
    EXPECT_EQ(send("1234", {"setValue", "userLoginName", "bob"}), "COMMAND SUCCESS\n");
    EXPECT_EQ(send("1234", {"setValue", "userLoginPassword", "bobs-Secret"}), "COMMAND SUCCESS\n");
    EXPECT_EQ(Preferences::getCurUserLoginName(), "bob");
    // An unknown word is refused even with a valid key and value, and the next line shows that the
    // name was left alone.
    EXPECT_EQ(send("1234", {"FOO", "userLoginName", "eve"}), "COMMAND FAILED\n");
    EXPECT_EQ(Preferences::getCurUserLoginName(), "bob");

    // A slow service: the pause arrives while the first picture uploads, and the second one stays.
    server.addReply({200, kOK, 1.0});
    addPicture("Sitting/1.jpg");
    addPicture("Sitting/2.jpg");
    controller->ibUserClickedOnSynchronize();
    ASSERT_TRUE(waitUntil([&] { return controller->startedUploadProcess(); })) << consoleText();
    EXPECT_EQ(send("paus"), "ACCEPTED\n");
    // The pause is accepted at once but takes effect only when the picture under way is finished,
    // so the halt is waited for.
    ASSERT_TRUE(waitUntil([&] { return controller->didHaltProcess(); }));
    ASSERT_TRUE(waitForThreads(20));
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(filesBelow(source), 1u);
    // The user name is the first field of the request, hence front().
    EXPECT_EQ(fieldsOf(server.requests()[0]).front().data, "bob") << "the login set by the command was used";
}

TEST_F(UploaderCommandsTest, SettingsCommandsAcceptOnlyKnownWordsKeysAndValues) {
    // The rows show the rules. The command word may be in any letter case, the key may not. A
    // number is read from the front of the text, so "30 letters" gives 30. Days are cut to whole
    // ones: 7.9 is stored as 7, while 0.5 is refused. A switch takes yes or no in any of the cases
    // shown and keeps the spelling it came in, but not "true". A row with an empty key checks the
    // reply alone.
    struct Case {
        std::vector<std::string> command;
        std::string reply;
        std::string key;                        // what to look at afterwards
        std::optional<cocoa::PlistValue> value; // what is stored under it (nothing: nothing stored)
    } cases[] = {
        {{"SETVALUE", "prefAutoSynchronize", "YES"}, "COMMAND SUCCESS\n", "prefAutoSynchronize", std::string("YES")},
        {{"setValue", "prefautosynchronize", "yes"}, "COMMAND FAILED\n", "prefautosynchronize", std::nullopt},
        {{"FOO", "userLoginName", "x"}, "COMMAND FAILED\n", "userLoginName", std::string("anna")},
        {{"setValue", "prefSecondsBetweenScans", "0"}, "COMMAND FAILED\n", "prefSecondsBetweenScans", std::nullopt},
        {{"setValue", "prefSecondsBetweenScans", "-5"}, "COMMAND FAILED\n", "prefSecondsBetweenScans", std::nullopt},
        {{"setValue", "prefSecondsBetweenScans", "abc"}, "COMMAND FAILED\n", "prefSecondsBetweenScans", std::nullopt},
        {{"setValue", "prefSecondsBetweenScans", "30 letters"}, "COMMAND SUCCESS\n", "prefSecondsBetweenScans", 30.0},
        {{"setValue", "prefDaysOldBeforeDeleting", "0.5"},
         "COMMAND FAILED\n",
         "prefDaysOldBeforeDeleting",
         std::nullopt},
        {{"setValue", "prefDaysOldBeforeDeleting", "7.9"},
         "COMMAND SUCCESS\n",
         "prefDaysOldBeforeDeleting",
         std::int64_t(7)},
        {{"setValue", "prefShowPreviewWhenUploading", "true"},
         "COMMAND FAILED\n",
         "prefShowPreviewWhenUploading",
         std::nullopt},
        {{"setValue", "prefShowPreviewWhenUploading", "No"},
         "COMMAND SUCCESS\n",
         "prefShowPreviewWhenUploading",
         std::string("No")},
        {{"setValue", "prefLocalSourceUploadFolder", "/etc"},
         "COMMAND FAILED\n",
         "prefLocalSourceUploadFolder",
         std::nullopt},
        {{"setValue", "userLoginName"}, "COMMAND FAILED\n", "", std::nullopt},
        {{"setValue"}, "COMMAND FAILED\n", "", std::nullopt},
    };
    const std::string sourceBefore = Preferences::getLocalSourceUploadFolder().value_or("");
    for (const Case& c : cases) {
        // Taken before the command, so that a refused value can be shown to have changed nothing,
        // whatever an earlier row stored.
        auto before = stored(c.key);
        EXPECT_EQ(handle(c.command), c.reply) << ::testing::PrintToString(c.command);
        if (c.key.empty())
            continue;
        if (c.value) {
            EXPECT_EQ(stored(c.key), c.value) << ::testing::PrintToString(c.command);
        } else if (c.key != "prefLocalSourceUploadFolder") {
            EXPECT_EQ(stored(c.key), before) << ::testing::PrintToString(c.command);
        }
    }
    // SetUp has stored this folder, so "nothing stored" cannot be expected for it; it is compared
    // here with the value from before the loop.
    EXPECT_EQ(Preferences::getLocalSourceUploadFolder(), sourceBefore);

    // Reading: the key and word as sent, numbers formatted; nothing stored gives the success text alone; the
    // password is never read out, and never shown when it is set.
    cocoa::NSUserDefaults::standardUserDefaults().setObject(120.0, kPrefSecondsBetweenScans);
    // The reply repeats the word and the key as they were sent and adds the value with two
    // decimals, each on its own line and indented by two blanks.
    EXPECT_EQ(handle({"GETVALUE", "prefSecondsBetweenScans"}),
              "COMMAND SUCCESS\n  GETVALUE\n  prefSecondsBetweenScans\n  120.00\n");
    cocoa::NSUserDefaults::standardUserDefaults().removeObjectForKey(kUserLoginName);
    EXPECT_EQ(handle({"getValue", "userLoginName"}), "COMMAND SUCCESS\n");
    EXPECT_EQ(handle({"getValue", "userLoginPassword"}), "COMMAND FAILED\n");
    EXPECT_EQ(handle({"setValue", "userLoginPassword", "n3w-Secret"}), "COMMAND SUCCESS\n");
    EXPECT_EQ(Preferences::getCurUserLoginPassword(), "n3w-Secret");
    // The new password is in force, as the line above shows, and still has no entry among the
    // settings.
    EXPECT_FALSE(stored(kUserLoginPassword));
    EXPECT_EQ(consoleText().find("n3w-Secret"), std::string::npos);
    // Synchronize and pause while nothing runs are accepted and change nothing.
    ipc::AppleEvent pause{"nelv", "paus", std::nullopt};
    EXPECT_EQ(ipc::DescribeDescriptor(*controller->handleTestAEHandler(pause)), "ACCEPTED\n");
    EXPECT_FALSE(controller->wantsToHaltProcess());
}

// A password under a key in any letter case, and any value refused (under a key that is not a setting, such as
// "pwd", or not of its setting's kind), is never logged.
TEST_F(UploaderCommandsTest, APasswordOrARefusedValueIsNeverLoggedAndTheLogIsPrivate) {
    // Only the exact spelling userLoginPassword is a key that can be set here. The rows with other
    // letter cases and unknown keys are refused, and the last two are real settings given a text
    // that does not fit them.
    const struct {
        const char* key;
        const char* reply;
    } cases[] = {
        {"USERLOGINPASSWORD", "COMMAND FAILED\n"},
        {"userloginpassword", "COMMAND FAILED\n"},
        {"UserLoginPassword", "COMMAND FAILED\n"},
        {"prefPasswd", "COMMAND FAILED\n"},
        {"userLoginPassword", "COMMAND SUCCESS\n"},
        {"pwd", "COMMAND FAILED\n"},
        {"apiToken", "COMMAND FAILED\n"},
        {"prefSecondsBetweenScans", "COMMAND FAILED\n"},
        {"prefAutoSynchronize", "COMMAND FAILED\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each row has a text of its own, Leak-1-Me, Leak-2-Me and so on, so a hit in the log
        // belongs to the row being checked and not to an earlier one.
        const std::string secret = "Leak-" + std::to_string(++n) + "-Me";
        EXPECT_EQ(send("1234", {"setValue", c.key, secret}), c.reply) << c.key;
        // Only the scan time of these may be read out: its value was refused and is as it was.
        const std::string kept = handle({"getValue", c.key, secret});
        if (std::string(c.key) != "prefSecondsBetweenScans") {
            EXPECT_EQ(kept, "COMMAND FAILED\n") << c.key;
        }
        EXPECT_EQ(consoleText().find(secret), std::string::npos) << c.key;
        EXPECT_EQ(readFile(root / "Log.txt").find(secret), std::string::npos) << c.key;
    }
    // Refusals are logged with the name of the key. This also shows that the searches above looked
    // through a log that does speak of these commands.
    EXPECT_NE(consoleText().find("Unsupported keyname=[pwd]"), std::string::npos);
    EXPECT_NE(consoleText().find("INVALID parameterValue for parameterName=[prefSecondsBetweenScans]"),
              std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat((root / "Log.txt").c_str(), &st), 0);
    // The mask keeps only the permission bits of the mode; 0600 lets the owner read and write and
    // gives nobody else anything.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

} // namespace

namespace {

TEST_F(UploaderLoopTest, BundleTasksReportTheirExitStatusAndTakeTheirArgumentsAsTheyAre) {
    // The folder of the executable path from SetUp, which is where a task given by its bare name
    // is looked for.
    const fs::path tools = root / "Nelv-FTPUploader.app/Contents/MacOS";
    fs::create_directories(tools);
    auto script = [&](const char* name, const std::string& body) {
        // The stream is a temporary and is closed at the end of this statement. The script is
        // therefore complete, and no longer open for writing, before it is made executable and
        // run.
        std::ofstream(tools / name) << "#!/bin/sh\n" << body;
        fs::permissions(tools / name, fs::perms::owner_all);
        return (tools / name).string();
    };
    script("fine.sh", "exit 0\n");
    script("failing.sh", "echo Not Connected; exit 3\n");
    // printf repeats its format for each argument, so a bar follows every one and shows where it
    // ended.
    const std::string echo = script("echo.sh", "printf '%s|' \"$@\"\n");
    EXPECT_TRUE(runShellScript("fine.sh", {}));
    EXPECT_FALSE(runShellScript("failing.sh", {})) << "a task that failed is not a success";
    // This message is expected because failing.sh printed "Not Connected"; the text a task prints
    // is looked at as well as its exit status.
    EXPECT_NE(consoleText().find("THERE IS NO INTERNET CONNECTION"), std::string::npos);
    EXPECT_FALSE(runShellScript("missing.sh", {}));
    EXPECT_FALSE(runShellScript("", {}));
    // Three arguments come back as three. A shell reading them as a command line would have split
    // "a b", run id and taken the semicolon as a separator.
    EXPECT_EQ(runShellScript2(echo, {"a b", "$(id)", ";"}), "a b|$(id)|;|");
    EXPECT_FALSE(runShellScript2("", {}));
}

} // namespace
