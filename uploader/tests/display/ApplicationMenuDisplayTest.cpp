// The uploader as a person quits it and gets it back, on a real X display (Xvfb) with input from xdotool: the
// program itself shows its menu (About, Preferences, Quit) across the top of its window and ends with Ctrl+Q; with
// its window closed, a second launch brings that window back and ends at once. Screenshots go to the test's output
// folder. Skips where Xvfb or xdotool is missing.
#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/NSThread.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/windows/NSWindowController.h"
#include "platform/appkit/windows/QtObjects.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/qt/testsupport/DisplayFixture.h"
#include "platform/testing/ScopedProcessSettings.h"
#include "platform/testing/TempFolder.h"
#include "uploader/AppController.h"
#include "uploader/MainWindow.h"
#include "uploader/Preferences.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const displaytest::Driver kDriver(
    [] {
        QApplication::processEvents();
        cocoa::NSRunLoop::mainRunLoop().runOnePass(1.0 / 60.0);
    },
    std::chrono::steady_clock::duration::zero());

// The first line xdotool prints (a window id), empty when it printed nothing.
std::string XdotoolLine(const std::string& arguments) {
    FILE* pipe = ::popen(("xdotool " + arguments + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return {};
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    ::pclose(pipe);
    std::string text = read ? line : "";
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// The uploader program run as a process of its own, its output appended to a file; killed if still running at the
// end of the test.
class UploaderProcess {
public:
    UploaderProcess(const std::vector<std::string>& environment, const fs::path& output) {
        const std::string program = NELV_UPLOADER_EXECUTABLE;
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        std::vector<char*> envp;
        for (const std::string& entry : environment)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        fStarted = posix_spawn(&fPid, program.c_str(), &actions, nullptr, argv, envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~UploaderProcess() {
        if (running()) {
            ::kill(fPid, SIGKILL);
            ::waitpid(fPid, nullptr, 0);
        }
    }
    bool started() const { return fStarted; }
    bool running() {
        if (!fStarted || fEnded)
            return false;
        if (::waitpid(fPid, &fStatus, WNOHANG) == fPid)
            fEnded = true;
        return !fEnded;
    }
    // The exit status once it ended, else -1.
    int exitStatus() { return !running() && fEnded && WIFEXITED(fStatus) ? WEXITSTATUS(fStatus) : -1; }

private:
    pid_t fPid = -1;
    bool fStarted = false;
    bool fEnded = false;
    int fStatus = 0;
};

class UploaderApplicationMenuDisplayTest : public displaytest::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped())
            return;
        root = fs::weakly_canonical(folder.path());
        for (const char* sub : {"home", "config", "run", "Source", "Mirror"})
            fs::create_directories(root / sub);
        ::chmod((root / "run").c_str(), 0700);
        runtime = std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", (root / "run").c_str());
        environment = {"HOME=" + (root / "home").string(), "XDG_CONFIG_HOME=" + (root / "config").string(),
                       "XDG_RUNTIME_DIR=" + (root / "run").string(), "NELV_PRESENTER=display"};
        for (char** e = environ; *e; ++e)
            for (const char* kept : {"ASAN_OPTIONS=", "UBSAN_OPTIONS=", "LSAN_OPTIONS=", "PATH=", "DISPLAY=",
                                     "QT_QPA_PLATFORM=", "DBUS_SESSION_BUS_ADDRESS="})
                if (std::strncmp(*e, kept, std::strlen(kept)) == 0)
                    environment.emplace_back(*e);
    }
    void TearDown() override {
        if (controller) {
            controller->applicationWillTerminate();
            EXPECT_TRUE(cocoa::WaitForDetachedThreads(20));
            controller.reset();
            cocoa::NSRunLoop::mainRunLoop().setEventPump(nullptr);
            cocoa::NSRunLoop::mainRunLoop().reset();
            cocoa::SetUserDefaultsFolder({});
            cocoa::NSUserDefaults::resetStandardUserDefaults();
            cocoa::SetExecutablePath({});
        }
        runtime.reset();
    }
    bool Screenshot(const char* name) { return displaytest::SaveScreenshot(kOutput / name); }

    TempFolder folder;
    fs::path root;
    std::unique_ptr<ScopedEnv> runtime;
    std::vector<std::string> environment;
    std::unique_ptr<AppController> controller;
};

TEST_F(UploaderApplicationMenuDisplayTest, TheProgramShowsItsMenuAndEndsWithCtrlQ) {
    UploaderProcess program(environment, kOutput / "uploader-program.txt");
    ASSERT_TRUE(program.started());
    std::string window;
    ASSERT_TRUE(kDriver.ServeUntil([&] {
        window = XdotoolLine("search --onlyvisible --name \"^Nelv-FTPUploader$\"");
        return !window.empty() || !program.running();
    }));
    ASSERT_FALSE(window.empty()) << "the program's window did not show";
    // Below the settings panel, which opens at start-up in the same corner (Xvfb has no window manager to place it).
    ASSERT_TRUE(kDriver.RunXdotool({"windowmove", "--sync", window, "0", "300"}));
    kDriver.ServeUntil([] { return false; }, 1s); // let it be drawn

    // The program's menu, the first title of the bar along the top of the window, pulled down with the mouse.
    ASSERT_TRUE(kDriver.RunXdotool({"mousemove", "--window", window, "30", "10", "click", "1"}));
    kDriver.ServeUntil([] { return false; }, 700ms);
    EXPECT_TRUE(Screenshot("uploader-menu.png"));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("Escape")));

    // Ctrl+Q in the window ends the program in order.
    ASSERT_TRUE(kDriver.RunXdotool({"windowfocus", "--sync", window}));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("ctrl+q")));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return !program.running(); })) << "Ctrl+Q did not end the program";
    EXPECT_EQ(program.exitStatus(), 0);
}

TEST_F(UploaderApplicationMenuDisplayTest, ASecondLaunchBringsTheClosedWindowBack) {
    cocoa::SetMainThreadToCurrent();
    cocoa::NSRunLoop::mainRunLoop().reset();
    cocoa::ConnectRunLoopToDisplay();
    fs::path resources = root / "Nelv-FTPUploader.app/Contents/Resources";
    fs::create_directories(resources);
    fs::copy(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-FTPUploader", resources, fs::copy_options::recursive);
    cocoa::SetExecutablePath(root / "Nelv-FTPUploader.app/Contents/MacOS/Nelv-FTPUploader");
    cocoa::SetUserDefaultsFolder(root / "config");
    cocoa::NSUserDefaults::resetStandardUserDefaults();
    ASSERT_TRUE(setupFactoryDefaults(resources / "FactoryDefault.plist"));
    Preferences::setText(kPrefLocalSourceUploadFolder, (root / "Source").string());
    Preferences::setText(kPrefLocalMasterMirrorSiteFolder, (root / "Mirror").string());
    controller = std::make_unique<AppController>();
    controller->applicationWillFinishLaunching();
    ASSERT_TRUE(controller->mainWindow());
    cocoa::NSWindow window = controller->mainWindow()->mainWindow().window();
    QWidget* widget = cocoa::QtWidget(window.object());
    window.makeKeyAndOrderFront();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(widget); }));

    // The close box (the window manager's; Xvfb has none) only hides the window: the uploader runs on.
    window.close();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return !widget->isVisible(); }));
    kDriver.ServeUntil([] { return false; }, 500ms);
    EXPECT_TRUE(Screenshot("uploader-closed.png"));

    // The person launches the uploader again: the running copy's window comes back, the new launch ends.
    UploaderProcess second(environment, kOutput / "uploader-second-launch.txt");
    ASSERT_TRUE(second.started());
    ASSERT_TRUE(kDriver.ServeUntil([&] { return !second.running(); })) << "the second launch went on running";
    EXPECT_EQ(second.exitStatus(), 0);
    EXPECT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(widget); }))
        << "the window did not come back";
    kDriver.ServeUntil([] { return false; }, 500ms);
    EXPECT_TRUE(Screenshot("uploader-back.png"));
}

} // namespace
