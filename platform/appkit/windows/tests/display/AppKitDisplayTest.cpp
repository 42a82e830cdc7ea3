// The controls, an alert sheet and a modal alert from a printing thread on a real X display (Xvfb), worked with
// real input from xdotool: a click turns the check box on and runs its action, typed text reaches the bound
// field, Return answers the sheet's default button, a click answers the worker thread's alert with its second
// button. Screenshots go to the test's output folder for a person to look at. Skips where Xvfb or xdotool is
// missing.
#include "cmake/TestPaths.h"
#include "platform/appkit/NSAlert.h"
#include "platform/appkit/windows/NSButton.h"
#include "platform/appkit/windows/NSProgressIndicator.h"
#include "platform/appkit/windows/NSTextField.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/windows/QtObjects.h"
#include "platform/appkit/windows/QtPanels.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace cocoa;
using namespace std::chrono_literals;

const fs::path kOutput = NELV_TEST_OUTPUT_DIR;

// Qt's events, served while the test waits a generous minute.
const displaytest::Driver kDriver([] { QApplication::processEvents(QEventLoop::AllEvents, 10); }, 2ms);

// xdotool with the arguments, Qt's events served meanwhile; true when it ended well, a failure when it ended
// badly.
bool Xdotool(std::vector<std::string> args) {
    std::string failure;
    const bool ok = kDriver.RunXdotool(std::move(args), &failure);
    if (!failure.empty())
        ADD_FAILURE() << failure;
    return ok;
}

// At the centre, or for a check box on its box (a click beside its title does not turn it).
std::vector<std::string> ClickOn(const QWidget* widget) {
    const QPoint local =
        qobject_cast<const QCheckBox*>(widget) != nullptr ? QPoint(8, widget->height() / 2) : widget->rect().center();
    return displaytest::ClickAt(widget->mapToGlobal(local));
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
    static void SetUpTestSuite() { gSkipReason = displaytest::StartQtUnderXvfb("platform_appkit_display_tests"); }
    static void TearDownTestSuite() { displaytest::StopQtUnderXvfb(); }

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
    static bool Screenshot(const char* name) { return displaytest::SaveScreenshot(kOutput / name); }

    static inline std::string gSkipReason;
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
    ASSERT_TRUE(kDriver.ServeUntil(
        [&] { return window.isVisible() && window.windowHandle() && window.windowHandle()->isExposed(); }));

    NSButton check(ObjectRef(box));
    int clicks = 0;
    check.setAction([&](NSButton&) { ++clicks; });
    NSTextField login(ObjectRef(edit));
    NSProgressIndicator progress(ObjectRef(bar));
    progress.startAnimation();

    ASSERT_TRUE(Xdotool(ClickOn(box)));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return clicks == 1; }));
    EXPECT_EQ(check.state(), NSOnState);
    ASSERT_TRUE(Xdotool(ClickOn(edit)));
    ASSERT_TRUE(Xdotool(displaytest::TypeArgs("Kodak", 20)));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return login.stringValue() == "Kodak"; })) << login.stringValue();
    EXPECT_TRUE(Screenshot("appkit-controls.png"));

    // The delete confirmation as a sheet of the window: Return answers the default button.
    NSAlert confirm;
    confirm.setMessageText("DELETE the Hilited Job(s)???");
    confirm.setInformativeText("Deleted Job(s) Will Need To Be RE-SENT From Nelv-X...");
    confirm.addButtonWithTitle("OK - Delete");
    confirm.addButtonWithTitle("NO - Do NOT Delete");
    NSModalResponse answer = 0;
    const NSWindow host(ObjectRef(&window));
    confirm.beginSheetModalForWindow(&host, [&](NSModalResponse code) { answer = code; });
    ASSERT_TRUE(
        kDriver.ServeUntil([] { return ShownAlert() != nullptr && ShownAlert()->windowHandle()->isExposed(); }));
    EXPECT_TRUE(Screenshot("appkit-alert-sheet.png"));
    ASSERT_TRUE(Xdotool(ClickOn(ShownAlert())));
    ASSERT_TRUE(Xdotool(displaytest::KeyArgs("Return")));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return answer != 0; }));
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
        clicker = displaytest::SpawnXdotool(ClickOn(static_cast<QtAlertPanel*>(shown)->button(1)));
    });
    timer->start();
    const bool ended = kDriver.ServeUntil([&] { return threadAnswer.load() != 0; });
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
