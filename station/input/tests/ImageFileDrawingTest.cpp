// A picture of the list drawn into its thumbnail cell and shown in the previews: the thumbnail asked of the handler
// once and kept at the cell's size, the mark framed in the cell's group, a picture without a thumbnail not asked
// again; the preview and full image handed to the preview windows, and disposed of when none takes them.
#include "station/input/tests/InputHandlerTestSupport.h"

#include "foundation/HighQualityResize.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TWindow.h"
#include "platform/quickdraw/QDTesting.h"
#include "platform/quickdraw/testsupport/QDTestSupport.h"
#include "platform/testing/SamplePictures.h"
#include "prefs/PreviewWindowPrefs.h"
#include "station/input/InputHandlerHooks.h"
#include "widgets/TMyProgressIndicator.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace fs = std::filesystem;

using inputtest::InputHandlerTree;
using qdtest::PixelAt;

Point WorldSize(GWorldPtr world) {
    Rect bounds;
    GetPortBounds(world, &bounds);
    return Point{SInt16(bounds.bottom - bounds.top), SInt16(bounds.right - bounds.left)};
}

class ImageFileDrawing : public InputHandlerTree {
protected:
    void SetUp() override {
        InputHandlerTree::SetUp();
        fApp = std::make_unique<TApplication>();
        InstallResizeProgressHooks(); // as the start-up installs them
        testing_support::WriteBytes(tree() / "a.jpg", testing_support::EncodeGrayJPEG(400, 300));
        image = add(specIn(tree(), "a.jpg"));
        // The window: a cell group with its frame view and mark box, the cell two levels below the group.
        fWindow = new TWindow;
        fWindow->SetFrame(CLongRect_AC(0, 0, 300, 300), false);
        TView* group = new TView;
        group->SetFrame(CLongRect_AC(0, 0, 300, 300), false);
        fWindow->AddSubView(group);
        TView* frame = new TView;
        frame->SetIdentifier(FOUR_CHAR_CODE("imag"));
        frame->SetFrame(CLongRect_AC(10, 10, 130, 130), false);
        group->AddSubView(frame);
        mark = new TCheckBox;
        mark->SetIdentifier(FOUR_CHAR_CODE("mark"));
        mark->SetFrame(CLongRect_AC(10, 140, 130, 160), false);
        group->AddSubView(mark);
        TView* holder = new TView;
        holder->SetFrame(CLongRect_AC(20, 20, 120, 120), false);
        group->AddSubView(holder);
        cell = new TView;
        cell->SetFrame(CLongRect_AC(10, 10, 90, 90), false); // 80 x 80 at (30, 30) of the window
        holder->AddSubView(cell);
        fWindow->Open();
    }
    void TearDown() override {
        fWindow->SetFreeOnClosing(true);
        fWindow->Close();
        ResetInputPreviewCalls();
        SetResizeProgressHooks({});
        fApp.reset();
        InputHandlerTree::TearDown();
    }

    UInt32 windowPixel(int h, int v) const { return PixelAt(fWindow->GetOffscreen(), h, v) & kPixelRGBMask; }

    std::unique_ptr<TApplication> fApp;
    TWindow* fWindow = nullptr;
    TView* cell = nullptr;
    TCheckBox* mark = nullptr;
    TImageFileObject* image = nullptr;
};

TEST_F(ImageFileDrawing, TheThumbnailIsKeptAtTheCellsSizeAndTheMarkIsFramed) {
    struct Case {
        const char* what;
        bool marked;
        UInt32 frame;
    };
    const Case cases[] = {{"marked: a red frame", true, qdtest::kRed & kPixelRGBMask},
                          {"unmarked: a black frame", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        image->MarkImage(c.marked);
        image->DrawContents(cell, 1);
        ASSERT_NE(image->GetOffscreen(), nullptr);
        // 400 x 300 fitted into 80 x 80.
        EXPECT_EQ(WorldSize(image->GetOffscreen()).h, 80);
        EXPECT_EQ(WorldSize(image->GetOffscreen()).v, 60);
        EXPECT_EQ(windowPixel(10, 10), c.frame) << "the frame's corner";
        EXPECT_EQ(mark->IsOn(), c.marked);
    }
    // The picture is drawn centred: rows 40 to 99 of the window between columns 30 and 109.
    const UInt32 inside = windowPixel(70, 70);
    const UInt32 above = windowPixel(70, 35);
    EXPECT_NE(inside, above) << "the picture fills only the middle rows of the cell";
    EXPECT_EQ(windowPixel(70, 45), inside);
    EXPECT_EQ(windowPixel(70, 95), inside);
    // Kept: drawing again reads nothing (the file is gone, the thumbnail stays).
    fs::remove(tree() / "a.jpg");
    image->DrawContents(cell, 1);
    EXPECT_NE(image->GetOffscreen(), nullptr);
}

TEST_F(ImageFileDrawing, APictureWithoutAThumbnailIsNotAskedAgain) {
    TImageFileObject* broken = add(picture(tree(), "broken.jpg", "not a picture"));
    broken->DrawContents(cell, 2);
    EXPECT_EQ(broken->GetOffscreen(), nullptr);
    EXPECT_TRUE(broken->HasNoThumbnail());
    // Now a picture: it is still not asked for.
    testing_support::WriteBytes(tree() / "broken.jpg", testing_support::EncodeGrayJPEG(40, 30));
    broken->DrawContents(cell, 2);
    EXPECT_EQ(broken->GetOffscreen(), nullptr);
}

TEST_F(ImageFileDrawing, ThePreviewsHandThePictureOverOrDisposeOfIt) {
    struct Shown {
        Point size{0, 0};
        std::string name;
        TImageFileObject* image = nullptr;
        SInt16 view = 0;
        int calls = 0;
    } shown;
    bool take = true;
    InputPreviewCalls calls;
    calls.doPrintPreview = [&](GWorldPtr picture, const CStr255_AC& name, TImageFileObject* of) {
        ++shown.calls;
        shown.size = WorldSize(picture);
        shown.name = name.ToString();
        shown.image = of;
        if (take)
            DisposeGWorld(picture); // the window's, once it has it
        return take;
    };
    calls.doPrintPreviewNew = [&](GWorldPtr picture, SInt16 view, const CStr255_AC& title) {
        ++shown.calls;
        shown.size = WorldSize(picture);
        shown.name = title.ToString();
        shown.view = view;
        if (take)
            DisposeGWorld(picture);
        return take;
    };
    InstallInputPreviewCalls(calls);
    const SInt16 zoomBefore = getMyPreviewPrefs()->zoomFullResolution;
    getMyPreviewPrefs()->zoomFullResolution = 0;

    struct Case {
        const char* what;
        bool full;
        bool zoomSetting;
        bool oneToOne;
        SInt16 height; // of the picture handed over
    };
    const Case cases[] = {
        {"the preview image", false, false, false, 0},
        {"the full image asked", true, false, false, 300},
        {"the full image by the zoom setting", false, true, false, 300},
        {"one to one: the full image", false, false, true, 300},
    };
    const int liveBefore = qdtesting::LiveGWorldCount();
    for (bool taken : {true, false}) {
        take = taken;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (taken ? ", taken" : ", not taken"));
            shown = Shown{};
            getMyPreviewPrefs()->zoomFullResolution = c.zoomSetting ? 1 : 0;
            if (c.oneToOne)
                image->ShowOne2OnePreview();
            else
                image->ShowFullScreenPreview(1, c.full);
            EXPECT_EQ(shown.calls, 1);
            EXPECT_EQ(shown.name, "a.jpg");
            if (c.height != 0)
                EXPECT_EQ(shown.size.v, c.height);
            else
                EXPECT_GT(shown.size.v, 0);
            if (c.oneToOne) {
                EXPECT_EQ(shown.view, kOne2OnePreviewView);
            } else {
                EXPECT_EQ(shown.image, image);
            }
            EXPECT_EQ(qdtesting::LiveGWorldCount(), liveBefore) << "no picture is left behind";
        }
    }
    getMyPreviewPrefs()->zoomFullResolution = zoomBefore;
}

} // namespace
