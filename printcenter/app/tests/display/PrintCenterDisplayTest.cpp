// The print center's main window on a real X display (Xvfb), worked with real input from xdotool: two simulated
// printers, one printing, and jobs waiting for a printer; a screenshot of the window goes to the test's output
// folder for a person to look at; a click on a printer row and on the toolbar's Stop stops that queue, and its row
// says so. Skips where Xvfb or xdotool is missing.
#include "printcenter/app/MyApplicationDelegate.h"

#include "printcenter/app/PrintCenterMainWindow.h"
#include "printcenter/app/PrintCenterToolbar.h"
#include "printcenter/app/tests/AppTestSupport.h"

#include <QApplication>
#include <QScreen>
#include <QTableView>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// Qt's fonts come through fontconfig, which loses a few hundred bytes parsing its configuration, once per process.
// Weak: the drawing layer says the same in the sanitizer builds, and where it is linked in its word is taken.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

namespace fs = std::filesystem;
using pctest::JobSpec;
using pctest::WaitFor;

const fs::path kOutput = NELV_TEST_OUTPUT_DIR;

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string rest = path != nullptr ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= rest.size();) {
        const std::size_t end = rest.find(':', start);
        const std::string dir = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && ::access((fs::path(dir) / program).c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

pid_t Spawn(const std::vector<std::string>& args, posix_spawn_file_actions_t* actions = nullptr) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

class PrintCenterDisplayTest : public pctest::AppWorld {
protected:
    static void SetUpTestSuite() {
        if (!OnPath("Xvfb") || !OnPath("xdotool")) {
            gSkipReason = "Xvfb or xdotool is not installed (scripts/setup installs both)";
            return;
        }
        int fds[2];
        if (::pipe(fds) != 0) {
            gSkipReason = "no pipe for Xvfb";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        gXvfb = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                      &actions);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        std::string number;
        pollfd waitFor{fds[0], POLLIN, 0};
        while (gXvfb > 0 && ::poll(&waitFor, 1, 60000) > 0) {
            char c;
            if (::read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        ::close(fds[0]);
        if (number.empty()) {
            gSkipReason = "Xvfb did not start";
            return;
        }
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1); // no session bus: the tray and desktop services are off
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        static int argc = 1;
        static char name[] = "printcenter_app_display_tests";
        static char* argv[] = {name, nullptr};
        gQtApp = new QApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete gQtApp;
        gQtApp = nullptr;
        if (gXvfb > 0) {
            ::kill(gXvfb, SIGTERM);
            ::waitpid(gXvfb, nullptr, 0);
            gXvfb = -1;
        }
    }
    void SetUp() override {
        if (!gSkipReason.empty())
            GTEST_SKIP() << gSkipReason;
        AppWorld::SetUp();
        fs::create_directories(kOutput);
        cocoa::ConnectRunLoopToDisplay();
    }
    void TearDown() override {
        if (!gSkipReason.empty())
            return;
        if (fWindow)
            fWindow->setDelegate(nullptr);
        if (fDelegate)
            WaitFor([&] { return fDelegate->backgroundThreadCount() == 0; });
        fDelegate.reset();
        fWindow.reset();
        AppWorld::TearDown();
        cocoa::NSRunLoop::mainRunLoop().setEventPump(nullptr);
    }

    // Runs xdotool while the run loop (and with it the display) goes on being served.
    bool Xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        const pid_t pid = Spawn(args);
        if (pid < 0)
            return false;
        int status = 0;
        if (!WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 60)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return false;
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    bool ClickAt(QPoint p) {
        return Xdotool({"mousemove", "--sync", std::to_string(p.x()), std::to_string(p.y()), "click", "1"});
    }
    bool Screenshot(const char* name) {
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen != nullptr &&
               screen->grabWindow(0).save(QString::fromStdString((kOutput / name).string()), "PNG");
    }
    PrinterQueue& queue(int row) { return *fDelegate->getPrinterQueueList()[std::size_t(row)]; }

    static inline std::string gSkipReason;
    static inline pid_t gXvfb = -1;
    static inline QApplication* gQtApp = nullptr;
    std::shared_ptr<PrintCenterMainWindow> fWindow;
    std::unique_ptr<MyApplicationDelegate> fDelegate;
};

TEST_F(PrintCenterDisplayTest, TheWindowShowsThePrintersAndTheToolbarStopsAQueue) {
    setDefault("deleteJobMode", 1);
    fWindow = std::make_shared<PrintCenterMainWindow>();
    fDelegate = std::make_unique<MyApplicationDelegate>(fWindow);
    fWindow->setDelegate(fDelegate.get());
    fDelegate->applicationWillFinishLaunching();
    fDelegate->applicationDidFinishLaunching();
    fDelegate->applicationWillBecomeActive();
    auto busy = makeUnit("DS40 Busy");
    busy->hangNextPages(1); // its page takes until the queue is stopped
    fDelegate->printerAdded(std::make_unique<SimulatedPrinter>(busy, 1));
    fDelegate->printerAdded(std::make_unique<SimulatedPrinter>(makeUnit("DS40 Spare"), 1));
    pctest::WriteJob(jobFolder("Jobs To Be Printed") / "Sitting 0412 - 8x10", JobSpec{.jobName = "Sitting 0412"});
    ASSERT_TRUE(WaitFor([&] { return queue(0).hasJobsRunning() || queue(1).hasJobsRunning(); }, 60));
    for (const char* name : {"Sitting 0413 - 5x7", "Sitting 0414 - 4x6", "Sitting 0415 - Wallets"})
        pctest::WriteJob(jobFolder("Jobs To Be Printed") / name, JobSpec{.printerIndex = 99, .jobName = name});
    cocoa::NSTableView printers = fWindow->printerTable();
    const int printing = queue(0).hasJobsRunning() ? 0 : 1;
    const int spare = 1 - printing;
    ASSERT_TRUE(WaitFor(
        [&] {
            return fWindow->waitingJobTable().numberOfRows() == 3 &&
                   printers.textAt(printing, JobNameColumnIdentifier) == "Sitting 0412 - 8x10" &&
                   printers.textAt(spare, StatusColumnIdentifier) == "Idle";
        },
        60))
        << printers.textAt(printing, StatusColumnIdentifier);
    ASSERT_TRUE(WaitFor([&] { return fWindow->window().widget()->isVisible(); }, 60));
    WaitFor([] { return false; }, 1.0); // let the window be drawn
    EXPECT_TRUE(Screenshot("print-center-window.png"));

    // The operator clicks the spare printer's row, then Stop.
    QTableView* table = printers.widget();
    const QRect row = table->visualRect(table->model()->index(spare, 0));
    ASSERT_TRUE(ClickAt(table->viewport()->mapToGlobal(row.center())));
    ASSERT_TRUE(WaitFor([&] { return printers.selectedRow() == spare; }, 60));
    QWidget* stop = fWindow->toolbar()->widgetForItem(StopToolbarItemIdentifier);
    ASSERT_NE(stop, nullptr);
    ASSERT_TRUE(WaitFor([&] { return stop->isEnabled(); }, 60)) << "validation enables Stop for a running queue";
    ASSERT_TRUE(ClickAt(stop->mapToGlobal(stop->rect().center())));
    ASSERT_TRUE(WaitFor([&] { return queue(spare).isThreadHalting(); }, 60));
    ASSERT_TRUE(WaitFor([&] { return printers.textAt(spare, StatusColumnIdentifier) == "Halted"; }, 60))
        << printers.textAt(spare, StatusColumnIdentifier);
    EXPECT_TRUE(queue(printing).isThreadRunning() && !queue(printing).isThreadHalting()) << "the other goes on";
    QWidget* run = fWindow->toolbar()->widgetForItem(RunToolbarItemIdentifier);
    EXPECT_TRUE(WaitFor([&] { return run->isEnabled() && !stop->isEnabled(); }, 60));
    EXPECT_TRUE(Screenshot("print-center-stopped.png"));
}

} // namespace
