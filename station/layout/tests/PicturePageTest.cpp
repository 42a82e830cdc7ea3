// Pictures on a print page: the frame's border pen and the turned picture, the graphic overlay through its alpha,
// the group photo fitted and centred, category names that are no single folder name, and the whole 8 by 10 inch
// page at 300 dpi rendered twice to the same pixels and saved as a PNG file for a person to look at
// ($NELV_DUMP_DIR, else the build tree's test-output folder: layout-picture-page-300dpi.png).
#include "station/layout/tests/PicturePage.h"
#include "cmake/TestPaths.h"
#include "foundation/tests/FoundationTestSupport.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TWindow.h"
#include "prefs/PreviewWindowPrefs.h"
#include "station/layout/OverlayCategory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace picturepagetest {

using picturepage::kPageHeight;
using picturepage::kPageWidth;
using picturepage::PicturePage;

class PagePixels {
public:
    explicit PagePixels(GWorldPtr world) : fLocked(world) { EXPECT_TRUE(fLocked.ok); }
    UInt32 at(int h, int v) const { return GWorldInfoRow(fLocked.info, v)[h]; }
    long differing(const PagePixels& other) const {
        long n = 0;
        for (int v = 0; v < fLocked.info.height; ++v)
            for (int h = 0; h < fLocked.info.width; ++h)
                n += at(h, v) != other.at(h, v);
        return n;
    }

private:
    LockedGWorldInfo fLocked;
};

bool isWhite(UInt32 pixel) {
    return PixelRed(pixel) == 255 && PixelGreen(pixel) == 255 && PixelBlue(pixel) == 255;
}

class PicturePageDrawing : public FoundationTest {};

void place(TLayoutObject& object, float left, float top, float width, float height) {
    object.fLeft = left;
    object.fTop = top;
    object.fWidth = width;
    object.fHeight = height;
}

GWorldPtr whiteSheet(SInt16 width, SInt16 height) {
    const Rect bounds{0, 0, height, width};
    GWorldPtr sheet = myNewGWorld(&bounds);
    LockedGWorldInfo pixels(sheet);
    for (int v = 0; v < height; ++v)
        for (int h = 0; h < width; ++h)
            GWorldInfoRow(pixels.info, v)[h] = ARGBPixel(0, 255, 255, 255);
    return sheet;
}

TEST_F(PicturePageDrawing, TheBorderPenFollowsTheResolution) {
    struct Row {
        SInt16 size, resolution, pen;
    } rows[] = {{2, 300, 8}, {2, 72, 2}, {1, 150, 2}, {3, 100, 4}};
    for (const Row& row : rows) {
        const Rect bounds{0, 0, 40, 40};
        GWorldPtr page = myNewGWorld(&bounds);
        TImageObject frame;
        frame.fBorder = 1;
        frame.fBorderSize = row.size;
        const Rect rect{5, 5, 35, 35};
        frame.DrawBorder(page, rect, row.resolution);
        {
            const PagePixels pixels(page);
            // The pen lies inside the rectangle: pen pixels from its edge, then white.
            EXPECT_FALSE(isWhite(pixels.at(20, 5 + row.pen - 1))) << row.size << "@" << row.resolution;
            EXPECT_TRUE(isWhite(pixels.at(20, 5 + row.pen))) << row.size << "@" << row.resolution;
        }
        myDisposeGWorld(page, false);
    }
}

TEST_F(PicturePageDrawing, AFreeAngleTurnsThePictureClockwiseAboutTheFrameCentre) {
    // A 40 by 40 picture, its top rows red, the rest blue, into a 40 by 40 frame: at 0 degrees the red is on top,
    // at 90 on the right, at 180 at the bottom, at 270 on the left.
    const Rect square{0, 0, 40, 40};
    GWorldPtr picture = myNewGWorld(&square);
    {
        LockedGWorldInfo pixels(picture);
        for (int v = 0; v < 40; ++v)
            for (int h = 0; h < 40; ++h)
                GWorldInfoRow(pixels.info, v)[h] = v < 8 ? ARGBPixel(255, 255, 0, 0) : ARGBPixel(255, 0, 0, 255);
    }
    struct Row {
        SInt16 angle;
        int h, v; // a point that must be red
    } rows[] = {{0, 20, 3}, {90, 36, 20}, {180, 20, 36}, {270, 3, 20}};
    for (const Row& row : rows) {
        GWorldPtr page = myNewGWorld(&square);
        TImageObject frame;
        frame.fFreeAngle = 1;
        frame.fAngle = row.angle;
        frame.fAngleDirection = 2;
        frame.DrawImageWithAngle(picture, page, square, square);
        {
            const PagePixels pixels(page);
            EXPECT_EQ(PixelRed(pixels.at(row.h, row.v)), 255) << row.angle;
            EXPECT_EQ(PixelBlue(pixels.at(row.h, row.v)), 0) << row.angle;
            EXPECT_EQ(PixelBlue(pixels.at(20, 20)), 255) << row.angle; // the middle stays blue
        }
        myDisposeGWorld(page, false);
    }
    myDisposeGWorld(picture, false);
}

TEST_F(PicturePageDrawing, ACategoryThatIsNoSingleFolderNameFindsNothingAndMakesNothing) {
    PicturePage page;
    namespace fs = std::filesystem;
    std::vector<fs::path> before;
    for (const auto& entry : fs::recursive_directory_iterator(page.folder()))
        before.push_back(entry.path());
    struct Row {
        const char* category;
        bool found;
    } rows[] = {{"Spring", true}, {"SPRING", true}, {"../x", false},      {"..", false},
                {".", false},     {"", false},      {"Spring/..", false}, {"../Spring", false}};
    for (const Row& row : rows) {
        TFileOverlayObject overlay;
        overlay.IFileOverlayObject(CLongRect_AC());
        overlay.fLeft = overlay.fTop = 0;
        overlay.fWidth = overlay.fHeight = 1;
        picturepage::fillPascal(overlay.fOverlayFile.name, "Border.png");
        picturepage::fillPascal(overlay.fCategory, row.category);
        FSSpec file = overlay.fOverlayFile;
        EXPECT_EQ(IsExistingOverlayFile(&file, overlay.fCategory, 1), row.found) << row.category;
        const Rect bounds{0, 0, 100, 100};
        GWorldPtr target = myNewGWorld(&bounds);
        EXPECT_TRUE(overlay.Draw4Printing(target, 100, nullptr)) << row.category; // the print goes on
        myDisposeGWorld(target, false);
    }
    // A graphic named outside its folder finds nothing either.
    FSSpec outside{0, 0, {0}};
    picturepage::fillPascal(outside.name, "../Sitting/Group Photo 1");
    EXPECT_FALSE(IsExistingOverlayFile(&outside, reinterpret_cast<ConstStr255Param>("\x06Spring"), 1));
    std::vector<fs::path> after;
    for (const auto& entry : fs::recursive_directory_iterator(page.folder()))
        after.push_back(entry.path());
    EXPECT_EQ(after, before) << "nothing made inside or outside the graphics folder";
    EXPECT_FALSE(fs::exists(page.folder() / "x"));
}

// A kind-2 overlay whose graphic is named Border takes the Border of the current category; while a layout editor
// window ('tmpd' or 'dswd') is open, it takes its own category's. A kind-1 overlay always takes its own.
TEST_F(PicturePageDrawing, AnExchangeableGraphicFollowsTheCurrentCategoryExceptWhileALayoutIsEdited) {
    PicturePage page;
    namespace fs = std::filesystem;
    const fs::path graphics = page.folder() / "NELV GRAPHICS FOLDER \xC6\x92";
    fs::create_directories(graphics / "Autumn");
    fs::copy_file(graphics / "Spring" / "Border.png", graphics / "Autumn" / "Border.png");
    Str31 saved;
    getCurrentCategory(saved);
    setCurrentCategory(reinterpret_cast<ConstStr255Param>("\x06"
                                                          "Autumn"));
    auto folderOf = [&](SInt16 kind) {
        FSSpec file{0, 0, {0}};
        picturepage::fillPascal(file.name, "Border.png");
        if (!IsExistingOverlayFile(&file,
                                   reinterpret_cast<ConstStr255Param>("\x06"
                                                                      "Spring"),
                                   kind))
            return std::string("none");
        FSSpec autumn = PicturePage::folderRef(graphics / "Autumn");
        return file.parID == autumn.parID ? std::string("Autumn") : std::string("Spring");
    };
    EXPECT_EQ(folderOf(TFileOverlayObject::kCurrentCategory), "Autumn");
    EXPECT_EQ(folderOf(TFileOverlayObject::kOwnCategory), "Spring");
    for (IDType editor : {FOUR_CHAR_CODE("tmpd"), FOUR_CHAR_CODE("dswd")}) {
        TApplication application;
        auto* window = new TWindow;
        window->SetIdentifier(editor);
        window->Open();
        EXPECT_EQ(folderOf(TFileOverlayObject::kCurrentCategory), "Spring");
        EXPECT_EQ(folderOf(TFileOverlayObject::kStaticGraphic), "Spring");
        delete window;
        EXPECT_EQ(folderOf(TFileOverlayObject::kCurrentCategory), "Autumn");
    }
    setCurrentCategory(saved);
}

// The graphic over a frame is drawn through its alpha (it was read without it, so that no graphic ever showed), and
// turned a quarter to the frame's orientation when the preview settings ask: a wide
// graphic, blue on its left and red on its right, over a tall frame shows blue at the top when turned clockwise
// (direction 2) and red at the top when turned the other way (direction 1); unturned it is squeezed into the frame.
TEST_F(PicturePageDrawing, TheGraphicOverAFrameTurnsToTheFramesOrientationWhenTheSettingsAsk) {
    PicturePage page;
    {
        const Rect bounds{0, 0, 100, 200};
        GWorldPtr graphic = myNewGWorld(&bounds);
        {
            LockedGWorldInfo pixels(graphic);
            for (int v = 0; v < 100; ++v)
                for (int h = 0; h < 200; ++h)
                    GWorldInfoRow(pixels.info, v)[h] = h < 100 ? ARGBPixel(0, 0, 0, 220) : ARGBPixel(0, 220, 0, 0);
            // The last row keeps the page (the masked copy's sense of the alpha byte), so that the file keeps its
            // alpha: a picture whose alpha bytes are all 0 is written opaque.
            for (int h = 0; h < 200; ++h)
                GWorldInfoRow(pixels.info, 99)[h] = ARGBPixel(255, 0, 0, 0);
        }
        imaging::ImageWriteOptions png;
        png.depth = 32;
        png.overlayAlpha = true; // made in the offscreens' sense of the alpha byte, written as a file's alpha
        EXPECT_EQ(imaging::WriteImageFile(page.folder() / "NELV GRAPHICS FOLDER \xC6\x92" / "Spring" / "Wide.png",
                                          graphic, imaging::ImageFileFormat::png, png),
                  noErr);
        myDisposeGWorld(graphic, false);
    }
    tPreviewPrefStruct& prefs = *getMyPreviewPrefs();
    const tPreviewPrefStruct saved = prefs;
    TImageObject frame;
    picturepage::fillPascal(frame.fOverlayFolder, "Spring");
    picturepage::fillPascal(frame.fGraphicName, "Wide.png");
    const Rect tall{0, 0, 200, 100};
    const auto blue = [](UInt32 p) { return PixelBlue(p) > 150 && PixelRed(p) < 60; };
    const auto red = [](UInt32 p) { return PixelRed(p) > 150 && PixelBlue(p) < 60; };
    struct Row {
        SInt16 match, direction;
        bool blueTop, blueLeft;
    } rows[] = {{0, 2, false, true}, {1, 2, true, false}, {1, 1, false, false}};
    for (const Row& row : rows) {
        prefs.matchOrientation = row.match;
        prefs.rotateDirection = row.direction;
        const Rect bounds{0, 0, 200, 100};
        GWorldPtr sheet = myNewGWorld(&bounds);
        frame.DrawGraphics(sheet, tall);
        {
            const PagePixels pixels(sheet);
            if (row.match == 0) {
                EXPECT_TRUE(blue(pixels.at(25, 100)));
                EXPECT_TRUE(red(pixels.at(75, 100)));
            } else {
                EXPECT_EQ(blue(pixels.at(50, 50)), row.blueTop) << row.direction;
                EXPECT_EQ(red(pixels.at(50, 150)), row.blueTop) << row.direction;
                EXPECT_EQ(red(pixels.at(50, 50)), !row.blueTop) << row.direction;
            }
        }
        myDisposeGWorld(sheet, false);
    }
    prefs = saved;
}

// A file overlay's preview form: a display copy drawn into the position at the preview resolution and then let
// go. Without the station's display (the cache files sit above the layout model) the graphic serves whole, its
// size in points from its resolution (600 by 750 at 75 dpi: 576 by 720), and no cache file is written; with it,
// the display copy it makes is drawn, at the preview resolution it answers, and thumbnails stay at 72.
TEST_F(PicturePageDrawing, AFileOverlaysPreviewFormDrawsItsDisplayCopyAtThePreviewResolution) {
    PicturePage page;
    TFileOverlayObject& overlay = *page.fOverlay;
    place(overlay, 1, 1, 2, 2.5f);
    InstallFileOverlayDisplay({});
    GWorldPtr display = overlay.GetOverlayOffscreenFromRecordNumber();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(myGetPortRect(reinterpret_cast<GrafPtr>(display)).right, 600);
    EXPECT_EQ(overlay.fOriginalSize.right, 576);
    EXPECT_EQ(overlay.fOriginalSize.bottom, 720);
    EXPECT_FALSE(
        std::filesystem::exists(page.folder() / "NELV GRAPHICS FOLDER \xC6\x92" / "Spring" / "Border.png cache"));
    FSSpec graphic = overlay.fOverlayFile;
    ASSERT_TRUE(IsExistingOverlayFile(&graphic, overlay.fCategory, 1));
    EXPECT_NE(getFileTypeFromFSSpec(graphic), FOUR_CHAR_CODE("????"));
    FSSpec gone = graphic;
    picturepage::fillPascal(gone.name, "Gone.png");
    EXPECT_EQ(getFileTypeFromFSSpec(gone), FOUR_CHAR_CODE("????"));

    auto edgeAndMiddle = [](GWorldPtr sheet, int dpi) {
        PagePixels pixels(sheet);
        // The frame runs from 1 to 3 inches across and from 1 to 3.5 down.
        const UInt32 edge = pixels.at(dpi + 1, dpi * 2), middle = pixels.at(dpi * 2, dpi * 2);
        const UInt32 outside = pixels.at(dpi - 2, dpi * 2);
        return PixelBlue(edge) < 120 && PixelBlue(middle) > 250 && PixelBlue(outside) > 250 && PixelRed(outside) > 250;
    };
    GWorldPtr sheet72 = whiteSheet(576, 720);
    overlay.Draw4Preview(sheet72);
    EXPECT_TRUE(edgeAndMiddle(sheet72, 72));
    EXPECT_EQ(overlay.fOverlayOffscreen, nullptr) << "the display copy is let go";

    static int made = 0;
    made = 0;
    FileOverlayDisplayCalls calls;
    calls.displayOffscreen = [](TFileOverlayObject& o) {
        ++made;
        o.fOverlayOffscreen = picturepage::makeOverlayGraphic(300, 375);
        return o.fOverlayOffscreen;
    };
    calls.previewResolution = [] { return SInt16(150); };
    InstallFileOverlayDisplay(calls);
    GWorldPtr sheet150 = whiteSheet(1200, 1500);
    overlay.Draw4Preview(sheet150);
    EXPECT_TRUE(edgeAndMiddle(sheet150, 150));
    GWorldPtr thumbnail = whiteSheet(576, 720);
    overlay.Draw4Thumbnail(thumbnail);
    EXPECT_TRUE(edgeAndMiddle(thumbnail, 72));
    EXPECT_EQ(made, 2);
    EXPECT_EQ(overlay.fOverlayOffscreen, nullptr);
    InstallFileOverlayDisplay({});

    // The layout editor makes the display copy when the object has none and keeps it; a group photo shows its
    // symbol there and reads no photo.
    GWorldPtr editor = whiteSheet(576, 720);
    const Rect inView{72, 72, 252, 216}; // top, left, bottom, right: the frame's place in the editor's view
    overlay.DrawContentInto(editor, inView);
    EXPECT_NE(overlay.fOverlayOffscreen, nullptr);
    EXPECT_TRUE(edgeAndMiddle(editor, 72));
    page.fGroupPhoto->DrawContentInto(editor, Rect{400, 300, 500, 400});
    EXPECT_EQ(page.fGroupPhoto->fOverlayOffscreen, nullptr);
    EXPECT_LT(PixelRed(PagePixels(editor).at(350, 450)), 250) << "the symbol's cross";
    for (GWorldPtr s : {sheet72, sheet150, thumbnail, editor})
        myDisposeGWorld(s, false);
}

TEST_F(PicturePageDrawing, GroupPhotosAreFoundByTheirCutNameAndFittedCentred) {
    PicturePage page;
    struct Row {
        const char* name;
        bool found;
    } rows[] = {{"Group Photo 1", true},
                {"group photo 1", true},
                {"Group Photo 1 from the spring", true},
                {"Group Photo 12", false},
                {"Group Photo 2", false}};
    for (const Row& row : rows) {
        FSSpec file{0, 0, {0}};
        picturepage::fillPascal(file.name, row.name);
        EXPECT_EQ(IsExistingGroupPhotoFile(&file), row.found) << row.name;
    }
    // A 900 by 600 photo in a 3 by 3 inch frame at 100 dpi: 300 by 200, centred vertically, white above and below.
    const Rect bounds{0, 0, 1000, 800};
    GWorldPtr target = myNewGWorld(&bounds);
    EXPECT_TRUE(page.fGroupPhoto->Draw4Printing(target, 100, nullptr));
    const int left = 450, top = 625;
    {
        const PagePixels pixels(target);
        EXPECT_TRUE(isWhite(pixels.at(left + 150, top + 49)));
        EXPECT_FALSE(isWhite(pixels.at(left + 150, top + 51)));
        EXPECT_FALSE(isWhite(pixels.at(left + 150, top + 248)));
        EXPECT_TRUE(isWhite(pixels.at(left + 150, top + 251)));
    }
    myDisposeGWorld(target, false);
    // A photo that is not there leaves its frame empty, and the print goes on.
    picturepage::fillPascal(page.fGroupPhoto->fOverlayFile.name, "Group Photo 3");
    GWorldPtr empty = myNewGWorld(&bounds);
    EXPECT_TRUE(page.fGroupPhoto->Draw4Printing(empty, 100, nullptr));
    EXPECT_TRUE(isWhite(PagePixels(empty).at(left + 150, top + 150)));
    myDisposeGWorld(empty, false);
}

TEST_F(PicturePageDrawing, TheWholePageRendersTwiceToTheSamePixelsAndIsSavedAt300Dpi) {
    PicturePage page;
    GWorldPtr first = page.Render();
    ASSERT_NE(first, nullptr);
    GWorldPtr second = page.Render();
    ASSERT_NE(second, nullptr);
    {
        const PagePixels a(first), b(second);
        EXPECT_EQ(a.differing(b), 0);
        // The picture fills its turned frame: its centre shows the picture; the frame's corners, turned away by
        // 12 degrees clockwise, leave the page white just inside the unturned top-left corner.
        const Rect frame = page.fFrame->GetFrameRect(300);
        EXPECT_FALSE(isWhite(a.at((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2)));
        EXPECT_TRUE(isWhite(a.at(frame.left + 20, frame.top + 20))); // inside the 8-pixel border
        // The overlay's opaque edge is its own colour; its clear middle leaves the page white; the stripe at half
        // alpha mixes its red with the white page.
        EXPECT_EQ(PixelRed(a.at(2, 1500)), 20);
        EXPECT_EQ(PixelBlue(a.at(2, 1500)), 90);
        EXPECT_TRUE(isWhite(a.at(300, 2000)));
        const UInt32 stripe = a.at(300, 2700 + 10);
        EXPECT_GT(PixelRed(stripe), 200);
        EXPECT_GT(PixelGreen(stripe), 80);
        EXPECT_LT(PixelGreen(stripe), 180);
        // The group photo is there.
        EXPECT_FALSE(isWhite(a.at(int(6 * 300), int(7.75 * 300))));
    }
    std::filesystem::path folder;
    if (const char* dir = std::getenv("NELV_DUMP_DIR"))
        folder = dir;
    else
        folder = std::filesystem::path(NELV_TEST_HOME).parent_path() / "test-output";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "layout-picture-page-300dpi.png";
    imaging::ImageWriteOptions options;
    options.dpi = 300;
    ASSERT_EQ(imaging::WriteImageFile(file, first, imaging::ImageFileFormat::png, options), noErr);
    std::printf("page written to %s\n", file.c_str());
    myDisposeGWorld(first, false);
    myDisposeGWorld(second, false);
}

TEST_F(PicturePageDrawing, JobCopiesLandInTheCategoryFolderOfThePrintServerAndNowhereElse) {
    PicturePage page;
    namespace fs = std::filesystem;
    const fs::path server = page.folder() / "Server";
    fs::create_directories(server / "Spool");
    FSSpec serverFolder{};
    SInt32 dirID = 0;
    ASSERT_TRUE(files::FolderID(server / "Spool", &serverFolder.vRefNum, &dirID));
    serverFolder.parID = dirID;
    const fs::path spoolGraphics = server / "Spool" / "NELV GRAPHICS FOLDER \xC6\x92";

    FSSpec graphic{0, 0, {0}};
    picturepage::fillPascal(graphic.name, "Border.png");
    Str31 category;
    picturepage::fillPascal(category, "Spring");
    ASSERT_EQ(copyOverlayFileToSpoolerFolder(graphic, category, 1, serverFolder), noErr);
    const fs::path copy = spoolGraphics / "Spring" / "Border.png";
    ASSERT_TRUE(fs::is_regular_file(copy));
    EXPECT_EQ(fs::file_size(copy),
              fs::file_size(page.folder() / "NELV GRAPHICS FOLDER \xC6\x92" / "Spring" / "Border.png"));
    // An unchanged graphic is kept for the next job: a mark on the copy survives.
    { std::ofstream(copy, std::ios::app | std::ios::binary); }
    const auto firstTime = fs::last_write_time(copy);
    ASSERT_EQ(copyOverlayFileToSpoolerFolder(graphic, category, 1, serverFolder), noErr);
    EXPECT_EQ(fs::last_write_time(copy), firstTime);

    // Names that are no single folder name are refused before anything is made, inside the server's folder or
    // outside it.
    std::vector<fs::path> before;
    for (const auto& entry : fs::recursive_directory_iterator(page.folder()))
        before.push_back(entry.path());
    for (const char* bad : {"../x", "..", ".", ""}) {
        Str31 badCategory;
        picturepage::fillPascal(badCategory, bad);
        EXPECT_NE(copyOverlayFileToSpoolerFolder(graphic, badCategory, 1, serverFolder), noErr) << bad;
        FSSpec photo{0, 0, {0}};
        picturepage::fillPascal(photo.name, "Group Photo 1");
        ASSERT_TRUE(IsExistingGroupPhotoFile(&photo));
        EXPECT_EQ(copyGroupPhotoFileToSpoolerFolder(photo, badCategory, serverFolder), bdNamErr) << bad;
    }
    std::vector<fs::path> after;
    for (const auto& entry : fs::recursive_directory_iterator(page.folder()))
        after.push_back(entry.path());
    EXPECT_EQ(after, before);
    EXPECT_FALSE(fs::exists(server / "Spool" / "x"));
    EXPECT_FALSE(fs::exists(server / "x"));

    // A group photo is copied afresh for every job.
    FSSpec photo{0, 0, {0}};
    picturepage::fillPascal(photo.name, "Group Photo 1");
    ASSERT_TRUE(IsExistingGroupPhotoFile(&photo));
    Str31 groups;
    picturepage::fillPascal(groups, "GROUP PHOTO FILES");
    ASSERT_EQ(copyGroupPhotoFileToSpoolerFolder(photo, groups, serverFolder), noErr);
    const fs::path photoCopy = spoolGraphics / "GROUP PHOTO FILES" / "Group Photo 1";
    ASSERT_TRUE(fs::is_regular_file(photoCopy));
    { std::ofstream(photoCopy, std::ios::trunc | std::ios::binary) << "old"; }
    ASSERT_EQ(copyGroupPhotoFileToSpoolerFolder(photo, groups, serverFolder), noErr);
    EXPECT_GT(fs::file_size(photoCopy), 3u);
    // A slash in a name is part of the one name: the folder "a/b" is the entry "a:b" inside.
    Str31 slashed;
    picturepage::fillPascal(slashed, "a/b");
    ASSERT_EQ(copyGroupPhotoFileToSpoolerFolder(photo, slashed, serverFolder), noErr);
    EXPECT_TRUE(fs::is_regular_file(spoolGraphics / "a:b" / "Group Photo 1"));
    EXPECT_FALSE(fs::exists(spoolGraphics / "a"));
}

} // namespace picturepagetest
