// The Core Image colour window (view 1239) on a real X display (Xvfb): opened on a landscape picture, its
// saturation slider pressed near its left end with the mouse greys the quarter-size picture; the current picture
// becomes a portrait and a press on the contrast slider shows it in its own upright shape; the window is closed.
// Screenshots go to the test's output folder for a person to look at. Skips where Xvfb is missing.
#include "foundation/OffscreenImages.h"
#include "platform/macapp/TControl.h"
#include "platform/macapp/TViewServer.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/preview/TCIFilterColorAdjustView.h"
#include "station/preview/TMyCIFilterColorAdjustView.h"
#include "station/preview/tests/display/PreviewDisplayFixture.h"
#include "widgets/TOffscreenPicture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const displaytest::Driver kColourDriver([] { gApplication->PollEvent(false); });

class CoreImageColourDisplayTest : public previewdisplay::PreviewDisplayTest {
protected:
    void SetUp() override {
        PreviewDisplayTest::SetUp();
        if (onDisplay())
            ResetColorValuesToNeutral();
    }
    void TearDown() override {
        if (onDisplay())
            ResetColorValuesToNeutral();
        PreviewDisplayTest::TearDown();
    }
    QPoint pointIn(TView* view, double across) const {
        CLongRect_AC extent;
        view->GetExtent(extent);
        const CLongPoint_AC at(long(extent.GetWidth() * across), extent.GetHeight() / 2);
        return fPresenter->ToQt(view->LocalToGlobal(at).ToPoint());
    }
    static void photograph(const char* name) {
        kColourDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(300));
        EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / name));
    }
    static Rect boundsOf(GWorldPtr world) { return myGetPortRect(reinterpret_cast<GrafPtr>(world)); }
};

TEST_F(CoreImageColourDisplayTest, TheSlidersRecolourTheQuarterPictureAndAPortraitKeepsItsShape) {
    addSamplePictures(2, 480); // a landscape beach, then a portrait forest
    TWindow* window = gViewServer->NewTemplateWindow(kCoreImageColourWindowView, nullptr);
    ASSERT_NE(window, nullptr);
    window->Open();
    ASSERT_TRUE(kColourDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));
    auto* picture = dynamic_cast<TOffscreenPicture*>(window->FindSubView(FOUR_CHAR_CODE("pict")));
    auto* saturation = dynamic_cast<TCtlMgr*>(window->FindSubView(FOUR_CHAR_CODE("satu")));
    auto* contrast = dynamic_cast<TCtlMgr*>(window->FindSubView(FOUR_CHAR_CODE("cont")));
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(saturation, nullptr);
    ASSERT_NE(contrast, nullptr);
    ASSERT_NE(picture->GetOffscreen(), nullptr);
    EXPECT_EQ(boundsOf(picture->GetOffscreen()).right, 120);
    photograph("core-image-colour-1-opened.png");

    // The saturation slider pressed near its left end: the picture goes grey.
    ASSERT_TRUE(kColourDriver.RunXdotool(displaytest::ClickAt(pointIn(saturation, 0.02))));
    ASSERT_TRUE(kColourDriver.ServeUntil([&] { return mySaturation < 0.3; })) << mySaturation;
    window->UpdateWindow();
    PixMapHandle pm = GetGWorldPixMap(picture->GetOffscreen());
    const UInt8* sky = reinterpret_cast<const UInt8*>(GetPixBaseAddr(pm)) + 8 * GetPixRowBytes(pm) + 4 * 10;
    EXPECT_LT(std::abs(int(sky[3]) - int(sky[1])), 60) << "the blue sky is nearly grey";
    photograph("core-image-colour-2-desaturated.png");

    // The portrait next: a press on the contrast slider shows it upright in its own shape.
    fHandler.SetCurrentFile(SInt16(2));
    ASSERT_TRUE(kColourDriver.RunXdotool(displaytest::ClickAt(pointIn(contrast, 0.22))));
    ASSERT_TRUE(kColourDriver.ServeUntil(
        [&] { return picture->GetOffscreen() != nullptr && boundsOf(picture->GetOffscreen()).bottom == 120; }));
    EXPECT_EQ(boundsOf(picture->GetOffscreen()).right, 80);
    window->UpdateWindow();
    photograph("core-image-colour-3-portrait.png");
    window->Close();
}

} // namespace
