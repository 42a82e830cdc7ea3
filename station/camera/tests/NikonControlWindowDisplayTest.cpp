// The Nikon control and fine-tune windows on a real X display (Xvfb) through the display presenter, with the
// simulated Nikon body's values: shot as they open; an image size chosen from its pop-up's menu with real input
// (xdotool) reaches the camera; the choices stored with 'defa' are applied at the next connection. Screenshots go to
// the test's output folder for a person to look at. Skips where Xvfb or xdotool is missing.
#include "platform/macapp/TScrollBar.h"
#include "station/camera/tests/CameraDisplayTestSupport.h"
#include "station/camera/tests/NikonCameraTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <sys/wait.h>

namespace nikondisplay {

using namespace nikontest;
using namespace std::chrono_literals;

using cameradisplay::kDriver;
using cameradisplay::kOutput;

class NikonControlWindowDisplay : public cameradisplay::CameraDisplay<NikonHandler> {
protected:
    // Clicks the pop-up open and its item of that text.
    void choose(TPopup* popup, const QString& text) {
        pid_t chooser = -1;
        QTimer timer;
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (chooser >= 0 || menu == nullptr || !menu->isVisible())
                return;
            for (QAction* action : menu->actions())
                if (action->text() == text) {
                    displaytest::SaveScreenshot(kOutput / "nikon-control-size-menu.png");
                    chooser = displaytest::SpawnXdotool(
                        displaytest::ClickAt(menu->mapToGlobal(menu->actionGeometry(action).center())));
                }
        });
        timer.start();
        EXPECT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(centreOnScreen(popup))));
        EXPECT_TRUE(kDriver.ServeUntil([&] { return chooser > 0; }));
        timer.stop();
        if (chooser > 0)
            waitpid(chooser, nullptr, 0);
    }
};

TEST_F(NikonControlWindowDisplay, ShowsTheCamerasValuesAChoiceReachesTheCameraAndTheDefaultsComeBack) {
    ASSERT_EQ(nikon->FindCamera(), 0);
    body->setSetting("exposurecompensation", {"-1", "-0.666", "-0.333", "0", "0.333", "0.666", "1"}, "0.333");
    TNikonCameraControlWindow* window = makeNikonWindow();
    ASSERT_NE(window, nullptr);
    window->Open();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));
    EXPECT_TRUE(shot("nikon-control-window.png"));

    choose(popup(window, "imsz"), QStringLiteral("2144x1424"));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return body->current("imagesize") == "2144x1424"; }));
    EXPECT_EQ(popup(window, "imsz")->GetCurrentItem(), 3);
    EXPECT_TRUE(shot("nikon-control-size-2144.png"));

    // 'defa' with a real click stores the choices; the next connection applies them to the body.
    EXPECT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(centreOnScreen(window->FindSubView(ID("defa"))))));
    EXPECT_TRUE(
        kDriver.ServeUntil([&] { return ReadNikonCameraDefaults(*getMyNikonCameraSettings()).imageSize == 3; }));
    close(window);
    body->setSetting("imagesize", {"4288x2848", "3216x2136", "2144x1424"}, "4288x2848");
    ASSERT_EQ(nikon->FindCamera(), 0);
    EXPECT_EQ(body->current("imagesize"), "2144x1424");
    EXPECT_EQ(body->current("exposurecompensation"), "0.333") << "the stored 0.34 EV comes back as the camera's third";
}

TEST_F(NikonControlWindowDisplay, TheFineTuneSlidersShowTheStoredValuesAndAMoveReachesTheCamera) {
    NikonCameraDefaults d;
    d.tuneShade = 2;
    d.tuneFlash = -1;
    WriteNikonCameraDefaults(*getMyNikonCameraSettings(), d);
    ASSERT_EQ(nikon->FindCamera(), 0);
    auto* window = dynamic_cast<TFineTuneWindow*>(gViewServer->NewTemplateWindow(kNikonFineTuneView, nullptr));
    ASSERT_NE(window, nullptr);
    window->Open();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));
    EXPECT_TRUE(shot("nikon-fine-tune-window.png"));
    auto* sunny = dynamic_cast<TSlider*>(window->FindSubView(ID("disu")));
    ASSERT_NE(sunny, nullptr);
    // A click at the right end of the direct-sunlight track moves it to +3.
    CLongRect_AC extent;
    sunny->GetExtent(extent);
    const QPoint end =
        fPresenter->ToQt(sunny->LocalToGlobal(CLongPoint_AC(extent.GetWidth() - 2, extent.GetHeight() / 2)).ToPoint());
    EXPECT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(end)));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return sunny->GetValue() == 3; }));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return body->rangeValue("wbtunesunny") == 3; }));
    EXPECT_EQ(ReadNikonCameraDefaults(*getMyNikonCameraSettings()).tuneSunny, 3);
    EXPECT_TRUE(shot("nikon-fine-tune-sunny-3.png"));
    close(window);
}

} // namespace nikondisplay
