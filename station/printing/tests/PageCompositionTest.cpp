// A canvas page composed in the foreground with the station's own input handler and frame rendering: each image
// frame shows the picture it takes, which becomes the handler's current file and is named in the progress window;
// a frame without a picture ends the page; the operator's stop between objects, answered both ways; a background
// copied under the page.
#include "foundation/HighQualityResize.h"
#include "foundation/OffscreenImages.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/quartz/QuartzPNG.h"
#include "platform/testing/ScriptedAlerts.h"
#include "prefs/PreviewWindowPrefs.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TNodeViewObject.h"
#include "station/layout/TOverlayObject.h"
#include "station/layout/TTextObject.h"
#include "station/layoutkeying/ComposedPageRendering.h"
#include "station/preview/tests/PreviewTestSupport.h"
#include "station/printing/TPrintView.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/TProgressWindow.h"
#include "widgets/WidgetClasses.h"

#include <array>
#include <cstdlib>
#include <optional>

namespace pagecomposition {

namespace fs = std::filesystem;
using previewtest::kScenes;

// A progress indicator that keeps count of its steps and of the pages it was shown.
class CountingProgress : public TMyProgressIndicator {
public:
    bool Continue(long count) override {
        ++steps;
        return TMyProgressIndicator::Continue(count);
    }
    void SetImage(GWorldPtr image) override {
        ++pagesShown;
        TMyProgressIndicator::SetImage(image);
    }
    int steps = 0;
    int pagesShown = 0;
};

using Colour = std::array<int, 3>;

Colour colourAt(GWorldPtr page, int h, int v) {
    LockedGWorldInfo pixels(page);
    const UInt32 p = GWorldInfoRow(pixels.info, v)[h];
    return {int(PixelRed(p)), int(PixelGreen(p)), int(PixelBlue(p))};
}

bool near(const Colour& a, const Colour& b, int tolerance) {
    for (size_t i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}

// Sample picture n (from 1) as a frame shows it at its centre: the sky, shaded as it is halfway down.
Colour skyOf(SInt16 n) {
    const UInt8* sky = kScenes[n - 1].sky;
    return {sky[0] - 20, sky[1] - 20, sky[2] - 20};
}
constexpr Colour kWhite{255, 255, 255};

class PageCompositionTest : public FrameworkFixture, protected previewtest::PreviewTree {
protected:
    PageCompositionTest() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {}
    void SetUp() override {
        RegisterFrameworkClasses();
        RegisterWidgetClasses();
        makePreviewTree();
        addSamplePictures(4); // beach, forest (portrait), sunset, snow
        tPreviewPrefStruct& prefs = *getMyPreviewPrefs();
        prefs.matchOrientation = 0;
        prefs.cropAnchor = 1;
        prefs.printCropAnchor = 1;
        InstallFramePrinting();
        fProgress.IProgressIndicator(9001);
        fSavedProgress = gProgressIndicator;
        gProgressIndicator = &fProgress;
        DisposeCurrentImageGWorldPtr();
    }
    void TearDown() override {
        gProgressIndicator = fSavedProgress;
        DisposeCurrentImageGWorldPtr();
        InstallImageFramePrinting(nullptr);
        InstallOverlayToning(nullptr);
        InstallExternalMaskReader(nullptr);
        InstallNodeJobCalls({});
        InstallNodePrintCalls({});
        removePreviewTree();
    }

    // A 4 by 3 inch page: two frames of 1.5 inches side by side at the top, a line of text below them.
    void lay(TPrintView& view, tNewCanvasSizesVersion14& canvas) {
        view.SetCanvas(&canvas);
        view.SetImageSource(InputHandlerImageSource());
        view.fWidthInches = 4;
        view.fHeightInches = 3;
        for (int i = 0; i < 2; ++i) {
            TImageObject* frame = TImageObject::New(
                CLongRect_AC(LayoutFixed(18 + 126 * i), LayoutFixed(18), LayoutFixed(126 + 126 * i), LayoutFixed(126)));
            frame->SetConstants();
            view.AddObject(frame);
        }
        TTextObject* text =
            TTextObject::New(CLongRect_AC(LayoutFixed(18), LayoutFixed(150), LayoutFixed(270), LayoutFixed(200)));
        text->SetConstants();
        text->fText = "MMMMMMMMMMMM";
        text->fTextInfo = tTextInfo{0, 0, 0, 36, 21, 1, 1};
        view.AddObject(text);
    }
    // Whether the text's rectangle (at 100 dpi) holds dark pixels.
    static bool textDrawn(GWorldPtr page) {
        for (int v = 210; v < 275; v += 2)
            for (int h = 30; h < 370; h += 2)
                if (colourAt(page, h, v)[0] < 100)
                    return true;
        return false;
    }
    std::string progressFileName() {
        auto* text = Find<TStaticText>(fProgress.GetWindow(), "txt3");
        return text != nullptr ? text->GetText().ToString() : "<none>";
    }

    ScopedScriptedAlerts fAlerts;
    CountingProgress fProgress;
    TMyProgressIndicator* fSavedProgress = nullptr;
};

// Each frame draws the picture it takes from the handler's list, at its centre the picture's sky; the handler's
// current file follows the pictures, the progress window names the last one and is shown the page after each
// frame. A frame without a picture ends the page and leaves the text after it undrawn; a picture that cannot be
// read gives no page. The handler's cached picture is released afterwards.
TEST_F(PageCompositionTest, FramesShowThePicturesTheyTakeAndTheCurrentFileFollows) {
    struct Case {
        const char* what;
        SInt16 mode;
        bool repeat;
        SInt16 first;
        std::vector<SInt16> marked;
        bool removeFile;    // the picture of the first frame deleted before the page is composed
        bool page;          // a page comes out
        SInt16 left, right; // the pictures the frames show (0: the frame stays white)
        SInt16 current;     // the handler's current file afterwards
        bool text;          // the text under the frames is drawn
    } cases[] = {
        {"the selected picture on every frame", 1, false, 3, {}, false, true, 3, 3, 3, true},
        {"all pictures in turn", 3, false, 1, {}, false, true, 1, 2, 2, true},
        {"all pictures from the third", 3, false, 3, {}, false, true, 3, 4, 4, true},
        {"marked pictures in turn", 2, false, 1, {2, 4}, false, true, 2, 4, 4, true},
        {"the last of all pictures, no repeat", 3, false, 4, {}, false, true, 4, 0, 4, false},
        {"one marked picture, no repeat", 2, false, 1, {3}, false, true, 3, 0, 3, false},
        {"one marked picture, repeated", 2, true, 1, {3}, false, true, 3, 3, 3, true},
        {"no picture marked", 2, false, 1, {}, false, true, 0, 0, 1, false},
        {"a picture that cannot be read", 1, false, 3, {}, true, false, 0, 0, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (SInt16 i = 1; i <= 4; ++i)
            fHandler.GetFileList()->ImageAt(ArrayIndex_AC(i))->MarkImage(false);
        for (SInt16 n : c.marked)
            fHandler.GetFileList()->ImageAt(ArrayIndex_AC(n))->MarkImage(true);
        fHandler.SetCurrentFile(SInt16(1));
        const fs::path removed = tree() / "sitting" / kScenes[c.first - 1].name;
        if (c.removeFile)
            fs::rename(removed, tree() / "aside.jpg");
        fProgress.steps = fProgress.pagesShown = 0;
        fProgress.SetFileName(CStr255_AC());

        tNewCanvasSizesVersion14 canvas{};
        canvas.printMode = c.mode;
        canvas.repeat = c.repeat;
        TPrintView view;
        lay(view, canvas);
        GWorldPtr page = view.Draw4Printing(100, c.first);
        if (c.removeFile)
            fs::rename(tree() / "aside.jpg", removed);

        EXPECT_EQ(fHandler.GetCurrentFile(), c.current);
        EXPECT_EQ(gCurrentGWorld, nullptr) << "the cached picture is released";
        ASSERT_EQ(page != nullptr, c.page);
        if (page == nullptr)
            continue;
        const Rect bounds = myGetPortRect(reinterpret_cast<GrafPtr>(page));
        EXPECT_EQ(bounds.right, 400);
        EXPECT_EQ(bounds.bottom, 300);
        const int frames = (c.left != 0) + (c.right != 0);
        for (const auto& [h, picture] : {std::pair{137, c.left}, std::pair{312, c.right}}) {
            const Colour seen = colourAt(page, h, 100);
            const Colour expected = picture != 0 ? skyOf(picture) : kWhite;
            EXPECT_TRUE(near(seen, expected, 14))
                << "at " << h << ": " << seen[0] << "," << seen[1] << "," << seen[2] << " for picture " << picture;
        }
        EXPECT_EQ(textDrawn(page), c.text);
        EXPECT_EQ(fProgress.pagesShown, frames);
        EXPECT_EQ(fProgress.steps, frames + (c.text ? 1 : 0) + (frames < 2 ? 1 : 0));
        EXPECT_EQ(progressFileName(), frames != 0 ? std::string(kScenes[c.current - 1].name) : "");
        if (c.mode == 3 && c.first == 1) {
            fs::create_directories(NELV_TEST_OUTPUT_DIR);
            EXPECT_TRUE(quartz::WritePNG(page, fs::path(NELV_TEST_OUTPUT_DIR) / "page-with-input-pictures.png"));
        }
        myDisposeGWorld(page, false);
    }
    EXPECT_TRUE(fAlerts->requests().empty());
}

// The operator stops between objects with Cmd-period or the progress window's Stop: alert 1035 names what is being
// done and its first button discards the page; the other goes on (the request taken back, so that it is asked
// once) and the page comes out whole.
TEST_F(PageCompositionTest, TheOperatorStopsThePageOrGoesOn) {
    struct Case {
        const char* what;
        bool cmdPeriod;
        SInt16 answer;
        bool page;
    } cases[] = {
        {"Stop pressed, then stop", false, 1, false},
        {"Stop pressed, then go on", false, 2, true},
        {"Cmd-period, then stop", true, 1, false},
        {"Cmd-period, then go on", true, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fAlerts->clear();
        fProgress.SetStatusAction(4); // "Printing"
        if (c.cmdPeriod)
            fInput.pressKey('.', cmdKey);
        else
            fProgress.SetCancelled();
        fAlerts->answer(c.answer);
        tNewCanvasSizesVersion14 canvas{};
        canvas.printMode = 3;
        TPrintView view;
        lay(view, canvas);
        fHandler.SetCurrentFile(SInt16(4));
        GWorldPtr page = view.Draw4Printing(100, 1);
        ASSERT_EQ(fAlerts->alertIDs(), std::vector<SInt16>{kStopOperationAlertID});
        EXPECT_EQ(fAlerts->requests()[0].message, "Printing was interrupted.\nStop now, or go on?");
        EXPECT_EQ(fProgress.WasCancelled(), !c.page && !c.cmdPeriod) << "the request is taken back only to go on";
        fProgress.ClearCancelled();
        ASSERT_EQ(page != nullptr, c.page);
        EXPECT_EQ(fHandler.GetCurrentFile(), c.page ? 2 : 4) << "asked before the first frame";
        if (page != nullptr) {
            EXPECT_TRUE(near(colourAt(page, 137, 100), skyOf(1), 14));
            EXPECT_TRUE(near(colourAt(page, 312, 100), skyOf(2), 14));
            EXPECT_TRUE(textDrawn(page));
            myDisposeGWorld(page, false);
        }
    }
}

// A background given with the copy flag is drawn over the whole page before the objects (its rectangle scaled to
// the page); without the flag the page starts white.
TEST_F(PageCompositionTest, ABackgroundIsCopiedUnderThePage) {
    const Rect backgroundBounds{0, 0, 30, 40};
    const RGBColor green{0, 0xC000, 0};
    GWorldPtr background = myNewColoredGWorld(&backgroundBounds, &green);
    const Rect part{0, 0, 15, 20};
    for (bool copy : {true, false}) {
        SCOPED_TRACE(copy);
        tNewCanvasSizesVersion14 canvas{};
        canvas.printMode = 1;
        TPrintView view;
        lay(view, canvas);
        GWorldPtr page = view.Draw4Printing(100, 3, &canvas, background, &part, copy);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(colourAt(page, 390, 290), (copy ? Colour{0, 192, 0} : kWhite));
        EXPECT_TRUE(near(colourAt(page, 137, 100), skyOf(3), 14)) << "the frames over it";
        myDisposeGWorld(page, false);
    }
    myDisposeGWorld(background, false);
}

} // namespace pagecomposition
