// The sample window on a real X display (Xvfb) through the display presenter, worked with real input from xdotool:
// the button runs its command, the check box turns over, the pop-up chooses its item, typed text arrives, the menu
// bar and the command keys reach the framework, an alert is answered with Return; a view's help balloon shows as a
// tool tip and the right button opens the path menu of a window with a proxy file, whose folder item goes to the
// desktop's opener. Screenshots of the screen go to the test's output folder for a person to look at. Skips where
// Xvfb or xdotool is missing.
#include "platform/carbon/Menus.h"
#include "platform/carbon/Resources.h"
#include "platform/files/Files.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/qt/QtAlertPresenter.h"
#include "platform/qt/QtFrameworkWindow.h"
#include "platform/qt/QtMenus.h"
#include "platform/qt/QtWindowPresenter.h"
#include "platform/qt/sample/TSampleWindow.h"
#include "platform/testing/ScopedProcessSettings.h"
#include "platform/testing/TempFolder.h"
#include "platform/testing/XvfbDisplay.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Generous: the machine may be loaded.
constexpr auto kWait = 60s;

// Serves the framework's loop until the condition holds or the wait is over.
template <class F> bool ServeUntil(F&& done, std::chrono::steady_clock::duration wait = kWait) {
    const auto end = std::chrono::steady_clock::now() + wait;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        gApplication->PollEvent(false);
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Runs xdotool with the arguments while the loop goes on serving; true when it ended well.
bool Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    const pid_t pid = SpawnProgram(args);
    if (pid < 0)
        return false;
    int status = 0;
    const bool ended = ServeUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> ClickAt(QPoint p) {
    return {"mousemove", "--sync", std::to_string(p.x()), std::to_string(p.y()), "click", "1"};
}

class DisplayTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        gDisplay = new XvfbDisplay;
        if (!gDisplay->running()) {
            gSkipReason = gDisplay->skipReason();
            return;
        }
        // No session bus for Qt's desktop services: the test needs none, and the bus library keeps a buffer to the
        // end of the process, which the sanitizer build's leak checker would report.
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
        static int argc = 1;
        static char name[] = "platform_qt_display_tests";
        static char* argv[] = {name, nullptr};
        gQtApp = new QApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete gQtApp;
        gQtApp = nullptr;
        delete gDisplay;
        gDisplay = nullptr;
    }

    void SetUp() override {
        if (!gSkipReason.empty())
            GTEST_SKIP() << gSkipReason;
        fs::create_directories(kOutput);
        SetResourcesFolders({fs::path(NELV_SOURCE_DIR) / "resources/Nelv-FrameworkSample",
                             fs::path(NELV_SOURCE_DIR) / "resources/common"});
        fPresenter = std::make_shared<QtWindowPresenter>();
        SetWindowPresenter(fPresenter);
        SetAlertPresenter(std::make_shared<QtAlertPresenter>());
        fApp = std::make_unique<TApplication>();
    }
    void TearDown() override {
        if (!gSkipReason.empty())
            return;
        fApp.reset();
        if (MenuHandle menu = GetMenuHandle(TSampleWindow::kMenuID))
            DisposeMenu(menu);
        ClearMenuBar();
        SetAlertPresenter(nullptr);
        SetWindowPresenter(nullptr);
        fPresenter.reset();
        SetResourcesFolders({});
    }

    // The sample window, open and exposed on the display; null when it was not shown.
    TSampleWindow* ShownSampleWindow() {
        TSampleWindow* window = OpenSampleWindow();
        const bool shown = window != nullptr && ServeUntil([&] {
                               QWidget* widget = fPresenter->GetWidget(*window);
                               return widget != nullptr && widget->isVisible() && widget->windowHandle() != nullptr &&
                                      widget->windowHandle()->isExposed();
                           });
        return shown ? window : nullptr;
    }
    QPoint CenterOnScreen(const TView* view) const {
        CLongRect_AC extent;
        view->GetExtent(extent);
        const Point p = view->LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 2)).ToPoint();
        return fPresenter->ToQt(p);
    }
    // Whether the Qt window shows what the framework drew: every pixel of its image against the offscreen's.
    bool ShowsTheOffscreen(TWindow& window) {
        auto* widget = dynamic_cast<QtFrameworkWindow*>(fPresenter->GetWidget(window));
        if (widget == nullptr || window.GetOffscreen() == nullptr)
            return false;
        PixMapHandle pixels = GetGWorldPixMap(window.GetOffscreen());
        const auto* base = reinterpret_cast<const unsigned char*>(GetPixBaseAddr(pixels));
        const SInt32 rowBytes = GetPixRowBytes(pixels);
        const QImage& image = widget->GetImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const unsigned char* src = base + y * rowBytes + x * 4;
                if (image.pixel(x, y) != qRgb(src[1], src[2], src[3]))
                    return false;
            }
        return true;
    }
    bool Screenshot(const char* name) {
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen != nullptr &&
               screen->grabWindow(0).save(QString::fromStdString((kOutput / name).string()), "PNG");
    }
    // Starts xdotool without waiting (for a Qt menu or dialog that runs its own loop meanwhile).
    void SpawnXdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        fPending.push_back(SpawnProgram(args));
    }
    void ReapXdotool() {
        for (pid_t pid : fPending)
            if (pid > 0)
                waitpid(pid, nullptr, 0);
        fPending.clear();
    }

    static inline std::string gSkipReason;
    static inline XvfbDisplay* gDisplay = nullptr;
    static inline QApplication* gQtApp = nullptr;
    static inline const fs::path kOutput = NELV_TEST_OUTPUT_DIR;
    std::shared_ptr<QtWindowPresenter> fPresenter;
    std::unique_ptr<TApplication> fApp;
    std::vector<pid_t> fPending;
};

// Watches for Qt's open pop-up (a menu) or modal dialog and acts on it once, from inside its own loop. Closes
// what is still open after the wait, so that a failing test ends instead of waiting forever.
void WhenShown(std::function<QWidget*()> find, std::function<void(QWidget*)> act) {
    auto* timer = new QTimer(qApp); // freed with the application if it still runs then
    timer->setInterval(50);
    const auto start = std::chrono::steady_clock::now();
    auto acted = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, [timer, find, act, start, acted] {
        QWidget* widget = find();
        const bool shown = widget != nullptr && widget->isVisible();
        if (!*acted && shown) {
            *acted = true;
            act(widget);
            return;
        }
        const bool late = std::chrono::steady_clock::now() - start > kWait;
        if (*acted && !shown) {
            timer->stop();
            timer->deleteLater();
        } else if (late) {
            ADD_FAILURE() << (*acted ? "the menu or dialog stayed open" : "no menu or dialog was shown");
            if (QWidget* popUp = QApplication::activePopupWidget())
                popUp->close();
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->done(0);
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

TEST_F(DisplayTest, SampleWindowWorkedWithRealInput) {
    TSampleWindow* window = ShownSampleWindow();
    ASSERT_NE(window, nullptr) << "the window was not shown";
    auto* button = dynamic_cast<TButton*>(window->FindSubView(ID("okay")));
    auto* check = dynamic_cast<TCheckBox*>(window->FindSubView(ID("chek")));
    auto* popUp = dynamic_cast<TPopup*>(window->FindSubView(ID("pop1")));
    auto* name = dynamic_cast<TEditText*>(window->FindSubView(ID("name")));
    ASSERT_TRUE(button && check && popUp && name);

    // The button: its command runs on a later pass.
    ASSERT_TRUE(Xdotool(ClickAt(CenterOnScreen(button))));
    EXPECT_TRUE(ServeUntil([&] { return window->CountCommandRuns() == 1; })) << "the command did not run";
    ServeUntil([] { return false; }, 200ms);
    EXPECT_FALSE(button->IsHilited());
    EXPECT_TRUE(ShowsTheOffscreen(*window));

    // The check box turns over.
    const bool wasOn = check->IsOn();
    ASSERT_TRUE(Xdotool(ClickAt(CenterOnScreen(check))));
    EXPECT_TRUE(ServeUntil([&] { return check->IsOn() != wasOn; })) << "the check box did not change";

    // The pop-up opens as a real menu; a click on its second item chooses it.
    WhenShown([] { return QApplication::activePopupWidget(); },
              [this](QWidget* shown) {
                  auto* menu = qobject_cast<QMenu*>(shown);
                  if (menu == nullptr)
                      return;
                  QAction* second = menu->actions().at(1);
                  SpawnXdotool(ClickAt(menu->mapToGlobal(menu->actionGeometry(second).center())));
              });
    ASSERT_TRUE(Xdotool(ClickAt(CenterOnScreen(popUp))));
    EXPECT_TRUE(ServeUntil([&] { return popUp->GetCurrentItem() == 2; })) << "the pop-up chose nothing";
    ReapXdotool();

    // Typed text arrives in the field that the click made the target.
    ASSERT_TRUE(Xdotool(ClickAt(CenterOnScreen(name))));
    ASSERT_TRUE(ServeUntil([&] { return name->IsTarget(); }));
    ASSERT_TRUE(Xdotool({"type", "--delay", "60", "Hello"}));
    EXPECT_TRUE(ServeUntil([&] { return name->GetText().ToString() == "Hello"; }))
        << "the field holds \"" << name->GetText().ToString() << "\"";
    ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(Screenshot("sample-window.png"));

    // The menu bar: the sample's menu pulled down, then its first item chosen.
    QMenuBar* bar = fPresenter->GetMenuBar().GetBar();
    ASSERT_TRUE(ServeUntil([&] { return bar->isVisible() && !bar->actions().isEmpty(); }));
    QAction* title = bar->actions().front();
    ASSERT_TRUE(Xdotool(ClickAt(bar->mapToGlobal(bar->actionGeometry(title).center()))));
    ASSERT_TRUE(ServeUntil([&] { return title->menu() != nullptr && title->menu()->isVisible(); }))
        << "the menu did not open";
    ServeUntil([] { return false; }, 500ms);
    EXPECT_TRUE(Screenshot("menu-pulled-down.png"));
    QMenu* menu = title->menu();
    QAction* sayHello = menu->actions().front();
    ASSERT_TRUE(sayHello->isEnabled());
    ASSERT_TRUE(Xdotool(ClickAt(menu->mapToGlobal(menu->actionGeometry(sayHello).center()))));
    EXPECT_TRUE(ServeUntil([&] { return !window->GetMenuCommands().empty(); })) << "the menu command did not run";

    // The command key on Ctrl: the alert item's key shows the alert, which Return answers with its default.
    WhenShown([] { return QApplication::activeModalWidget(); },
              [this](QWidget* dialog) {
                  dialog->activateWindow();
                  Screenshot("alert.png");
                  SpawnXdotool({"key", "Return"});
              });
    ASSERT_TRUE(Xdotool(ClickAt(CenterOnScreen(button) + QPoint(0, 60))));
    ASSERT_TRUE(Xdotool({"key", "ctrl+l"}));
    EXPECT_TRUE(ServeUntil([&] { return window->GetLastAlertAnswer() != 0; })) << "no alert was answered";
    EXPECT_EQ(window->GetLastAlertAnswer(), 1);
    ReapXdotool();
    EXPECT_EQ(window->GetMenuCommands(),
              (std::vector<CommandNumber>{TSampleWindow::cSayHello, TSampleWindow::cShowAlert}));
}

TEST_F(DisplayTest, HelpBalloonsAndThePathMenuOfTheProxyFile) {
    TempFolder home;
    const fs::path folder = home.path() / "Jobs Printed";
    fs::create_directories(folder);
    std::ofstream(folder / "Sitting.jpg") << "x";
    // A desktop opener that writes down what it was given.
    const fs::path bin = home.path() / "bin";
    fs::create_directories(bin);
    std::ofstream(bin / "xdg-open")
        << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.part\" && mv \"$0.part\" \"$0.seen\"\n";
    ::chmod((bin / "xdg-open").c_str(), 0755);
    const std::string search = bin.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    ScopedEnv path("PATH", search.c_str());

    TSampleWindow* window = ShownSampleWindow();
    ASSERT_NE(window, nullptr) << "the window was not shown";
    auto* button = dynamic_cast<TButton*>(window->FindSubView(ID("okay")));
    ASSERT_NE(button, nullptr);

    // The mouse resting over the button shows its help balloon.
    button->SetHelpText(CStr255_AC("Says hello"));
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(CenterOnScreen(button).x()),
                         std::to_string(CenterOnScreen(button).y())}));
    EXPECT_TRUE(ServeUntil([] { return QToolTip::isVisible() && QToolTip::text() == QStringLiteral("Says hello"); }))
        << "no tool tip";
    ServeUntil([] { return false; }, 500ms); // past its fade-in
    Screenshot("help-balloon.png");
    QToolTip::hideText();

    FSRef ref;
    FSSpec spec{};
    const std::string file = (folder / "Sitting.jpg").string();
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(file.c_str()), &ref, nullptr), noErr);
    ASSERT_EQ(FSRefMakeFSSpec(&ref, &spec), noErr);
    window->SetProxyFile(spec);
    QWidget* widget = fPresenter->GetWidget(*window);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->windowTitle().endsWith(QString::fromStdString(file)));

    // The right button opens the path menu; its second item, the file's folder, goes to the desktop's opener.
    WhenShown([] { return QApplication::activePopupWidget(); },
              [this](QWidget* shown) {
                  auto* menu = qobject_cast<QMenu*>(shown);
                  if (menu == nullptr || menu->actions().size() < 2)
                      return;
                  Screenshot("path-menu.png");
                  QAction* second = menu->actions().at(1);
                  SpawnXdotool(ClickAt(menu->mapToGlobal(menu->actionGeometry(second).center())));
              });
    const QPoint inside = widget->mapToGlobal(QPoint(widget->width() - 20, widget->height() - 20));
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(inside.x()), std::to_string(inside.y()), "click", "3"}));
    std::string seen;
    EXPECT_TRUE(ServeUntil([&] {
        std::ifstream in(bin / "xdg-open.seen");
        if (!in)
            return false;
        std::stringstream text;
        text << in.rdbuf();
        seen = text.str();
        return true;
    })) << "the folder was not opened";
    EXPECT_EQ(seen, "1\n" + folder.string() + "\n");
    ReapXdotool();
}

TEST_F(DisplayTest, DisplaysAreTheServersScreen) {
    const Rect main = GetDisplayBounds(GetMainScreenDevice());
    EXPECT_EQ(main.left, 0);
    EXPECT_EQ(main.top, 0);
    EXPECT_EQ(main.right, 1024);
    EXPECT_EQ(main.bottom, 768);
}

} // namespace
