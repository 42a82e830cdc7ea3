// The start window's logo: its picture rendered once at the view's size, drawn onto the window through a mask of
// the picture (the background stays the window's), and one image between a view and its copy.
#include "cmake/TestPaths.h"
#include "foundation/OffscreenImages.h"
#include "station/app/TQuendrelPicture.h"

#include "platform/macapp/TWindow.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/quickdraw/QDTesting.h"
#include "platform/quickdraw/testsupport/QDTestSupport.h"

namespace {

namespace fs = std::filesystem;
using qdtest::PixelAt;

class QuendrelPicture : public FrameworkFixture {
protected:
    QuendrelPicture() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {
        fWindow = new TWindow;
        fWindow->SetFrame(CLongRect_AC(100, 100, 400, 300), false);
        fLogo = new TQuendrelPicture;
        fLogo->SetPictID(1000);
        fLogo->SetFrame(CLongRect_AC(20, 30, 180, 94), false); // 160 by 64, as on the start window
        fWindow->AddSubView(fLogo);
        fWindow->Open();
    }
    ~QuendrelPicture() override {
        fWindow->SetFreeOnClosing(true);
        fWindow->Close();
    }

    TWindow* fWindow;
    TQuendrelPicture* fLogo;
};

TEST_F(QuendrelPicture, ThePictureIsRenderedOnceAndDrawnWithoutItsBackground) {
    const int before = qdtesting::LiveGWorldCount();
    fLogo->DoPostCreate(nullptr);
    GWorldPtr rendered = fLogo->GetRenderedImage();
    ASSERT_NE(rendered, nullptr);
    const Rect bounds = myGetPortRect(rendered);
    EXPECT_EQ(bounds.right - bounds.left, 160);
    EXPECT_EQ(bounds.bottom - bounds.top, 64);
    // The corner lies outside the rounded plate: nothing drawn there, so its alpha leaves the window as it is. The
    // sun and the plate are copied.
    EXPECT_EQ(PixelAlpha(PixelAt(rendered, 0, 0)), 0xFF);
    const UInt32 sun = PixelAt(rendered, 30, 32);
    EXPECT_EQ(PixelAlpha(sun), 0);
    EXPECT_GT(PixelRed(sun), 0xC0);
    EXPECT_LT(PixelBlue(sun), 0x40);
    const UInt32 plate = PixelAt(rendered, 120, 8);
    EXPECT_EQ(PixelAlpha(plate), 0);
    EXPECT_GT(PixelBlue(plate), PixelRed(plate));
    // Drawn again, the picture is not rendered again.
    fLogo->DoPostCreate(nullptr);
    EXPECT_EQ(qdtesting::LiveGWorldCount() - before, 1);

    // On the window: the sun where the view puts it, the window's own white at the plate's rounded corner.
    fLogo->ForceRedraw();
    fWindow->UpdateWindow();
    GWorldPtr window = fWindow->GetOffscreen();
    ASSERT_NE(window, nullptr);
    const UInt32 sunOnWindow = PixelAt(window, 20 + 30, 30 + 32);
    EXPECT_GT(PixelRed(sunOnWindow), 0xC0);
    EXPECT_LT(PixelBlue(sunOnWindow), 0x40);
    EXPECT_EQ(PixelAt(window, 20, 30) & kPixelRGBMask, ARGBPixel(0, 0xFF, 0xFF, 0xFF));
}

TEST_F(QuendrelPicture, ACopyTakesTheImageOverAndAMissingPictureGivesNone) {
    const int before = qdtesting::LiveGWorldCount();
    fLogo->DoPostCreate(nullptr);
    GWorldPtr rendered = fLogo->GetRenderedImage();
    {
        TQuendrelPicture copy(*fLogo);
        EXPECT_EQ(copy.GetRenderedImage(), rendered);
        EXPECT_EQ(fLogo->GetRenderedImage(), nullptr) << "the original gave it up";
    }
    EXPECT_EQ(qdtesting::LiveGWorldCount(), before) << "freed once, by the copy";

    fLogo->SetPictID(4999);
    fLogo->DoPostCreate(nullptr);
    EXPECT_EQ(fLogo->GetRenderedImage(), nullptr);
    fLogo->ForceRedraw();
    fWindow->UpdateWindow(); // draws nothing, and does not fail
}

} // namespace
