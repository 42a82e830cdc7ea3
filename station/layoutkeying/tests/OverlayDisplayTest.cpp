// The file overlays' display copies: reduced (or enlarged) into the display limit with their alpha, kept in a cache
// file named after the graphic while its dates stay, rebuilt when it is touched; and the preview drawing.
#include "station/layoutkeying/OverlayDisplay.h"
#include "foundation/tests/FoundationTestSupport.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/Presenter.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TWindow.h"
#include "station/layout/tests/PicturePage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace overlaydisplay {

namespace fs = std::filesystem;

void writeGraphic(const fs::path& file, SInt16 width, SInt16 height, double dpi) {
    GWorldPtr graphic = picturepage::makeOverlayGraphic(width, height);
    imaging::ImageWriteOptions png;
    png.depth = 32;
    png.overlayAlpha = true; // made in the offscreens' sense of the alpha byte, written as a file's alpha
    png.dpi = dpi;
    ASSERT_EQ(imaging::WriteImageFile(file, graphic, imaging::ImageFileFormat::png, png), noErr);
    myDisposeGWorld(graphic, false);
}

Rect sizeOf(GWorldPtr offscreen) {
    return myGetPortRect(reinterpret_cast<GrafPtr>(offscreen));
}

class OverlayDisplay : public FoundationTest {};

TEST_F(OverlayDisplay, TheDisplayCopyFitsTheLimitAndLivesInACacheFileWhileTheGraphicIsUnchanged) {
    picturepage::PicturePage page;
    const fs::path category = page.folder() / "NELV GRAPHICS FOLDER \xC6\x92" / "Spring";
    writeGraphic(category / "Big.png", 3000, 2000, 300);
    TFileOverlayObject overlay;
    overlay.IFileOverlayObject(CLongRect_AC());
    picturepage::fillPascal(overlay.fOverlayFile.name, "Big.png");
    picturepage::fillPascal(overlay.fCategory, "Spring");

    // 3000 by 2000 at 300 dpi: 720 by 480 points, shown at 768 by 512 (three quarters of 1024 by 768, fitted).
    GWorldPtr display = GetOverlayOffscreenFromRecordNumber(overlay);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(sizeOf(display).right, 768);
    EXPECT_EQ(sizeOf(display).bottom, 512);
    EXPECT_EQ(overlay.fOriginalSize.right, 720);
    EXPECT_EQ(overlay.fOriginalSize.bottom, 480);
    const fs::path cache = category / "Big.png cache";
    ASSERT_TRUE(fs::is_regular_file(cache));
    // The alpha came along: the edge opaque, the middle clear (in the masked copy's sense).
    {
        LockedGWorldInfo pixels(display);
        EXPECT_EQ(PixelAlpha(GWorldInfoRow(pixels.info, 256)[0]), 0);
        EXPECT_EQ(PixelAlpha(GWorldInfoRow(pixels.info, 256)[384]), 255);
    }

    // The graphic spoilt but its dates as they were: the cache answers.
    UInt32 created = 0, modified = 0;
    SInt32 length = 0;
    FSSpec graphic = overlay.fOverlayFile;
    ASSERT_TRUE(IsExistingOverlayFile(&graphic, overlay.fCategory, 1));
    ASSERT_TRUE(getCreationAndModDate(graphic, created, modified, length));
    { std::ofstream(category / "Big.png", std::ios::trunc | std::ios::binary) << "no longer a picture"; }
    ASSERT_TRUE(setCreationAndModDateForFile(graphic, created, modified));
    display = GetOverlayOffscreenFromRecordNumber(overlay);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(sizeOf(display).right, 768);
    EXPECT_EQ(overlay.fOriginalSize.right, 720);

    // Touched (a new graphic, a new date): rebuilt; a small graphic is enlarged to the limit.
    writeGraphic(category / "Big.png", 300, 200, 72);
    ASSERT_TRUE(setCreationAndModDateForFile(graphic, created, modified + 10));
    display = GetOverlayOffscreenFromRecordNumber(overlay);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(sizeOf(display).right, 768);
    EXPECT_EQ(sizeOf(display).bottom, 512);
    EXPECT_EQ(overlay.fOriginalSize.right, 300);
    EXPECT_EQ(overlay.fOriginalSize.bottom, 200);

    // A missing graphic has no display copy.
    picturepage::fillPascal(overlay.fOverlayFile.name, "Gone.png");
    EXPECT_EQ(GetOverlayOffscreenFromRecordNumber(overlay), nullptr);
}

TEST_F(OverlayDisplay, APreviewDrawsTheDisplayCopyAt72AndKeepsNoOffscreen) {
    picturepage::PicturePage page;
    TFileOverlayObject& overlay = *page.fOverlay; // the whole 8 by 10 inch page
    const Rect bounds{0, 0, 720, 576};
    GWorldPtr preview = myNewGWorld(&bounds);
    InstallFileOverlayDisplayOfTheStation();
    overlay.Draw4Preview(preview);
    InstallFileOverlayDisplay({});
    EXPECT_EQ(overlay.fOverlayOffscreen, nullptr);
    {
        LockedGWorldInfo pixels(preview);
        EXPECT_EQ(PixelBlue(GWorldInfoRow(pixels.info, 360)[1]), 90);    // the graphic's edge
        EXPECT_EQ(PixelBlue(GWorldInfoRow(pixels.info, 360)[288]), 255); // its clear middle
    }
    myDisposeGWorld(preview, false);
}

// The mask helpers without an offscreen: -1 each, and the grey copy of the mask tells the operator (item 2 of
// string list 4101); two offscreens of different sizes are not mixed.
TEST_F(OverlayDisplay, TheMaskHelpersRefuseAMissingOffscreenAndSizesThatDiffer) {
    EXPECT_EQ(myCopyAlphaChannelToRGB(nullptr), -1);
    EXPECT_EQ(shownItems(4101), std::vector<SInt16>{2});
    const Rect small{0, 0, 4, 4}, large{0, 0, 8, 8};
    GWorldPtr a = myNewGWorld(&small);
    GWorldPtr b = myNewGWorld(&large);
    EXPECT_EQ(myCopyRChannelToAlpha(a, b), -1);
    EXPECT_EQ(myResizeAlphaChannel(nullptr, b), -1);
    EXPECT_EQ(myResizeOverlayWithMask(a, nullptr), -1);
    EXPECT_EQ(myResizeOverlayWithMask(a, b), 0);
    myDisposeGWorld(a, false);
    myDisposeGWorld(b, false);
}

class OneDisplay : public WindowPresenter {
public:
    std::vector<DisplayInfo> GetDisplays() override { return {{Rect{0, 0, 1024, 1280}, true}}; }
};

// With an active window on a 1280 by 1024 display, a graphic of 3000 by 2000 is shown at 960 by 640 (three quarters
// of the display, proportions kept), and one of 300 by 200 is enlarged to the same.
TEST_F(OverlayDisplay, TheDisplayOfTheActiveWindowSetsTheDisplayCopysLimit) {
    const std::shared_ptr<WindowPresenter> previous = SetWindowPresenter(std::make_shared<OneDisplay>());
    RefreshDisplays();
    picturepage::PicturePage page;
    {
        TApplication application;
        auto* window = new TWindow;
        window->SetFrame(CLongRect_AC(100, 100, 500, 400), false);
        window->Open();
        ASSERT_EQ(application.GetActiveWindow(false), window);
        for (SInt16 width : {3000, 300}) {
            GWorldPtr full = picturepage::makeOverlayGraphic(width, SInt16(width * 2 / 3));
            const FSSpec folder = picturepage::PicturePage::folderRef(page.folder());
            FSSpec cache{};
            FSMakeFSSpec(folder.vRefNum, folder.parID,
                         reinterpret_cast<ConstStr255Param>("\x07"
                                                            "x cache"),
                         &cache);
            GWorldPtr display = createCacheFileForOffscreen(full, cache, 1, 2, Rect{0, 0, 480, 720});
            EXPECT_EQ(sizeOf(display).right, 960) << width;
            EXPECT_EQ(sizeOf(display).bottom, 640) << width;
            myDisposeGWorld(display, false);
        }
        delete window;
        EXPECT_TRUE(fs::is_regular_file(page.folder() / "x cache"));
    }
    SetWindowPresenter(previous);
    RefreshDisplays();
}

} // namespace overlaydisplay
