// The Canon control window on a real X display (Xvfb) through the display presenter, with the simulated camera's
// properties: shot as it opens, then an aperture chosen from its pop-up's menu with real input (xdotool) reaches the
// camera. Screenshots go to the test's output folder for a person to look at. Skips where Xvfb or xdotool is
// missing.
#include "station/camera/tests/CameraDisplayTestSupport.h"
#include "station/camera/tests/CanonCameraTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <sys/wait.h>

namespace canondisplay {

using namespace canontest;
using namespace std::chrono_literals;

using CanonControlWindowDisplay = cameradisplay::CameraDisplay<CanonControlWindow>;
using cameradisplay::kDriver;
using cameradisplay::kOutput;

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
