// The stand-alone Core Image colour view in its window (view 1239): the sliders' ranges and start values, a slider
// setting its colour value (saturation 0 gives a grey picture, contrast stops at 0.25, an unchanged value redraws
// nothing), the quarter-size picture made again for a picture of another size (a portrait after a landscape keeps
// its own shape), and the picture the same, pixel for pixel, as the print processor's reading of the file with the
// same colour values.
#include "foundation/OffscreenImages.h"
#include "platform/macapp/TControl.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "processor/render/ProcessorImageFiles.h"
#include "station/layout/RotatedDrawing.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/preview/TCIFilterColorAdjustView.h"
#include "station/preview/TMyCIFilterColorAdjustView.h"
#include "station/preview/TPreviewImage.h"
#include "station/preview/tests/PreviewTestSupport.h"
#include "widgets/TOffscreenPicture.h"
#include "widgets/WidgetClasses.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

namespace fs = std::filesystem;

Rect BoundsOf(GWorldPtr world) {
    return myGetPortRect(reinterpret_cast<GrafPtr>(world));
}

// The red, green and blue bytes of a pixel.
struct RGB {
    int r, g, b;
};
RGB PixelOf(GWorldPtr world, int x, int y) {
    PixMapHandle pm = GetGWorldPixMap(world);
    const UInt8* p = reinterpret_cast<const UInt8*>(GetPixBaseAddr(pm)) + y * GetPixRowBytes(pm) + 4 * x;
    return RGB{p[1], p[2], p[3]};
}

class CoreImageColourView : public FrameworkFixture, protected previewtest::PreviewTree {
protected:
    CoreImageColourView() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {}
    void SetUp() override {
        RegisterFrameworkClasses();
        RegisterWidgetClasses();
        RegisterPreviewImageClasses();
        makePreviewTree();
        ResetColorValuesToNeutral();
        addSamplePictures(2, 480); // a landscape 480 × 320, then a portrait 320 × 480
    }
    void TearDown() override {
        if (fWindow != nullptr)
            fWindow->Close();
        ResetColorValuesToNeutral();
        removePreviewTree();
    }
    void open() {
        fWindow = gViewServer->NewTemplateWindow(kCoreImageColourWindowView, nullptr);
        ASSERT_NE(fWindow, nullptr);
        fWindow->Open();
        fView = dynamic_cast<TMyCIFilterColorAdjustView*>(fWindow->FindSubView(ID("cifv")));
        fPicture = dynamic_cast<TOffscreenPicture*>(fWindow->FindSubView(ID("pict")));
        ASSERT_NE(fView, nullptr);
        ASSERT_NE(fPicture, nullptr);
    }
    TCtlMgr* slider(IDType id) { return dynamic_cast<TCtlMgr*>(fWindow->FindSubView(id)); }
    // A slider let go at a value (the control keeps it inside its range), reported as the framework does.
    void move(IDType id, long value) {
        TCtlMgr* s = slider(id);
        ASSERT_NE(s, nullptr);
        s->SetValue(value, false);
        fView->DoEvent(mControlHit, s, nullptr);
    }
    // What the print processor reads of the current file with the colour values as they are now, drawn at a
    // quarter of its size as the view draws it.
    GWorldPtr printedQuarter() {
        FSSpec spec{};
        fHandler.GetCurrentFile(&spec);
        processor::CImageFile file(spec);
        GWorldPtr whole = file.TakeImageWithColorCorrection();
        if (whole == nullptr)
            return nullptr;
        const Rect bounds = BoundsOf(whole);
        const Rect quarter{0, 0, SInt16(bounds.bottom / 4), SInt16(bounds.right / 4)};
        GWorldPtr drawn = myNewGWorld(&quarter);
        DrawRotatedGWorld(0, drawn, whole, CRect_AC(quarter));
        myDisposeGWorld(whole, false);
        return drawn;
    }
    // Every pixel of the two pictures, which must be of one size.
    static void expectSamePixels(GWorldPtr shown, GWorldPtr printed) {
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(printed, nullptr);
        const Rect a = BoundsOf(shown), b = BoundsOf(printed);
        ASSERT_EQ(a.right, b.right);
        ASSERT_EQ(a.bottom, b.bottom);
        int differing = 0;
        for (int y = 0; y < a.bottom; ++y)
            for (int x = 0; x < a.right; ++x) {
                const RGB p = PixelOf(shown, x, y), q = PixelOf(printed, x, y);
                differing += (p.r != q.r || p.g != q.g || p.b != q.b) ? 1 : 0;
            }
        EXPECT_EQ(differing, 0) << "of " << a.right * a.bottom << " pixels";
    }

    TWindow* fWindow = nullptr;
    TMyCIFilterColorAdjustView* fView = nullptr;
    TOffscreenPicture* fPicture = nullptr;
};

TEST_F(CoreImageColourView, TheSlidersStartAtTheirValuesAndThePictureIsTheQuarterSizePicture) {
    open();
    const struct {
        const char* id;
        long minimum, maximum, start;
    } sliders[] = {{"satu", 0, 300, 100}, {"brgh", -100, 100, 0}, {"cont", 25, 400, 100}};
    for (const auto& s : sliders) {
        SCOPED_TRACE(s.id);
        TCtlMgr* control = slider(IDType(UInt8(s.id[0])) << 24 | IDType(UInt8(s.id[1])) << 16 |
                                  IDType(UInt8(s.id[2])) << 8 | UInt8(s.id[3]));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetMinimum(), s.minimum);
        EXPECT_EQ(control->GetMaximum(), s.maximum);
        EXPECT_EQ(control->GetValue(), s.start);
    }
    ASSERT_NE(fView->GetOffscreen(), nullptr);
    EXPECT_EQ(fPicture->GetOffscreen(), fView->GetOffscreen());
    EXPECT_FALSE(fPicture->GetDoDisposeOffscreen()) << "the view keeps its offscreen";
    const Rect shown = BoundsOf(fView->GetOffscreen());
    EXPECT_EQ(shown.right, 120);
    EXPECT_EQ(shown.bottom, 80);
    // The beach's sky at the top, its sand at the bottom.
    const RGB sky = PixelOf(fView->GetOffscreen(), 10, 4), sand = PixelOf(fView->GetOffscreen(), 10, 76);
    EXPECT_NEAR(sky.r, 90, 12);
    EXPECT_NEAR(sky.b, 230, 12);
    EXPECT_NEAR(sand.r, 230 - 38, 14);
    EXPECT_NEAR(sand.b, 120 - 38, 14);
}

TEST_F(CoreImageColourView, ASliderSetsItsColourValueAndAnUnchangedValueRedrawsNothing) {
    open();
    move(ID("satu"), 0);
    EXPECT_EQ(mySaturation, 0.0);
    // No saturation: every pixel grey.
    GWorldPtr grey = fPicture->GetOffscreen();
    ASSERT_NE(grey, nullptr);
    int coloured = 0;
    for (int y = 0; y < 80; y += 4)
        for (int x = 0; x < 120; x += 4) {
            const RGB p = PixelOf(grey, x, y);
            coloured += (std::abs(p.r - p.g) > 2 || std::abs(p.g - p.b) > 2) ? 1 : 0;
        }
    EXPECT_EQ(coloured, 0);

    move(ID("cont"), 10);
    EXPECT_EQ(slider(ID("cont"))->GetValue(), 25);
    EXPECT_EQ(myContrast, 0.25);
    move(ID("brgh"), -30);
    EXPECT_EQ(myBrightness, -0.3);

    // The same value again: the picture is not made again.
    fPicture->SetOffscreen(nullptr);
    move(ID("brgh"), -30);
    EXPECT_EQ(fPicture->GetOffscreen(), nullptr);
    move(ID("brgh"), -29);
    EXPECT_NE(fPicture->GetOffscreen(), nullptr);
}

// The offscreen is made again for a picture of another size: the portrait after the landscape is shown in its own
// shape, equal to the processor's reading of it, not squeezed into the landscape's offscreen.
TEST_F(CoreImageColourView, APortraitAfterALandscapeKeepsItsShape) {
    open();
    move(ID("satu"), 150);
    const Rect landscape = BoundsOf(fPicture->GetOffscreen());
    EXPECT_EQ(landscape.right, 120);
    EXPECT_EQ(landscape.bottom, 80);
    fHandler.SetCurrentFile(SInt16(2));
    move(ID("satu"), 160);
    const Rect portrait = BoundsOf(fPicture->GetOffscreen());
    EXPECT_EQ(portrait.right, 80);
    EXPECT_EQ(portrait.bottom, 120);
    GWorldPtr printed = printedQuarter();
    expectSamePixels(fPicture->GetOffscreen(), printed);
    myDisposeGWorld(printed, false);
}

// The view's picture for a slider's setting is the print processor's picture with the same colour values.
TEST_F(CoreImageColourView, ThePictureIsTheProcessorsForTheSameSettings) {
    open();
    const struct {
        const char* what;
        long saturation, brightness, contrast;
    } settings[] = {
        {"unchanged", 100, 0, 100}, {"grey", 0, 0, 100}, {"vivid and darker", 220, -20, 130}, {"flat", 90, 15, 40}};
    for (SInt16 picture : {SInt16(1), SInt16(2)})
        for (const auto& s : settings) {
            SCOPED_TRACE(std::string(s.what) + " picture " + std::to_string(picture));
            fHandler.SetCurrentFile(picture);
            move(ID("satu"), s.saturation);
            move(ID("brgh"), s.brightness);
            move(ID("cont"), s.contrast);
            // A value already there redraws nothing, so the picture is asked for once more.
            GWorldPtr shown = fView->GetAdjustedImage();
            GWorldPtr printed = printedQuarter();
            expectSamePixels(shown, printed);
            myDisposeGWorld(printed, false);
        }
}

TEST_F(CoreImageColourView, AFileThatCannotBeReadGivesNoPicture) {
    open();
    fHandler.SetCurrentFile(specIn(tree() / "sitting", "missing.jpg"));
    EXPECT_EQ(fView->GetAdjustedImage(), nullptr);
}

} // namespace
