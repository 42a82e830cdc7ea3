// Palettes, the top bar and the screen-fitted window on a real X display (Xvfb, one 1024 by 768 screen) through
// the display presenter: each lands where its rule puts it on the screen Qt reports, and the Qt window shows it
// there. A screenshot of the top bar and a palette goes to the test's output folder for a person to look at. Skips
// where Xvfb or xdotool is missing.
#include "platform/carbon/Resources.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TViewServer.h"
#include "platform/qt/QtAlertPresenter.h"
#include "platform/qt/QtWindowPresenter.h"
#include "platform/testing/XvfbDisplay.h"
#include "widgets/TAlignWindow.h"
#include "widgets/TResizeToScreenWindow.h"
#include "widgets/WidgetClasses.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Generous: the machine may be loaded.
constexpr auto kWait = 60s;

template <class F> bool ServeUntil(F&& done) {
    const auto end = std::chrono::steady_clock::now() + kWait;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        gApplication->PollEvent(false);
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

class PalettesDisplayTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        gDisplay = new XvfbDisplay;
        if (!gDisplay->running()) {
            gSkipReason = gDisplay->skipReason();
            return;
        }
        // No session bus: the test needs none, and the bus library's buffer would show as a leak under ASan.
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        static int argc = 1;
        static char name[] = "widgets_display_tests";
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
        SetResourcesFolders({fs::path(NELV_TEST_DATA_DIR), fs::path(NELV_SOURCE_DIR) / "resources/common"});
        fPresenter = std::make_shared<QtWindowPresenter>();
        SetWindowPresenter(fPresenter);
        SetAlertPresenter(std::make_shared<QtAlertPresenter>());
        fApp = std::make_unique<TApplication>();
        RegisterWidgetClasses();
        RefreshDisplays();
    }
    void TearDown() override {
        if (!gSkipReason.empty())
            return;
        fApp.reset();
        SetAlertPresenter(nullptr);
        SetWindowPresenter(nullptr);
        fPresenter.reset();
        SetResourcesFolders({});
    }

    // The window of that description, open and exposed on the display; null when it was not shown.
    template <class T> T* Shown(SInt16 id) {
        auto* window = dynamic_cast<T*>(gViewServer->NewTemplateWindow(id, nullptr));
        if (window == nullptr)
            return nullptr;
        window->Open();
        const bool shown = ServeUntil([&] {
            QWidget* widget = fPresenter->GetWidget(*window);
            return widget != nullptr && widget->isVisible() && widget->windowHandle() != nullptr &&
                   widget->windowHandle()->isExposed();
        });
        return shown ? window : nullptr;
    }
    // The Qt window's place and size in the framework's global coordinates.
    CLongRect_AC OnScreen(const TWindow& window) const {
        QWidget* widget = fPresenter->GetWidget(window);
        const QPoint origin = fPresenter->ToQt(Point{0, 0});
        const QRect g = widget->geometry();
        return CLongRect_AC(g.left() - origin.x(), g.top() - origin.y(), g.left() - origin.x() + g.width(),
                            g.top() - origin.y() + g.height());
    }
    static CLongRect_AC FrameOf(const TView& view) {
        CLongRect_AC frame;
        view.GetFrame(frame);
        return frame;
    }
    static CLongRect_AC Screen() {
        const QRect s = QGuiApplication::primaryScreen()->geometry();
        return CLongRect_AC(0, 0, s.width(), s.height());
    }

    static inline std::string gSkipReason;
    static inline XvfbDisplay* gDisplay = nullptr;
    static inline QApplication* gQtApp = nullptr;
    static inline const fs::path kOutput = NELV_TEST_OUTPUT_DIR;
    std::shared_ptr<QtWindowPresenter> fPresenter;
    std::unique_ptr<TApplication> fApp;
};

TEST_F(PalettesDisplayTest, TheTopBarSpansTheScreenAndAPaletteSnapsToItsRightEdge) {
    const CLongRect_AC screen = Screen();
    auto* bar = Shown<TTopBarWindow>(230);
    ASSERT_NE(bar, nullptr);
    auto* palette = Shown<TAlignWindow>(231);
    ASSERT_NE(palette, nullptr);

    EXPECT_EQ(FrameOf(*bar), CLongRect_AC(screen.left + 1, 32, screen.right, 76));
    EXPECT_EQ(FrameOf(*palette), CLongRect_AC(screen.right - 180, screen.top + 10, screen.right, screen.top + 270));
    EXPECT_TRUE(ServeUntil([&] { return OnScreen(*bar) == FrameOf(*bar); })) << "the Qt window lies there too";
    EXPECT_TRUE(ServeUntil([&] { return OnScreen(*palette) == FrameOf(*palette); }));

    gApplication->PollEvent(false);
    QScreen* qscreen = QGuiApplication::primaryScreen();
    ASSERT_NE(qscreen, nullptr);
    EXPECT_TRUE(
        qscreen->grabWindow(0).save(QString::fromStdString((kOutput / "palettes-top-bar.png").string()), "PNG"));
}

TEST_F(PalettesDisplayTest, AScreenFittedWindowFillsTheScreen) {
    auto* window = Shown<TResizeToScreenWindow>(232);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetContentBounds(), Screen());
    EXPECT_TRUE(ServeUntil([&] { return OnScreen(*window).GetSize() == Screen().GetSize(); }));
}

} // namespace
