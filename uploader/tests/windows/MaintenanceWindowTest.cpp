// The maintenance window on Qt's offscreen platform: made from the bundle's description and checked against the
// code, its lines, colours, title and busy indicator, a description that does not fit, and the window as the
// old-photo clean-up, the removal of empty folders and the order check drive it from their threads while the main
// thread runs its loop.
#include "cmake/TestPaths.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/NSThread.h"
#include "platform/appkit/windows/NSProgressIndicator.h"
#include "platform/appkit/windows/NSTextField.h"
#include "platform/appkit/windows/NSWindowController.h"
#include "platform/appkit/windows/QtObjects.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/testing/LoopbackHttpServer.h"
#include "platform/testing/SamplePictures.h"
#include "platform/testing/TempFolder.h"
#include "platform/testing/VirtualClock.h"
#include "uploader/AppController.h"
#include "uploader/HVK_FileManager.h"
#include "uploader/MaintenanceWindowController.h"
#include "uploader/Preferences.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

// Qt's fonts come through fontconfig, which loses a few hundred bytes parsing its configuration, once per process.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    // LeakSanitizer calls this function by name if the program is built with it, and drops leaks
    // whose stack matches a "leak:" line. Being weak, it gives way to another definition in the
    // same program instead of clashing with it.
    return "leak:libfontconfig.so\n";
}

namespace {

namespace fs = std::filesystem;

// Makes the one QApplication before the first test runs and removes it after the last one.
// Widgets, qApp and the recorder below all need it to exist.
class OffscreenQt : public testing::Environment {
public:
    void SetUp() override {
        // Qt picks its platform when the application object is constructed, so the variable has to
        // be set before that.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps a reference to argc and the argv pointer, so both must live as long
        // as it does; as locals they would be gone when SetUp returns.
        static int argc = 1;
        static char name[] = "uploader_window_tests";
        static char* argv[] = {name, nullptr};
        fApplication = std::make_unique<QApplication>(argc, argv);
    }
    // Ends the application while main is still running, rather than leaving it to the destruction
    // of static objects.
    void TearDown() override { fApplication.reset(); }

private:
    std::unique_ptr<QApplication> fApplication;
};
// Registered while static objects are initialised, so before the tests start. GoogleTest owns the
// object and deletes it; the pointer is kept only because a declaration is needed to make the
// call.
[[maybe_unused]] testing::Environment* const gQt = testing::AddGlobalTestEnvironment(new OffscreenQt);

// Everything a maintenance window showed, seen from Qt's side: its lines as each was set, its title changes, and
// each time it was shown or hidden.
class WindowRecorder : public QObject {
public:
    // A filter on the application object sees events before the widgets they are meant for. A
    // recorder must therefore be made before the task that opens the window, or the first show is
    // missed.
    WindowRecorder() { qApp->installEventFilter(this); }
    ~WindowRecorder() override { qApp->removeEventFilter(this); }
    std::vector<std::string> events;

protected:
    // Returning false lets every event go on to its receiver, so recording does not change how the
    // window behaves. Objects other than the maintenance window are passed over by their object
    // name.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (!object->isWidgetType() || object->objectName() != "maintenanceWindow")
            return false;
        auto* window = static_cast<QWidget*>(object);
        if (event->type() == QEvent::Show) {
            auto* bar = window->findChild<QProgressBar*>("ibUtilProgressBar");
            // A Qt progress bar whose maximum is 0 is drawn as a busy indicator without an end.
            // isVisibleTo() leaves the window's own visibility out of the question, so the answer
            // does not depend on how far the show has got.
            events.push_back("shown, line 1: " + text(window, "ibUtilFunctionName") +
                             (bar && bar->isVisibleTo(window) && bar->maximum() == 0 ? ", busy" : ", idle"));
            // insert() reports true only for a window not seen before. Connecting again on a later
            // show would record each change twice.
            if (fAttached.insert(window).second)
                attach(window);
        } else if (event->type() == QEvent::Hide) {
            events.push_back("hidden");
        }
        return false;
    }

private:
    static std::string text(QWidget* window, const char* name) {
        auto* field = window->findChild<QLineEdit*>(name);
        return field ? field->text().toStdString() : "?";
    }
    // Follows the window from its first show on. Text set earlier appears only in the "shown"
    // entry. Qt's change signals fire when the text differs, so setting the same line twice in a
    // row gives one entry.
    void attach(QWidget* window) {
        connect(window, &QWidget::windowTitleChanged, this,
                [this](const QString& title) { events.push_back("title: " + title.toStdString()); });
        // The number in front tells the two lines apart in the record: "1: " for the function
        // name, "2: " for the status.
        for (const auto& field : {std::pair{"ibUtilFunctionName", "1: "}, std::pair{"ibUtilStatus", "2: "}})
            connect(
                window->findChild<QLineEdit*>(field.first), &QLineEdit::textChanged, this,
                [this, prefix = field.second](const QString& line) { events.push_back(prefix + line.toStdString()); });
    }
    // Holds addresses for comparison only; the windows belong to the code under test and are not
    // reached through this set.
    std::set<QObject*> fAttached;
};

// Sets up a bundle that holds nothing but the maintenance window's description, with its own
// settings and folders. No controller is launched here, so each test makes what it needs and no
// main window is involved.
class MaintenanceWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        cocoa::SetMainThreadToCurrent();
        root = fs::weakly_canonical(folder.path());
        fs::path resources = root / "Nelv-FTPUploader.app/Contents/Resources";
        fs::create_directories(resources);
        fs::copy_file(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-FTPUploader/maintenanceWindow.ui",
                      resources / "maintenanceWindow.ui");
        cocoa::SetExecutablePath(root / "Nelv-FTPUploader.app/Contents/MacOS/Nelv-FTPUploader");
        // Folder first, reset second: the shared defaults object then starts over in this test's
        // folder, and the factory defaults are loaded into it.
        cocoa::SetUserDefaultsFolder(root / "config");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        ASSERT_TRUE(
            setupFactoryDefaults(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-FTPUploader/FactoryDefault.plist"));
        mirror = root / "Mirror";
        source = root / "Source";
        fs::create_directories(mirror);
        fs::create_directories(source);
        Preferences::setText(kPrefLocalMasterMirrorSiteFolder, mirror.string());
        Preferences::setText(kPrefLocalSourceUploadFolder, source.string());
        cocoa::SetConsoleSink([this](const std::string& line) {
            std::lock_guard lock(consoleLock);
            console += line + "\n";
        });
    }
    void TearDown() override {
        // Pumps before the blocking wait, since a worker may need the main thread to take over a
        // window update before it can end. The result is not used here; the wait on the next line
        // reports a thread that did not finish.
        pumpUntil([] { return cocoa::DetachedThreadCount() == 0; });
        EXPECT_TRUE(cocoa::WaitForDetachedThreads(10));
        cocoa::NSRunLoop::mainRunLoop().reset();
        cocoa::SetConsoleSink({});
        cocoa::SetUserDefaultsFolder({});
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetExecutablePath({});
    }

    // Runs the main run loop and Qt's events until `done` holds (bounded generously).
    static bool pumpUntil(const std::function<bool()>& done) {
        // The steady clock is not moved by changes of the system time, so the limit of 60 seconds
        // holds.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < end) {
            cocoa::NSRunLoop::mainRunLoop().runOnePass(0);
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            // The short sleep gives the worker processor time instead of spinning on the
            // condition.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asks once more after the loop, so a condition that came true just as the time ran out
        // still counts as met.
        return done();
    }
    // Runs `task` on a detached thread while the main thread serves the window, until the thread has ended.
    static void runOnWorker(std::function<void()> task) {
        std::atomic<bool> ended{false};
        cocoa::DetachNewThread([&] {
            task();
            // Set after the task has returned, so by the time the main thread sees it, everything
            // the task handed over is already queued for the passes below.
            ended = true;
        });
        ASSERT_TRUE(pumpUntil([&] { return ended.load(); }));
        // The window's last steps were handed over without waiting.
        for (int pass = 0; pass < 20; ++pass) {
            cocoa::NSRunLoop::mainRunLoop().runOnePass(0);
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    // Counts by object name among the top-level widgets, hidden ones included. A count of 0
    // therefore means the window was freed, not merely closed.
    static int maintenanceWindowsAlive() {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            count += widget->objectName() == "maintenanceWindow";
        return count;
    }
    std::string consoleText() {
        std::lock_guard lock(consoleLock);
        return console;
    }

    TempFolder folder;
    fs::path root, mirror, source;
    std::mutex consoleLock;
    std::string console;
};

TEST_F(MaintenanceWindowTest, ShowsItsLinesTitleAndIndicatorAndIsFreedWithItsTask) {
    auto window = MakeMaintenanceWindow("Deleting Empty Folders in the Source Upload Folder:");
    ASSERT_TRUE(window);
    const cocoa::NSWindow shown = window->controller().window();
    EXPECT_TRUE(shown.isVisible());
    EXPECT_EQ(window->line1().stringValue(), "Deleting Empty Folders in the Source Upload Folder:");
    EXPECT_EQ(window->line2().stringValue(), "");
    EXPECT_TRUE(window->progressBar().isAnimating());

    struct Case {
        const char* text;
        bool runs;
    };
    // Only "yes" as a whole word, in any mix of cases, starts the indicator: "yEs" does, "YESS"
    // and an empty text do not. The cases alternate between stopping and starting, so each call
    // has to change the state the previous one left.
    for (const Case& c : {Case{"NO", false}, Case{"yEs", true}, Case{"", false}, Case{"YES", true}, Case{"YESS", false},
                          Case{"Yes", true}}) {
        window->ibUpdateProgressBar(std::string(c.text));
        EXPECT_EQ(window->progressBar().isAnimating(), c.runs) << c.text;
        // A stopped indicator is hidden as well, so both states are checked for each text.
        EXPECT_EQ(window->progressBar().isHidden(), !c.runs) << c.text;
    }

    window->ibUpdateNSTextField(&window->line2(), "Could not remove Event A", true, true);
    EXPECT_EQ(window->line2().textColor(), cocoa::NSColor::redColor());
    // The red of the line before must not stay: an update with `false` puts the colour back to
    // black along with the new text.
    window->ibUpdateLine2TextField("Removed Event B", false);
    EXPECT_EQ(window->line2().stringValue(), "Removed Event B");
    EXPECT_EQ(window->line2().textColor(), cocoa::NSColor::blackColor());
    // A missing field is reported on the console and the call returns, so a caller without a field
    // does not bring the task down.
    window->ibUpdateNSTextField(nullptr, "nowhere", true);
    EXPECT_NE(consoleText().find("NIL NSTextField...."), std::string::npos);

    window->ibSetWindowTitle("Check Orders for Hi Res Photos");
    EXPECT_EQ(shown.title(), "Check Orders for Hi Res Photos");
    // Closing only hides the window. It is freed when the owning pointer is reset, which the count
    // after that confirms.
    window->close();
    EXPECT_FALSE(shown.isVisible());
    window.reset();
    EXPECT_EQ(maintenanceWindowsAlive(), 0);
}

TEST_F(MaintenanceWindowTest, ADescriptionThatDoesNotFitGivesNoWindowAndTheTaskGoesOn) {
    const fs::path description = root / "Nelv-FTPUploader.app/Contents/Resources/maintenanceWindow.ui";
    std::string text;
    {
        std::ifstream in(description);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string withoutStatus = text;
    // Renames one field and leaves the rest intact: 14 is the length of the name, 12 letters, with
    // its two quotes. The description still loads, but the code cannot find the field it needs. If
    // the name were not in the file, replace() would throw and fail the test.
    withoutStatus.replace(withoutStatus.find("\"ibUtilStatus\""), 14, "\"ibOtherStatus\"");
    for (const auto& [contents, named] : {std::pair{withoutStatus, std::string("ibUtilStatus")},
                                          std::pair{std::string("not a description"), std::string("")}}) {
        // The stream is a temporary that closes at the end of this statement, so the new contents
        // are on disk before the window is made from them.
        std::ofstream(description) << contents;
        EXPECT_FALSE(MakeMaintenanceWindow("Deleting Empty Folders in the Source Upload Folder:"));
        EXPECT_NE(consoleText().find("UNABLE to create _newMaintProgressWindow....."), std::string::npos);
        EXPECT_NE(consoleText().find(named), std::string::npos);
    }
    // The third way to get no window: no description at all. The removal of empty folders is then
    // run for real, here directly on the main thread.
    fs::remove(description);
    fs::create_directories(source / "Event/Empty");
    AppController().ibDeleteLocalFtpFolderIfEmpty();
    EXPECT_FALSE(fs::exists(source / "Event/Empty")) << "the removal goes on without its window";
    EXPECT_EQ(maintenanceWindowsAlive(), 0);
}

TEST_F(MaintenanceWindowTest, OldPhotoCleanUpShowsEachPictureItDeletesOrSkips) {
    ScopedVirtualClock clock; // the clean-up first waits 4 seconds
    cocoa::NSUserDefaults::standardUserDefaults().setObject(true, kPrefDoUseDeleteOldPhotos);
    // A negative age puts the cut-off in the future, so every picture counts as old.
    cocoa::NSUserDefaults::standardUserDefaults().setObject(std::int64_t(-1), kPrefDaysOldBeforeDeleting);
    // One file of each kind: a picture, which is deleted, a text file, which is named as skipped
    // and kept, and a hidden file, which gets no line in the record at all.
    testing_support::WriteBytes(mirror / "Event/a_001.jpg", testing_support::EncodeGrayJPEG(8, 8));
    testing_support::WriteBytes(mirror / "Event/b notes.txt", {'n', 'o'});
    testing_support::WriteBytes(mirror / "Event/.hidden", {'h'});
    WindowRecorder recorder;
    runOnWorker([] { doSetupDeleteOldPhotosThread(); });
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"shown, line 1: Deleting the OLD Photos (older than -1 days)..., busy",
                                        "2: Deleting: Event/a_001.jpg", "2: Skipping: Event/b notes.txt", "hidden"}));
    EXPECT_FALSE(fs::exists(mirror / "Event/a_001.jpg"));
    EXPECT_TRUE(fs::exists(mirror / "Event/b notes.txt"));
    EXPECT_EQ(maintenanceWindowsAlive(), 0);
}

TEST_F(MaintenanceWindowTest, EmptyFolderRemovalNamesEachFolderAndKeepsTheFoldersDirectlyInside) {
    // "Client/Event" lies two levels down and is removed. That leaves "Client" empty, but it stays
    // because it lies directly in the source folder, as does "Kept", which was empty from the
    // start.
    fs::create_directories(source / "Client/Event");
    fs::create_directories(source / "Kept");
    WindowRecorder recorder;
    runOnWorker([] { AppController().ibDeleteLocalFtpFolderIfEmpty(); });
    // The window names the removed folder by its path relative to the source folder. The two kept
    // folders give no line.
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"shown, line 1: Deleting Empty Folders in the Source Upload Folder:, busy",
                                        "2: Client/Event", "hidden"}));
    EXPECT_FALSE(fs::exists(source / "Client/Event"));
    EXPECT_TRUE(fs::exists(source / "Client"));
    EXPECT_TRUE(fs::exists(source / "Kept"));
}

TEST_F(MaintenanceWindowTest, OrderCheckShowsItsQueryAndEachOriginal) {
    testing_support::LoopbackHttpServer server;
    // The reply below names this picture on a volume that is not this folder. What the two paths
    // share is the end, "Sitting 7/12345_001.jpg", and the original is found by it under the
    // Originals folder.
    fs::path original = root / "Originals/Sitting 7/12345_001.jpg";
    testing_support::WriteBytes(original, testing_support::EncodeGrayJPEG(8, 8));
    auto& defaults = cocoa::NSUserDefaults::standardUserDefaults();
    defaults.setObject(true, kPrefDoCheckOrders);
    defaults.setObject(std::int64_t(3), kPrefSearchPathMethodTag);
    defaults.setObject(true, kPrefAllowPlainHttpLogin);
    Preferences::setText(kPrefQelHiResAlternatePath1, (root / "Originals").string());
    Preferences::setText(kPrefCheckHiResOrderFuseAction, "orders.check");
    Preferences::setText(kPrefUploadHiResOrderFuseAction, "orders.upload");
    Preferences::setText(kPrefQelURL, server.url("/orders"));
    Preferences::setText(kUserLoginName, "anna");
    ASSERT_TRUE(Preferences::setCurUserLoginPassword("hi-res-Pa55"));
    // The first reply answers the query and the second the upload. The location is
    // percent-encoded: "Sitting%207" is "Sitting", a space (%20) and "7", and the window later
    // shows it decoded.
    server.addReply({200, "<r><order><orderid>O1</orderid><imageid>I1</imageid><pictureid>P1</pictureid>"
                          "<localfilelocation>/Volumes/Station/Sitting%207/12345_001.jpg</localfilelocation>"
                          "</order><status>OK</status><message>1 order</message></r>"});
    server.addReply({200, "<r><status>OK</status><message>Saved</message><imageid>I1</imageid></r>"});
    WindowRecorder recorder;
    {
        // The worker uses the controller by reference, so it is made outside the task and lives
        // until runOnWorker has returned.
        AppController controller;
        controller.setHiResCheckPause(0);
        runOnWorker([&] { controller.doQueryAndUploadHiResProcess(); });
    }
    // One query and one upload for the single order; a repeated query or a second upload would
    // raise the count.
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"shown, line 1: , busy", "title: Check Orders for Hi Res Photos",
                                        "1: Checking For Orders Requiring Hi Res Photos...", "2: Sending Query...",
                                        "2: Sending Query to orders.check", "2: Found 1 Orders...",
                                        "2: Looking for Hi Res Item: [/Volumes/Station/Sitting 7/12345_001.jpg]",
                                        "2: Uploading Hi Res Item: [" + original.string() + "]", "hidden"}));
    EXPECT_EQ(maintenanceWindowsAlive(), 0);
}

} // namespace
