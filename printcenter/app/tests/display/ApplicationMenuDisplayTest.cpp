// The print center as a person quits it and gets it back, on a real X display (Xvfb) with input from xdotool: the
// program itself shows its menu (About, Preferences, Quit) across the top of its window and ends with Ctrl+Q; with
// its window closed, a second launch brings that window back and ends at once. Screenshots go to the test's output
// folder. Skips where Xvfb or xdotool is missing.
#include "cmake/TestPaths.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/qt/testsupport/DisplayFixture.h"
#include "printcenter/app/tests/AppTestSupport.h"
#include "printcenter/app/tests/ProgramProcess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

// Qt's fonts come through fontconfig, which loses a few hundred bytes parsing its configuration, once per process.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

namespace fs = std::filesystem;
using pctest::WaitFor;

const displaytest::Driver kDriver(
    [] {
        cocoa::NSRunLoop::mainRunLoop().runOnePass(0);
        CurrentClock().sleepTicks(1);
    },
    std::chrono::steady_clock::duration::zero());

// The first line xdotool prints (a window id), empty when it printed nothing.
std::string XdotoolLine(const std::string& arguments) {
    const std::string command = "xdotool " + arguments + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {};
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    ::pclose(pipe);
    std::string text = read ? line : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

class ApplicationMenuDisplayTest : public displaytest::DisplayTestOn<pctest::AppWorld> {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped())
            return;
        cocoa::ConnectRunLoopToDisplay();
        // The program's own settings domain, so that the program launched below and this test's copy are one
        // program to each other; a private runtime folder of the test's own for the reopen channel.
        cocoa::SetApplicationDomain("com.nelv.printcenter");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        fRuntime = fRoot / "run";
        fs::create_directories(fRuntime);
        ::chmod(fRuntime.c_str(), 0700);
        const char* previous = std::getenv("XDG_RUNTIME_DIR");
        fPreviousRuntime = previous != nullptr ? std::optional<std::string>(previous) : std::nullopt;
        ::setenv("XDG_RUNTIME_DIR", fRuntime.c_str(), 1);
        // The program in the test's bundle, beside its resources, so its folders lie in the test's folder.
        fProgram = applicationFolder() / "Nelv-PrintCenter.app" / "Contents" / "MacOS" / "Nelv-PrintCenter";
        fs::copy_file(NELV_PRINTCENTER_EXECUTABLE, fProgram, fs::copy_options::overwrite_existing);
        fs::create_directories(fRoot / "home");
        fEnvironment = {"HOME=" + (fRoot / "home").string(), "XDG_CONFIG_HOME=" + (fRoot / "config").string(),
                        "XDG_RUNTIME_DIR=" + fRuntime.string(), "NELV_PRESENTER=display"};
        for (char** e = environ; *e; ++e)
            for (const char* kept : {"ASAN_OPTIONS=", "UBSAN_OPTIONS=", "LSAN_OPTIONS=", "PATH=", "DISPLAY=",
                                     "QT_QPA_PLATFORM=", "DBUS_SESSION_BUS_ADDRESS="})
                if (std::strncmp(*e, kept, std::strlen(kept)) == 0)
                    fEnvironment.emplace_back(*e);
    }
    void TearDown() override {
        if (!OnDisplay())
            return;
        if (fWindow)
            fWindow->setDelegate(nullptr);
        if (fDelegate)
            WaitFor([&] { return fDelegate->backgroundThreadCount() == 0; });
        fDelegate.reset();
        fWindow.reset();
        if (fPreviousRuntime)
            ::setenv("XDG_RUNTIME_DIR", fPreviousRuntime->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        cocoa::SetApplicationDomain("com.nelv.printcenter.tests");
        DisplayTest::TearDown();
        cocoa::NSRunLoop::mainRunLoop().setEventPump(nullptr);
    }

    std::unique_ptr<pctest::PrintCenterProcess> launch(const char* outputName) {
        auto process = std::make_unique<pctest::PrintCenterProcess>(fProgram, std::vector<std::string>{}, fEnvironment,
                                                                    kOutput / outputName);
        EXPECT_TRUE(process->started());
        return process;
    }
    bool Screenshot(const char* name) { return displaytest::SaveScreenshot(kOutput / name); }

    fs::path fRuntime, fProgram;
    std::optional<std::string> fPreviousRuntime;
    std::vector<std::string> fEnvironment;
    std::shared_ptr<PrintCenterMainWindow> fWindow;
    std::unique_ptr<MyApplicationDelegate> fDelegate;
};

TEST_F(ApplicationMenuDisplayTest, TheProgramShowsItsMenuAndEndsWithCtrlQ) {
    std::unique_ptr<pctest::PrintCenterProcess> program = launch("print-center-program.txt");
    std::string window;
    ASSERT_TRUE(kDriver.ServeUntil([&] {
        window = XdotoolLine("search --onlyvisible --name \"^Nelv-PrintCenter\"");
        return !window.empty() || !program->running();
    }));
    ASSERT_FALSE(window.empty()) << "the program's window did not show";
    kDriver.ServeUntil([] { return false; }, std::chrono::seconds(1)); // let it be drawn

    // The program's menu, the first title of the bar along the top of the window, pulled down with the mouse.
    ASSERT_TRUE(kDriver.RunXdotool({"mousemove", "--window", window, "30", "10", "click", "1"}));
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(700));
    EXPECT_TRUE(Screenshot("print-center-menu.png"));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("Escape")));

    // Ctrl+Q in the window ends the program in order.
    ASSERT_TRUE(kDriver.RunXdotool({"windowfocus", "--sync", window}));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("ctrl+q")));
    EXPECT_EQ(program->wait(60), 0) << "Ctrl+Q did not end the program";
}

TEST_F(ApplicationMenuDisplayTest, ASecondLaunchBringsTheClosedWindowBack) {
    fWindow = std::make_shared<PrintCenterMainWindow>();
    fDelegate = std::make_unique<MyApplicationDelegate>(fWindow);
    fWindow->setDelegate(fDelegate.get());
    fDelegate->setServesReopen(true);
    fDelegate->applicationWillFinishLaunching();
    fDelegate->applicationDidFinishLaunching();
    fDelegate->applicationWillBecomeActive();
    QWidget* widget = cocoa::QtWidget(fWindow->window().object());
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(widget); }));

    // The close box (the window manager's; Xvfb has none) only hides the window.
    fWindow->window().close();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return !widget->isVisible(); }));
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_TRUE(Screenshot("print-center-closed.png"));

    // The person launches the print center again: the running copy's window comes back, the new launch ends.
    std::unique_ptr<pctest::PrintCenterProcess> second = launch("print-center-second-launch.txt");
    ASSERT_TRUE(kDriver.ServeUntil([&] { return !second->running(); })) << "the second launch went on running";
    EXPECT_EQ(second->wait(0), 0);
    EXPECT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(widget); }))
        << "the window did not come back";
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_TRUE(Screenshot("print-center-back.png"));
}

} // namespace
