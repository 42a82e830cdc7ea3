// The save-confirmation window on a real X display (Xvfb) through the display presenter: a camera picture kept for
// printing and a hot-folder file let go, each answered by a real click (xdotool) while the window is posed. The
// screenshots of the window go to the test's output folder for a person to look at. Skips where Xvfb or xdotool is
// missing.
#include "foundation/testsupport/ImageFileTestReaders.h"
#include "platform/macapp/TFile.h"
#include "platform/testing/SamplePictures.h"
#include "station/camera/tests/CameraDisplayTestSupport.h"
#include "station/camera/tests/CameraMixInTestSupport.h"

#include <QTimer>

#include <sys/wait.h>

namespace confirmdisplay {

using namespace mixintest;
using namespace std::chrono_literals;

using cameradisplay::kOutput;

class ConfirmSaveWindowDisplay : public cameradisplay::CameraDisplay<CameraMixIn> {
protected:
    // While the window is posed: once it has been on the display for a few rounds, its fields are noted, the
    // screen is shot and the button `answer` is clicked for real.
    void clickWhenShown(const char* answer, const char* screenshot) {
        fShownRounds = 0;
        fClicker = -1;
        fTimer.setInterval(50);
        QObject::disconnect(&fTimer, nullptr, nullptr, nullptr);
        QObject::connect(&fTimer, &QTimer::timeout, [this, answer, screenshot] {
            TWindow* window = gApplication != nullptr ? gApplication->GetModalWindow() : nullptr;
            if (fClicker >= 0 || window == nullptr || !displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)))
                return;
            // Shown is not yet drawn: the modal loop may sleep up to a second before it updates the window, so the
            // shot waits beyond that.
            const auto now = std::chrono::steady_clock::now();
            if (fShownRounds++ == 0)
                fShownAt = now;
            if (now - fShownAt < 1500ms)
                return;
            fSeen = fieldsOf(window);
            fShot = displaytest::SaveScreenshot(kOutput / screenshot);
            TView* button = window->FindSubView(IDType(UInt8(answer[0])) << 24 | IDType(UInt8(answer[1])) << 16 |
                                                IDType(UInt8(answer[2])) << 8 | IDType(UInt8(answer[3])));
            if (button == nullptr)
                return;
            CLongRect_AC extent;
            button->GetExtent(extent);
            const QPoint centre = fPresenter->ToQt(
                button->LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 2)).ToPoint());
            fClicker = displaytest::SpawnXdotool(displaytest::ClickAt(centre));
        });
        fTimer.start();
    }
    void finishClick() {
        fTimer.stop();
        if (fClicker > 0)
            waitpid(fClicker, nullptr, 0);
    }

    QTimer fTimer;
    int fShownRounds = 0;
    std::chrono::steady_clock::time_point fShownAt;
    pid_t fClicker = -1;
    std::array<std::string, 3> fSeen;
    bool fShot = false;
};

TEST_F(ConfirmSaveWindowDisplay, ACameraPictureIsKeptForPrintingByAClickOnSaveAndPrint) {
    // One picture in the list already: the new one is number 2.
    filetest::writeFile(tree() / "Sitting 12" / "Smith_0001.JPG", "picture");
    FSSpec first = handler->GetStartSittingFSSpec();
    first.name[0] = 14;
    std::memcpy(first.name + 1, "Smith_0001.JPG", 14);
    handler->AddToList(new TFile(first));
    const SInt16 inList = handler->GetNumberOfFiles();

    clickWhenShown("prnt", "confirm-save-camera-picture.png");
    FSSpec destination = first;
    destination.name[0] = 14;
    std::memcpy(destination.name + 1, "Smith_0002.JPG", 14);
    bool unused = false;
    EXPECT_TRUE(handler->ConfirmSaveImage(unused, &destination));
    EXPECT_EQ(handler->previewsAsked, 1);
    finishClick();
    EXPECT_GT(fClicker, 0) << "the window was shown and clicked";
    EXPECT_TRUE(fShot);
    EXPECT_TRUE(handler->NeedsToPrint());
    EXPECT_EQ(handler->cleanups, 0);
    EXPECT_EQ(fSeen[0], "Smith_0002.JPG");
    EXPECT_EQ(fSeen[2], std::to_string(inList + 1));
    EXPECT_NE(gCurrentGWorld, nullptr) << "the kept picture stays the current image";
}

TEST_F(ConfirmSaveWindowDisplay, AHotFolderFileIsLetGoByAClickOnDontSave) {
    const ImageFileTestReaders readers;
    // A grey picture: the window shows the file's own preview.
    testing_support::WriteBytes(tree() / "hot" / "IMG_0042.JPG", testing_support::EncodeGrayJPEG(320, 240));
    FSSpec file = specIn(tree() / "hot", "IMG_0042.JPG");

    clickWhenShown("cncl", "confirm-save-hot-folder-file.png");
    EXPECT_FALSE(handler->SaveCopyInSittingFolder(&file));
    finishClick();
    EXPECT_GT(fClicker, 0);
    EXPECT_TRUE(fShot);
    const std::array<std::string, 3> expected{"IMG_0042.JPG", "Sitting 12", "1"};
    EXPECT_EQ(fSeen, expected);
    EXPECT_TRUE(namesIn(tree() / "Sitting 12").empty()) << "nothing copied";
    EXPECT_FALSE(handler->NeedsToPrint());
}

} // namespace confirmdisplay
