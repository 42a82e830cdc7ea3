// The composed-page renderings of a frame's drop image (the three forms, their results for indexes in and outside
// the list, template printing's next picture, the read once per index and turn), the zoom and offset turned by
// the node, and the print view's template one-up and n-up paths with the composed page dropped at each print's
// start. The page with two frames is saved for a person to look at ($NELV_DUMP_DIR, else the build tree's
// test-output folder: layout-composed-page-100dpi.png).
#include "cmake/TestPaths.h"
#include "foundation/HighQualityResize.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/imaging/ImageFiles.h"
#include "platform/macapp/CStream_AC.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/OverlayFolderPrefs.h"
#include "prefs/PreferenceKeys.h"
#include "prefs/PreviewWindowPrefs.h"
#include "station/chromakey/ChromaKeyDefaults.h"
#include "station/chromakey/ChromaKeyGlobals.h"
#include "station/input/tests/InputHandlerTestSupport.h"
#include "station/layout/TNodeViewObject.h"
#include "station/layout/TOverlayObject.h"
#include "station/layoutkeying/ComposedPageRendering.h"
#include "station/orders/StudentOrderFiles.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/preview/SepiaToning.h"
#include "station/printing/TPrintView.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace composedpage {

using inputtest::InputHandlerTree;
namespace fs = std::filesystem;

// A pixel without its alpha.
constexpr UInt32 Colour(UInt32 pixel) {
    // At strips the alpha as well, so both sides of a pixel comparison hold colour alone.
    return pixel & ~kPixelAlphaMask;
}
// The pages start out filled with white, so reading this value means nothing was drawn at that
// spot.
constexpr UInt32 kWhite = Colour(ARGBPixel(0, 255, 255, 255));

// The colour of each picture of the list: 1 red, 2 green, 3 blue.
UInt32 ColourOf(SInt16 index) {
    // Any index other than 1 and 2 gives blue, so blue alone does not prove that the index was 3.
    // The tests check the result code and the current picture beside it.
    switch (index) {
    case 1:
        return ARGBPixel(0, 220, 0, 0);
    case 2:
        return ARGBPixel(0, 0, 220, 0);
    default:
        return ARGBPixel(0, 0, 0, 220);
    }
}

// Takes width before height, while a Rect lists top, left, bottom, right; hence the swapped order
// in the bounds. The caller owns the world and disposes it, unless it passes it on to the cache or
// to the code that asked for it.
GWorldPtr Filled(SInt16 width, SInt16 height, UInt32 colour) {
    const Rect bounds{0, 0, height, width};
    GWorldPtr world = myNewGWorld(&bounds);
    LockedGWorldInfo pixels(world);
    for (int v = 0; v < height; ++v)
        for (int h = 0; h < width; ++h)
            GWorldInfoRow(pixels.info, v)[h] = colour;
    return world;
}

// Pictures of 300 by 200 in the colour of the current picture; they count the reads.
class ColouredPictures : public TAllFilesHandler {
public:
    // The colour follows the current picture, so a rendering has to make its picture current
    // before reading it. A picture served from the image cache does not come through here and
    // leaves the count alone.
    GWorldPtr GetFullSizeImage() override {
        ++reads;
        return Filled(300, 200, ColourOf(GetCurrentFile()));
    }
    int reads = 0;
};

// What the installed preview calls answer, with counters of what was asked of them. The calls read
// these values when they run, so a test can change an answer between two drawings without
// installing the calls again. The defaults describe no template mode, print mode 1, no next
// picture and no n-up page.
struct Answers {
    SInt16 mode = 0;
    SInt16 printMode = 1;
    SInt16 next = -1;
    int raised = 0;
    int composed = 0;
    bool nUpOpen = false;
    ColouredPictures* pictures = nullptr;
};
// Global so that the calls installed in SetUp reach it without capturing the fixture; SetUp resets
// it for each test.
Answers gAnswers;

// Runs the renderings against its own list of coloured pictures and scripted preview calls. Both
// are process-wide, as are the progress hooks, the image cache and the preview preferences, so
// SetUp replaces them and TearDown puts them back or empties them.
class ComposedPage : public InputHandlerTree {
protected:
    // The order part's own order-file rule.
    ComposedPage() : InputHandlerTree(findStudentOrderFile) {}
    void SetUp() override {
        InputHandlerTree::SetUp();
        // The renderings read through the current handler, so the coloured list takes the place of
        // the base fixture's handler until TearDown.
        setCurrentInputHandler(&pictures);
        // Empty progress hooks let pictures be resized here without a status display or idling.
        tResizeProgressHooks progress;
        progress.stopIdling = [] {};
        progress.startIdling = [] {};
        progress.idleProgress = [] {};
        progress.statusActionString = [] { return CStr255_AC(); };
        SetResizeProgressHooks(progress);
        const fs::path where = folder("sitting");
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
            EXPECT_TRUE(pictures.AddFileToList(new TFile(picture(where, name))));
        // Clears what the previous test left, then points the page callback at this fixture's
        // pictures.
        gAnswers = Answers{};
        gAnswers.pictures = &pictures;
        FramePreviewCalls calls;
        calls.previewMode = [] { return gAnswers.mode; };
        calls.canvasPrintMode = [] { return gAnswers.printMode; };
        // Counts just the calls that ask for the counter to be raised; a call with false leaves
        // raised as it was.
        calls.nextChromaKeyPicture = [](bool raise) {
            gAnswers.raised += raise ? 1 : 0;
            return gAnswers.next;
        };
        // The composed page: 200 by 100 in the colour of the current picture.
        calls.composeTemplatePage = [] {
            ++gAnswers.composed;
            return Filled(200, 100, ColourOf(gAnswers.pictures->GetCurrentFile()));
        };
        // A null page means that no n-up window is open, which sends the frame on to the template
        // page.
        calls.composeNUpPage = []() -> GWorldPtr {
            return gAnswers.nUpOpen ? Filled(200, 100, ARGBPixel(0, 10, 20, 30)) : nullptr;
        };
        InstallFramePreviewCalls(calls);
        // The cache outlives a test. A picture left in it under the same index and turn would be
        // drawn in place of a fresh read and upset the read counts.
        DisposeCurrentImageGWorldPtr();
        // Orientation matching could turn a picture or frame according to the user's setting. It
        // is switched off here and the old value is kept for TearDown.
        savedMatch = getMyPreviewPrefs()->matchOrientation;
        getMyPreviewPrefs()->matchOrientation = 0;
    }
    // The cache is emptied and the calls are removed before the pictures go. The base fixture's
    // handler is current again before the base TearDown runs.
    void TearDown() override {
        getMyPreviewPrefs()->matchOrientation = savedMatch;
        DisposeCurrentImageGWorldPtr();
        InstallFramePreviewCalls(FramePreviewCalls{});
        pictures.ClearFileList();
        SetResizeProgressHooks(tResizeProgressHooks{});
        setCurrentInputHandler(&handler);
        InputHandlerTree::TearDown();
    }
    // Puts a frame of one inch by one inch with its top left corner at the given inches. At 100
    // dots per inch, 0.5 and 0.5 give the pixels from 50 to 150 both ways, so (100, 100) is the
    // middle and (10, 10) lies outside.
    static void Place(TImageObject& frame, Float32 left, Float32 top) {
        frame.fLeft = left;
        frame.fTop = top;
        frame.fWidth = 1;
        frame.fHeight = 1;
    }
    // Takes the column before the row. The point must lie inside the world, since nothing is
    // checked here.
    static UInt32 At(GWorldPtr world, int h, int v) {
        LockedGWorldInfo pixels(world);
        return Colour(GWorldInfoRow(pixels.info, v)[h]);
    }
    // Separate from the handler inherited from the base fixture, which stays unused as the current
    // handler while a test runs.
    ColouredPictures pictures;
    SInt16 savedMatch = 0;
};

TEST_F(ComposedPage, TheThreeFormsDrawThePictureTheyAreGivenAndLeaveTheFrameEmptyOutsideTheList) {
    // kDrop and kCurrent take the drop image's pictureToPrint; kGiven takes the number passed in
    // and ignores the drop image's. The list holds three pictures, so index 4 is the first one
    // past its end.
    enum Form { kDrop, kGiven, kCurrent };
    struct Row {
        Form form;
        SInt16 dropPicture;
        SInt16 given;
        SInt16 result;
        SInt16 shown; // the picture whose colour fills the frame; 0 for none
    } rows[] = {
        {kDrop, 1, 0, 1, 1},    {kDrop, 2, 0, 1, 2},      {kDrop, -1, 0, -97, 0},    {kDrop, 0, 0, -98, 0},
        {kDrop, 4, 0, -98, 0},  {kGiven, 1, 3, 1, 3},     {kGiven, 1, -1, -97, 0},   {kGiven, 1, 4, -98, 0},
        {kCurrent, 2, 9, 1, 2}, {kCurrent, 4, 0, -98, 0}, {kCurrent, -1, 0, -97, 0},
    };
    // Result 1 means drawn, -97 answers index -1, and -98 answers 0 or an index past the end. For
    // example {kGiven, 1, 3, 1, 3} draws blue picture 3 although the drop image names picture 1.
    for (const Row& row : rows) {
        // Starts each row with an empty cache, so no row can draw a picture left by the one
        // before.
        DisposeCurrentImageGWorldPtr();
        TImageObject frame;
        Place(frame, 0.5f, 0.5f);
        FrameDropImage drop;
        drop.pictureToPrint = row.dropPicture;
        // The frame just points at the drop image, which lives on the stack of this loop pass.
        frame.fDropImage = &drop;
        GWorldPtr page = Filled(200, 200, ARGBPixel(0, 255, 255, 255));
        Str255 name{0};
        SInt16 result = 0;
        switch (row.form) {
        case kDrop:
            result = Draw4DragAndDropPrinting(frame, page, 100, name);
            break;
        case kGiven:
            result = Draw4DragAndDropPrintingWithFileToPrint(frame, page, 100, name, row.given);
            break;
        case kCurrent:
            result = Draw4DragAndDropPrintingAlwaysCurrent(frame, page, 100, name);
            break;
        }
        EXPECT_EQ(result, row.result) << int(row.form) << " " << row.dropPicture << " " << row.given;
        const UInt32 inside = At(page, 100, 100);
        if (row.shown != 0) {
            EXPECT_EQ(inside, Colour(ColourOf(row.shown))) << int(row.form) << " " << row.dropPicture;
            // Byte 0 is the length of the Pascal string, so a name was filled in.
            EXPECT_EQ(name[0], 5); // "a.jpg" and its kin
            // Drawing leaves the printed picture as the current one.
            EXPECT_EQ(pictures.GetCurrentFile(), row.shown);
        } else {
            EXPECT_EQ(inside, kWhite) << "the frame stays empty";
        }
        EXPECT_EQ(At(page, 10, 10), kWhite) << "nothing outside the frame";
        // The frame must not hold on to the world after drawing, because the cache may dispose it
        // later.
        EXPECT_EQ(frame.fPicture, nullptr) << "the cache keeps the picture";
        myDisposeGWorld(page, false);
    }
    // Without a drop image nothing is drawn.
    TImageObject loose;
    Place(loose, 0.5f, 0.5f);
    GWorldPtr page = Filled(200, 200, ARGBPixel(0, 255, 255, 255));
    Str255 name{0};
    // A missing drop image gives 0, which keeps it apart from the two codes for a bad index.
    EXPECT_EQ(Draw4DragAndDropPrinting(loose, page, 100, name), 0);
    myDisposeGWorld(page, false);
}

TEST_F(ComposedPage, APictureIsReadOnceForTheSameIndexAndTurnAndTemplatePrintingTakesTheNextPicture) {
    TImageObject frame;
    Place(frame, 0.5f, 0.5f);
    FrameDropImage drop;
    drop.pictureToPrint = 1;
    frame.fDropImage = &drop;
    GWorldPtr page = Filled(200, 200, ARGBPixel(0, 255, 255, 255));
    Str255 name{0};
    EXPECT_EQ(Draw4DragAndDropPrinting(frame, page, 100, name), 1);
    // The second drawing finds index 1 with turn 0 in the cache, so reads stays at 1.
    EXPECT_EQ(Draw4DragAndDropPrinting(frame, page, 100, name), 1);
    EXPECT_EQ(pictures.reads, 1);
    // The turn is part of what the cache is asked for: the same picture at 180 degrees is read
    // again, bringing reads to 2.
    drop.rotation = 180;
    EXPECT_EQ(Draw4DragAndDropPrinting(frame, page, 100, name), 1);
    EXPECT_EQ(pictures.reads, 2);

    // Printing all pictures of a template: the print view's next picture, its counter raised first; marked
    // pictures take the next without raising; the always-current form ignores both.
    drop.rotation = 0;
    // The drop image still names picture 1 in all the rows, so another picture can come just from
    // the next-picture call. Row {3, 5, 3} raises the counter once and draws picture 3, while {2,
    // 5, 2} draws picture 2 with raised left at 0. A next picture of -1 or 4 gives the same codes
    // as a bad index in the drop image, and the counter has been raised by then.
    struct Row {
        SInt16 printMode;
        SInt16 mode;
        SInt16 next;
        SInt16 result;
        SInt16 shown;
        int raised;
    } rows[] = {
        {3, 5, 3, 1, 3, 1},
        {2, 5, 2, 1, 2, 0},
        {3, 5, -1, -97, 0, 1},
        {3, 5, 4, -98, 0, 1},
        // In drag-and-drop mode the drop image's own picture is printed.
        {3, kFramePreviewDragAndDrop, 3, 1, 1, 0},
    };
    for (const Row& row : rows) {
        gAnswers.printMode = row.printMode;
        gAnswers.mode = row.mode;
        gAnswers.next = row.next;
        // Counted per row; without this the rows in print mode 3 would add up.
        gAnswers.raised = 0;
        GWorldPtr sheet = Filled(200, 200, ARGBPixel(0, 255, 255, 255));
        EXPECT_EQ(Draw4DragAndDropPrinting(frame, sheet, 100, name), row.result) << row.printMode << " " << row.next;
        EXPECT_EQ(gAnswers.raised, row.raised) << row.printMode << " " << row.next;
        if (row.shown != 0)
            EXPECT_EQ(At(sheet, 100, 100), Colour(ColourOf(row.shown))) << row.printMode << " " << row.next;
        else
            EXPECT_EQ(At(sheet, 100, 100), kWhite);
        myDisposeGWorld(sheet, false);
    }
    myDisposeGWorld(page, false);
}

TEST_F(ComposedPage, TheDropImagesOffsetIsTurnedByTheNodeAndScaledInDragAndDropMode) {
    const Rect picture{0, 0, 200, 300};
    const Rect frameRect{50, 50, 150, 150};
    // A Point lists v before h. At 270 degrees {10, 20} becomes {20, -10}: the new v is the old h,
    // and the new h is the old v negated. At 90 degrees it is {-20, 10}, and -90 must answer like
    // 270. In mode 5 the offset is not turned at all.
    struct Row {
        Float32 nodeRotation;
        SInt16 mode;
        Point offset;
        Point turned;
    } rows[] = {
        {0, kFramePreviewDragAndDrop, {10, 20}, {10, 20}},     {270, kFramePreviewDragAndDrop, {10, 20}, {20, -10}},
        {-90, kFramePreviewDragAndDrop, {10, 20}, {20, -10}},  {90, kFramePreviewDragAndDrop, {10, 20}, {-20, 10}},
        {180, kFramePreviewDragAndDrop, {10, 20}, {-10, -20}}, {90, 5, {10, 20}, {10, 20}},
    };
    for (const Row& row : rows) {
        gAnswers.mode = row.mode;
        TImageObject frame;
        FrameDropImage drop;
        drop.offset = row.offset;
        frame.fDropImage = &drop;
        frame.fNodeRotation = row.nodeRotation;
        frame.fScalingFactor = 2;
        GWorldPtr world = Filled(300, 200, 0);
        frame.fPicture = world;
        // The expected rectangles start as copies of the same cropped pair, so the comparison
        // isolates what the offset adds.
        Rect source = CropAndResize(picture, frameRect, 1), destination = frameRect;
        Rect expectedSource = source, expectedDestination = destination;
        // The turned offset is multiplied by the frame's scaling factor of 2 before it moves the
        // rectangles: {20, -10} becomes {40, -20}.
        OffsetRects(expectedSource, expectedDestination, picture, frameRect,
                    Point{SInt16(row.turned.v * 2), SInt16(row.turned.h * 2)});
        Calculate4ZoomAndInset(frame, source, destination, frameRect);
        EXPECT_EQ(source.top, expectedSource.top) << row.nodeRotation;
        EXPECT_EQ(source.left, expectedSource.left) << row.nodeRotation;
        EXPECT_EQ(destination.top, expectedDestination.top) << row.nodeRotation;
        EXPECT_EQ(destination.left, expectedDestination.left) << row.nodeRotation;
        // Detached before the world is disposed, so the frame is not left pointing at released
        // memory.
        frame.fPicture = nullptr;
        myDisposeGWorld(world, false);
    }
    // Outside drag-and-drop mode a picture's stored chroma-key properties place it, with their free angle.
    {
        // Stored properties are looked at while this preference is on; it is switched off again at
        // the end of the block.
        getMyNewOneUpPrefs()->keepCKPropertiesInFiles = 1;
        const FSSpec file = InputHandlerTree::picture(folder("stored"), "keyed.jpg");
        auto stored = std::make_unique<tCKImageProperties>();
        // Zeroing the whole record means that whatever is not set below is stored as zero.
        std::memset(stored.get(), 0, sizeof *stored);
        stored->head.shift = Point{4, 6};
        stored->head.zoom = 5;
        stored->freeRotation1 = 12;
        stored->freeRotation2 = 1;
        ASSERT_TRUE(saveCKPropertiesToFile(file, stored.get()));
        TImageObject frame;
        FrameDropImage drop;
        frame.fDropImage = &drop;
        frame.fImageFile = file;
        GWorldPtr world = Filled(300, 200, 0);
        frame.fPicture = world;
        // The order matters. Mode 5 runs first and takes the stored free angle of 12;
        // drag-and-drop mode then has to put the drop image's angle of 0 back, which is checked
        // after the loop.
        for (SInt16 mode : {SInt16(5), SInt16(kFramePreviewDragAndDrop)}) {
            gAnswers.mode = mode;
            Rect source = CropAndResize(picture, frameRect, 1), destination = frameRect;
            Rect expectedSource = source, expectedDestination = destination;
            if (mode == 5) {
                // The stored zoom of 5 arrives as 15, three times its value. The zoom comes before
                // the offset, since the offset is applied to the rectangles the zoom has left.
                InsetRects(expectedSource, expectedDestination, picture, frameRect, 15, 1);
                // The frame's scaling factor is left at its default here, and the stored shift is
                // expected unchanged.
                OffsetRects(expectedSource, expectedDestination, picture, frameRect, Point{4, 6});
            }
            Calculate4ZoomAndInset(frame, source, destination, frameRect);
            EXPECT_EQ(source.top, expectedSource.top) << mode;
            EXPECT_EQ(source.left, expectedSource.left) << mode;
            EXPECT_EQ(source.right, expectedSource.right) << mode;
            EXPECT_EQ(destination.left, expectedDestination.left) << mode;
        }
        EXPECT_EQ(frame.fAngle, 0) << "the drop image's in drag-and-drop mode";
        frame.fPicture = nullptr;
        myDisposeGWorld(world, false);
        getMyNewOneUpPrefs()->keepCKPropertiesInFiles = 0;
    }
    // No offset and no zoom: the rectangles stay.
    TImageObject frame;
    // This frame has no picture at all, so with nothing to apply the calculation must return
    // without changing either rectangle.
    FrameDropImage drop;
    frame.fDropImage = &drop;
    Rect source = picture, destination = frameRect;
    Calculate4ZoomAndInset(frame, source, destination, frameRect);
    EXPECT_EQ(source.right, picture.right);
    EXPECT_EQ(destination.right, frameRect.right);
}

TEST_F(ComposedPage, EachPrintOfATemplatePageShowsItsOwnPictures) {
    // In this mode the frame takes the page from composeTemplatePage and needs no drop image.
    gAnswers.mode = kFramePreviewTemplateOneUp;
    TImageObject frame;
    Place(frame, 0.5f, 0.5f);
    const TImageObject::PrintPlacement placement;
    for (SInt16 current : {SInt16(1), SInt16(2), SInt16(3)}) {
        pictures.SetCurrentFile(current);
        // Drops the page composed for the previous print. Without it the second pass would still
        // show picture 1, because the current picture changes while the cached page does not.
        BeginLayoutPrint();
        GWorldPtr page = Filled(200, 200, ARGBPixel(0, 255, 255, 255));
        EXPECT_EQ(Draw4PrintingFrame(frame, page, 100, placement), 1);
        // A second frame of the same print takes the composed page from the cache.
        EXPECT_EQ(Draw4PrintingFrame(frame, page, 100, placement), 1);
        EXPECT_EQ(At(page, 100, 100), Colour(ColourOf(current))) << current;
        EXPECT_EQ(At(page, 10, 10), kWhite);
        myDisposeGWorld(page, false);
    }
    // Three prints with two drawings each are six drawings but three compositions.
    EXPECT_EQ(gAnswers.composed, 3) << "once per print";
    // A picture in the cache is not what a print's start drops.
    GWorldPtr held = Filled(4, 4, 0);
    // Hands a picture to the same cache under index 2. From here the cache holds it, so the test
    // does not dispose it itself; DisposeCurrentImageGWorldPtr further down empties the cache.
    SetCurrentImageGWorldPtr(held, 2, 0, 0);
    BeginLayoutPrint();
    // BeginLayoutPrint may drop a composed page but has to leave an ordinary picture where it is.
    EXPECT_EQ(GetCurrentImageGWorldPtr(2, 0, 0), held);
    // No page composed: nothing drawn.
    InstallFramePreviewCalls(FramePreviewCalls{GetFramePreviewCalls().previewMode, nullptr, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, nullptr});
    BeginLayoutPrint();
    // Clears both kinds of cached image, so that a result of 0 really comes from the missing page
    // call and not from a leftover.
    DisposeCurrentImageGWorldPtr();
    GWorldPtr page = Filled(200, 200, ARGBPixel(0, 255, 255, 255));
    EXPECT_EQ(Draw4PrintingFrame(frame, page, 100, placement), 0);
    myDisposeGWorld(page, false);
}

TEST_F(ComposedPage, TheNUpWindowsPageAndATemplatePageArePlacedInTheirFramesAndSavedForAPerson) {
    // 300 by 200 pixels are 3 by 2 inches at 100 dots per inch, room for two one-inch frames side
    // by side.
    GWorldPtr page = Filled(300, 200, ARGBPixel(0, 255, 255, 255));
    const TImageObject::PrintPlacement placement;
    // Left: the n-up window's page, fitted (resize mode 2 of the page view's attribute object) and framed.
    gAnswers.nUpOpen = true;
    FramePreviewCalls calls = GetFramePreviewCalls();
    // Gives the n-up page resize mode 2, which fits it, and a template page mode 1, which crops it
    // to fill.
    calls.pageAttributeResizeMode = [](bool nUp) -> SInt16 { return nUp ? 2 : 1; };
    InstallFramePreviewCalls(calls);
    TImageObject left;
    // The frame covers the columns 25 to 125 and the rows 50 to 150.
    Place(left, 0.25f, 0.5f);
    left.fBorder = 1;
    left.fBorderSize = 2;
    EXPECT_EQ(Draw4PrintingFrame(left, page, 100, placement), 1);
    // 200 by 100 fitted into 100 by 100: 100 by 50, centred.
    EXPECT_EQ(At(page, 75, 100), Colour(ARGBPixel(0, 10, 20, 30)));
    // The fitted page is 50 rows high and centred in the frame, so it covers the rows 75 to 125.
    // Row 60 is inside the frame but above the page and stays white.
    EXPECT_EQ(At(page, 75, 60), kWhite);
    // Right: a template page of picture 2 cropped to fill, turned a quarter for the frame's 90 degrees.
    gAnswers.nUpOpen = false;
    gAnswers.mode = kFramePreviewChromaKeyTemplate;
    pictures.SetCurrentFile(2);
    // Needed between the two halves: the n-up page is still cached and would otherwise be drawn in
    // the right frame too.
    BeginLayoutPrint();
    TImageObject right;
    // The frame covers the columns 175 to 275, with its middle at column 225.
    Place(right, 1.75f, 0.5f);
    right.fRotation = 90;
    right.fBorder = 1;
    right.fBorderSize = 2;
    EXPECT_EQ(Draw4PrintingFrame(right, page, 100, placement), 1);
    // Rows 60 and 140 lie near the top and bottom of the frame. Both carry the picture's colour,
    // so the cropped page leaves no empty bands like those on the left.
    EXPECT_EQ(At(page, 225, 60), Colour(ColourOf(2)));
    EXPECT_EQ(At(page, 225, 140), Colour(ColourOf(2)));

    fs::path folder;
    // The variable chooses the folder when it is set; otherwise the image goes next to the test
    // home in the build tree.
    if (const char* dir = std::getenv("NELV_DUMP_DIR"))
        folder = dir;
    else
        folder = fs::path(NELV_TEST_HOME).parent_path() / "test-output";
    fs::create_directories(folder);
    const fs::path file = folder / "layout-composed-page-100dpi.png";
    imaging::ImageWriteOptions options;
    // Stored in the file so that the page opens at its real size of 3 by 2 inches.
    options.dpi = 100;
    ASSERT_EQ(imaging::WriteImageFile(file, page, imaging::ImageFileFormat::png, options), noErr);
    std::printf("page written to %s\n", file.c_str());
    myDisposeGWorld(page, false);
}

TEST_F(ComposedPage, ThePrintViewsCallOnAFrameGoesThroughTheInstalledRendering) {
    gAnswers.mode = kFramePreviewTemplateOneUp;
    pictures.SetCurrentFile(3);
    TImageObject frame;
    Place(frame, 0.5f, 0.5f);
    GWorldPtr page = Filled(200, 200, ARGBPixel(0, 255, 255, 255));
    // Without a rendering Draw4Printing still returns true and leaves the page alone, so its
    // return value does not show whether anything was drawn. That is why the pixel is checked.
    InstallImageFramePrinting(nullptr);
    EXPECT_TRUE(frame.Draw4Printing(page, 100, nullptr));
    EXPECT_EQ(At(page, 100, 100), kWhite) << "nothing drawn without the rendering";
    InstallFramePrinting();
    EXPECT_TRUE(frame.Draw4Printing(page, 100, nullptr));
    EXPECT_EQ(At(page, 100, 100), Colour(ColourOf(3)));
    // The rendering is installed for the whole process, so it is taken out again for the tests
    // that follow.
    InstallImageFramePrinting(nullptr);
    myDisposeGWorld(page, false);
}

// The picture a node prints on a page. In print mode 2 a node with an image number takes marked picture
// n + u × (p − 1) (u groups of nodes with equal numbers on the page, p the page counter), none when fewer are
// marked; otherwise, and for a node without a number, the page's next image, which it takes as a frame does.
TEST(NodePictures, ANodeTakesThePagesNextImageOrItsMarkedPictureInPrintModeTwo) {
    // The marked pictures are 2, 4, 5, 7 and 8, in that order. Page 2 with number 1 asks for
    // marked picture 1 + 2 × 1 = 3, which is 5. Page 3 with number 2 asks for the sixth of five
    // and gets 0.
    const std::vector<bool> marked{false, true, false, true, true, false, true, true}; // pictures 1 to 8
    tPageImageSource source;
    source.count = [&] { return SInt16(marked.size()); };
    // Picture numbers start at 1 and the vector at 0. The range is tested first, so an index
    // outside the list counts as unmarked and never reaches the lookup.
    source.isMarked = [&](SInt16 i) { return i >= 1 && i <= SInt16(marked.size()) && marked[size_t(i - 1)]; };
    struct Row {
        SInt16 printMode, pageIndex, imageNumber, picture;
    } rows[] = {
        {2, 1, 1, 2}, {2, 1, 2, 4}, {2, 2, 1, 5}, {2, 2, 2, 7}, {2, 3, 1, 8},
        {2, 3, 2, 0}, {2, 9, 1, 0}, {1, 2, 2, 6}, // the page's next image in print mode 1: the index it starts from
        {3, 1, 2, 6},
    };
    for (const Row& row : rows) {
        TPrintView page;
        page.SetImageSource(source);
        tNewCanvasSizesVersion14 canvas{};
        canvas.printMode = row.printMode;
        page.SetCanvas(&canvas);
        // The page needs nodes with both numbers before the question is asked, because the number
        // of groups is worked out from its objects.
        for (SInt16 number : {SInt16(1), SInt16(2)}) { // two groups: u = 2
            auto* node = new TNodeViewObject;
            node->fType = kNodeObjectType;
            node->fImageNumber = number;
            page.AddObject(node);
        }
        page.fPageIndex = row.pageIndex;
        // The answer for print modes 1 and 3, whatever the page counter says; the rows in print
        // mode 2 must not return it.
        page.fNextImage = 6;
        EXPECT_EQ(NodeImageToPrint(page, row.imageNumber), row.picture)
            << row.printMode << " page " << row.pageIndex << " node " << row.imageNumber;
    }
}

// Nodes and overlays printed in sepia are toned with the sepia-tone settings once the station's printing is
// installed; before, they printed in colour.
TEST_F(ComposedPage, NodesAndOverlaysAreTonedWithTheSepiaToneSettings) {
    // A copy by value, written back at the end. The factory defaults then make the toned colour
    // independent of the user's settings.
    const tSepiatonePrefs saved = *getMySepiatonePrefs();
    setMySepiatonePrefToFactoryDefaults(getMySepiatonePrefs());
    InstallOverlayToning(nullptr);
    GWorldPtr red = Filled(4, 4, ARGBPixel(255, 200, 30, 30));
    // With no toning installed the call reports false and leaves the pixels alone.
    EXPECT_FALSE(ApplyOverlayToning(red, 99));
    EXPECT_EQ(At(red, 1, 1), Colour(ARGBPixel(255, 200, 30, 30))) << "untoned without the toning";
    // Installs the overlay toning together with the frame rendering, which is why both are removed
    // at the end.
    InstallFramePrinting();
    GWorldPtr expected = Filled(4, 4, ARGBPixel(255, 200, 30, 30));
    // The expected colour is made by calling the conversion directly with the same tone and the
    // same last argument, so no toned value has to be written into the test.
    ASSERT_TRUE(ConvertOffscreenToSepiaNew(expected, getMySepiatonePrefs()->tone, expected, 99));
    EXPECT_TRUE(ApplyOverlayToning(red, 99));
    EXPECT_EQ(At(red, 1, 1), At(expected, 1, 1));
    // Guards against a conversion that changes nothing, which would satisfy the comparison above
    // as well.
    EXPECT_NE(At(red, 1, 1), Colour(ARGBPixel(255, 200, 30, 30)));
    EXPECT_FALSE(ApplyOverlayToning(nullptr, 99));
    InstallOverlayToning(nullptr);
    InstallImageFramePrinting(nullptr);
    myDisposeGWorld(red, false);
    myDisposeGWorld(expected, false);
    *getMySepiatonePrefs() = saved;
}

// The preview window's placement for the frame: 0 answers as mode 4 with no placement.
struct Placement {
    // The callback below reads these values when it runs, so each block of the test changes the
    // placement without installing the calls again.
    Point offset{0, 0};
    SInt16 zoom = 0;
    bool given = false;
};
Placement gPlacement;

TEST_F(ComposedPage, BindingTakesThePreviewPlacementAndTheDropImagesTurnLessTheNodes) {
    FramePreviewCalls calls = GetFramePreviewCalls();
    calls.offsetOfPreviewImage = [](Point& offset, SInt16& zoom, Str31 folder, Str31 graphic) {
        // Answers before writing to any of the references or names, so a frame without a placement
        // keeps the names it had.
        if (!gPlacement.given)
            return false;
        offset = gPlacement.offset;
        zoom = gPlacement.zoom;
        // Pascal strings: the length goes into byte 0, and the six characters follow without a
        // terminator.
        folder[0] = 6;
        std::memcpy(folder + 1, "Spring", 6);
        graphic[0] = 6;
        std::memcpy(graphic + 1, "Border", 6);
        return true;
    };
    InstallFramePreviewCalls(calls);
    gAnswers.mode = 4;
    pictures.SetCurrentFile(1);
    // The expectations are written in terms of this factor, so they hold whatever scale the
    // handler answers.
    const SInt16 scale = pictures.GetScalingFactor();
    FSSpec file{};
    // No placement: offset (0, 0), zoom 0, the names kept.
    {
        TImageObject frame;
        // A value that binding must overwrite with the handler's factor; left at its default, the
        // check could not show that it was written.
        frame.fScalingFactor = 7;
        SetImageFSSpec(frame, file);
        EXPECT_EQ(frame.fOffset.v, 0);
        EXPECT_EQ(frame.fZoom, 0);
        EXPECT_EQ(frame.fScalingFactor, Float32(scale));
        EXPECT_EQ(frame.fGraphicName[0], 0);
    }
    // A placement: at the full-size picture's scale, the graphic named.
    gPlacement = Placement{{3, -4}, 5, true};
    {
        TImageObject frame;
        SetImageFSSpec(frame, file);
        EXPECT_EQ(frame.fOffset.v, 3 * scale);
        EXPECT_EQ(frame.fOffset.h, -4 * scale);
        // The preview's zoom is multiplied by the scale alone, unlike a stored zoom, which is also
        // taken three times.
        EXPECT_EQ(frame.fZoom, 5 * scale);
        EXPECT_EQ(frame.fOverlayFolder[0], 6);
        EXPECT_EQ(frame.fGraphicName[0], 6);
    }
    // The graphic named goes into the print server's folder for the job; a category that steps out of the
    // graphics folder is refused and nothing is made.
    {
        const fs::path graphics = folder("graphics");
        fs::create_directories(graphics / "Spring");
        std::ofstream(graphics / "Spring" / "Border") << "graphic";
        const fs::path server = folder("server");
        // Describes a folder by its volume and its own directory ID, with the ID in parID and the
        // name left empty.
        const auto refOf = [](const fs::path& path) {
            FSSpec ref{};
            SInt32 dirID = 0;
            EXPECT_TRUE(files::FolderID(path, &ref.vRefNum, &dirID));
            ref.parID = dirID;
            return ref;
        };
        SetOverlayGraphicsFolder(refOf(graphics));
        // Static, so the callback below can read it without a capture.
        static FSSpec serverRef;
        serverRef = refOf(server);
        FramePreviewCalls withServer = GetFramePreviewCalls();
        withServer.printServerFolder = [] { return serverRef; };
        InstallFramePreviewCalls(withServer);
        TImageObject frame;
        SetImageFSSpec(frame, file);
        // The two escaped bytes are the UTF-8 form of ƒ, which ends the folder's name. The
        // category and the graphic keep their names beneath it.
        EXPECT_TRUE(fs::exists(server / "NELV GRAPHICS FOLDER \xC6\x92" / "Spring" / "Border"));
        TImageObject stepping;
        stepping.fOverlayFolder[0] = 4;
        std::memcpy(stepping.fOverlayFolder + 1, "../x", 4);
        // With a placement given, the callback would replace "../x" by "Spring" and the refusal
        // would not be reached. It is switched back on afterwards.
        gPlacement.given = false;
        SetImageFSSpec(stepping, file);
        EXPECT_FALSE(fs::exists(server / "x"));
        EXPECT_FALSE(fs::exists(server / "NELV GRAPHICS FOLDER \xC6\x92" / ".." / "x"));
        gPlacement.given = true;
        SetOverlayGraphicsFolder(FSSpec{});
    }
    // The preview window closed: (0, 0).
    gAnswers.mode = 0;
    {
        TImageObject frame;
        // The placement is still given at this point, so the zero comes from the closed preview
        // and not from a missing placement.
        EXPECT_EQ(GetOffset(frame).h, 0);
    }
    // On a composed page: the drop image's turn less the node's, plus 360 when below 0.
    struct Row {
        Float32 drop, node, rotation;
    } rows[] = {{90, 180, 270}, {0, 90, 270}, {270, 90, 180}, {180, 0, 180}};
    // For {90, 180}: 90 - 180 = -90, and adding 360 gives 270. {270, 90} gives 180 and needs no
    // correction.
    for (const Row& row : rows) {
        TImageObject frame;
        FrameDropImage drop;
        drop.rotation = row.drop;
        drop.boundToPicture = true;
        drop.offset = Point{2, 1};
        drop.resizeMode = 2;
        frame.fDropImage = &drop;
        frame.fNodeRotation = row.node;
        SetImageFSSpec(frame, file);
        EXPECT_EQ(frame.fRotation, row.rotation) << row.drop << " " << row.node;
        EXPECT_EQ(frame.fResizeMode, 2);
    }
}

TEST_F(ComposedPage, AJobsKeyingSettingsComeFromTheFrameOrItsDropImageAndTheDefaultsWithoutAKeyer) {
    // Writes the settings as a job would, checks the size of the stream and reads them back. The
    // checks therefore cover the written form and not just the values in memory.
    const auto written = [](const TImageObject& frame, const tChromaKeySettings* defaults, SInt16 resolution) {
        CBufferStream_AC stream;
        WriteChromaKeySettings(frame, &stream, resolution, defaults);
        EXPECT_EQ(stream.GetSize(), kChromaKeySettingsStreamSize);
        CBufferStream_AC back(stream.GetBuffer().data(), stream.GetSize());
        auto settings = std::make_unique<tChromaKeySettings>();
        ReadChromaKeySettingsStream(&back, *settings);
        return settings;
    };
    auto defaults = std::make_unique<tChromaKeySettings>();
    std::memset(defaults.get(), 0, sizeof *defaults);
    // A value that appears nowhere else in this test, so reading 11 back shows that the defaults
    // were written. It also arrives unscaled at resolution 150.
    defaults->defocus = 11;
    // No drop image: the defaults, whatever the frame's own keying holds.
    TImageObject frame;
    frame.fOwnKeying = true;
    frame.fDefocus = 40;
    EXPECT_EQ(written(frame, defaults.get(), 150)->defocus, 11);
    FrameDropImage drop;
    frame.fDropImage = &drop;
    EXPECT_EQ(written(frame, defaults.get(), 150)->defocus, 11) << "a drop image without a keyer";
    // With a keyer: own keying from the frame, else from the keyer; defocus and shrink over 300 / 150.
    FrameDropImage::Keyer keyer;
    keyer.defocus = 8;
    keyer.shrink = 3;
    drop.keyer = &keyer;
    drop.garbagePoints[0] = Point{5, 6};
    frame.fShrink = 5;
    auto own = written(frame, defaults.get(), 150);
    // At 150 the factor is 150 / 300 = 0.5: the frame's defocus of 40 becomes 20 and its shrink of
    // 5 becomes 2.5.
    EXPECT_EQ(own->defocus, 20);
    EXPECT_EQ(own->shrink, 2.5f);
    frame.fOwnKeying = false;
    auto fromKeyer = written(frame, defaults.get(), 150);
    // The same factor on the keyer's values: 8 becomes 4 and 3 becomes 1.5. The frame's 40 and 5
    // are still set and have to be ignored now.
    EXPECT_EQ(fromKeyer->defocus, 4);
    EXPECT_EQ(fromKeyer->shrink, 1.5f);
    const SInt16 scale = pictures.GetScalingFactor();
    // Garbage points follow the scale of the full-size picture and not the resolution of the job.
    EXPECT_EQ(fromKeyer->garbagePoints[0].v, 5 * scale);
    EXPECT_EQ(fromKeyer->garbagePoints[0].h, 6 * scale);
}

// In the template modes a frame on a composed page is placed and keyed by the current picture's stored settings,
// at the full-size picture's scale; a picture without them keeps the drop image's masks but takes its own turn; a
// current picture outside the list changes nothing more; drag-and-drop mode keeps the drop image's placement.
// A picture read for a composed page that has stored chroma-key properties gives the frame its mask records 2 and
// 3 and its garbage points at the full-size picture's scale; a picture taken from the image cache or without them
// leaves the drop image's.
TEST_F(ComposedPage, APictureReadForAComposedPageBringsItsStoredMasks) {
    // Saved and put back at the end because the preference is shared by the whole process.
    const SInt16 savedKeep = getMyNewOneUpPrefs()->keepCKPropertiesInFiles;
    getMyNewOneUpPrefs()->keepCKPropertiesInFiles = 1;
    FSSpec second{};
    pictures.ImageAt(2)->GetFile()->GetFileSpec(second);
    auto stored = std::make_unique<tCKImageProperties>();
    std::memset(stored.get(), 0, sizeof *stored);
    stored->garbageMask1 = Rect{1, 2, 3, 4};
    stored->garbageMask1Shape = FOUR_CHAR_CODE("rect");
    stored->garbageMask2 = Rect{5, 6, 7, 8};
    stored->freeFormMask2[24] = Point{3, -4};
    // Saved for picture 2 alone, so picture 1 serves as the picture without stored properties.
    ASSERT_TRUE(saveCKPropertiesToFile(second, stored.get()));
    const SInt16 scale = pictures.GetScalingFactor();
    gAnswers.mode = kFramePreviewDragAndDrop;
    for (SInt16 index : {SInt16(1), SInt16(2)}) {
        // Both pictures must really be read: one found in the cache would not bring its stored
        // masks.
        DisposeCurrentImageGWorldPtr();
        FrameDropImage drop;
        drop.pictureToPrint = index;
        // A bottom edge of 9 tells the drop image's mask from the stored one, whose bottom is 3.
        drop.maskRecords[1].rect = Rect{0, 0, 9, 9};
        TImageObject frame;
        Place(frame, 0.5f, 0.5f);
        frame.fDropImage = &drop;
        GWorldPtr page = Filled(200, 200, ARGBPixel(0, 255, 255, 255));
        Str255 name{};
        EXPECT_EQ(Draw4DragAndDropPrinting(frame, page, 100, name, &pictures), 1) << index;
        if (index == 2) {
            // The stored garbageMask1 lands in record index 1 and garbageMask2 in index 2. A Rect
            // lists top, left, bottom, right, so the bottom of the first is 3 and the right of the
            // second is 8.
            EXPECT_EQ(frame.fMaskRecords[1].rect.bottom, SInt16(3 * scale));
            EXPECT_EQ(frame.fMaskRecords[1].flag, UInt32(FOUR_CHAR_CODE("rect")));
            EXPECT_EQ(frame.fMaskRecords[2].rect.right, SInt16(8 * scale));
            EXPECT_EQ(frame.fGarbagePoints[24].h, SInt16(-4 * scale));
        } else {
            EXPECT_EQ(frame.fMaskRecords[1].rect.bottom, SInt16(9 * scale)) << "the drop image's, scaled";
            EXPECT_EQ(frame.fGarbagePoints[24].h, 0);
        }
        myDisposeGWorld(page, false);
    }
    DisposeCurrentImageGWorldPtr();
    getMyNewOneUpPrefs()->keepCKPropertiesInFiles = savedKeep;
}

TEST_F(ComposedPage, InTheTemplateModesBindingTakesTheCurrentPicturesStoredSettings) {
    const SInt16 savedKeep = getMyNewOneUpPrefs()->keepCKPropertiesInFiles;
    getMyNewOneUpPrefs()->keepCKPropertiesInFiles = 1;
    FSSpec second{};
    pictures.ImageAt(2)->GetFile()->GetFileSpec(second);
    auto stored = std::make_unique<tCKImageProperties>();
    std::memset(stored.get(), 0, sizeof *stored);
    stored->head.shift = Point{3, -2};
    stored->head.zoom = 2;
    stored->head.rotation = 90;
    stored->coefficients.center_r = 50.0f;
    stored->garbageMask1 = Rect{1, 2, 3, 4};
    stored->garbageMask1Shape = FOUR_CHAR_CODE("rect");
    stored->exclusionMask = tJunkMaskStructure{Rect{2, 2, 6, 6}, FOUR_CHAR_CODE("oval")};
    stored->defocus = 7;
    stored->freeRotation1 = 15;
    stored->freeRotation2 = 2;
    stored->freeFormMask1[0] = Point{1, 2};
    stored->freeFormMask2[0] = Point{3, 4};
    ASSERT_TRUE(saveCKPropertiesToFile(second, stored.get()));
    // Gives the picture without stored settings a turn of its own, to be told apart from the drop
    // image's 30 and the stored 90.
    pictures.ImageAt(1)->SetRotation(180);
    const SInt16 scale = pictures.GetScalingFactor();
    struct Row {
        const char* name;
        SInt16 mode;
        SInt16 current;
        bool takesStored;
        Float32 rotation;
    };
    // Picture 2 has the stored settings, picture 1 has none, and 0 is no picture of the list. The
    // last row has picture 2 current as well, and drag-and-drop mode still has to leave its
    // settings aside.
    const Row rows[] = {{"one-up template, stored", 5, 2, true, 90},
                        {"chroma-key template, stored", 6, 2, true, 90},
                        {"no stored settings", 5, 1, false, 180},
                        {"outside the list", 6, 0, false, 30},
                        {"drag and drop", kFramePreviewDragAndDrop, 2, false, 30}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        gAnswers.mode = row.mode;
        pictures.SetCurrentFile(row.current);
        FrameDropImage drop;
        drop.rotation = 30;
        drop.boundToPicture = true;
        drop.offset = Point{1, 1};
        drop.maskRecords[1].rect = Rect{0, 0, 9, 9};
        TImageObject frame;
        frame.fDropImage = &drop;
        // Starts at 1 throughout, so a 0 afterwards shows that binding has reset the adjustment.
        frame.fColorAdjust = myImageColorAdjustInfo{1, 1, 1, 1, 1, 1};
        // The same file is bound in all the rows. What differs is the current picture and the
        // mode, and those decide where the settings come from.
        SetImageFSSpec(frame, second);
        EXPECT_EQ(frame.fRotation, row.rotation);
        EXPECT_EQ(frame.fOwnKeying, row.takesStored);
        if (row.takesStored) {
            EXPECT_EQ(frame.fOffset.v, 3 * scale);
            EXPECT_EQ(frame.fOffset.h, -2 * scale);
            // The stored zoom of 2 is taken three times and then scaled.
            EXPECT_EQ(frame.fZoom, 6 * scale);
            EXPECT_EQ(frame.fAngle, 15);
            EXPECT_EQ(frame.fAngleDirection, 2);
            EXPECT_EQ(frame.fMaskRecords[1].rect.bottom, 3 * scale);
            EXPECT_EQ(frame.fMaskRecords[1].flag, FOUR_CHAR_CODE("rect"));
            EXPECT_EQ(frame.fExclusionMask.rect.right, 6 * scale);
            // The defocus is copied without the picture scale, unlike the shift, the masks and the
            // points around it.
            EXPECT_EQ(frame.fDefocus, 7);
            // freeFormMask1 supplies the exclusion points and freeFormMask2 the garbage points.
            EXPECT_EQ(frame.fExclusionPoints[0].h, 2 * scale);
            EXPECT_EQ(frame.fGarbagePoints[0].v, 3 * scale);
            ASSERT_TRUE(frame.fCoefficients);
            fixcoef block;
            // The stored coefficients have to come back out through the function that supplies a
            // frame's key, not merely be present on the frame.
            ASSERT_TRUE(FrameKeyingCoefficients(frame, block));
            EXPECT_EQ(block.center_r, 50.0f);
            EXPECT_EQ(frame.fColorAdjust.red, 0);
        } else if (row.mode == kFramePreviewDragAndDrop) {
            // The drop image's offset of 1 and its mask bottom of 9, both at the picture's scale.
            EXPECT_EQ(frame.fOffset.v, scale);
            EXPECT_EQ(frame.fMaskRecords[1].rect.bottom, 9 * scale);
            EXPECT_EQ(frame.fColorAdjust.red, 0);
        } else {
            // The drop image's offset of {1, 1} is not used in a template mode, even when there
            // are no stored settings to replace it.
            EXPECT_EQ(frame.fOffset.v, 0);
            EXPECT_EQ(frame.fColorAdjust.red, 1) << "kept without stored settings";
        }
    }
    getMyNewOneUpPrefs()->keepCKPropertiesInFiles = savedKeep;
}

// A job's frame without a keyer carries the station's default key when the writer gives none.
TEST_F(ComposedPage, AFrameWithoutAKeyerWritesTheStationsDefaultKey) {
    auto& defaults = cocoa::NSUserDefaults::standardUserDefaults();
    fixcoef block{};
    block.center_b = 99.0f;
    const SInt16 savedDefocus = gDefocusValue;
    // The defocus is no argument of the save that follows: it is picked up from this global. The
    // old value returns before the job is written, so the 12 read back comes from the saved
    // defaults.
    gDefocusValue = 12;
    setDefaultChromaKeySettings(block, true);
    gDefocusValue = savedDefocus;
    TImageObject frame;
    CBufferStream_AC stream;
    // A null defaults pointer makes the writer fetch the station's saved key.
    WriteChromaKeySettings(frame, &stream, 150, nullptr);
    CBufferStream_AC back(stream.GetBuffer().data(), stream.GetSize());
    auto settings = std::make_unique<tChromaKeySettings>();
    ReadChromaKeySettingsStream(&back, *settings);
    EXPECT_EQ(settings->defocus, 12);
    fixcoef written;
    // The settings hold the coefficients as raw bytes, so they are copied into a block instead of
    // being read through a cast pointer.
    std::memcpy(&written, settings->coefficients, sizeof written);
    EXPECT_EQ(written.center_b, 99.0f);
    // Removes the saved key again, so later tests do not find a default with these values.
    defaults.removeObjectForKey(kChromaKeySettingsKey);
}

} // namespace composedpage
