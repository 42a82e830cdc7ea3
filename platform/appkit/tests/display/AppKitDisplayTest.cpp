// The controls, an alert sheet and a modal alert from a printing thread on a real X display (Xvfb), worked with
// real input from xdotool: a click turns the check box on and runs its action, typed text reaches the bound
// field, Return answers the sheet's default button, a click answers the worker thread's alert with its second
// button. Screenshots go to the test's output folder for a person to look at. Skips where Xvfb or xdotool is
// missing.
#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSButton.h"
#include "platform/appkit/NSProgressIndicator.h"
#include "platform/appkit/NSTextField.h"
#include "platform/appkit/QtPanels.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace cocoa;
using namespace std::chrono_literals;

const fs::path kOutput = NELV_TEST_OUTPUT_DIR;

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string rest = path != nullptr ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= rest.size();) {
        const size_t end = std::min(rest.find(':', start), rest.size());
        if (end > start && access((rest.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0)
            return true;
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

// Runs Qt's events until the condition holds or a generous minute has passed.
template <class F> bool ServeUntil(F&& done) {
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (!done() && std::chrono::steady_clock::now() < end) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(2ms);
    }
    return done();
}

// xdotool with the arguments, Qt's events served meanwhile; true when it ended well.
bool Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    const pid_t pid = Spawn(args);
    int status = 0;
    if (pid < 0 || !ServeUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; })) {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> ClickOn(const QWidget* widget) {
    const QPoint p = widget->mapToGlobal(widget->rect().center());
    return {"mousemove", "--sync", std::to_string(p.x()), std::to_string(p.y()), "click", "1"};
}

QDialog* ShownAlert() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget);
            dialog && dialog->isVisible() && dialog->objectName() == "NSAlert")
            return dialog;
    return nullptr;
}

class AppKitDisplayTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!OnPath("Xvfb") || !OnPath("xdotool")) {
            gSkipReason = "Xvfb or xdotool is not installed (scripts/setup installs both)";
            return;
        }
        // Xvfb picks a free display and writes its number to the pipe once it accepts connections.
        int fds[2];
        if (pipe(fds) != 0) {
            gSkipReason = "no pipe for Xvfb";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        gXvfb = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                      &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string number;
        pollfd waitFor{fds[0], POLLIN, 0};
        while (gXvfb > 0 && poll(&waitFor, 1, 60000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            gSkipReason = "Xvfb did not start";
            return;
        }
        setenv("DISPLAY", (":" + number).c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1); // no desktop services (and no leaked bus buffers)
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        static int argc = 1;
        static char name[] = "platform_appkit_display_tests";
        static char* argv[] = {name, nullptr};
        gQtApp = new QApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete gQtApp;
        gQtApp = nullptr;
        if (gXvfb > 0) {
            kill(gXvfb, SIGTERM);
            waitpid(gXvfb, nullptr, 0);
            gXvfb = -1;
        }
    }
    void SetUp() override {
        if (!gSkipReason.empty())
            GTEST_SKIP() << gSkipReason;
        fs::create_directories(kOutput);
        InstallQtPanelPresenters();
    }
    void TearDown() override {
        if (gSkipReason.empty())
            RestoreHeadlessPanelPresenters();
    }
    static bool Screenshot(const char* name) {
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen != nullptr &&
               screen->grabWindow(0).save(QString::fromStdString((kOutput / name).string()), "PNG");
    }

    static inline std::string gSkipReason;
    static inline pid_t gXvfb = -1;
    static inline QApplication* gQtApp = nullptr;
};

TEST_F(AppKitDisplayTest, ControlsAndAlertsTakeRealInput) {
    QWidget window;
    window.setWindowTitle("Nelv AppKit controls");
    auto* layout = new QVBoxLayout(&window);
    auto* box = new QCheckBox("Check orders for originals");
    auto* edit = new QLineEdit;
    auto* bar = new QProgressBar;
    auto* remove = new QPushButton("Delete");
    for (QWidget* w : std::initializer_list<QWidget*>{box, edit, bar, remove})
        layout->addWidget(w);
    window.setGeometry(80, 80, 420, 220);
    window.show();
    ASSERT_TRUE(
        ServeUntil([&] { return window.isVisible() && window.windowHandle() && window.windowHandle()->isExposed(); }));

    NSButton check(box);
    int clicks = 0;
    check.setAction([&](NSButton&) { ++clicks; });
    NSTextField login(edit);
    NSProgressIndicator progress(bar);
    progress.startAnimation();

    ASSERT_TRUE(Xdotool(ClickOn(box)));
    ASSERT_TRUE(ServeUntil([&] { return clicks == 1; }));
    EXPECT_EQ(check.state(), NSOnState);
    ASSERT_TRUE(Xdotool(ClickOn(edit)));
    ASSERT_TRUE(Xdotool({"type", "--delay", "20", "Kodak"}));
    EXPECT_TRUE(ServeUntil([&] { return login.stringValue() == "Kodak"; })) << login.stringValue();
    EXPECT_TRUE(Screenshot("appkit-controls.png"));

    // The delete confirmation as a sheet of the window: Return answers the default button.
    NSAlert confirm;
    confirm.setMessageText("DELETE the Hilited Job(s)???");
    confirm.setInformativeText("Deleted Job(s) Will Need To Be RE-SENT From Nelv-X...");
    confirm.addButtonWithTitle("OK - Delete");
    confirm.addButtonWithTitle("NO - Do NOT Delete");
    NSModalResponse answer = 0;
    confirm.beginSheetModalForWindow(&window, [&](NSModalResponse code) { answer = code; });
    ASSERT_TRUE(ServeUntil([] { return ShownAlert() != nullptr && ShownAlert()->windowHandle()->isExposed(); }));
    EXPECT_TRUE(Screenshot("appkit-alert-sheet.png"));
    ASSERT_TRUE(Xdotool(ClickOn(ShownAlert())));
    ASSERT_TRUE(Xdotool({"key", "Return"}));
    ASSERT_TRUE(ServeUntil([&] { return answer != 0; }));
    EXPECT_EQ(answer, NSAlertFirstButtonReturn);

    // A printing thread's alert: the main thread shows it, the operator clicks the second button.
    std::atomic<NSModalResponse> threadAnswer{0};
    std::thread printing([&] {
        NSAlert alert;
        alert.setAlertStyle(NSInformationalAlertStyle);
        alert.setMessageText("Utility for Kodak 6800");
        alert.addButtonWithTitle("Close");
        alert.addButtonWithTitle("Update Firmware");
        threadAnswer = alert.runModal();
    });
    // The modal alert runs its own loop inside Qt's event handling: a timer there starts xdotool once it shows.
    pid_t clicker = -1;
    auto* timer = new QTimer(&window);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [&] {
        QDialog* shown = ShownAlert();
        if (shown == nullptr || !shown->windowHandle()->isExposed())
            return;
        timer->stop();
        Screenshot("appkit-alert-from-thread.png");
        std::vector<std::string> args = ClickOn(static_cast<QtAlertPanel*>(shown)->button(1));
        args.insert(args.begin(), "xdotool");
        clicker = Spawn(args);
    });
    timer->start();
    const bool ended = ServeUntil([&] { return threadAnswer.load() != 0; });
    if (!ended)
        QApplication::closeAllWindows();
    printing.join();
    int status = 0;
    EXPECT_GT(clicker, 0);
    if (clicker > 0)
        waitpid(clicker, &status, 0);
    EXPECT_EQ(threadAnswer, NSAlertSecondButtonReturn);
}

} // namespace
