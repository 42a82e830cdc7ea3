// The chroma-key preview of one picture of the list in a frame: the picture cropped to fill the frame and framed,
// the index outside the list that leaves the frame empty (−98, nothing read), no index (−97), and a picture that
// cannot be read.
#include "foundation/HighQualityResize.h"
#include "foundation/MPJobs.h"
#include "foundation/Masks.h"
#include "foundation/OffscreenImages.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/SettingsRecords.h"
#include "station/chromakey/GarbageMasks.h"
#include "station/chromakey/tests/KeyerTestWorlds.h"
#include "station/input/tests/InputHandlerTestSupport.h"
#include "station/keyer/testsupport/SyntheticKeyPicture.h"
#include "station/layout/TOverlayObject.h"
#include "station/layoutkeying/ComposedPageRendering.h"
#include "station/layoutkeying/FrameKeying.h"
#include "station/orders/StudentOrderFiles.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/preview/SepiaToning.h"
#include "widgets/TMyProgressIndicator.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ckpreview {

using inputtest::InputHandlerTree;
namespace fs = std::filesystem;

// Pictures of the list: each read as a 300 by 200 picture, green on the left half and red on the right (or a
// keying picture once given one), or nothing once told so; it counts the reads.
class PreviewPictures : public TAllFilesHandler {
public:
    GWorldPtr GetFullSizeImage() override {
        ++reads;
        if (unreadable)
            return nullptr;
        if (keyed != nullptr)
            return keyertest::worldFromMap(keyed->foreground, keyed->width, keyed->height);
        const Rect bounds{0, 0, 200, 300};
        GWorldPtr picture = myNewGWorld(&bounds);
        LockedGWorldInfo pixels(picture);
        for (int v = 0; v < 200; ++v)
            for (int h = 0; h < 300; ++h)
                GWorldInfoRow(pixels.info, v)[h] = h < 150 ? ARGBPixel(255, 0, 200, 0) : ARGBPixel(255, 200, 0, 0);
        return picture;
    }
    int reads = 0;
    bool unreadable = false;
    const SyntheticKeyPicture* keyed = nullptr;
};

class CKPreview : public InputHandlerTree {
protected:
    // The order part's own order-file rule.
    CKPreview() : InputHandlerTree(findStudentOrderFile) {}
    static void SetUpTestSuite() { MPJobs_Init(); }
    void SetUp() override {
        InputHandlerTree::SetUp();
        setCurrentInputHandler(&pictures);
        // The resize's progress calls, as the progress indicator answers them when it is hidden.
        tResizeProgressHooks progress;
        progress.stopIdling = [] {};
        progress.startIdling = [] {};
        progress.idleProgress = [] {};
        progress.statusActionString = [] { return CStr255_AC(); };
        SetResizeProgressHooks(progress);
        const fs::path where = folder("sitting");
        for (const char* name : {"a.jpg", "b.jpg"})
            EXPECT_TRUE(pictures.AddFileToList(new TFile(picture(where, name))));
    }
    void TearDown() override {
        pictures.ClearFileList();
        SetResizeProgressHooks(tResizeProgressHooks{});
        setCurrentInputHandler(&handler);
        InputHandlerTree::TearDown();
    }
    PreviewPictures pictures;
};

TEST_F(CKPreview, APictureOfTheListFillsTheFrameAndAnIndexOutsideTheListLeavesItEmpty) {
    // A 1 by 1 inch frame at 100 dpi: the 200 by 200 centre of the picture, half green and half red.
    TImageObject frame;
    frame.fLeft = 0.5f;
    frame.fTop = 0.5f;
    frame.fWidth = 1;
    frame.fHeight = 1;
    frame.fBorder = 1;
    frame.fBorderSize = 1;
    const Rect bounds{0, 0, 200, 200};
    struct Row {
        SInt16 index;
        SInt16 result;
        int reads;
    } rows[] = {{1, 1, 1}, {2, 1, 1}, {0, -98, 0}, {3, -98, 0}, {-2, -98, 0}, {-1, -97, 0}, {32767, -98, 0}};
    for (const Row& row : rows) {
        GWorldPtr page = myNewGWorld(&bounds);
        pictures.reads = 0;
        EXPECT_EQ(Draw4CKPreview(frame, page, row.index, 100), row.result) << row.index;
        EXPECT_EQ(pictures.reads, row.reads) << row.index;
        {
            LockedGWorldInfo pixels(page);
            const UInt32 left = GWorldInfoRow(pixels.info, 100)[60], right = GWorldInfoRow(pixels.info, 100)[140];
            const UInt32 outside = GWorldInfoRow(pixels.info, 10)[10];
            EXPECT_EQ(outside, GWorldInfoRow(pixels.info, 190)[190]) << row.index; // untouched around the frame
            if (row.result == 1) {
                EXPECT_EQ(PixelGreen(left), 200) << row.index;
                EXPECT_EQ(PixelRed(right), 200) << row.index;
                EXPECT_EQ(PixelRed(GWorldInfoRow(pixels.info, 50)[100]), 0) << "the border at 72";
                EXPECT_EQ(pictures.GetCurrentFile(), row.index);
            } else {
                EXPECT_EQ(left, outside) << row.index; // the frame stays empty
                EXPECT_EQ(right, outside) << row.index;
            }
        }
        myDisposeGWorld(page, false);
    }
    // A picture that cannot be read: −98 and the frame empty.
    pictures.unreadable = true;
    GWorldPtr page = myNewGWorld(&bounds);
    EXPECT_EQ(Draw4CKPreview(frame, page, 1, 100), -98);
    {
        LockedGWorldInfo pixels(page);
        EXPECT_EQ(PixelGreen(GWorldInfoRow(pixels.info, 100)[60]), 255);
    }
    myDisposeGWorld(page, false);
}

// Image size 2 takes the picture the image list holds (a blue one here) while the preview settings hold their
// largest thumbnails; with smaller thumbnails, or another image size, the picture is read whole.
TEST_F(CKPreview, ImageSizeTwoTakesTheListsPictureWhileTheLargestThumbnailsAreHeld) {
    const Rect held{0, 0, 100, 150};
    GWorldPtr blue = myNewGWorld(&held);
    {
        LockedGWorldInfo pixels(blue);
        for (int v = 0; v < 100; ++v)
            for (int h = 0; h < 150; ++h)
                GWorldInfoRow(pixels.info, v)[h] = ARGBPixel(255, 0, 0, 220);
    }
    pictures.ImageAt(1)->SetOffscreen(blue);
    const SInt16 savedSize = getMyPreviewPrefs()->thumbnailSize;
    struct Row {
        SInt16 imageSize, thumbnailSize;
        int reads;
    } rows[] = {{2, 3, 0}, {2, 2, 1}, {1, 3, 1}, {0, 3, 1}};
    for (const Row& row : rows) {
        TImageObject frame;
        frame.fLeft = frame.fTop = 0.5f;
        frame.fWidth = frame.fHeight = 1;
        frame.fImageSize = row.imageSize;
        getMyPreviewPrefs()->thumbnailSize = row.thumbnailSize;
        const Rect bounds{0, 0, 200, 200};
        GWorldPtr page = myNewGWorld(&bounds);
        pictures.reads = 0;
        EXPECT_EQ(Draw4CKPreview(frame, page, 1, 100), 1);
        EXPECT_EQ(pictures.reads, row.reads) << row.imageSize << " " << row.thumbnailSize;
        {
            LockedGWorldInfo pixels(page);
            EXPECT_EQ(PixelBlue(GWorldInfoRow(pixels.info, 100)[100]), row.reads == 0 ? 220 : 0);
        }
        myDisposeGWorld(page, false);
    }
    EXPECT_EQ(pictures.ImageAt(1)->GetOffscreen(), blue) << "the list keeps its picture";
    getMyPreviewPrefs()->thumbnailSize = savedSize;
}

TEST_F(CKPreview, ThePrintViewRendersTheCurrentPictureAndReadsItOnceForTheSameTurn) {
    DisposeCurrentImageGWorldPtr();
    TImageObject frame;
    frame.fLeft = 0.5f;
    frame.fTop = 0.5f;
    frame.fWidth = 1;
    frame.fHeight = 1;
    const Rect bounds{0, 0, 200, 200};
    GWorldPtr page = myNewGWorld(&bounds);
    // No current picture: nothing drawn, nothing read.
    pictures.SetCurrentFile(0);
    EXPECT_EQ(Draw4PrintingCurrentPicture(frame, page, 100, TImageObject::PrintPlacement{}), 0);
    EXPECT_EQ(pictures.reads, 0);
    pictures.SetCurrentFile(3);
    EXPECT_EQ(Draw4PrintingCurrentPicture(frame, page, 100, TImageObject::PrintPlacement{}), 0);
    EXPECT_EQ(pictures.reads, 0);
    struct Row {
        SInt16 index;
        Float32 rotation;
        int reads; // in all, afterwards
    } rows[] = {{1, 0, 1}, {1, 0, 1}, {1, 90, 2}, {2, 90, 3}, {2, 90, 3}};
    for (const Row& row : rows) {
        pictures.SetCurrentFile(row.index);
        frame.fRotation = row.rotation;
        EXPECT_EQ(Draw4PrintingCurrentPicture(frame, page, 100, TImageObject::PrintPlacement{}), 1);
        EXPECT_EQ(pictures.reads, row.reads) << row.index << " at " << row.rotation;
    }
    {
        LockedGWorldInfo pixels(page);
        EXPECT_EQ(PixelGreen(GWorldInfoRow(pixels.info, 100)[60]), 200);
        EXPECT_EQ(PixelRed(GWorldInfoRow(pixels.info, 100)[140]), 200);
    }
    myDisposeGWorld(page, false);
    DisposeCurrentImageGWorldPtr();
}

TEST_F(CKPreview, BindingAPictureTakesItsTurnAndClearsTheCutOutFolder) {
    struct Row {
        SInt16 current;          // the handler's current picture
        Float32 pictureRotation; // of that picture
        SInt16 defaultCode;      // the input settings' default rotation
        Float32 frameRotation, rotation;
    } rows[] = {{0, 0, 1, 0, 270},  {0, 0, 2, 180, 90},   {0, 0, 3, 90, 0},    {1, 90, 1, 0, 90},
                {1, 90, 3, 270, 0}, {2, 180, 3, 270, 90}, {1, 0, 3, 45.7f, 45}};
    for (const Row& row : rows) {
        InputHandlerSettings().rotationCode = row.defaultCode;
        pictures.SetCurrentFile(row.current);
        if (row.current >= 1)
            pictures.ImageAt(row.current)->SetRotation(row.pictureRotation);
        TImageObject frame;
        frame.fRotation = row.frameRotation;
        frame.fZoom = 5;
        frame.fOffset = Point{3, 4};
        frame.fColorAdjust = myImageColorAdjustInfo{1, 2, 3, 4, 5, 6};
        std::memcpy(frame.fOverlayFolder,
                    "\x0D"
                    "CUT-OUT FILES",
                    14);
        FSSpec file{-1, 42, {0}};
        std::memcpy(file.name,
                    "\x05"
                    "a.jpg",
                    6);
        SetImageFSSpec(frame, file, &pictures);
        EXPECT_EQ(frame.fRotation, row.rotation) << row.current << " " << row.defaultCode << " " << row.frameRotation;
        EXPECT_EQ(SInt32(frame.fImageFile.parID), 42);
        EXPECT_EQ(frame.fZoom, 0);
        EXPECT_EQ(frame.fOffset.h, 0);
        EXPECT_EQ(frame.fColorAdjust.gamma, 0);
        EXPECT_EQ(frame.fOverlayFolder[0], 0);
    }
    // Another folder stays.
    TImageObject frame;
    std::memcpy(frame.fOverlayFolder,
                "\x07"
                "Borders",
                8);
    SetImageFSSpec(frame, FSSpec{}, &pictures);
    EXPECT_EQ(frame.fOverlayFolder[0], 7);
}

// A picture with stored chroma-key settings is previewed by them: shifted by their offset (at the full-size
// picture's scale) and turned by their rotation before it is read.
TEST_F(CKPreview, APicturesStoredSettingsPlaceItInThePreview) {
    const SInt16 savedKeep = getMyNewOneUpPrefs()->keepCKPropertiesInFiles;
    getMyNewOneUpPrefs()->keepCKPropertiesInFiles = 1;
    FSSpec first{};
    pictures.ImageAt(1)->GetFile()->GetFileSpec(first);
    auto stored = std::make_unique<tCKImageProperties>();
    std::memset(stored.get(), 0, sizeof *stored);
    stored->head.shift = Point{0, 40};
    stored->head.rotation = 0;
    stored->defocus = 2;
    ASSERT_TRUE(saveCKPropertiesToFile(first, stored.get()));
    TImageObject frame;
    frame.fLeft = 0.5f;
    frame.fTop = 0.5f;
    frame.fWidth = 1;
    frame.fHeight = 1;
    frame.fScalingFactor = 1;
    const Rect bounds{0, 0, 200, 200};
    GWorldPtr page = myNewGWorld(&bounds);
    EXPECT_EQ(Draw4CKPreview(frame, page, 1, 100), 1);
    EXPECT_EQ(frame.fOffset.h, 40);
    EXPECT_TRUE(frame.fOwnKeying);
    EXPECT_EQ(frame.fDefocus, 2);
    // The crop moved 40 pixels to the right: the boundary between green and red moves left in the frame.
    {
        LockedGWorldInfo pixels(page);
        EXPECT_EQ(PixelRed(GWorldInfoRow(pixels.info, 100)[120]), 200);
    }
    myDisposeGWorld(page, false);
    getMyNewOneUpPrefs()->keepCKPropertiesInFiles = savedKeep;
}

// A free-angle frame whose picture has an external mask takes the mask, turned with the picture, as the page's
// alpha: inside the mask's oval (drawn at twice its stored coordinates on the picture) the page is opaque, around
// it clear. For a frame not at a free angle only the frame takes the picture's alpha; a picture without a mask
// leaves the page opaque.
TEST_F(CKPreview, AFreeAngleFramesExternalMaskBecomesThePagesAlpha) {
    FSSpec first{};
    pictures.ImageAt(1)->GetFile()->GetFileSpec(first);
    ASSERT_TRUE(writeMaskShapes(&first, kJunkMaskResourceID, {{"oval", "{{50, 25}, {50, 50}}"}},
                                reinterpret_cast<ConstStr255Param>("\x09Junk mask")));
    InstallFramePrinting();
    TImageObject frame;
    frame.fLeft = 0.5f;
    frame.fTop = 0.5f;
    frame.fWidth = 1;
    frame.fHeight = 1;
    const Rect bounds{0, 0, 200, 200};
    const auto alphaAt = [](GWorldPtr page, int h, int v) {
        LockedGWorldInfo pixels(page);
        return (GWorldInfoRow(pixels.info, v)[h] & kPixelAlphaMask) == kPixelAlphaMask ? 255
               : (GWorldInfoRow(pixels.info, v)[h] & kPixelAlphaMask) == 0             ? 0
                                                                                       : 128;
    };
    struct Row {
        SInt16 freeAngle, index;
        int centre, corner, outside; // alpha at the frame's centre, inside its corner, outside it
    } rows[] = {{1, 1, 255, 0, 0}, {0, 1, -1, -1, 255}, {1, 2, 255, 255, 255}}; // -1: the picture's own alpha
    for (const Row& row : rows) {
        frame.fFreeAngle = row.freeAngle;
        const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
        GWorldPtr page = myNewColoredGWorld(&bounds, &white);
        myFillOffscreen(page);
        EXPECT_EQ(Draw4CKPreview(frame, page, row.index, 100), 1);
        if (row.centre >= 0) {
            EXPECT_EQ(alphaAt(page, 100, 100), row.centre) << row.freeAngle << " " << row.index;
            EXPECT_EQ(alphaAt(page, 55, 55), row.corner) << row.freeAngle << " " << row.index;
        }
        EXPECT_EQ(alphaAt(page, 10, 10), row.outside) << row.freeAngle << " " << row.index;
        myDisposeGWorld(page, false);
    }
    InstallExternalMaskReader(nullptr);
    InstallImageFramePrinting(nullptr);
}

// The renderings tell the progress indicator what they do: the chroma-key preview its reading (with the picture's
// name) and resizing, the print view's rendering its reading, colouring and resizing of a picture it reads.
class RecordingIndicator : public TMyProgressIndicator {
public:
    void SetStatus(const CStr255_AC& text) override { shown.push_back(text.ToString()); }
    std::vector<std::string> shown;
};

TEST_F(CKPreview, TheRenderingsShowTheirStepsInTheProgressIndicator) {
    RecordingIndicator indicator;
    TMyProgressIndicator* saved = gProgressIndicator;
    gProgressIndicator = &indicator;
    TImageObject frame;
    frame.fWidth = 1;
    frame.fHeight = 1;
    const Rect bounds{0, 0, 200, 200};
    GWorldPtr page = myNewGWorld(&bounds);
    EXPECT_EQ(Draw4CKPreview(frame, page, 1, 100), 1);
    EXPECT_EQ(indicator.shown, (std::vector<std::string>{"Reading Image", "Resizing Image"}));
    indicator.shown.clear();
    DisposeCurrentImageGWorldPtr();
    pictures.SetCurrentFile(2);
    EXPECT_EQ(Draw4PrintingCurrentPicture(frame, page, 100, TImageObject::PrintPlacement{}), 1);
    EXPECT_EQ(indicator.shown,
              (std::vector<std::string>{"Reading Image", "Applying Color Adjustments\xC9", "Resizing Image\xC9"}));
    indicator.shown.clear();
    EXPECT_EQ(Draw4PrintingCurrentPicture(frame, page, 100, TImageObject::PrintPlacement{}), 1);
    EXPECT_EQ(indicator.shown, std::vector<std::string>{"Reading Image"}) << "a cached picture is not read";
    // The overlays say what they read, found or not.
    indicator.shown.clear();
    TFileOverlayObject overlay;
    overlay.IFileOverlayObject(CLongRect_AC());
    TGroupPhotoObject photo;
    photo.IGroupPhotoObject(CLongRect_AC());
    EXPECT_TRUE(overlay.Draw4Printing(page, 100, nullptr));
    EXPECT_TRUE(photo.Draw4Printing(page, 100, nullptr));
    EXPECT_EQ(indicator.shown,
              (std::vector<std::string>{"Reading Overlay From File\xC9", "Reading Group Photo From File\xC9"}));
    gProgressIndicator = saved;
    myDisposeGWorld(page, false);
    DisposeCurrentImageGWorldPtr();
}

// The resize settings choose the quality: their first value for reductions, their second otherwise; a value below 1
// takes the factory value. A reduction with quality 1 is a plain scaled copy (only the picture's two colours); the
// high-quality resize blends them where they meet.
TEST_F(CKPreview, TheResizeSettingsChooseThePlainCopyOrTheResampler) {
    tResizePrefStruct& resize = *getMyResizePrefs();
    const tResizePrefStruct saved = resize;
    struct Quality {
        SInt16 first, second, reduction, enlargement;
    } qualities[] = {{1, 3, 1, 3}, {4, 1, 4, 1}, {0, -2, 2, 2}, {2, 2, 2, 2}};
    for (const Quality& q : qualities) {
        resize.fields[0] = q.first;
        resize.fields[1] = q.second;
        EXPECT_EQ(ResizeQuality(true), q.reduction) << q.first;
        EXPECT_EQ(ResizeQuality(false), q.enlargement) << q.second;
    }
    TImageObject frame; // 91 pixels wide: the colours meet inside a pixel of the frame
    frame.fLeft = 0.5f;
    frame.fTop = 0.5f;
    frame.fWidth = 0.915f;
    frame.fHeight = 0.915f;
    const Rect bounds{0, 0, 200, 200};
    for (SInt16 reduction : {SInt16(1), SInt16(2)}) {
        resize.fields[0] = reduction;
        resize.fields[1] = 1;
        GWorldPtr page = myNewGWorld(&bounds);
        EXPECT_EQ(Draw4CKPreview(frame, page, 1, 100), 1);
        int blended = 0;
        {
            LockedGWorldInfo pixels(page);
            for (int h = 52; h < 139; ++h) {
                const UInt32 p = GWorldInfoRow(pixels.info, 100)[h];
                blended += (PixelRed(p) != 0 && PixelRed(p) != 200) || (PixelGreen(p) != 0 && PixelGreen(p) != 200);
            }
        }
        EXPECT_EQ(blended > 0, reduction != 1) << reduction;
        myDisposeGWorld(page, false);
    }
    resize = saved;
}

// What the print view's rendering of the current picture is tested with: a frame of 1 by 2 inches at (0.5, 0.5)
// inch, on a 200 by 300 page at 100 dpi, the preview settings kept and restored, and the preview window's mode.
class PrintViewRendering : public CKPreview {
protected:
    void SetUp() override {
        CKPreview::SetUp();
        fSavedPrefs = *getMyPreviewPrefs();
        getMyPreviewPrefs()->matchOrientation = 0;
        DisposeCurrentImageGWorldPtr();
        gMode = 0;
        FramePreviewCalls calls;
        calls.previewMode = [] { return gMode; };
        InstallFramePreviewCalls(calls);
        frame.fLeft = 0.5f;
        frame.fTop = 0.5f;
        frame.fWidth = 1;
        frame.fHeight = 2;
    }
    void TearDown() override {
        InstallFramePreviewCalls(FramePreviewCalls{});
        DisposeCurrentImageGWorldPtr();
        *getMyPreviewPrefs() = fSavedPrefs;
        CKPreview::TearDown();
    }
    // The page after rendering the current picture with the placement; null when nothing was drawn.
    GWorldPtr Rendered(const TImageObject::PrintPlacement& placement = {}) {
        const Rect bounds{0, 0, 300, 200};
        GWorldPtr page = myNewGWorld(&bounds);
        if (Draw4PrintingCurrentPicture(frame, page, 100, placement, &pictures) != 1) {
            myDisposeGWorld(page, false);
            return nullptr;
        }
        return page;
    }
    static UInt32 At(GWorldPtr page, int v, int h) {
        LockedGWorldInfo pixels(page);
        return GWorldInfoRow(pixels.info, v)[h];
    }
    // The pixel as the colour adjustment turns it.
    static UInt32 Adjusted(UInt32 pixel, const myImageColorAdjustInfo& colour) {
        const Rect one{0, 0, 1, 1};
        GWorldPtr world = myNewGWorld(&one);
        {
            LockedGWorldInfo pixels(world);
            GWorldInfoRow(pixels.info, 0)[0] = pixel;
        }
        EXPECT_TRUE(ApplyColorSettingsToOffscreen(world, colour, world));
        const UInt32 result = At(world, 0, 0);
        myDisposeGWorld(world, false);
        return result;
    }

    static inline SInt16 gMode = 0;
    TImageObject frame;
    tPreviewPrefStruct fSavedPrefs{};
};

constexpr UInt32 kGreen = ARGBPixel(255, 0, 200, 0);
constexpr UInt32 kRed = ARGBPixel(255, 200, 0, 0);

// The picture is wider than high and the frame higher than wide; the print crops a square of the picture's middle.
// Unturned, the frame shows green on its left and red on its right. Turned a quarter clockwise (direction 2) the
// picture's left comes to the top; counter-clockwise (direction 1) to the bottom. The operator's offset turns with
// the picture: 40 pixels to the right become 40 down (direction 2), 40 to the left become 40 down (direction 1);
// the picture moves down in the crop and the boundary between the colours with it.
TEST_F(PrintViewRendering, APictureIsTurnedToTheFramesOrientationWithItsOffset) {
    struct Row {
        SInt16 match, direction;
        Point offset;
        UInt32 top, bottom, left, right; // at (100, 100), (200, 100), (150, 60), (150, 140)
        UInt32 nearBoundary;             // at (170, 100)
    } rows[] = {
        {0, 2, {0, 0}, 0, 0, kGreen, kRed, 0},      {1, 2, {0, 0}, kGreen, kRed, 0, 0, kRed},
        {1, 1, {0, 0}, kRed, kGreen, 0, 0, kGreen}, {1, 2, {0, 40}, kGreen, kRed, 0, 0, kGreen},
        {1, 1, {0, -40}, kRed, kGreen, 0, 0, kRed},
    };
    pictures.SetCurrentFile(1);
    for (const Row& row : rows) {
        getMyPreviewPrefs()->matchOrientation = row.match;
        getMyPreviewPrefs()->rotateDirection = row.direction;
        TImageObject::PrintPlacement placement;
        placement.cropMode = 3; // a square crop of the (turned) picture's middle, with room for the offset
        placement.proportion1 = placement.proportion2 = 1;
        placement.offset = row.offset;
        GWorldPtr page = Rendered(placement);
        ASSERT_NE(page, nullptr);
        const auto where = [&] { return ::testing::Message() << row.match << "/" << row.direction; };
        if (row.top != 0) {
            EXPECT_EQ(At(page, 100, 100), row.top) << where();
            EXPECT_EQ(At(page, 200, 100), row.bottom) << where();
            EXPECT_EQ(At(page, 170, 100), row.nearBoundary) << where() << " offset " << row.offset.h;
        } else {
            EXPECT_EQ(At(page, 150, 60), row.left) << where();
            EXPECT_EQ(At(page, 150, 140), row.right) << where();
        }
        myDisposeGWorld(page, false);
    }
    // The cached picture stays unturned: the last rows read the picture once.
    EXPECT_EQ(pictures.reads, 1);
}

// The picture's own colour adjustment colours the print; a colour changed between two prints is printed, not the
// cached picture of the colour before.
TEST_F(PrintViewRendering, ThePicturesColourAdjustmentColoursThePrint) {
    const myImageColorAdjustInfo warmer{20, 20, 20, 0, 0, 0};
    ASSERT_NE(Adjusted(kGreen, warmer), kGreen);
    struct Row {
        myImageColorAdjustInfo colour;
        int reads; // in all, afterwards
    } rows[] = {{{}, 1}, {warmer, 2}, {warmer, 2}, {{}, 3}};
    pictures.SetCurrentFile(1);
    for (const Row& row : rows) {
        pictures.ImageAt(1)->SetColorAdjustValue(row.colour);
        GWorldPtr page = Rendered();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(At(page, 150, 60), Adjusted(kGreen, row.colour)) << row.colour.red;
        EXPECT_EQ(At(page, 150, 140), Adjusted(kRed, row.colour)) << row.colour.red;
        EXPECT_EQ(pictures.reads, row.reads) << row.colour.red;
        myDisposeGWorld(page, false);
    }
}

// In the one-up overlay mode a picture's stored image properties place and colour it: here a square crop of the
// picture's middle (crop kind 3, equal proportions) with the picture shifted 40 pixels right in it, and warmer;
// in the other modes they are not read (the frame's crop of the whole picture, the colours meeting at h 100). A record
// with values out of range takes their defaults.
TEST_F(PrintViewRendering, TheOneUpOverlayModePrintsByThePicturesStoredProperties) {
    setInputKeepImageProperties(1);
    FSSpec first{};
    pictures.ImageAt(1)->GetFile()->GetFileSpec(first);
    tImageProperties stored{};
    stored.shift = Point{0, 40};
    stored.cropKind = 3;
    stored.hScale = 1;
    stored.vScale = 1;
    stored.mode = 1;
    stored.colorAdjust = myImageColorAdjustInfo{20, 20, 20, 0, 0, 0};
    ASSERT_TRUE(savePropertiesToFile(first, &stored));
    frame.fHeight = 1; // a square frame
    pictures.SetCurrentFile(1);
    for (SInt16 mode : {SInt16(0), SInt16(kFramePreviewDragAndDrop), SInt16(kFramePreviewOneUpOverlay)}) {
        gMode = mode;
        DisposeCurrentImageGWorldPtr();
        GWorldPtr page = Rendered();
        ASSERT_NE(page, nullptr);
        const bool byStored = mode == kFramePreviewOneUpOverlay;
        const myImageColorAdjustInfo colour = byStored ? stored.colorAdjust : myImageColorAdjustInfo{};
        EXPECT_EQ(At(page, 100, 110), Adjusted(byStored ? kGreen : kRed, colour)) << mode;
        EXPECT_EQ(At(page, 100, 140), Adjusted(kRed, colour)) << mode;
        myDisposeGWorld(page, false);
    }
    // Out of range: crop kind 9, scales 0 and mode 7 print as crop kind 1, scales 1 and the centre.
    stored.shift = Point{0, 0};
    stored.cropKind = 9;
    stored.hScale = 0;
    stored.vScale = 0;
    stored.mode = 7;
    stored.colorAdjust = myImageColorAdjustInfo{};
    ASSERT_TRUE(savePropertiesToFile(first, &stored));
    TImageObject::PrintPlacement placement;
    myImageColorAdjustInfo colour{1, 1, 1, 1, 1, 1};
    ASSERT_TRUE(TakeStoredImageProperties(first, 1, placement, colour));
    EXPECT_EQ(placement.cropMode, 1);
    EXPECT_EQ(placement.proportion1, 1.0f);
    EXPECT_EQ(placement.cropPosition, 1);
    EXPECT_EQ(colour.red, 0);
    // The factor takes offset and zoom to the full-size picture's scale.
    stored.shift = Point{-3, 5};
    stored.zoom = 7;
    ASSERT_TRUE(savePropertiesToFile(first, &stored));
    ASSERT_TRUE(TakeStoredImageProperties(first, 2, placement, colour));
    EXPECT_EQ(placement.offset.v, -6);
    EXPECT_EQ(placement.offset.h, 10);
    EXPECT_EQ(placement.zoom, 14);
    gMode = 0;
}

// A composite frame is keyed onto what the page shows behind it: inside the frame some pixels show the page where
// the backdrop was keyed out. Without composite the frame is covered by the picture.
TEST_F(PrintViewRendering, ACompositeFrameIsKeyedOntoThePage) {
    const int w = 48, h = 32;
    const SyntheticKeyPicture keying = makeSyntheticKeyPicture(w, h);
    const fixcoef block = makeSyntheticKey(keying, 0);
    pictures.keyed = &keying;
    frame.fWidth = 0.5f;
    frame.fHeight = 0.5f;
    const Rect frameRect = frame.GetFrameRect(100);
    frame.fOwnKeying = true;
    frame.fCoefficients = std::make_unique<std::array<UInt8, kCoefficientBlockSize>>();
    std::memcpy(frame.fCoefficients->data(), &block, kCoefficientBlockSize);
    const UInt32 pageColour = ARGBPixel(0xFF, 0x10, 0x20, 0x30);
    pictures.SetCurrentFile(1);
    for (bool composite : {false, true}) {
        frame.fComposite = composite;
        GWorldPtr page = keyertest::filledWorld(200, 300, pageColour);
        EXPECT_EQ(Draw4PrintingCurrentPicture(frame, page, 100, TImageObject::PrintPlacement{}, &pictures), 1);
        int showingPage = 0;
        for (int v = frameRect.top; v < frameRect.bottom; ++v)
            for (int x = frameRect.left; x < frameRect.right; ++x)
                showingPage += (At(page, v, x) & kPixelRGBMask) == (pageColour & kPixelRGBMask) ? 1 : 0;
        EXPECT_EQ(showingPage > 0, composite) << showingPage;
        EXPECT_EQ(At(page, 10, 10), pageColour) << "outside the frame";
        EXPECT_EQ(frame.fPicture, nullptr);
        myDisposeGWorld(page, false);
    }
    pictures.keyed = nullptr;
}

} // namespace ckpreview
