// The camera status window on a real X display (Xvfb) through the display presenter, on the simulated Canon
// camera: shot at rest, a real click (xdotool) on its shutter button takes a picture that arrives, then the camera
// is lost and the red line is shot. Skips where Xvfb or xdotool is missing.
#include "station/camera/TCameraStatusWindow.h"
#include "station/camera/tests/CameraDisplayTestSupport.h"
#include "station/camera/tests/CanonCameraTestSupport.h"

#include "platform/macapp/TEditText.h"

namespace {

using namespace canontest;
using namespace std::chrono_literals;

class StatusWindowOnCanon : public CanonControlWindow {
protected:
    void SetUp() override {
        CanonControlWindow::SetUp();
        getMyInputPrefs()->inputType = 18;
    }
};

using CameraStatusWindowDisplay = cameradisplay::CameraDisplay<StatusWindowOnCanon>;
using cameradisplay::kDriver;

std::string statusOf(TWindow* window) {
    auto* text = dynamic_cast<TStaticText*>(window->FindSubView(ID("stat")));
    return text != nullptr ? text->GetText().ToString() : std::string();
}

TEST_F(CameraStatusWindowDisplay, TheShutterButtonTakesAPictureAndTheLineFollowsTheCamera) {
    ASSERT_EQ(handler->FindCamera(), 0);
    auto* window = dynamic_cast<TCameraStatusWindow*>(gViewServer->NewTemplateWindow(kCameraStatusWindowView, nullptr));
    ASSERT_NE(window, nullptr);
    window->Open();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));
    EXPECT_EQ(statusOf(window), " Camera Ready\xC9");
    EXPECT_TRUE(shot("camera-status-ready.png"));

    camera->queueShutterPicture("IMG_0001.JPG", pictureBytes(10, 1));
    const std::string shutter = "Command " + std::to_string(kEdsCameraCommand_TakePicture) + " 0";
    const auto released = [&] {
        return std::find(camera->commands().begin(), camera->commands().end(), shutter) != camera->commands().end();
    };
    EXPECT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(centreOnScreen(window->FindSubView(ID("grab"))))));
    EXPECT_TRUE(kDriver.ServeUntil(released));
    handler->Check4NewFiles();
    EXPECT_EQ(handler->GetFileList()->GetSize(), 1);
    EXPECT_EQ(statusOf(window), " Camera Ready\xC9");

    handler->GetFileList()->Changed(kAcquiringImage, nullptr);
    EXPECT_TRUE(shot("camera-status-acquiring.png"));
    camera->unplugAfter(5);
    camera->takePicture("IMG_0002.JPG", pictureBytes(kCanonDownloadChunk + 100, 2));
    handler->Check4NewFiles();
    EXPECT_EQ(statusOf(window), "CAMERA DISCONNECTED!");
    EXPECT_TRUE(shot("camera-status-disconnected.png"));
    close(window);
}

} // namespace
