// The display presenter on Qt's offscreen platform: windows follow the framework's and show its cursor, input
// reaches the event queue, the menu bar and pop-up menus end in the framework's choices, alerts answer from their
// buttons and keys, a proxy file shows with the title and its path menu opens a folder, help balloons are tool tips.
#include "cmake/TestPaths.h"
#include "platform/carbon/Cursors.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Resources.h"
#include "platform/files/Files.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/MenuCommands.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/qt/QtAlertPresenter.h"
#include "platform/qt/QtColorPicker.h"
#include "platform/qt/QtFrameworkWindow.h"
#include "platform/qt/QtMenus.h"
#include "platform/qt/QtWindowPresenter.h"
#include "platform/testing/ScopedProcessSettings.h"
#include "platform/testing/ScriptedColorPicker.h"
#include "platform/testing/TempFolder.h"

#include <sys/stat.h>

#include <QApplication>
#include <QBitmap>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QDialog>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

namespace {

constexpr CommandNumber kHelloCommand = 2001;
constexpr CommandNumber kOffCommand = 2002;

// A window that enables the hello command, as a handler of the menu set-up would.
class TMenuWindow : public TRecordingWindow {
public:
    void DoSetupMenus() override {
        TRecordingWindow::DoSetupMenus();
        Enable(kHelloCommand, true);
    }
};

// Acts on Qt's pop-up or modal widget once it is shown, from inside the loop it runs; gives up after a while and
// closes it, so a failing test ends instead of waiting forever.
void WhenShown(QWidget* (*find)(), std::function<void(QWidget*)> act) {
    auto* timer = new QTimer(qApp); // freed with the application if it still runs then
    auto tries = std::make_shared<int>(0);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, find, act, tries] {
        QWidget* widget = find();
        const bool shown = widget != nullptr && widget->isVisible();
        if (!shown && ++*tries < 1500)
            return;
        timer->stop();
        timer->deleteLater();
        if (shown) {
            act(widget);
        } else if (QWidget* popUp = QApplication::activePopupWidget()) {
            ADD_FAILURE() << "the pop-up was not shown";
            popUp->close();
        } else if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "the dialog was not shown";
            dialog->done(0);
        }
    });
    timer->start();
}

QWidget* OpenPopUp() {
    return QApplication::activePopupWidget();
}
QWidget* OpenDialog() {
    return QApplication::activeModalWidget();
}

class QtPresenterTest : public FrameworkFixture {
protected:
    static void SetUpTestSuite() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "platform_qt_tests";
        static char* argv[] = {name, nullptr};
        gQtApp = new QApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete gQtApp;
        gQtApp = nullptr;
    }

    QtPresenterTest() : FrameworkFixture(std::filesystem::path(NELV_SOURCE_DIR) / "platform/macapp/tests/data") {
        fPresenter = std::make_shared<QtWindowPresenter>();
        UsePresenter(fPresenter);
    }
    ~QtPresenterTest() override {
        fApp->CloseAllWindows();
        ClearMenuBar();
        for (MenuHandle menu : fMenus)
            DisposeMenu(menu);
    }

    QtFrameworkWindow* WidgetOf(const TWindow* window) {
        return dynamic_cast<QtFrameworkWindow*>(fPresenter->GetWidget(*window));
    }
    // Serves passes until the condition holds, for at most `passes`.
    template <class F> bool ServeUntil(F&& done, int passes = 200) {
        for (int i = 0; i < passes && !done(); ++i)
            fApp->PollEvent(false);
        return done();
    }
    QPoint LocalOf(Point global) const {
        const QPoint p = fPresenter->ToQt(global);
        return p;
    }
    // The menu of the bar with that title.
    QMenu* BarMenu(const QString& title) {
        for (QAction* action : fPresenter->GetMenuBar().GetBar()->actions())
            if (action->text() == title)
                return action->menu();
        return nullptr;
    }

    static inline QApplication* gQtApp = nullptr;
    std::shared_ptr<QtWindowPresenter> fPresenter;
    std::vector<MenuHandle> fMenus;
};

TEST_F(QtPresenterTest, WindowsFollowTheFrameworkAndShowTheirPixels) {
    auto* window = OpenWindow(100);
    ASSERT_NE(window, nullptr);
    Serve();
    QtFrameworkWindow* widget = WidgetOf(window);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("Controls"));
    const CLongRect_AC content = window->GetContentBounds();
    EXPECT_EQ(widget->geometry(), QRect(int(content.left), int(content.top), 400, 300));

    // The image is the offscreen's, pixel for pixel (alpha, red, green, blue in memory).
    PixMapHandle pixels = GetGWorldPixMap(window->GetOffscreen());
    const auto* base = reinterpret_cast<const unsigned char*>(GetPixBaseAddr(pixels));
    const SInt32 rowBytes = GetPixRowBytes(pixels);
    for (QPoint p : {QPoint(0, 0), QPoint(15, 15), QPoint(50, 20), QPoint(399, 299)}) {
        const unsigned char* src = base + p.y() * rowBytes + p.x() * 4;
        EXPECT_EQ(widget->GetImage().pixel(p), qRgb(src[1], src[2], src[3])) << p.x() << "," << p.y();
    }

    window->Locate(CLongPoint_AC(220, 180), false);
    EXPECT_EQ(widget->geometry().topLeft(), QPoint(220, 180));
    window->Show(false, false);
    EXPECT_EQ(fPresenter->GetWidget(*window), nullptr);
    window->Show(true, true);
    EXPECT_NE(fPresenter->GetWidget(*window), nullptr);
    window->Close();
    Serve();
    EXPECT_EQ(fApp->GetWindows().size(), 0u);
}

TEST_F(QtPresenterTest, FloatingStaysAboveAndPosedWindowIsModal) {
    auto* floating = new TRecordingWindow;
    floating->SetFloating(true);
    floating->SetFrame(CLongRect_AC(10, 40, 110, 140), false);
    floating->Open();
    auto* document = OpenWindow(100);
    Serve();
    ASSERT_NE(WidgetOf(floating), nullptr);
    EXPECT_TRUE(WidgetOf(floating)->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(WidgetOf(document)->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(WidgetOf(document)->windowModality(), Qt::NonModal);

    auto* dialog = dynamic_cast<TWindow*>(gViewServer->NewTemplateWindow(104, nullptr));
    ASSERT_NE(dialog, nullptr);
    Qt::WindowModality seen = Qt::NonModal;
    // Escape from the display dismisses the posed window with its cancel item.
    WhenShown(OpenDialog, [&](QWidget* widget) {
        seen = widget->windowModality();
        QTest::keyClick(widget, Qt::Key_Escape);
    });
    const IDType dismisser = dialog->PoseModally();
    EXPECT_EQ(seen, Qt::ApplicationModal);
    EXPECT_EQ(dismisser, ID("cncl"));
    dialog->Close();
}

TEST_F(QtPresenterTest, MouseAndKeysReachTheFramework) {
    auto* window = OpenWindow(100);
    Serve();
    QtFrameworkWindow* widget = WidgetOf(window);
    ASSERT_NE(widget, nullptr);
    auto* check = Find<TCheckBox>(window, "chek");
    auto* name = Find<TEditText>(window, "name");
    ASSERT_NE(check, nullptr);
    ASSERT_NE(name, nullptr);

    const bool wasOn = check->IsOn();
    const QPoint checkPoint = widget->mapFromGlobal(fPresenter->ToQt(CenterOf(check)));
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, checkPoint);
    EXPECT_TRUE(ServeUntil([&] { return check->IsOn() != wasOn; }));

    const QPoint namePoint = widget->mapFromGlobal(fPresenter->ToQt(CenterOf(name)));
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, namePoint);
    EXPECT_TRUE(ServeUntil([&] { return name->IsTarget(); }));
    // The click selected the whole text, which the typing replaces.
    QTest::keyClicks(widget, QStringLiteral("B"));
    QKeyEvent eAcute(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("\u00E9"));
    QApplication::sendEvent(widget, &eAcute);
    EXPECT_TRUE(ServeUntil([&] { return name->GetText().ToString() == "B\x8E"; })) << name->GetText().ToString();

    // The position is global, the modifiers are the Mac's.
    QTest::mouseMove(widget, QPoint(5, 7));
    Point mouse;
    GetMouse(&mouse);
    const CLongRect_AC content = window->GetContentBounds();
    EXPECT_EQ(mouse.h, content.left + 5);
    EXPECT_EQ(mouse.v, content.top + 7);
    QTest::keyPress(widget, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(GetCurrentKeyModifiers(), cmdKey);
    QTest::keyRelease(widget, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(GetCurrentKeyModifiers(), 0u);
}

TEST_F(QtPresenterTest, TheFrameworksCursorIsShown) {
    SetResourcesFolders({std::filesystem::path(NELV_SOURCE_DIR) / "platform/qt/tests/data",
                         std::filesystem::path(NELV_SOURCE_DIR) / "platform/macapp/tests/data",
                         std::filesystem::path(NELV_SOURCE_DIR) / "resources/common"});
    auto* window = OpenWindow(100);
    Serve();
    QtFrameworkWindow* widget = WidgetOf(window);
    ASSERT_NE(widget, nullptr);

    // Cursor 500: the top row, a diagonal and the right column in black on a white 16 x 12 block, four
    // inverting pixels in row 14, the hot spot at (2, 9).
    ASSERT_TRUE(SetCursorFromResource(500));
    Serve();
    const QCursor shown = widget->cursor();
    ASSERT_EQ(shown.shape(), Qt::BitmapCursor);
    EXPECT_EQ(shown.hotSpot(), QPoint(2, 9));
    const QImage data = shown.bitmap().toImage();
    const QImage mask = shown.mask().toImage();
    ASSERT_EQ(data.size(), QSize(16, 16));
    ASSERT_EQ(mask.size(), QSize(16, 16));
    struct Pixel {
        QPoint at;
        bool data, mask;
    };
    for (Pixel p : {Pixel{{0, 0}, true, true}, Pixel{{6, 0}, true, true}, Pixel{{5, 5}, true, true},
                    Pixel{{15, 3}, true, true}, Pixel{{3, 5}, false, true}, Pixel{{14, 11}, false, true},
                    Pixel{{3, 13}, false, false}, Pixel{{9, 14}, true, false}, Pixel{{12, 14}, false, false}}) {
        EXPECT_EQ(data.pixel(p.at) == qRgb(0, 0, 0), p.data) << p.at.x() << "," << p.at.y();
        EXPECT_EQ(mask.pixel(p.at) == qRgb(0, 0, 0), p.mask) << p.at.x() << "," << p.at.y();
    }

    // A window opened now shows it too; a theme cursor, or a resource that is no cursor, shows Qt's own.
    auto* second = OpenWindow(100);
    Serve();
    ASSERT_NE(WidgetOf(second), nullptr);
    EXPECT_EQ(WidgetOf(second)->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(WidgetOf(second)->cursor().hotSpot(), QPoint(2, 9));
    struct Case {
        std::function<void()> set;
        Qt::CursorShape shape;
    };
    for (const Case& c :
         {Case{[] { SetThemeCursor(kThemeWatchCursor); }, Qt::WaitCursor},
          Case{[] { SetCursorFromResource(501); }, Qt::ArrowCursor},
          Case{[] { SetCursorFromResource(500); }, Qt::BitmapCursor}, Case{[] { InitCursor(); }, Qt::ArrowCursor}}) {
        c.set();
        Serve();
        EXPECT_EQ(widget->cursor().shape(), c.shape);
        EXPECT_EQ(WidgetOf(second)->cursor().shape(), c.shape);
    }
}

TEST_F(QtPresenterTest, MenuBarFollowsTheModelAndDispatchesCommands) {
    MenuHandle menu = NewMenu(128, CStr255_AC("Hello"));
    fMenus.push_back(menu);
    AppendMenu(menu, CStr255_AC("Say Hello/H;-;Off Item<B!\x12"));
    SetMenuItemCommandID(menu, 1, kHelloCommand);
    SetMenuItemCommandID(menu, 3, kOffCommand);
    InsertMenu(menu, 0);
    // A pop-up's menu sits in the submenu list and never shows in the bar.
    MenuHandle popupMenu = NewMenu(129, CStr255_AC("Printers"));
    fMenus.push_back(popupMenu);
    AppendMenu(popupMenu, CStr255_AC("One;Two"));
    InsertMenu(popupMenu, hierMenu);

    auto* window = new TMenuWindow;
    window->SetFrame(CLongRect_AC(100, 100, 300, 200), false);
    window->Open();
    Serve();
    QMenu* bar = BarMenu(QStringLiteral("Hello"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(BarMenu(QStringLiteral("Printers")), nullptr);
    QWidget* barWindow = fPresenter->GetMenuBar().GetWindow();
    EXPECT_TRUE(barWindow->isVisible());
    const QRect main = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(barWindow->geometry(), QRect(main.left(), main.top(), main.width(), kMenuBarHeight));

    // Opening runs the menu set-up: the window enables hello, nobody enables the other.
    Q_EMIT bar->aboutToShow();
    const QList<QAction*> actions = bar->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Say Hello\tCtrl+H"));
    EXPECT_TRUE(actions[0]->isEnabled());
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_FALSE(actions[2]->isEnabled());
    EXPECT_TRUE(actions[2]->isChecked());
    EXPECT_TRUE(actions[2]->font().bold());
    actions[0]->trigger();
    EXPECT_TRUE(ServeUntil([&] { return !window->fCommands.empty(); }));
    EXPECT_EQ(window->fCommands, std::vector<CommandNumber>{kHelloCommand});

    // The command key reaches the framework as the Mac's command key, not as a Qt shortcut.
    QTest::keyClick(fPresenter->GetWidget(*window), Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(ServeUntil([&] { return window->fCommands.size() == 2; }));

    HideMenuBar();
    Serve();
    EXPECT_FALSE(barWindow->isVisible());
    ShowMenuBar();
    DeleteMenu(128);
    Serve();
    EXPECT_EQ(BarMenu(QStringLiteral("Hello")), nullptr);
}

// An ampersand in a menu's title or an item's text is shown as one, not taken for the mark of a mnemonic.
TEST_F(QtPresenterTest, AnAmpersandInAMenuTextIsALetter) {
    MenuHandle menu = NewMenu(130, CStr255_AC("Tools & More"));
    fMenus.push_back(menu);
    AppendMenu(menu, CStr255_AC("Preview & Orders"));
    InsertMenu(menu, 0);
    auto* window = new TMenuWindow;
    window->SetFrame(CLongRect_AC(100, 100, 300, 200), false);
    window->Open();
    Serve();
    QMenu* bar = BarMenu(QStringLiteral("Tools && More"));
    ASSERT_NE(bar, nullptr);
    Q_EMIT bar->aboutToShow();
    ASSERT_EQ(bar->actions().size(), 1);
    EXPECT_EQ(bar->actions()[0]->text(), QStringLiteral("Preview && Orders"));
    EXPECT_EQ(bar->actions()[0]->iconText(), QStringLiteral("Preview & Orders")) << "as the menu shows it";
    DeleteMenu(130);
    Serve();
}

TEST(QtMenuBarPlace, OnTheFrontWindowWhereTheDesktopCannotPlaceABar) {
    struct Case {
        const char* setting;
        const char* platform;
        bool onWindow;
    };
    for (Case c : {Case{nullptr, "xcb", false}, Case{nullptr, "offscreen", false}, Case{"", "wayland", true},
                   Case{nullptr, "wayland-egl", true}, Case{"window", "xcb", true}, Case{"display", "xcb", false}})
        EXPECT_EQ(MenuBarOnFrontWindow(c.setting, QString::fromLatin1(c.platform)), c.onWindow)
            << (c.setting != nullptr ? c.setting : "(unset)") << " " << c.platform;
}

TEST_F(QtPresenterTest, MenuBarOnTheFrontWindowFollowsIt) {
    qputenv("NELV_MENUBAR", "window");
    fPresenter = std::make_shared<QtWindowPresenter>();
    qunsetenv("NELV_MENUBAR");
    UsePresenter(fPresenter);
    QtMenuBar& menuBar = fPresenter->GetMenuBar();

    MenuHandle menu = NewMenu(128, CStr255_AC("Hello"));
    fMenus.push_back(menu);
    AppendMenu(menu, CStr255_AC("Say Hello/H"));
    SetMenuItemCommandID(menu, 1, kHelloCommand);
    InsertMenu(menu, 0);

    auto* back = new TMenuWindow;
    back->SetFrame(CLongRect_AC(500, 100, 700, 200), false);
    back->Open();
    auto* front = OpenWindow(100);
    ASSERT_NE(front, nullptr);
    Serve();
    const auto expectCarries = [&](TWindow* window, bool carries) {
        QtFrameworkWindow* widget = WidgetOf(window);
        ASSERT_NE(widget, nullptr);
        const CLongRect_AC content = window->GetContentBounds();
        const int bar = carries ? kMenuBarHeight : 0;
        // The content stays at the framework's place; the bar lies above it.
        EXPECT_EQ(widget->geometry(), QRect(int(content.left), int(content.top) - bar, int(content.GetWidth()),
                                            int(content.GetHeight()) + bar));
        EXPECT_EQ(menuBar.GetHost() == widget, carries);
        if (carries) {
            EXPECT_TRUE(menuBar.GetBar()->isVisible());
            EXPECT_EQ(menuBar.GetBar()->geometry(), QRect(0, 0, int(content.GetWidth()), kMenuBarHeight));
        }
    };
    expectCarries(front, true);
    expectCarries(back, false);
    EXPECT_FALSE(menuBar.GetWindow()->isVisible());

    // What the window shows below the bar is its own image; the mouse there is where the framework has it.
    QtFrameworkWindow* widget = WidgetOf(front);
    const QImage shown = widget->grab().toImage();
    for (QPoint p : {QPoint(0, 0), QPoint(15, 15), QPoint(50, 20), QPoint(399, 299)})
        EXPECT_EQ(shown.pixel(p + QPoint(0, kMenuBarHeight)), widget->GetImage().pixel(p)) << p.x() << "," << p.y();
    auto* check = Find<TCheckBox>(front, "chek");
    ASSERT_NE(check, nullptr);
    const bool wasOn = check->IsOn();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->mapFromGlobal(fPresenter->ToQt(CenterOf(check))));
    EXPECT_TRUE(ServeUntil([&] { return check->IsOn() != wasOn; }));
    // (Qt drops a move to where the pointer already is: not the point another test moved to.)
    QTest::mouseMove(widget, QPoint(9, kMenuBarHeight + 13));
    Point mouse;
    GetMouse(&mouse);
    EXPECT_EQ(mouse.h, front->GetContentBounds().left + 9);
    EXPECT_EQ(mouse.v, front->GetContentBounds().top + 13);

    // It follows the front window, and its menus end in the framework's commands there.
    back->Select();
    Serve();
    expectCarries(back, true);
    expectCarries(front, false);
    QMenu* hello = BarMenu(QStringLiteral("Hello"));
    ASSERT_NE(hello, nullptr);
    Q_EMIT hello->aboutToShow();
    ASSERT_EQ(hello->actions().size(), 1);
    hello->actions()[0]->trigger();
    EXPECT_TRUE(ServeUntil([&] { return !back->fCommands.empty(); }));
    EXPECT_EQ(back->fCommands, std::vector<CommandNumber>{kHelloCommand});

    // It goes with the model's bar and moves on when its window closes.
    HideMenuBar();
    Serve();
    expectCarries(back, false);
    EXPECT_FALSE(menuBar.GetBar()->isVisible());
    EXPECT_FALSE(menuBar.GetWindow()->isVisible());
    ShowMenuBar();
    Serve();
    expectCarries(back, true);
    back->Close();
    Serve();
    expectCarries(front, true);
    // Without a window to carry them the menus stay within reach, in the bar's own window.
    front->Close();
    Serve();
    EXPECT_EQ(menuBar.GetHost(), nullptr);
    EXPECT_TRUE(menuBar.GetWindow()->isVisible());
    EXPECT_TRUE(menuBar.GetBar()->isVisible());
}

TEST_F(QtPresenterTest, PopUpMenuOpensAtItsItemAndAnswersTheChoice) {
    MenuHandle menu = GetMenu(500);
    ASSERT_NE(menu, nullptr);
    fMenus.push_back(menu);
    struct Step {
        int key;
        SInt16 expected;
    };
    // From the current item 2: down skips the disabled third item to the fourth; Escape chooses nothing.
    for (Step step : {Step{Qt::Key_Return, 2}, Step{Qt::Key_Down, 4}, Step{Qt::Key_Escape, 0}}) {
        QPoint shownAt;
        WhenShown(OpenPopUp, [&](QWidget* shown) {
            auto* popUp = qobject_cast<QMenu*>(shown);
            if (popUp == nullptr)
                return;
            shownAt = popUp->mapToGlobal(popUp->actionGeometry(popUp->actions().at(1)).topLeft());
            if (step.key == Qt::Key_Down) {
                QTest::keyClick(popUp, Qt::Key_Down);
                QTest::keyClick(popUp, Qt::Key_Return);
            } else {
                QTest::keyClick(popUp, Qt::Key_Return == step.key ? Qt::Key_Return : Qt::Key_Escape);
            }
        });
        input::SetButton(true);
        EXPECT_EQ(fPresenter->TrackPopUpMenu(menu, Point{200, 300}, 2, 150), step.expected) << step.key;
        EXPECT_FALSE(Button());
        EXPECT_EQ(shownAt.y(), fPresenter->ToQt(Point{200, 300}).y());
    }
}

// The file of a path, as a file specification.
FSSpec SpecOf(const std::filesystem::path& path) {
    FSRef ref;
    FSSpec spec{};
    const std::string text = path.string();
    EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(text.c_str()), &ref, nullptr), noErr);
    EXPECT_EQ(FSRefMakeFSSpec(&ref, &spec), noErr);
    return spec;
}

TEST_F(QtPresenterTest, TheProxyFileIsShownWithTheTitleAndItsPathMenuOpensAFolder) {
    TempFolder home;
    const std::filesystem::path folder = home.path() / "Jobs; $(touch pwned)";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Sitting.jpg") << "x";
    // A desktop opener that writes down what it was given.
    const std::filesystem::path bin = home.path() / "bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "xdg-open")
        << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.part\" && mv \"$0.part\" \"$0.seen\"\n";
    ::chmod((bin / "xdg-open").c_str(), 0755);
    const std::string search = bin.string() + ":/usr/bin:/bin";
    ScopedEnv path("PATH", search.c_str());

    auto* window = OpenWindow(100);
    Serve();
    QtFrameworkWindow* widget = WidgetOf(window);
    ASSERT_NE(widget, nullptr);
    window->SetProxyFile(SpecOf(folder / "Sitting.jpg"));
    const QString file = QString::fromStdString((folder / "Sitting.jpg").string());
    EXPECT_EQ(widget->windowFilePath(), file);
    EXPECT_EQ(widget->GetShownProxy(), file);
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("Controls \u2014 ") + file);

    // The context menu asks for the path menu; its second item, the file's folder, opens in the file manager.
    WhenShown(OpenPopUp, [](QWidget* shown) {
        QTest::keyClick(shown, Qt::Key_Down);
        QTest::keyClick(shown, Qt::Key_Return);
    });
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(50, 50), widget->mapToGlobal(QPoint(50, 50)));
    QApplication::sendEvent(widget, &menu);
    EXPECT_TRUE(menu.isAccepted());
    const CLongPoint_AC before = window->GetLocation();
    std::string seen;
    for (int i = 0; i < 2000 && seen.empty(); ++i) {
        fApp->PollEvent(false);
        if (std::ifstream in(bin / "xdg-open.seen"); in) {
            std::stringstream text;
            text << in.rdbuf();
            seen = text.str();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    EXPECT_EQ(seen, "1\n" + folder.string() + "\n");
    EXPECT_EQ(window->GetLocation(), before) << "the title click did not drag";
    EXPECT_FALSE(std::filesystem::exists(home.path() / "pwned"));

    // A kind alone: the icon, no path, no path menu.
    window->SetProxyCreatorAndType(FOUR_CHAR_CODE("HVKz"), FOUR_CHAR_CODE("fldr"));
    EXPECT_EQ(widget->GetShownProxy(), QStringLiteral(":folder"));
    EXPECT_EQ(widget->windowFilePath(), QString());
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("Controls"));
    QContextMenuEvent kind(QContextMenuEvent::Mouse, QPoint(50, 50), widget->mapToGlobal(QPoint(50, 50)));
    QApplication::sendEvent(widget, &kind);
    EXPECT_FALSE(kind.isAccepted());

    window->RemoveProxy();
    EXPECT_EQ(widget->GetShownProxy(), QString());
    EXPECT_EQ(widget->windowFilePath(), QString());
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("Controls"));
    // Without a proxy the context menu is not the window's.
    QContextMenuEvent again(QContextMenuEvent::Mouse, QPoint(50, 50), widget->mapToGlobal(QPoint(50, 50)));
    QApplication::sendEvent(widget, &again);
    EXPECT_FALSE(again.isAccepted());
}

TEST_F(QtPresenterTest, HelpBalloonsAreToolTips) {
    auto* window = OpenWindow(100);
    Serve();
    QtFrameworkWindow* widget = WidgetOf(window);
    ASSERT_NE(widget, nullptr);
    auto* check = Find<TCheckBox>(window, "chek");
    ASSERT_NE(check, nullptr);
    check->SetHelpText(CStr255_AC("Print the date on the page"));
    const QPoint over = widget->mapFromGlobal(fPresenter->ToQt(CenterOf(check)));
    QHelpEvent help(QEvent::ToolTip, over, widget->mapToGlobal(over));
    QApplication::sendEvent(widget, &help);
    EXPECT_TRUE(help.isAccepted());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Print the date on the page"));
    // Where no view has a text, no tip.
    QHelpEvent none(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(widget, &none);
    EXPECT_FALSE(none.isAccepted());
    QToolTip::hideText();
}

TEST_F(QtPresenterTest, AlertsAnswerFromTheirButtonsAndKeys) {
    AlertRequest request;
    request.kind = kCautionAlert;
    request.message = "Replace the file?";
    request.buttons = {"Replace", "Cancel", "Keep Both"};
    request.defaultItem = 1;
    request.cancelItem = 2;
    struct Step {
        int key; // 0: click the third button
        SInt16 expected;
    };
    for (Step step : {Step{Qt::Key_Return, 1}, Step{Qt::Key_Escape, 2}, Step{0, 3}}) {
        WhenShown(OpenDialog, [&](QWidget* shown) {
            auto* dialog = dynamic_cast<QtAlertDialog*>(shown);
            if (dialog == nullptr)
                return;
            if (step.key == 0)
                QTest::mouseClick(dialog->GetButton(3), Qt::LeftButton);
            else
                QTest::keyClick(dialog, Qt::Key(step.key));
        });
        EXPECT_EQ(QtAlertPresenter().present(request), step.expected) << step.key;
    }
    // Without a cancel item Escape does nothing; Return still answers.
    request.cancelItem = 0;
    WhenShown(OpenDialog, [](QWidget* dialog) {
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    EXPECT_EQ(QtAlertPresenter().present(request), 1);
}

// A termination noted while an alert is up ends the alert at once, answered with its cancel item (else its default),
// so that the program's loop can quit.
TEST_F(QtPresenterTest, AnAlertEndsAsCancelledWhenTheProgramMustEnd) {
    AlertRequest request;
    request.message = "Quit?";
    request.buttons = {"Quit", "Cancel"};
    request.defaultItem = 1;
    request.cancelItem = 2;
    bool ending = false;
    SetAlertInterruption([&ending] { return ending; });
    // Nobody answers: the signal comes while the alert waits.
    WhenShown(OpenDialog, [&ending](QWidget*) { ending = true; });
    EXPECT_EQ(QtAlertPresenter().present(request), 2);
    ending = false;
    request.cancelItem = 0;
    WhenShown(OpenDialog, [&ending](QWidget*) { ending = true; });
    EXPECT_EQ(QtAlertPresenter().present(request), 1);
    SetAlertInterruption(nullptr);
}

// The colour dialog is titled with the prompt and starts from the colour; OK answers the colour chosen, widened to
// 16 bits, Cancel nothing.
TEST_F(QtPresenterTest, TheColourPickerAnswersTheColourChosenOnOkOnly) {
    const ColorPickerRequest request{"Pick color", RGBColor{0x8080, 0x4040, 0xFFFF}};
    std::string title;
    QColor start;
    WhenShown(OpenDialog, [&](QWidget* shown) {
        auto* dialog = qobject_cast<QColorDialog*>(shown);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle().toStdString();
        start = dialog->currentColor();
        dialog->setCurrentColor(QColor(255, 0, 16));
        dialog->accept();
    });
    const std::optional<RGBColor> picked = QtColorPickerPresenter().present(request);
    EXPECT_EQ(title, "Pick color");
    EXPECT_EQ(start, QColor(0x80, 0x40, 0xFF));
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->red, 0xFFFF);
    EXPECT_EQ(picked->green, 0);
    EXPECT_EQ(picked->blue, 0x1010);
    WhenShown(OpenDialog, [](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    EXPECT_FALSE(QtColorPickerPresenter().present(request).has_value());
}

// GetColor goes to the presenter installed: headless it is cancelled and leaves the answer alone.
TEST_F(QtPresenterTest, GetColorAsksTheInstalledPickerAndHeadlessIsCancelled) {
    const RGBColor start{1, 2, 3};
    RGBColor out{7, 8, 9};
    EXPECT_FALSE(GetColor(Point{-1, -1}, reinterpret_cast<ConstStr255Param>("\x04Tint"), &start, &out));
    EXPECT_EQ(out.red, 7);
    ScopedScriptedColorPicker picker;
    picker->answer(RGBColor{0xFFFF, 0, 0x1234});
    EXPECT_TRUE(GetColor(Point{-1, -1}, reinterpret_cast<ConstStr255Param>("\x04Tint"), &start, &out));
    EXPECT_EQ(out.blue, 0x1234);
    RGBColor untouched{5, 5, 5};
    EXPECT_FALSE(GetColor(Point{-1, -1}, nullptr, &start, &untouched)); // nothing queued: Cancel
    EXPECT_EQ(untouched.red, 5);
    ASSERT_EQ(picker->requests().size(), 2u);
    EXPECT_EQ(picker->requests()[0].prompt, "Tint");
    EXPECT_EQ(picker->requests()[0].initial.green, 2);
}

TEST_F(QtPresenterTest, WindowsLieOnTheirDisplayBelowTheMenuBar) {
    MenuHandle menu = NewMenu(128, CStr255_AC("Hello"));
    fMenus.push_back(menu);
    AppendMenu(menu, CStr255_AC("Say Hello"));
    InsertMenu(menu, 0);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const long w = screen.width(), h = screen.height(), bar = kMenuBarHeight;
    struct Case {
        const char* what;
        bool floating;
        CLongRect_AC content;  // as the program asks
        CLongRect_AC expected; // the structure (title bar included) shown
    };
    const Case cases[] = {
        {"on the display already", false, {100, 100, 300, 200}, {100, 100 - kTitleBarHeight, 300, 200}},
        {"under the bar", false, {10, 5, 210, 105}, {10, bar, 210, bar + 100 + kTitleBarHeight}},
        {"a palette under the bar", true, {10, 0, 60, 400}, {10, bar, 60, bar + 400 + kFloatingTitleBarHeight}},
        {"over the bottom and right",
         false,
         {w - 100, h - 50, w + 100, h + 50},
         {w - 200, h - 100 - kTitleBarHeight, w, h}},
        {"larger than the display", false, {-30, 40, w + 300, h + 500}, {0, bar, w, h}},
    };
    for (const Case& c : cases) {
        auto* window = new TMenuWindow;
        window->SetFloating(c.floating);
        window->SetFrame(c.content, false);
        window->Open();
        Serve();
        EXPECT_EQ(window->GetStructureBounds(), c.expected) << c.what;
        // The display shows the window where the framework now has it.
        QtFrameworkWindow* widget = WidgetOf(window);
        ASSERT_NE(widget, nullptr) << c.what;
        const CLongRect_AC content = window->GetContentBounds();
        EXPECT_EQ(widget->geometry(),
                  QRect(int(content.left), int(content.top), int(content.GetWidth()), int(content.GetHeight())))
            << c.what;
        window->Close();
        Serve();
    }

    // With no menus there is no bar to keep clear of.
    ClearMenuBar();
    auto* window = new TMenuWindow;
    window->SetFloating(true);
    window->SetFrame(CLongRect_AC(10, 0, 60, 400), false);
    window->Open();
    Serve();
    EXPECT_EQ(window->GetStructureBounds(), CLongRect_AC(10, 0, 60, 400 + kFloatingTitleBarHeight));
}

TEST_F(QtPresenterTest, DisplaysAreQtsScreensMainFirst) {
    const std::vector<DisplayInfo> displays = fPresenter->GetDisplays();
    ASSERT_EQ(displays.size(), size_t(QGuiApplication::screens().size()));
    EXPECT_TRUE(displays.front().isMain);
    const QRect main = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(displays.front().bounds.left, 0);
    EXPECT_EQ(displays.front().bounds.top, 0);
    EXPECT_EQ(displays.front().bounds.right, main.width());
    EXPECT_EQ(displays.front().bounds.bottom, main.height());
    EXPECT_EQ(GetDisplayBounds(GetMainScreenDevice()).right, main.width());
}

} // namespace
