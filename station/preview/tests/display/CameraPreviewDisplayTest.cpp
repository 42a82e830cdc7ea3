// The camera preview view of the preview window's single-image mode on a real X display (Xvfb): the ready text in
// large type while no picture is loaded, the acquiring text while a picture is being taken, and the new picture
// shown as soon as it is in the list. Screenshots go to the test's output folder for a person to look at. Skips
// where Xvfb is missing.
#include "cmake/TestPaths.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TControl.h"
#include "platform/qt/QtAlertPresenter.h"
#include "platform/qt/QtWindowPresenter.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"
#include "prefs/InputPrefs.h"
#include "station/input/ImageListChanges.h"
#include "station/preview/TCameraPreviewImage.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/preview/tests/PreviewTestSupport.h"
#include "station/preview/tests/display/PreviewDisplayFixture.h"
#include "widgets/WidgetClasses.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;
// The lambda looks up gApplication each time it is called, so this constant can be built before an
// application exists.
const displaytest::Driver kCameraDriver([] { gApplication->PollEvent(false); });

// Pins two input preferences for each test and puts the whole record back afterwards. The helpers
// turn a view into a screen rectangle and grab the screen, so the tests can judge a view by
// counting its pixels.
class CameraPreviewDisplayTest : public previewdisplay::PreviewDisplayTest {
protected:
    void registerClasses() override {
        RegisterPreviewClasses();
        registerStandInPage();
    }

    void SetUp() override {
        PreviewDisplayTest::SetUp();
        // Without a display the preferences stay untouched; TearDown makes the same check.
        if (!onDisplay())
            return;
        fSavedInput = *getMyInputPrefs();
        getMyInputPrefs()->autoPreview = 1;
        getMyInputPrefs()->renameNewImages = 0;
    }
    void TearDown() override {
        // With no display nothing was saved, and writing fSavedInput back would put a zeroed
        // record over the preferences.
        if (onDisplay()) {
            *getMyInputPrefs() = fSavedInput;
            // Done here so that the sitting ends even when a failed ASSERT leaves the test early.
            fHandler.SetStartSitting(false);
        }
        PreviewDisplayTest::TearDown();
    }
    // The view's area on the screen.
    QRect OnScreen(const TWindow& window, TView& view) const {
        const CLongRect_AC content = window.GetContentBounds();
        CLongRect_AC extent;
        view.GetExtent(extent);
        const CLongPoint_AC topLeft = view.LocalToWindow(extent.GetTopLeft());
        // Point takes the vertical value first. With content at top 100, left 40 and the view at h
        // 10, v 20 inside the window, this is Point{120, 50}. Only the origin goes through ToQt;
        // the size is carried over one to one.
        const QPoint origin =
            fPresenter->ToQt(Point{SInt16(content.top + topLeft.v), SInt16(content.left + topLeft.h)});
        return QRect(origin, QSize(int(extent.GetWidth()), int(extent.GetHeight())));
    }
    QImage shown() {
        // The condition is never true, so events are served for the full 300 ms and pending
        // painting can reach the screen before the grab.
        kCameraDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(300));
        return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    }

    tInputPrefs fSavedInput{};
};

TEST_F(CameraPreviewDisplayTest, TheSittingsTextsAndThenTheNewPicture) {
    fHandler.SetStartSitting(true);
    TPreviewImageWindow* window = makePreviewWindow(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(kCameraDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));
    auto* view = dynamic_cast<TCameraPreviewImage*>(window->FindSubView(FOUR_CHAR_CODE("cpic")));
    ASSERT_NE(view, nullptr);
    const QRect area = OnScreen(*window, *view);
    const UInt8 black[3] = {0, 0, 0};
    // The baseline: whatever is already dark in the view counts here too, so the later counts are
    // judged against it and not against zero.
    const int empty = previewdisplay::pixelsNear(shown(), area, black, 60);

    // The test sends the message through the file list itself, with no data, so no camera is
    // needed.
    fHandler.GetFileList()->Changed(kReady, nullptr);
    window->UpdateWindow();
    const int ready = previewdisplay::pixelsNear(shown(), area, black, 60);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "camera-view-1-ready.png"));
    EXPECT_GT(ready, empty + 20) << "the ready text in large type";

    fHandler.GetFileList()->Changed(kAcquiringImage, nullptr);
    window->UpdateWindow();
    const int acquiring = previewdisplay::pixelsNear(shown(), area, black, 60);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "camera-view-2-acquiring.png"));
    // Compared with the ready count, not the empty one: if the ready text were still standing, the
    // counts would be equal and this would fail.
    EXPECT_GT(acquiring, ready) << "the longer acquiring text";

    // The picture taken arrives in the list right after: shown at once.
    addSamplePictures(1, 640);
    window->UpdateWindow();
    // The test never calls PreviewImage here, so the view must have taken the picture from the
    // list by itself. The same pointer is expected, not an equal picture.
    EXPECT_EQ(view->GetImage(), fHandler.ImageAt(1));
    const QImage picture = shown();
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "camera-view-3-new-picture.png"));
    EXPECT_GT(previewdisplay::pixelsNear(picture, area, previewtest::kScenes[0].sky), 200);
    window->Close();
}

// The colour window of the shown picture (command 1184): the blue slider pressed near its right end with the mouse
// moves only its number; Apply recolours the picture.
TEST_F(CameraPreviewDisplayTest, TheColourWindowRecoloursThePictureOnApply) {
    addSamplePictures(1, 640);
    TPreviewImageWindow* window = makePreviewWindow(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(kCameraDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));
    auto* view = dynamic_cast<TCameraPreviewImage*>(window->FindSubView(FOUR_CHAR_CODE("cpic")));
    ASSERT_NE(view, nullptr);
    // The picture was in the list before the window existed, so it is handed to the view directly.
    view->PreviewImage(fHandler.ImageAt(1), false);
    window->UpdateWindow();
    window->DoMenuCommand(1184);
    TWindow* colours = view->GetColorWindow();
    ASSERT_NE(colours, nullptr);
    ASSERT_TRUE(kCameraDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*colours)); }));
    const QRect area = OnScreen(*window, *view);
    const int skyBefore = previewdisplay::pixelsNear(shown(), area, previewtest::kScenes[0].sky);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "colour-window-1-opened.png"));
    EXPECT_GT(skyBefore, 200);

    // Gives the Qt screen point at a fraction of the view's width and half its height: 0.9 of a
    // view 200 wide is 180 from its left edge.
    auto pointIn = [&](TView* v, double across) {
        CLongRect_AC extent;
        v->GetExtent(extent);
        const CLongPoint_AC at(long(extent.GetWidth() * across), extent.GetHeight() / 2);
        return fPresenter->ToQt(v->LocalToGlobal(at).ToPoint());
    };
    auto* blue = dynamic_cast<TCtlMgr*>(colours->FindSubView(FOUR_CHAR_CODE("blue")));
    ASSERT_NE(blue, nullptr);
    ASSERT_TRUE(kCameraDriver.RunXdotool(displaytest::ClickAt(pointIn(blue, 0.9))));
    // The exact value depends on where the click lands, so only a lower bound is awaited, and the
    // check after Apply compares with the slider itself.
    ASSERT_TRUE(kCameraDriver.ServeUntil([&] { return blue->GetValue() > 15; })) << blue->GetValue();
    myImageColorAdjustInfo values{};
    view->GetColorAdjustValues(&values);
    EXPECT_EQ(values.blue, 0) << "outside the one-up overlay mode the picture waits for Apply";

    ASSERT_TRUE(
        kCameraDriver.RunXdotool(displaytest::ClickAt(pointIn(colours->FindSubView(FOUR_CHAR_CODE("appl")), 0.5))));
    // The view's values are read afresh on each pass. They held 0 for blue while the slider is
    // above 15, so they can match only once Apply has taken effect.
    ASSERT_TRUE(kCameraDriver.ServeUntil([&] {
        view->GetColorAdjustValues(&values);
        return values.blue == blue->GetValue();
    }));
    window->UpdateWindow();
    const int skyAfter = previewdisplay::pixelsNear(shown(), area, previewtest::kScenes[0].sky);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "colour-window-2-applied.png"));
    // Counts pixels still near the original sky colour: from 400 before, fewer than 100 may
    // remain.
    EXPECT_LT(skyAfter, skyBefore / 4) << "the sky is bluer now";
    window->Close();
}

} // namespace
