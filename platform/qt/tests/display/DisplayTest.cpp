// The sample window on a real X display (Xvfb) through the display presenter, worked with real input from xdotool:
// the button runs its command, the check box turns over, the pop-up chooses its item, typed text arrives, the menu
// bar and the command keys reach the framework, an alert is answered with Return; a view's help balloon shows as a
// tool tip and the right button opens the path menu of a window with a proxy file, whose folder item goes to the
// desktop's opener; a window fitted to the display shows full screen, a resizable window takes the size the operator
// gives it, a submenu of the menu bar chooses its command, and a button held down looks pressed on the screen while
// the mouse is held. Screenshots of the screen go to the test's output folder for a person to look at. Skips where
// Xvfb or xdotool is missing.
#include "platform/carbon/Menus.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/files/Files.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TViewServer.h"
#include "platform/qt/QtAlertPresenter.h"
#include "platform/qt/QtFrameworkWindow.h"
#include "platform/qt/QtMenus.h"
#include "platform/qt/sample/TSampleWindow.h"
#include "platform/qt/testsupport/DisplayFixture.h"
#include "platform/qt/testsupport/ShownAsDrawn.h"
#include "platform/testing/ScopedProcessSettings.h"
#include "platform/testing/TempFolder.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });
using displaytest::ClickAt;

class DisplayTest : public displaytest::FrameworkDisplayTest {
protected:
    static void SetUpTestSuite() {
        StartSuite("platform_qt_display_tests", [] { QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar); });
    }

    DisplayTest() : FrameworkDisplayTest({fs::path(NELV_SOURCE_DIR) / "resources/Nelv-FrameworkSample"}) {}

    std::shared_ptr<AlertPresenter> MakeAlerts() override { return std::make_shared<QtAlertPresenter>(); }
    void TearDown() override {
        if (!OnDisplay())
            return;
        fApp.reset();
        if (MenuHandle menu = GetMenuHandle(TSampleWindow::kMenuID))
            DisposeMenu(menu);
        ClearMenuBar();
        TearDownFramework();
    }

    // The sample window, open and exposed on the display; null when it was not shown.
    TSampleWindow* ShownSampleWindow() {
        TSampleWindow* window = OpenSampleWindow();
        const bool shown = window != nullptr && kDriver.ServeUntil([&] {
            QWidget* widget = fPresenter->GetWidget(*window);
            return displaytest::ShownOnDisplay(widget);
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
        return widget != nullptr && window.GetOffscreen() != nullptr &&
               displaytest::ImageIsOffscreen(widget->GetImage(), window.GetOffscreen());
    }
    bool Screenshot(const char* name) { return displaytest::SaveScreenshot(kOutput / name); }
    // Starts xdotool without waiting (for a Qt menu or dialog that runs its own loop meanwhile).
    void SpawnXdotool(std::vector<std::string> args) { fPending.push_back(displaytest::SpawnXdotool(std::move(args))); }
    void ReapXdotool() {
        for (pid_t pid : fPending)
            if (pid > 0)
                waitpid(pid, nullptr, 0);
        fPending.clear();
    }

    std::vector<pid_t> fPending;
};

// Watches for Qt's open pop-up (a menu) or modal dialog and acts on it once, from inside its own loop, when it is
// exposed on the display (a click sent before lands on the window beneath) and `ready` (where given) holds. Closes
// what is still open after the wait, so that a failing test ends instead of waiting forever.
void WhenShown(std::function<QWidget*()> find, std::function<void(QWidget*)> act,
               std::function<bool(QWidget*)> ready = {}) {
    auto* timer = new QTimer(qApp); // freed with the application if it still runs then
    timer->setInterval(50);
    const auto start = std::chrono::steady_clock::now();
    auto acted = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, [timer, find, act, ready, start, acted] {
        QWidget* widget = find();
        const bool shown = widget != nullptr && widget->isVisible();
        if (!*acted && shown && displaytest::ShownOnDisplay(widget) && (!ready || ready(widget))) {
            *acted = true;
            act(widget);
            return;
        }
        const bool late = std::chrono::steady_clock::now() - start > displaytest::kWait;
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

// What an xdotool killed half-way may hold down, and the runs that let it go.
TEST(XdotoolRelease, TheKeysAndButtonsItsArgumentsPress) {
    using Args = std::vector<std::string>;
    const struct {
        Args args;
        std::vector<Args> releases;
    } cases[] = {
        {{"mousemove", "--sync", "10", "20", "click", "1"}, {{"mouseup", "1"}}},
        {{"click", "--repeat", "2", "3"}, {{"mouseup", "3"}}},
        {{"key", "Return"}, {{"keyup", "Return"}}},
        {{"key", "--delay", "80", "Down", "Return"}, {{"keyup", "Down", "Return"}}},
        {{"keydown", "ctrl+a", "sleep", "1", "mousedown", "2"}, {{"keyup", "ctrl+a"}, {"mouseup", "2"}}},
        {{"type", "--delay", "30", "Order 8.txt"}, {{"keyup", "shift", "o", "r", "d", "e", "space", "8", "t", "x"}}},
        {{"type", "1234"}, {{"keyup", "1", "2", "3", "4"}}},
        {{"mousemove", "--sync", "10", "20"}, {}},
        {{"mouseup", "1", "keyup", "a"}, {}},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& a : c.args)
            shown += a + " ";
        EXPECT_EQ(displaytest::ReleaseArgs(c.args), c.releases) << shown;
    }
}

// Killed with a key down, xdotool would leave it held on the display: KillXdotool lets it go.
TEST_F(DisplayTest, AKilledXdotoolLeavesNoKeyHeld) {
    const std::vector<std::string> args = {"keydown", "Shift_L", "sleep", "30"};
    const pid_t pid = displaytest::SpawnXdotool(args);
    ASSERT_GT(pid, 0);
    const bool held =
        kDriver.ServeUntil([] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); }, 10s);
    displaytest::KillXdotool(pid, args);
    ASSERT_TRUE(held) << "xdotool did not press Shift";
    EXPECT_TRUE(
        kDriver.ServeUntil([] { return !QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); }, 10s));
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
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(button))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return window->CountCommandRuns() == 1; })) << "the command did not run";
    kDriver.ServeUntil([] { return false; }, 200ms);
    EXPECT_FALSE(button->IsHilited());
    EXPECT_TRUE(ShowsTheOffscreen(*window));

    // The check box turns over.
    const bool wasOn = check->IsOn();
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(check))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return check->IsOn() != wasOn; })) << "the check box did not change";

    // The pop-up opens as a real menu; a click on its second item chooses it.
    WhenShown([] { return QApplication::activePopupWidget(); },
              [this](QWidget* shown) {
                  auto* menu = qobject_cast<QMenu*>(shown);
                  if (menu == nullptr)
                      return;
                  QAction* second = menu->actions().at(1);
                  SpawnXdotool(ClickAt(menu->mapToGlobal(menu->actionGeometry(second).center())));
              });
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(popUp))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return popUp->GetCurrentItem() == 2; })) << "the pop-up chose nothing";
    ReapXdotool();

    // Typed text arrives in the field that the click made the target.
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(name))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return name->IsTarget(); }));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::TypeArgs("Hello", 60)));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return name->GetText().ToString() == "Hello"; }))
        << "the field holds \"" << name->GetText().ToString() << "\"";
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(Screenshot("sample-window.png"));

    // The menu bar: the sample's menu pulled down, then its first item chosen.
    QMenuBar* bar = fPresenter->GetMenuBar().GetBar();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return bar->isVisible() && !bar->actions().isEmpty(); }));
    QAction* title = bar->actions().front();
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(bar->mapToGlobal(bar->actionGeometry(title).center()))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return title->menu() != nullptr && title->menu()->isVisible(); }))
        << "the menu did not open";
    kDriver.ServeUntil([] { return false; }, 500ms);
    EXPECT_TRUE(Screenshot("menu-pulled-down.png"));
    QMenu* menu = title->menu();
    QAction* sayHello = menu->actions().front();
    ASSERT_TRUE(sayHello->isEnabled());
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(menu->mapToGlobal(menu->actionGeometry(sayHello).center()))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return !window->GetMenuCommands().empty(); }))
        << "the menu command did not run";

    // The command key on Ctrl: the alert item's key shows the alert, which Return answers with its default.
    // Return goes to the window that has the keyboard: the alert's, once the display has given it.
    WhenShown([] { return QApplication::activeModalWidget(); },
              [this](QWidget*) {
                  Screenshot("alert.png");
                  SpawnXdotool(displaytest::KeyArgs("Return"));
              },
              [](QWidget* dialog) {
                  dialog->activateWindow();
                  return QGuiApplication::focusWindow() == dialog->windowHandle();
              });
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(button) + QPoint(0, 60))));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("ctrl+l")));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return window->GetLastAlertAnswer() != 0; })) << "no alert was answered";
    EXPECT_EQ(window->GetLastAlertAnswer(), 1);
    ReapXdotool();
    EXPECT_EQ(window->GetMenuCommands(),
              (std::vector<CommandNumber>{TSampleWindow::cSayHello, TSampleWindow::cShowAlert}));
}

TEST_F(DisplayTest, ATextFieldShowsItsCaretAndSelectionAndTakesTheEditingKeysAndTheDesktopsClipboard) {
    TSampleWindow* window = ShownSampleWindow();
    ASSERT_NE(window, nullptr) << "the window was not shown";
    auto* name = dynamic_cast<TEditText*>(window->FindSubView(ID("name")));
    ASSERT_NE(name, nullptr);
    auto selection = [name] {
        SInt16 start = -1, end = -1;
        name->GetSelection(start, end);
        return std::pair<int, int>(start, end);
    };
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(name))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return name->IsTarget(); }));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::TypeArgs("Hello World", 40)));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return name->GetText().ToString() == "Hello World"; }));

    // The caret blinks as the desktop sets it: shown, hidden, shown again.
    ASSERT_GT(QApplication::cursorFlashTime(), 0);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return name->IsCaretShown(); }));
    kDriver.ServeUntil([] { return false; }, 100ms);
    EXPECT_TRUE(Screenshot("text-field-caret.png"));
    const QImage withCaret = fPresenter->GetWidget(*window) != nullptr
                                 ? static_cast<QtFrameworkWindow*>(fPresenter->GetWidget(*window))->GetImage()
                                 : QImage();
    EXPECT_TRUE(kDriver.ServeUntil([&] { return !name->IsCaretShown(); })) << "the caret does not blink";
    EXPECT_TRUE(kDriver.ServeUntil([&] { return name->IsCaretShown(); })) << "the caret does not come back";

    // Home, then Shift+End selects the whole text, which shows.
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("Home")));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return selection() == std::pair(0, 0); }));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("shift+End")));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return selection() == std::pair(0, 11); }));
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(Screenshot("text-field-selection.png"));
    EXPECT_NE(static_cast<QtFrameworkWindow*>(fPresenter->GetWidget(*window))->GetImage(), withCaret)
        << "the selection does not show";

    // Copied to the desktop's clipboard; pasted from it at the end, after a right arrow gave the insertion point.
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("ctrl+c")));
    EXPECT_TRUE(kDriver.ServeUntil([] { return QGuiApplication::clipboard()->text() == "Hello World"; }))
        << "the clipboard holds \"" << QGuiApplication::clipboard()->text().toStdString() << "\"";
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("Right")));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return selection() == std::pair(11, 11); }));
    QGuiApplication::clipboard()->setText(QString::fromUtf8(" M\u00fcller"));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("ctrl+v")));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return name->GetText().ToString() == "Hello World M\x9Fller"; }))
        << "the field holds \"" << name->GetText().ToString() << "\"";
    // Shift+Left three times selects the last three characters.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("shift+Left")));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return selection() == std::pair(15, 18); }));
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(Screenshot("text-field-pasted-and-selected.png"));
    window->Close();
}

// Letters Mac OS Roman cannot hold, typed on the keyboard, stay in the field: its Unicode text reads back as typed,
// its Mac OS Roman text has '^' for them and the field names them; they are copied to the desktop's clipboard as
// they are and pasted back whole.
TEST_F(DisplayTest, ATextFieldKeepsLettersBeyondMacOSRoman) {
    TSampleWindow* window = ShownSampleWindow();
    ASSERT_NE(window, nullptr) << "the window was not shown";
    auto* name = dynamic_cast<TEditText*>(window->FindSubView(ID("name")));
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(name))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return name->IsTarget(); }));
    const std::string typed = "\xC3\x89tude \xC5\x81\xC3\xB3"
                              "d\xC5\xBA \xE5\x86\x99\xE7\x9C\x9F"; // Étude Łódź 写真
    ASSERT_TRUE(displaytest::BindLettersFor(typed));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::TypeArgs(typed, 40)));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return name->GetUnicodeText() == typed; }))
        << "the field holds \"" << name->GetUnicodeText() << "\"";
    EXPECT_EQ(name->GetText().ToString(), "\x83tude ^\x97"
                                          "d^ ^^");
    EXPECT_EQ(name->GetLettersOutsideMacRoman(), "\xC5\x81\xC5\xBA\xE5\x86\x99\xE7\x9C\x9F");
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(Screenshot("text-field-letters.png"));

    // Backspace takes one letter, not one byte of it.
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("BackSpace")));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return name->GetUnicodeText() == typed.substr(0, typed.size() - 3); }))
        << "the field holds \"" << name->GetUnicodeText() << "\"";

    // Select all, copy: the clipboard has the letters; pasted at the end they come back whole.
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("ctrl+a")));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("ctrl+c")));
    const QString copied = QString::fromStdString(typed.substr(0, typed.size() - 3));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return QGuiApplication::clipboard()->text() == copied; }))
        << "the clipboard holds \"" << QGuiApplication::clipboard()->text().toStdString() << "\"";
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("End")));
    QGuiApplication::clipboard()->setText(QString::fromUtf8("\xE7\x9C\x9F"));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("ctrl+v")));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return name->GetUnicodeText() == typed; }))
        << "the field holds \"" << name->GetUnicodeText() << "\"";
    window->Close();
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

    // The mouse resting over the button shows its help balloon. It is moved off first: a test run before this one
    // may have left it where the button now is, and a move to where it already rests is no move at all.
    button->SetHelpText(CStr255_AC("Says hello"));
    ASSERT_TRUE(kDriver.RunXdotool({"mousemove", "--sync", "0", "0"}));
    kDriver.ServeUntil([] { return false; }, 100ms);
    ASSERT_TRUE(kDriver.RunXdotool({"mousemove", "--sync", std::to_string(CenterOnScreen(button).x()),
                                    std::to_string(CenterOnScreen(button).y())}));
    EXPECT_TRUE(kDriver.ServeUntil([] {
        return QToolTip::isVisible() && QToolTip::text() == QStringLiteral("Says hello");
    })) << "no tool tip";
    kDriver.ServeUntil([] { return false; }, 500ms); // past its fade-in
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
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(inside, 3)));
    std::string seen;
    EXPECT_TRUE(kDriver.ServeUntil([&] {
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

// With its last window closed the program can still be ended: Quit, chosen from the menu bar with the mouse, is
// enabled by the application itself and ends the loop.
TEST_F(DisplayTest, QuitStaysEnabledAfterTheLastWindowCloses) {
    TSampleWindow* window = ShownSampleWindow();
    ASSERT_NE(window, nullptr) << "the window was not shown";
    window->CloseByUser();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return fApp->GetWindows().empty(); }));
    QMenuBar* bar = fPresenter->GetMenuBar().GetBar();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return bar->isVisible() && !bar->actions().isEmpty(); }));
    QAction* title = bar->actions().front();
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(bar->mapToGlobal(bar->actionGeometry(title).center()))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return title->menu() != nullptr && title->menu()->isVisible(); }))
        << "the menu did not open";
    QMenu* menu = title->menu();
    QAction* quit = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().startsWith(QStringLiteral("Quit")))
            quit = action;
    ASSERT_NE(quit, nullptr);
    kDriver.ServeUntil([] { return false; }, 500ms);
    EXPECT_TRUE(Screenshot("quit-without-a-window.png"));
    EXPECT_TRUE(quit->isEnabled()) << "Quit is disabled with no window open";
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(menu->mapToGlobal(menu->actionGeometry(quit).center()))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return fApp->IsDone(); })) << "Quit did not end the loop";
    if (menu->isVisible())
        menu->close();
}

// With no window left the keys go to the menu bar: Quit's command key ends the program.
TEST_F(DisplayTest, QuitsByItsCommandKeyWithNoWindowOpen) {
    TSampleWindow* window = ShownSampleWindow();
    ASSERT_NE(window, nullptr) << "the window was not shown";
    window->CloseByUser();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return fApp->GetWindows().empty(); }));
    QtMenuBar& menuBar = fPresenter->GetMenuBar();
    ASSERT_TRUE(kDriver.ServeUntil([&] {
        return menuBar.TakesKeys() && QGuiApplication::focusWindow() == menuBar.GetWindow()->windowHandle();
    })) << "the menu bar did not take the keyboard";
    EXPECT_TRUE(Screenshot("quit-key-without-a-window.png"));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("ctrl+q")));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return fApp->IsDone(); })) << "Ctrl+Q did not end the loop";
}

// Pop-ups of one menu id share their menu, and each marks its own current item there; the one the mouse opens
// shows only its own item checked.
TEST_F(DisplayTest, APopUpOfASharedMenuShowsOneCheckMark) {
    TSampleWindow* window = ShownSampleWindow();
    ASSERT_NE(window, nullptr) << "the window was not shown";
    auto* popUp = dynamic_cast<TPopup*>(window->FindSubView(ID("pop1")));
    ASSERT_NE(popUp, nullptr);
    popUp->SetCurrentItem(1, true);
    SetItemMark(popUp->GetMenu(), 3, checkMark); // another pop-up of the same menu has its third item
    int checked = -1;
    WhenShown([] { return QApplication::activePopupWidget(); },
              [&](QWidget* shown) {
                  auto* menu = qobject_cast<QMenu*>(shown);
                  if (menu == nullptr)
                      return;
                  checked = 0;
                  for (QAction* action : menu->actions())
                      checked += action->isChecked() ? 1 : 0;
                  Screenshot("pop-up-one-check-mark.png");
                  SpawnXdotool(displaytest::KeyArgs("Escape"));
              });
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(popUp))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return checked >= 0 && QApplication::activePopupWidget() == nullptr; }));
    ReapXdotool();
    EXPECT_EQ(checked, 1) << "check marks in the open menu";
    EXPECT_EQ(popUp->GetCurrentItem(), 1);
}

TEST_F(DisplayTest, DisplaysAreTheServersScreen) {
    const Rect main = GetDisplayBounds(GetMainScreenDevice());
    EXPECT_EQ(main.left, 0);
    EXPECT_EQ(main.top, 0);
    EXPECT_EQ(main.right, 1024);
    EXPECT_EQ(main.bottom, 768);
}

// A window without a title bar fitted to the display it lies on, as the slide show and the print preview fit
// theirs: full screen on that display, without the menu bar.
TEST_F(DisplayTest, AWindowFittedToItsDisplayShowsFullScreen) {
    TempFolder resources;
    fs::create_directories(resources.path() / "View");
    std::ofstream(resources.path() / "View/300.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>class</key><string>TWindow</string><key>id</key><string>slid</string>"
           "<key>titleBar</key><false/>"
           "<key>frame</key><array><integer>100</integer><integer>120</integer><integer>300</integer>"
           "<integer>200</integer></array></dict></plist>\n";
    SetResourcesFolders({resources.path(), fs::path(NELV_SOURCE_DIR) / "resources/Nelv-FrameworkSample",
                         fs::path(NELV_SOURCE_DIR) / "resources/common"});
    ASSERT_NE(ShownSampleWindow(), nullptr);
    TWindow* slides = gViewServer->NewTemplateWindow(300, nullptr);
    ASSERT_NE(slides, nullptr);
    slides->Open();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*slides)); }));
    EXPECT_FALSE(fPresenter->GetWidget(*slides)->isFullScreen()) << "a window smaller than the display";

    Rect display;
    ASSERT_NE(slides->GetMaxIntersectedDevice(display), nullptr);
    slides->SetFrame(CLongRect_AC(display), true);
    QWidget* widget = fPresenter->GetWidget(*slides);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(kDriver.ServeUntil([&] {
        return widget->isFullScreen() && widget->windowHandle()->isExposed() &&
               widget->geometry() == QGuiApplication::primaryScreen()->geometry();
    })) << "shown at "
        << widget->geometry().x() << "," << widget->geometry().y() << " " << widget->geometry().width() << "x"
        << widget->geometry().height();
    gApplication->PollEvent(false);
    slides->Select();
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(ShowsTheOffscreen(*slides));
    // The menu bar stays over it, as over the program's other windows: a click on its menu's title opens the menu.
    QMenuBar* bar = fPresenter->GetMenuBar().GetBar();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return bar->isVisible() && !bar->actions().isEmpty(); }));
    QAction* title = bar->actions().front();
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(bar->mapToGlobal(bar->actionGeometry(title).center()))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return title->menu() != nullptr && title->menu()->isVisible(); }))
        << "the full-screen window covers the menu bar";
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(Screenshot("full-screen-window.png"));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("Escape")));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return title->menu() == nullptr || !title->menu()->isVisible(); }));
    // The pointer leaves the bar: a later test's click on the same title would be a move Qt drops.
    ASSERT_TRUE(kDriver.RunXdotool({"mousemove", "--sync", "500", "500"}));

    // Back to a window's size: an ordinary window again.
    slides->SetFrame(CLongRect_AC(100, 120, 400, 320), true);
    EXPECT_TRUE(kDriver.ServeUntil([&] { return !widget->isFullScreen() && widget->width() == 300; }));
    slides->Close();
}

// The operator resizes a window that has a grow box; the framework window (and so its views) gets the new size
// and draws it.
TEST_F(DisplayTest, AResizableWindowTakesTheSizeTheOperatorGivesIt) {
    TSampleWindow* window = ShownSampleWindow();
    ASSERT_NE(window, nullptr);
    window->SetResizable(true);
    window->Resize(CLongPoint_AC(420, 220), true); // places it again, as a resizable window
    QWidget* widget = fPresenter->GetWidget(*window);
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(kDriver.RunXdotool({"windowsize", "--sync", std::to_string(widget->winId()), "560", "300"}));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return window->GetSize() == CLongPoint_AC(560, 300); }))
        << "the window is " << window->GetSize().h << " x " << window->GetSize().v;
    EXPECT_TRUE(kDriver.ServeUntil(
        [&] { return !window->HasInvalidArea() && ShowsTheOffscreen(*window) && widget->width() == 560; }));
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(widget->geometry().topLeft(), fPresenter->ToQt(Point{80, 80}));
    EXPECT_TRUE(Screenshot("resized-window.png"));

    // A window without a grow box keeps its size.
    window->SetResizable(false);
    window->Resize(CLongPoint_AC(420, 220), true);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return widget->width() == 420; }));
    ASSERT_TRUE(kDriver.RunXdotool({"windowsize", "--sync", std::to_string(widget->winId()), "600", "320"}));
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_EQ(window->GetSize(), CLongPoint_AC(420, 220));
}

// An item with the hierarchical key opens its submenu from the menu bar; a choice there runs its command.
TEST_F(DisplayTest, ASubmenuOfTheMenuBarChoosesItsCommand) {
    TSampleWindow* window = ShownSampleWindow();
    ASSERT_NE(window, nullptr);
    MenuHandle sample = GetMenuHandle(TSampleWindow::kMenuID);
    ASSERT_NE(sample, nullptr);
    // A submenu's id is its item's mark, one byte, as on the Mac.
    MenuHandle more = NewMenu(201, CStr255_AC("More"));
    AppendMenu(more, CStr255_AC("Say Hello Again"));
    SetMenuItemCommandID(more, 1, TSampleWindow::cSayHello);
    InsertMenu(more, hierMenu);
    AppendMenu(sample, CStr255_AC("More"));
    const SInt16 opener = CountMenuItems(sample);
    SetItemCmd(sample, opener, 0x1B);
    SetItemMark(sample, opener, 201);

    QMenuBar* bar = fPresenter->GetMenuBar().GetBar();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return bar->isVisible() && !bar->actions().isEmpty(); }));
    EXPECT_EQ(bar->actions().size(), 1) << "the submenu is not a menu of the bar";
    QAction* title = bar->actions().front();
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(bar->mapToGlobal(bar->actionGeometry(title).center()))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return title->menu() != nullptr && title->menu()->isVisible(); }));
    QMenu* menu = title->menu();
    QAction* opens = menu->actions().at(opener - 1);
    ASSERT_NE(opens->menu(), nullptr) << "the item opens no submenu";
    const QPoint at = menu->mapToGlobal(menu->actionGeometry(opens).center());
    ASSERT_TRUE(kDriver.RunXdotool({"mousemove", "--sync", std::to_string(at.x()), std::to_string(at.y())}));
    QPointer<QMenu> submenu = opens->menu();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return submenu && submenu->isVisible(); })) << "the submenu did not open";
    kDriver.ServeUntil([] { return false; }, 400ms);
    EXPECT_TRUE(Screenshot("submenu.png"));
    ASSERT_TRUE(submenu) << "the submenu went away while open";
    ASSERT_EQ(submenu->actions().size(), 1);
    QAction* again = submenu->actions().front();
    EXPECT_EQ(again->text(), QStringLiteral("Say Hello Again"));
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(submenu->mapToGlobal(submenu->actionGeometry(again).center()))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return !window->GetMenuCommands().empty(); })) << "no command ran";
    EXPECT_EQ(window->GetMenuCommands(), std::vector<CommandNumber>{TSampleWindow::cSayHello});
    DeleteMenu(201);
    DisposeMenu(more);
}

// A pop-up's item with the hierarchical key opens its submenu; a choice there makes that item the pop-up's current
// one and runs the chosen item's command, as from the menu bar.
TEST_F(DisplayTest, APopUpsSubmenuChoosesItsCommand) {
    TSampleWindow* window = ShownSampleWindow();
    ASSERT_NE(window, nullptr) << "the window was not shown";
    auto* popUp = dynamic_cast<TPopup*>(window->FindSubView(ID("pop1")));
    ASSERT_NE(popUp, nullptr);
    MenuHandle popUpMenu = popUp->GetMenu();
    ASSERT_NE(popUpMenu, nullptr);
    MenuHandle more = NewMenu(202, CStr255_AC("More"));
    AppendMenu(more, CStr255_AC("Plain"));
    AppendMenu(more, CStr255_AC("Say Hello From The Pop-Up"));
    SetMenuItemCommandID(more, 2, TSampleWindow::cSayHello);
    InsertMenu(more, hierMenu);
    AppendMenu(popUpMenu, CStr255_AC("More"));
    const SInt16 opener = CountMenuItems(popUpMenu);
    SetItemCmd(popUpMenu, opener, 0x1B);
    SetItemMark(popUpMenu, opener, 202);
    popUp->SetPopup(nullptr, 1, true); // the value range takes in the new item

    QPointer<QMenu> submenu;
    QString chosenText;
    WhenShown([] { return QApplication::activePopupWidget(); },
              [&](QWidget* shown) {
                  auto* menu = qobject_cast<QMenu*>(shown);
                  if (menu == nullptr || menu->actions().size() < opener)
                      return;
                  QAction* opens = menu->actions().at(opener - 1);
                  submenu = opens->menu();
                  const QPoint at = menu->mapToGlobal(menu->actionGeometry(opens).center());
                  SpawnXdotool({"mousemove", std::to_string(at.x()), std::to_string(at.y())});
              });
    WhenShown([&]() -> QWidget* { return submenu.data(); },
              [&](QWidget*) {
                  if (submenu->actions().size() != 2)
                      return;
                  QAction* hello = submenu->actions().at(1);
                  chosenText = hello->text();
                  Screenshot("pop-up-submenu.png");
                  const QPoint at = submenu->mapToGlobal(submenu->actionGeometry(hello).center());
                  SpawnXdotool({"mousemove", std::to_string(at.x()), std::to_string(at.y()), "click", "1"});
              });
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(popUp))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return !window->GetMenuCommands().empty(); })) << "no command ran";
    ReapXdotool();
    EXPECT_EQ(chosenText, QStringLiteral("Say Hello From The Pop-Up"));
    EXPECT_EQ(window->GetMenuCommands(), std::vector<CommandNumber>{TSampleWindow::cSayHello});
    EXPECT_EQ(popUp->GetCurrentItem(), opener) << "the pop-up does not show the item leading to the choice";
    EXPECT_EQ(popUp->GetSubmenuChoice().menuID, 202);
    EXPECT_EQ(popUp->GetSubmenuChoice().item, 2);
    SInt16 mark = noMark;
    GetItemMark(popUpMenu, opener, &mark);
    EXPECT_EQ(mark, 202) << "the submenu's id in the mark was overwritten";
    kDriver.ServeUntil([] { return false; }, 300ms);
    EXPECT_TRUE(Screenshot("pop-up-after-submenu-choice.png"));
    DeleteMenuItem(popUpMenu, opener);
    DeleteMenu(202);
    DisposeMenu(more);
}

// While the mouse is held on a button the screen shows it pressed, not only the window's image.
TEST_F(DisplayTest, AButtonHeldDownLooksPressedOnTheScreen) {
    TSampleWindow* window = ShownSampleWindow();
    ASSERT_NE(window, nullptr);
    auto* button = dynamic_cast<TButton*>(window->FindSubView(ID("okay")));
    ASSERT_NE(button, nullptr);
    bool pressedShown = false, checked = false;
    int heldTicks = 0;
    pid_t release = -1;
    // The tracking loop serves Qt's events: a timer there looks at the screen while the button is held.
    auto* timer = new QTimer(qApp);
    timer->setInterval(30);
    QObject::connect(timer, &QTimer::timeout, [&] {
        if (checked || !button->IsHilited())
            return;
        // Past the tick that draws the pressed look and a paint of the screen.
        if (++heldTicks < 4)
            return;
        checked = true;
        pressedShown = ShowsTheOffscreen(*window);
        Screenshot("button-held-down.png");
        release = displaytest::SpawnXdotool({"mouseup", "1"});
    });
    timer->start();
    const QPoint at = CenterOnScreen(button);
    ASSERT_TRUE(kDriver.RunXdotool({"mousemove", "--sync", std::to_string(at.x()), std::to_string(at.y())}));
    fPending.push_back(displaytest::SpawnXdotool({"mousedown", "1"}));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return window->CountCommandRuns() == 1; })) << "the button was not pressed";
    timer->stop();
    delete timer;
    if (release > 0)
        waitpid(release, nullptr, 0);
    ReapXdotool();
    EXPECT_TRUE(checked) << "the button never looked held";
    EXPECT_TRUE(pressedShown) << "the screen did not show the pressed button while the mouse was held";
}

// The framework's texts are Mac OS Roman Pascal strings: a file name from disk (converted once, by the File
// Manager), a text of the program's own and the window's title reach the screen converted once more, by the
// presenter and the text drawing; what Mac OS Roman cannot hold shows as '^' (the File Manager then adds a mark that
// keeps the name unique).
TEST_F(DisplayTest, NamesFromDiskAndPascalStringsShowInAFrameworkWindow) {
    TempFolder folder;
    const struct {
        const char* onDisk;  // UTF-8
        const char* macName; // what the File Manager names it (the start of it, for a name it must mark)
    } names[] = {
        {"M\xC3\xBCller \xC2\xA9 2024.jpg", "M\x9Fller \xA9 2024.jpg"},
        {"H\xC3\xA9l\xC3\xA8ne.jpg", "H\x8El\x8Fne.jpg"},
        {"\xC5\x81\xC3\xB3\x64\xC5\xBA.jpg", "^\x97\x64^#"},
    };
    TSampleWindow* window = ShownSampleWindow();
    ASSERT_NE(window, nullptr);
    auto* status = dynamic_cast<TStaticText*>(window->FindSubView(ID("stat")));
    ASSERT_NE(status, nullptr);
    for (const auto& name : names) {
        SCOPED_TRACE(name.onDisk);
        const fs::path file = folder.path() / name.onDisk;
        std::ofstream(file) << "x";
        FSRef ref;
        FSSpec spec{};
        ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(file.c_str()), &ref, nullptr), noErr);
        ASSERT_EQ(FSRefMakeFSSpec(&ref, &spec), noErr);
        const CStr255_AC macName(ConstStr255Param(spec.name));
        EXPECT_EQ(macName.ToString().substr(0, std::strlen(name.macName)), name.macName);
        window->SetTitle(macName);
        status->SetText(macName, true);
        const QString shown = QString::fromStdString(MacRomanToUTF8(macName.ToString()));
        QWidget* widget = fPresenter->GetWidget(*window);
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(kDriver.ServeUntil([&] { return widget->windowTitle() == shown; }))
            << widget->windowTitle().toStdString();
    }
    kDriver.ServeUntil([&] { return !window->HasInvalidArea() && ShowsTheOffscreen(*window); });
    // The title bar is the window manager's (none under Xvfb): the title goes into the window as well, for the
    // screenshot.
    status->SetText(CStr255_AC("M\x9Fller \xA9 2024 \xD0 H\x8El\x8Fne \xD0 ^\x97\x64^"), true);
    kDriver.ServeUntil([&] { return !window->HasInvalidArea() && ShowsTheOffscreen(*window); });
    EXPECT_TRUE(ShowsTheOffscreen(*window));
    kDriver.ServeUntil([] { return false; }, 300ms); // Qt paints the copy
    EXPECT_TRUE(Screenshot("framework-names.png"));
}

} // namespace
