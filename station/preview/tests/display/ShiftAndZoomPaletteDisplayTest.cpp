// The shift-and-zoom palette (view 1255) on a real X display (Xvfb), attached to the one-up picture of the preview
// window: its arrow and zoom buttons, held down with the mouse, shift and zoom the picture; Reset puts it back; Done
// keeps the settings in the picture's record and closes the palette. Screenshots go to the test's output folder.
// Skips where Xvfb is missing.
#include "platform/macapp/TViewServer.h"
#include "prefs/InputPrefs.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/preview/TOneUpPreviewImage.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/preview/TShiftAndZoomWindow.h"
#include "station/preview/tests/display/PreviewDisplayFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });
constexpr SInt16 kShiftAndZoomPaletteView = 1255;

class ShiftAndZoomPaletteDisplayTest : public previewdisplay::PreviewDisplayTest {
protected:
    void SetUp() override {
        PreviewDisplayTest::SetUp();
        if (onDisplay())
            fSavedInput = *getMyInputPrefs();
    }
    void TearDown() override {
        if (onDisplay())
            *getMyInputPrefs() = fSavedInput;
        PreviewDisplayTest::TearDown();
    }
    // The centre of a view on the screen.
    QPoint centreOf(TView& view) const {
        CLongRect_AC extent;
        view.GetExtent(extent);
        return fPresenter->ToQt(
            view.LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 2)).ToPoint());
    }
    // Presses the view with the mouse, holds it for `seconds` and lets go.
    bool hold(TView& view, const char* seconds) const {
        return kDriver.MovePointerTo(centreOf(view)) &&
               kDriver.RunXdotool({"mousedown", "1", "sleep", seconds, "mouseup", "1"});
    }
    void settle(TWindow& window) const {
        window.UpdateWindow();
        kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(300));
    }

    tInputPrefs fSavedInput{};
};

TEST_F(ShiftAndZoomPaletteDisplayTest, ItsButtonsShiftZoomAndResetTheOneUpPicture) {
    addSamplePictures(1, 2880);
    getMyInputPrefs()->keepImageProperties = 1;
    TPreviewImageWindow* window = makePreviewWindow(kPreviewModeOneUpOverlay);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));
    auto* view = dynamic_cast<TOneUpPreviewImage*>(window->FindSubView(FOUR_CHAR_CODE("cpic")));
    ASSERT_NE(view, nullptr);
    view->PreviewImage(1, false);
    ASSERT_NE(view->GetOffscreen(), nullptr);
    view->ResetView();
    view->StartEdit();

    auto* palette =
        dynamic_cast<TShiftAndZoomWindow*>(gViewServer->NewTemplateWindow(kShiftAndZoomPaletteView, nullptr));
    ASSERT_NE(palette, nullptr);
    palette->AttachView(view);
    palette->Open();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*palette)); }));
    settle(*palette);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "shift-and-zoom-1-palette.png"));

    // Held, the right arrow and the zoom-in button repeat; a plain press does nothing.
    TView* right = palette->FindSubView(FOUR_CHAR_CODE("righ"));
    TView* zoomIn = palette->FindSubView(FOUR_CHAR_CODE("zmin"));
    ASSERT_NE(right, nullptr);
    ASSERT_NE(zoomIn, nullptr);
    ASSERT_TRUE(hold(*right, "0.6"));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return view->GetShift().h > 0; }, std::chrono::seconds(10)))
        << "holding the right arrow did not shift the picture";
    EXPECT_EQ(view->GetShift().v, 0);
    ASSERT_TRUE(hold(*zoomIn, "0.6"));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return view->GetZoom() > 0; }, std::chrono::seconds(10)))
        << "holding zoom-in did not zoom the picture";
    settle(*window);
    settle(*palette);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "shift-and-zoom-2-shifted-and-zoomed.png"));

    // Reset, clicked, puts the picture back.
    TView* reset = palette->FindSubView(FOUR_CHAR_CODE("rshz"));
    ASSERT_NE(reset, nullptr);
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(centreOf(*reset))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return view->GetShift().h == 0 && view->GetZoom() == 0; }))
        << "Reset did not put the picture back";

    // Shifted once more, Done keeps the shift in the picture's record and closes the palette.
    ASSERT_TRUE(hold(*right, "0.4"));
    ASSERT_TRUE(
        kDriver.ServeUntil([&] { return view->GetShift().h > 0 && !view->IsDragging(); }, std::chrono::seconds(10)));
    settle(*palette);
    const SInt16 kept = view->GetShift().h;
    TView* done = palette->FindSubView(FOUR_CHAR_CODE("done"));
    ASSERT_NE(done, nullptr);
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::ClickAt(centreOf(*done))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return !palette->IsShown(); })) << "Done did not close the palette";
    tImageProperties stored{};
    FSSpec file{};
    fHandler.ImageAt(1)->GetFile()->GetFileSpec(file);
    ASSERT_TRUE(loadPropertiesFromFile(file, &stored));
    EXPECT_EQ(stored.shift.h, kept);
    EXPECT_FALSE(view->IsEditing()) << "the palette put away ends the editing";
    settle(*window);
    EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "shift-and-zoom-3-done.png"));
    palette->SetFreeOnClosing(true);
    palette->Close();
    window->Close();
}

} // namespace
