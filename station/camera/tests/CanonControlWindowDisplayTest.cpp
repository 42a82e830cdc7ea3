// The Canon control window on a real X display (Xvfb) through the display presenter, with the simulated camera's
// properties: shot as it opens, then an aperture chosen from its pop-up's menu with real input (xdotool) reaches the
// camera. Screenshots go to the test's output folder for a person to look at. Skips where Xvfb or xdotool is
// missing.
#include "platform/qt/QtWindowPresenter.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"
#include "station/camera/tests/CanonCameraTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <sys/wait.h>

namespace canondisplay {

using namespace canontest;
using namespace std::chrono_literals;

const fs::path kOutput = NELV_TEST_OUTPUT_DIR;
const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });

class CanonControlWindowDisplay : public CanonControlWindow {
protected:
    static void SetUpTestSuite() { gSkipReason = displaytest::StartQtUnderXvfb("station_camera_tests"); }
    static void TearDownTestSuite() { displaytest::StopQtUnderXvfb(); }
    void SetUp() override {
        if (!gSkipReason.empty())
            GTEST_SKIP() << gSkipReason;
        CanonControlWindow::SetUp();
        fs::create_directories(kOutput);
        fPresenter = std::make_shared<QtWindowPresenter>();
        SetWindowPresenter(fPresenter);
    }
    void TearDown() override {
        if (!gSkipReason.empty())
            return;
        SetWindowPresenter(nullptr);
        fPresenter.reset();
        CanonControlWindow::TearDown();
    }
    QPoint centreOnScreen(const TView* view) const {
        CLongRect_AC extent;
        view->GetExtent(extent);
        return fPresenter->ToQt(
            view->LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 2)).ToPoint());
    }
    static bool shot(const char* name) {
        kDriver.ServeUntil([] { return false; }, 300ms);
        return displaytest::SaveScreenshot(kOutput / name);
    }

    static inline std::string gSkipReason;
    std::shared_ptr<QtWindowPresenter> fPresenter;
};

TEST_F(CanonControlWindowDisplay, ShowsTheCamerasSettingsAndAChoiceReachesTheCamera) {
    ASSERT_EQ(handler->FindCamera(), 0);
    TMyCanonCameraControlWindow* window = makeWindow();
    ASSERT_NE(window, nullptr);
    window->Open();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));
    EXPECT_TRUE(shot("canon-control-window.png"));

    // The aperture's menu opens on a real click and its item "8" is clicked; the menu runs its own loop meanwhile.
    pid_t chooser = -1;
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (chooser >= 0 || menu == nullptr || !menu->isVisible())
            return;
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("8")) {
                displaytest::SaveScreenshot(kOutput / "canon-control-aperture-menu.png");
                chooser = displaytest::SpawnXdotool(
                    displaytest::ClickAt(menu->mapToGlobal(menu->actionGeometry(action).center())));
            }
    });
    timer.start();
    EXPECT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(centreOnScreen(popup(window, "aper")))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return camera->value(kEdsPropID_Av) == 56; }));
    timer.stop();
    if (chooser > 0)
        waitpid(chooser, nullptr, 0);
    EXPECT_EQ(popup(window, "aper")->GetCurrentItem(), 3);
    EXPECT_TRUE(shot("canon-control-aperture-8.png"));
    close(window);
}

} // namespace canondisplay
