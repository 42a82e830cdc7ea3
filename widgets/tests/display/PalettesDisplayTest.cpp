// Palettes, the top bar and the screen-fitted window on a real X display (Xvfb, one 1024 by 768 screen) through
// the display presenter: each lands where its rule puts it on the screen Qt reports, and the Qt window shows it
// there. A screenshot of the top bar and a palette goes to the test's output folder for a person to look at. Skips
// where Xvfb or xdotool is missing.
#include "cmake/TestPaths.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TViewServer.h"
#include "platform/qt/QtWindowPresenter.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"
#include "platform/qt/testsupport/UnexpectedAlerts.h"
#include "widgets/TAlignWindow.h"
#include "widgets/TResizeToScreenWindow.h"
#include "widgets/WidgetClasses.h"
#include "widgets/tests/display/WidgetDisplayTest.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;
const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });

class PalettesDisplayTest : public WidgetDisplayTest {
protected:
    PalettesDisplayTest() : WidgetDisplayTest(NELV_TEST_DATA_DIR) {}

    // The window of that description, open and exposed on the display; null when it was not shown.
    template <class T> T* Shown(SInt16 id) {
        auto* window = dynamic_cast<T*>(gViewServer->NewTemplateWindow(id, nullptr));
        if (window == nullptr)
            return nullptr;
        window->Open();
        const bool shown = kDriver.ServeUntil([&] {
            QWidget* widget = fPresenter->GetWidget(*window);
            return displaytest::ShownOnDisplay(widget);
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
};

TEST_F(PalettesDisplayTest, TheTopBarSpansTheScreenAndAPaletteSnapsToItsRightEdge) {
    const CLongRect_AC screen = Screen();
    auto* bar = Shown<TTopBarWindow>(230);
    ASSERT_NE(bar, nullptr);
    auto* palette = Shown<TAlignWindow>(231);
    ASSERT_NE(palette, nullptr);

    EXPECT_EQ(FrameOf(*bar), CLongRect_AC(screen.left + 1, 32, screen.right, 76));
    // Its title bar stays on the screen.
    EXPECT_EQ(FrameOf(*palette), CLongRect_AC(screen.right - 180, screen.top + kFloatingTitleBarHeight, screen.right,
                                              screen.top + 260 + kFloatingTitleBarHeight));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return OnScreen(*bar) == FrameOf(*bar); })) << "the Qt window lies there too";
    EXPECT_TRUE(kDriver.ServeUntil([&] { return OnScreen(*palette) == FrameOf(*palette); }));

    gApplication->PollEvent(false);
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "palettes-top-bar.png"));
}

TEST_F(PalettesDisplayTest, AScreenFittedWindowFillsTheScreen) {
    auto* window = Shown<TResizeToScreenWindow>(232);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetContentBounds(), Screen());
    EXPECT_TRUE(kDriver.ServeUntil([&] { return OnScreen(*window).GetSize() == Screen().GetSize(); }));
}

} // namespace
