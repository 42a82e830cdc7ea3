// A picture dragged from the thumbnail strip into the empty frame of the one-picture template page (the preview
// window's mode 5) on a real X display (Xvfb), then zoomed with a double click on the frame: the frame takes the
// thumbnail's package as the preview image does, and the zoom of the page's plain kind shows the frame's picture in
// the print-preview window. Screenshots go to the test's output folder for a person to look at. Skips where Xvfb or
// xdotool is missing.
#include "cmake/TestPaths.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TViewServer.h"
#include "platform/qt/QtWindowPresenter.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"
#include "prefs/OneUpPrefs.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/composition/TDropView.h"
#include "station/composition/tests/display/CompositionDisplayFixture.h"
#include "station/input/InputHandlerHooks.h"
#include "station/preview/PreviewPaletteReaders.h"
#include "station/preview/TN_UPThumbNailView.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/preview/TPrintPreviewWindow.h"
#include "station/preview/TThumbNailWindow.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/wait.h>

namespace {

const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });
constexpr SInt16 kThumbnailWindowView = 1201;

class DropThumbnailDisplayTest : public compositiondisplay::CompositionDisplayTest {
protected:
    static void SetUpTestSuite() { startSuite("station_composition_display_tests"); }
    void SetUp() override {
        CompositionDisplayTest::SetUp();
        fSavedOneUp = *getMyNewOneUpPrefs();
        // The print preview hides the palettes that lie over the preview window, as the station's do.
        fSavedPalettes = InstallPreviewPaletteReaders();
    }
    void TearDown() override {
        *getMyNewOneUpPrefs() = fSavedOneUp;
        ResetInputPreviewCalls();
        SetPreviewWindowCalls(fSavedCalls);
        SetPaletteReaders(fSavedPalettes);
        CompositionDisplayTest::TearDown();
    }

    QPoint OnScreen(TView* view, long h, long v) const {
        return fPresenter->ToQt(view->LocalToGlobal(CLongPoint_AC(h, v)).ToPoint());
    }
    QPoint Middle(TView* view) const {
        CLongRect_AC extent;
        view->GetExtent(extent);
        return OnScreen(view, extent.GetWidth() / 2, extent.GetHeight() / 2);
    }

    tNewOneUpPrefStruct fSavedOneUp{};
    PreviewWindowCalls fSavedCalls{};
    PaletteReaders fSavedPalettes{};
};

// The pixels of the screen near the forest picture's sky.
int forestSkyOnScreen() {
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    return previewdisplay::pixelsNear(screen, screen.rect(), previewtest::kScenes[1].sky);
}

// The thumbnail of the second picture is pressed, held and moved onto the page's empty frame
// (drop-thumbnail-1-empty-frame.png): let go there, the frame shows that picture (drop-thumbnail-2-dropped.png). A
// double click on the frame then zooms it: the print-preview window shows the frame's picture
// (drop-thumbnail-3-zoomed.png).
TEST_F(DropThumbnailDisplayTest, AThumbnailDraggedIntoTheFrameShowsThereAndADoubleClickZoomsIt) {
    addSamplePictures(2, 640);
    getMyPreviewPrefs()->zoomFullResolution = 0;
    getMyPreviewPrefs()->thumbnailSize = 1;
    tNewOneUpPrefStruct* oneUp = getMyNewOneUpPrefs();
    writeFramesTemplate("One Frame", {{162, 126}});
    oneUp->ckTemplateName[0] = UInt8(std::strlen("One Frame"));
    std::memcpy(oneUp->ckTemplateName + 1, "One Frame", oneUp->ckTemplateName[0]);
    oneUp->ckZoomKind = 0;
    oneUp->keepCKPropertiesInFiles = 0;
    InputPreviewCalls zoom;
    zoom.doPrintPreview = [](GWorldPtr picture, const CStr255_AC& name, TImageFileObject* image) {
        DoPrintPreview(picture, false, name, image);
        return true;
    };
    InstallInputPreviewCalls(zoom);
    PreviewWindowCalls calls = SetPreviewWindowCalls({});
    fSavedCalls = calls;
    calls.printPreviewWithSlideWindow = [](GWorldPtr first, GWorldPtr second, SInt16, SInt16,
                                           TImageFileObject* firstImage, TImageFileObject* secondImage) {
        return ShowPagesInPrintPreviewWindow(first, second, firstImage, secondImage);
    };
    SetPreviewWindowCalls(calls);

    TPreviewImageWindow* window = makePreviewWindow(kPreviewModeTemplateOneUp);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));
    ASSERT_EQ(window->GetMode(), kPreviewModeTemplateOneUp);
    TView* main = window->GetPreviewMainView(kPreviewModeTemplateOneUp);
    auto* page = dynamic_cast<TDropView*>(main != nullptr ? main->FindSubView(FOUR_CHAR_CODE("view")) : nullptr);
    ASSERT_NE(page, nullptr);
    std::vector<TDropPreviewImage*> frames = framesOf(*page);
    ASSERT_EQ(frames.size(), 1u);
    TDropPreviewImage* frame = frames[0];
    ASSERT_FALSE(frame->HasPicture());

    auto* strips = dynamic_cast<TThumbNailWindow*>(gViewServer->NewTemplateWindow(kThumbnailWindowView, nullptr));
    ASSERT_NE(strips, nullptr);
    auto* strip = dynamic_cast<TN_UPThumbNailView*>(strips->FindSubView(FOUR_CHAR_CODE("n_up")));
    ASSERT_NE(strip, nullptr);
    strip->SetNumberOfThumbNails(fHandler.GetNumberOfFiles());
    strip->CreateThumbNailViews(1, fHandler.GetNumberOfFiles(), true);
    strips->Open();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*strips)); }));
    EXPECT_TRUE(kDriver.ServeUntil([&] {
        strips->UpdateWindow();
        return strip->PendingThumbnails() == 0 && fHandler.ImageAt(2)->GetOffscreen() != nullptr;
    }));
    ASSERT_GE(strip->GetCells().size(), 2u);
    window->UpdateWindow();
    strips->UpdateWindow();
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "drop-thumbnail-1-empty-frame.png"));
    EXPECT_LT(forestSkyOnScreen(), 1000) << "only the thumbnail shows the forest";

    // Pressed and held on the thumbnail (the strip makes a drag of a press held still), moved in steps to the
    // frame and let go there.
    const QPoint from = Middle(strip->GetCells()[1]);
    const QPoint to = Middle(frame);
    const std::vector<std::string> drag = {"mousemove",
                                           "--sync",
                                           std::to_string(from.x()),
                                           std::to_string(from.y()),
                                           "mousedown",
                                           "1",
                                           "sleep",
                                           "0.8",
                                           "mousemove",
                                           std::to_string((from.x() + to.x()) / 2),
                                           std::to_string((from.y() + to.y()) / 2),
                                           "sleep",
                                           "0.3",
                                           "mousemove",
                                           std::to_string(to.x()),
                                           std::to_string(to.y()),
                                           "sleep",
                                           "0.3",
                                           "mousemove",
                                           std::to_string(to.x() + 2),
                                           std::to_string(to.y() + 2),
                                           "sleep",
                                           "0.3",
                                           "mouseup",
                                           "1"};
    const pid_t dragging = displaytest::SpawnXdotool(drag);
    ASSERT_GT(dragging, 0);
    EXPECT_TRUE(kDriver.FinishXdotool(dragging, drag));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return frame->HasPicture(); }, std::chrono::seconds(10)))
        << "the dropped picture did not come into the frame";
    EXPECT_EQ(frame->GetImage(), fHandler.ImageAt(2));
    window->UpdateWindow();
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "drop-thumbnail-2-dropped.png"));
    EXPECT_GT(forestSkyOnScreen(), 5000) << "the frame shows the forest";

    // The double click: its first click selects the frame, its second zooms the picture.
    window->Select();
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::MoveTo(to, {"click", "--repeat", "2", "--delay", "80", "1"})));
    TWindow* shown = nullptr;
    ASSERT_TRUE(kDriver.ServeUntil([&] {
        shown = FindWindowWithIdentifier(TPrintPreviewWindow::kIdentifier);
        return shown != nullptr && displaytest::ShownOnDisplay(fPresenter->GetWidget(*shown));
    })) << "no zoom window";
    kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(400));
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "drop-thumbnail-3-zoomed.png"));
    EXPECT_GT(forestSkyOnScreen(), 20000) << "the zoom shows the frame's picture over much of the screen";
    ASSERT_TRUE(kDriver.RunXdotool({"click", "1"}));
    EXPECT_TRUE(kDriver.ServeUntil([&] {
        return FindWindowWithIdentifier(TPrintPreviewWindow::kIdentifier) == nullptr;
    })) << "the click did not close the zoom";
    strips->Close();
    window->Close();
}

} // namespace
