// The drop view: paging and automatic filling by table (pictures x frames x pages, print modes 2 and 3, repeat
// on and off), the page composed in the foreground (saved as drop-view-page.png in the test output folder for a
// person to look at), an unreadable picture ending the composition, and the background job read back by the job
// file reader, with its de-duplicated image copies and nothing left behind when no job can be written; the page
// printed through the print dispatcher (its job on a photo printer, its composition for a foreground output), and
// its job rendered by the processor against its foreground composition (drop-page-*.png in the test output).
#include "cmake/TestPaths.h"
#include "foundation/HighQualityResize.h"
#include "foundation/ImageImportExport.h"
#include "foundation/Masks.h"
#include "foundation/OffscreenImages.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Menus.h"
#include "platform/carbon/Resources.h"
#include "platform/files/Files.h"
#include "platform/imaging/ImageFiles.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/MenuCommands.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TControl.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TWindow.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/testing/VirtualClock.h"
#include "prefs/Advanced2Prefs.h"
#include "prefs/OverlayFolderPrefs.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/PrintServerPrefs.h"
#include "prefs/PrintToFilePrefs.h"
#include "prefs/PrinterKinds.h"
#include "prefs/PrintingPrefs.h"
#include "prefs/SettingsRecords.h"
#include "processor/render/TSpoolerPrintView.h"
#include "processor/render/tests/RenderTestSupport.h"
#include "records/JobFileFormat.h"
#include "records/LayoutRecords.h"
#include "station/chromakey/ChromaKeyForPrint.h"
#include "station/chromakey/ChromaKeyGlobals.h"
#include "station/chromakey/GarbageMasks.h"
#include "station/chromakey/tests/KeyerTestWorlds.h"
#include "station/composition/TDropPackages.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/composition/TDropTextView.h"
#include "station/composition/TDropView.h"
#include "station/input/ImageListChanges.h"
#include "station/input/tests/InputHandlerTestSupport.h"
#include "station/keyer/testsupport/SyntheticKeyPicture.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/TAttributeObject.h"
#include "station/layout/TEditTextObject.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TNodeViewObject.h"
#include "station/layout/TOverlayObject.h"
#include "station/layout/TStampObject.h"
#include "station/layout/TTextObject.h"
#include "station/layoutkeying/ColorTuningWindow.h"
#include "station/layoutkeying/KeyCommands.h"
#include "station/layoutkeying/KeyingWindow.h"
#include "station/orders/DatabaseCalls.h"
#include "station/orders/StudentOrderFiles.h"
#include "station/orders/TImportFileWindow.h"
#include "station/preview/TFileInfoWindow.h"
#include "station/printing/BackgroundJobWriter.h"
#include "station/printing/JobHeaderSettings.h"
#include "station/printing/PrintServerFolders.h"
#include "station/printing/PrinterHandlers.h"
#include "station/printing/TGeneralPrintHandler.h"
#include "widgets/PredefinedStrings.h"
#include "widgets/WidgetClasses.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

namespace dropview {

using imaging::ImageFileFormat;
using imaging::ImageWriteOptions;
using imaging::WriteImageFile;
using inputtest::InputHandlerTree;
namespace fs = std::filesystem;

constexpr UInt32 Colour(UInt32 pixel) {
    return pixel & ~kPixelAlphaMask;
}

// Picture n of the list is one colour of its own.
UInt32 ColourOf(int n) {
    static const UInt32 colours[] = {ARGBPixel(0, 200, 30, 30), ARGBPixel(0, 30, 200, 30), ARGBPixel(0, 30, 30, 200),
                                     ARGBPixel(0, 200, 200, 30), ARGBPixel(0, 200, 30, 200)};
    return colours[(n - 1) % 5];
}

class DropViewTest : public InputHandlerTree {
protected:
    // The order part's own order-file rule.
    DropViewTest() : InputHandlerTree(findStudentOrderFile) {}
    void SetUp() override {
        InputHandlerTree::SetUp();
        setCurrentInputHandler(&pictures);
        savedCanvas = *getCurrentCanvas();
        savedPreview = *getMyPreviewPrefs();
        savedServer = *getMyPrintServerPrefs();
        getMyPreviewPrefs()->defaultPreviewMode = 3;
        ImageFileReaders readers;
        readers.jpegQuality = [] { return SInt16(90); };
        readers.applyEmbeddedProfile = [] { return SInt16(0); };
        readers.thumbnailSize = [] { return Point{120, 160}; };
        readers.applyProfile = [](GWorldPtr, const std::vector<UInt8>&) {};
        InstallImageFileReaders(readers);
        InstallDropViewMaker();
        // The frames' enlargements go through the resampler, which steps the progress indicator.
        SetResizeProgressHooks({[] {}, [] {}, [] {}, [] { return CStr255_AC(); }});
    }
    void TearDown() override {
        // A node composed on its own leaves its picture in the current-image cache, which is keyed by the picture's
        // place in the list: the page around it would have emptied it, and the next test's list is another.
        DisposeCurrentImageGWorldPtr();
        SetResizeProgressHooks({});
        InstallImageDropViewMaker(nullptr);
        ResetImageFileReaders();
        *getCurrentCanvas() = savedCanvas;
        *getMyPreviewPrefs() = savedPreview;
        *getMyPrintServerPrefs() = savedServer;
        pictures.ClearFileList();
        setCurrentInputHandler(&handler);
        InputHandlerTree::TearDown();
    }

    // n pictures of 60 by 40 pixels in the list, each in its own colour.
    void addPictures(int n, const std::string& prefix = "p") {
        const fs::path where = folder("sitting");
        for (int i = 1; i <= n; ++i) {
            const Rect bounds{0, 0, 40, 60};
            GWorldPtr world = myNewGWorld(&bounds);
            {
                LockedGWorldInfo pixels(world);
                for (int v = 0; v < 40; ++v)
                    for (int h = 0; h < 60; ++h)
                        GWorldInfoRow(pixels.info, v)[h] = ColourOf(i) | kPixelAlphaMask;
            }
            const fs::path file = where / (prefix + std::to_string(i) + ".tif");
            ASSERT_EQ(WriteImageFile(file, world, ImageFileFormat::tiff, ImageWriteOptions{}), noErr);
            myDisposeGWorld(world, false);
            ASSERT_TRUE(pictures.AddFileToList(new TFile(specIn(where, file.filename().string()))));
        }
    }

    // A page of 4 by 3 inches with `frames` frames of one inch in a row, one inch from the top.
    void makePage(TDropView& view, int frames) {
        view.fWidthInches = 4;
        view.fHeightInches = 3;
        view.fPageWidth = 288;
        view.fPageHeight = 216;
        for (int i = 0; i < frames; ++i) {
            auto* frame = new TImageObject;
            frame->IImageObject(
                CLongRect_AC(LayoutFixed(72 * i / 1), LayoutFixed(72), LayoutFixed(72 * i + 72), LayoutFixed(144)));
            frame->SetConstants();
            view.AddObject(frame);
        }
        view.BuildViews(CLongRect_AC(0, 0, 400, 400));
    }

    static std::vector<SInt16> shown(const TDropView& view) {
        std::vector<SInt16> images;
        for (TView* sub : view.GetSubViews())
            if (auto* frame = dynamic_cast<TDropPreviewImage*>(sub))
                images.push_back(frame->GetImageNumber());
        return images;
    }

    TNewAllFilesHandler pictures;
    tNewCanvasSizesVersion14 savedCanvas{};
    tPreviewPrefStruct savedPreview{};
    tPrintServerPrefs savedServer{};
    ScopedScriptedAlerts alerts;
};

TEST_F(DropViewTest, PagesFillTheirFramesByPrintModeAndRepeat) {
    struct Step {
        enum { fill, next, previous } action;
        std::vector<SInt16> frames;
        int beeps;
    };
    struct Row {
        const char* name;
        int pictures;
        std::vector<int> marked;
        int frames;
        SInt16 printMode;
        bool repeat;
        std::vector<Step> steps;
    };
    const Row rows[] = {
        {"all, no repeat",
         5,
         {},
         4,
         3,
         false,
         {{Step::fill, {1, 2, 3, 4}, 0},
          {Step::next, {5, 0, 0, 0}, 0},
          {Step::next, {5, 0, 0, 0}, 1},
          {Step::previous, {1, 2, 3, 4}, 0},
          {Step::previous, {1, 2, 3, 4}, 1}}},
        {"all, repeat", 5, {}, 4, 3, true, {{Step::fill, {1, 2, 3, 4}, 0}, {Step::next, {5, 1, 2, 3}, 0}}},
        {"all, fewer pictures than frames",
         2,
         {},
         3,
         3,
         false,
         {{Step::fill, {1, 2, 0}, 0}, {Step::next, {1, 2, 0}, 1}}},
        {"marked, no repeat",
         5,
         {2, 4, 5},
         2,
         2,
         false,
         {{Step::fill, {2, 4}, 0}, {Step::next, {5, 0}, 0}, {Step::previous, {2, 4}, 0}}},
        {"marked, repeat", 5, {2, 4, 5}, 2, 2, true, {{Step::fill, {2, 4}, 0}, {Step::next, {5, 2}, 0}}},
        {"selected picture", 3, {}, 2, 1, false, {{Step::fill, {0, 0}, 0}, {Step::next, {0, 0}, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        pictures.ClearFileList();
        addPictures(row.pictures);
        for (int m : row.marked)
            pictures.ImageAt(SInt16(m))->MarkImage();
        getCurrentCanvas()->printMode = row.printMode;
        getCurrentCanvas()->repeat = row.repeat ? 1 : 0;
        TDropView view;
        makePage(view, row.frames);
        ASSERT_EQ(view.GetNumberNodes(), row.frames);
        for (const Step& step : row.steps) {
            input::ResetBeepCount();
            testing::internal::CaptureStderr();
            if (step.action == Step::fill)
                view.FillAsDefault();
            else if (step.action == Step::next)
                view.LoadNextPage();
            else
                view.LoadPreviousPage();
            testing::internal::GetCapturedStderr();
            EXPECT_EQ(shown(view), step.frames) << "page " << view.GetCurrentPage();
            EXPECT_EQ(input::BeepCount(), step.beeps) << "page " << view.GetCurrentPage();
        }
    }
}

TEST_F(DropViewTest, MarkedPagesWithoutMarksLoadNothingAndSayWhy) {
    addPictures(3);
    getCurrentCanvas()->printMode = 2;
    TDropView view;
    makePage(view, 2);
    view.FillAsDefault();
    EXPECT_EQ(shown(view), (std::vector<SInt16>{0, 0}));
    ASSERT_FALSE(alerts->requests().empty());
    EXPECT_EQ(alerts->requests().back().message, "This canvas requires images to be marked\u2026");
}

// A picture that arrives from acquisition goes into the next frame that takes it; the search stops after two
// wraps, so a page whose frames are all full (or that has none) beeps and fills nothing.
TEST_F(DropViewTest, NewPicturesFillTheNextFrameThatTakesThem) {
    addPictures(4);
    // A page of all pictures: the first drop of a page of one picture would fill every frame.
    getCurrentCanvas()->printMode = 3;
    getMyPreviewPrefs()->dropViewFollowsList = 1;
    pictures.SetStartSitting(true);
    struct Row {
        const char* name;
        int frames;
        bool emptyOnly;
        std::vector<long> codes; // each 1320 adds the next picture (2, 3, …) after the codes before it
        std::vector<SInt16> expected;
        int beeps;
    };
    const Row rows[] = {
        {"each arrival the next frame", 3, false, {1323, 1320, 1323, 1320}, {2, 3, 0}, 0},
        {"wraps to the first frame", 2, false, {1323, 1320, 1323, 1320, 1323, 1320}, {4, 3}, 0},
        {"an arrival not after acquiring is ignored", 2, false, {1320, 1323, 1320}, {3, 0}, 0},
        {"empty frames only: a full page takes nothing", 1, true, {1323, 1320, 1323, 1320}, {2}, 2},
        {"no frame at all", 0, false, {1323, 1320}, {}, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        getMyPreviewPrefs()->fillEmptyFramesFirst = row.emptyOnly ? 1 : 0;
        TWindow window;
        window.SetIdentifier(FOUR_CHAR_CODE("prev"));
        window.Show(true, false);
        auto* view = new TDropView;
        window.AddSubView(view);
        makePage(*view, row.frames);
        SInt16 next = 2;
        input::ResetBeepCount();
        for (long code : row.codes) {
            void* object = code == kImageAdded ? pictures.ImageAt(next++) : nullptr;
            view->DoUpdate(code, pictures.GetFileList(), object, nullptr);
        }
        EXPECT_EQ(shown(*view), row.expected);
        EXPECT_EQ(input::BeepCount(), row.beeps);
        window.RemoveSubView(view);
        delete view;
    }
    pictures.SetStartSitting(false);
}

// On a page of one picture (print mode 1) the first picture dropped fills every frame: a frame that shows
// pictures alike takes a copy of it, any other reads it itself; later drops fill their own frame only, as do all
// drops on a page of all pictures.
TEST_F(DropViewTest, TheFirstDropOfAOnePicturePageFillsEveryFrame) {
    addPictures(3);
    for (const SInt16 printMode : {SInt16(1), SInt16(3)}) {
        SCOPED_TRACE(printMode);
        getCurrentCanvas()->printMode = printMode;
        TDropView view;
        makePage(view, 3);
        auto frame = [&](int i) { return static_cast<TDropPreviewImage*>(view.GetSubViews()[size_t(i)]); };
        // The third frame shows its pictures grey.
        frame(2)->SetDropImageSpecs(false, false, 0, 0);
        frame(0)->PreviewImage(2, false);
        if (printMode == 1) {
            EXPECT_EQ(shown(view), (std::vector<SInt16>{2, 2, 2}));
            const Rect bounds = myGetPortRect(frame(1)->GetPicture());
            EXPECT_NE(frame(1)->GetPicture(), frame(0)->GetPicture()) << "a copy of its own";
            EXPECT_EQ(bounds.right, myGetPortRect(frame(0)->GetPicture()).right);
            EXPECT_EQ(frame(1)->GetDropImage()->pictureToPrint, 2);
            LockedGWorldInfo grey(frame(2)->GetPicture());
            const UInt32 p = GWorldInfoRow(grey.info, 5)[5];
            EXPECT_TRUE(PixelRed(p) == PixelGreen(p) && PixelGreen(p) == PixelBlue(p)) << "read grey by itself";
        } else {
            EXPECT_EQ(shown(view), (std::vector<SInt16>{2, 0, 0}));
        }
        frame(1)->PreviewImage(3, false);
        EXPECT_EQ(shown(view), printMode == 1 ? (std::vector<SInt16>{2, 3, 2}) : (std::vector<SInt16>{2, 3, 0}));
    }
}

TEST_F(DropViewTest, AJobWrittenStepsThePageBack) {
    TDropView view;
    makePage(view, 1);
    view.FillAsDefault();
    ASSERT_EQ(view.GetCurrentPage(), 1);
    view.DoUpdate(TDropView::kPageStepBack, nullptr, &view, nullptr);
    EXPECT_EQ(view.GetCurrentPage(), 0);
    view.DoUpdate(TDropView::kPageStepBack, nullptr, &view, nullptr);
    EXPECT_EQ(view.GetCurrentPage(), 0) << "not below 0";
}

TEST_F(DropViewTest, TheForegroundPageShowsEachFramesPictureAndEndsOnAnUnreadableOne) {
    addPictures(3);
    getCurrentCanvas()->printMode = 3;
    getCurrentCanvas()->resolution = 100;
    getCurrentCanvas()->mirror = 0;
    getCurrentCanvas()->color = 1;
    getCurrentCanvas()->tone = 1;
    TDropView view;
    makePage(view, 3);
    view.FillAsDefault();
    GWorldPtr page = view.Draw4Printing(false, false);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(myGetPortRect(page).right, 400);
    EXPECT_EQ(myGetPortRect(page).bottom, 300);
    const fs::path out = fs::path(NELV_TEST_OUTPUT_DIR);
    fs::create_directories(out);
    EXPECT_EQ(WriteImageFile(out / "drop-view-page.png", page, ImageFileFormat::png, ImageWriteOptions{}), noErr);
    {
        LockedGWorldInfo pixels(page);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Colour(GWorldInfoRow(pixels.info, 150)[50 + 100 * i]), Colour(ColourOf(i + 1))) << i;
        EXPECT_EQ(Colour(GWorldInfoRow(pixels.info, 150)[350]), Colour(ARGBPixel(0, 255, 255, 255)));
    }
    myDisposeGWorld(page, false);

    // The canvas's own finishing: mirrored, the first frame's colour is now at the right.
    getCurrentCanvas()->mirror = 1;
    page = view.Draw4Printing(false, false);
    ASSERT_NE(page, nullptr);
    {
        LockedGWorldInfo pixels(page);
        EXPECT_EQ(Colour(GWorldInfoRow(pixels.info, 150)[349]), Colour(ColourOf(1)));
    }
    myDisposeGWorld(page, false);
    getCurrentCanvas()->mirror = 0;

    // The second picture's file becomes unreadable: no page with an empty frame, no page at all.
    const fs::path second = tree() / "sitting" / "p2.tif";
    { std::ofstream(second, std::ios::trunc) << "not a picture"; }
    testing::internal::CaptureStderr();
    page = view.Draw4Printing(false, false);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(page, nullptr);
    if (page != nullptr)
        myDisposeGWorld(page, false);
}

// A package prints each canvas from the printer's list: the page is finished as the canvas it was composed for
// says, not as the current canvas does.
TEST_F(DropViewTest, APackagePageIsFinishedAsItsOwnCanvas) {
    addPictures(1);
    setMyPrinterType(1);
    tNewCanvasSizesVersion14* list = getThePrinterCanvas(1);
    ASSERT_NE(list, nullptr);
    setCurrentCanvasNumber(1);
    const SInt16 slot = SlotOfCanvasNumber(list, 1);
    const tNewCanvasSizesVersion14 savedSlot = list[slot - 1];
    // The current canvas apart from the list's, which is the same but mirrored.
    tNewCanvasSizesVersion14* savedCurrent = getCurrentCanvas();
    tNewCanvasSizesVersion14 current = list[slot - 1];
    current.printMode = 3;
    current.resolution = 100;
    current.mirror = 0;
    current.color = 1;
    current.tone = 1;
    SetCurrentCanvas(&current);
    list[slot - 1] = current;
    list[slot - 1].mirror = 1;
    TDropView view;
    makePage(view, 1);
    view.FillAsDefault();
    for (bool package : {false, true}) {
        SCOPED_TRACE(package ? "package: the list's mirrored canvas" : "canvas: the current one");
        TGeneralPrintHandler dispatcher;
        dispatcher.PrintWhat(package ? cPrint_Package : cPrint_Canvas, false, false);
        GWorldPtr page = view.Draw4Printing(false, false);
        ASSERT_NE(page, nullptr);
        {
            LockedGWorldInfo pixels(page);
            const UInt32 left = Colour(GWorldInfoRow(pixels.info, 150)[50]);
            const UInt32 right = Colour(GWorldInfoRow(pixels.info, 150)[349]);
            EXPECT_EQ(package ? right : left, Colour(ColourOf(1)));
            EXPECT_EQ(package ? left : right, Colour(ARGBPixel(0, 255, 255, 255)));
        }
        myDisposeGWorld(page, false);
    }
    list[slot - 1] = savedSlot;
    SetCurrentCanvas(savedCurrent);
}

// A node's own layout composed at its place of the page: over the outer page where its objects leave it bare when
// asked, on white otherwise; a picture of the node that cannot be drawn leaves no node page.
TEST_F(DropViewTest, ANodeIsComposedOverTheOuterPageWhenAsked) {
    addPictures(1);
    const Rect outerBounds{0, 0, 100, 200};
    GWorldPtr outer = myNewGWorld(&outerBounds);
    {
        LockedGWorldInfo pixels(outer);
        for (int v = 0; v < 100; ++v)
            for (int h = 0; h < 200; ++h)
                GWorldInfoRow(pixels.info, v)[h] = ColourOf(3) | kPixelAlphaMask;
    }
    struct Row {
        SInt16 copyBackground;
        SInt16 framePicture; // 0: the node has no frame
        bool composed;
        UInt32 bare;
    };
    const Row rows[] = {
        {1, 0, true, Colour(ColourOf(3))},
        {0, 0, true, Colour(ARGBPixel(0, 255, 255, 255))},
        {1, 1, true, Colour(ColourOf(3))},
        {1, 99, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.copyBackground << " " << row.framePicture);
        TDropView node;
        node.fWidthInches = 2;
        node.fHeightInches = 1;
        FrameDropImage drop;
        if (row.framePicture != 0) {
            auto* frame = new TImageObject;
            frame->IImageObject(CLongRect_AC(0, 0, LayoutFixed(72), LayoutFixed(72)));
            frame->SetConstants();
            drop.pictureToPrint = row.framePicture;
            frame->fDropImage = &drop;
            node.AddObject(frame);
        }
        GWorldPtr composed = node.Draw4DragAndDropPrinting(outer, 100, CRect_AC(0, 0, 200, 100), row.copyBackground);
        EXPECT_EQ(composed != nullptr, row.composed);
        if (composed == nullptr)
            continue;
        {
            LockedGWorldInfo pixels(composed);
            EXPECT_EQ(Colour(GWorldInfoRow(pixels.info, 50)[150]), row.bare);
            if (row.framePicture == 1) {
                EXPECT_EQ(Colour(GWorldInfoRow(pixels.info, 50)[50]), Colour(ColourOf(1)));
            }
        }
        myDisposeGWorld(composed, false);
    }
    myDisposeGWorld(outer, false);
}

TEST_F(DropViewTest, TheKeyedPreviewNeedsATemplateItCanRead) {
    StationFolderReaders folders;
    folders.oneUpTemplatesFolder = [this] {
        SInt16 v = 0;
        SInt32 id = 0;
        folderID(tree(), &v, &id);
        return FSSpec{v, id, {0}};
    };
    folders.oneUpTemplateFolderName = [] { return CStr255_AC("CK Templates"); };
    InstallStationFolderReaders(folders);
    TDropView view;
    FSSpec missing = specIn(tree(), "No Such Template");
    testing::internal::CaptureStderr();
    EXPECT_EQ(view.DrawPreviewForCKWithImage(missing, 1, CStr255_AC(), true, false), nullptr);
    EXPECT_EQ(alerts->requests().back().message, "Could not find template\u2026");
    filetest::writeFile(tree() / "Broken", "not a layout");
    EXPECT_EQ(view.DrawPreviewForCKWithImage(specIn(tree(), "Broken"), 1, CStr255_AC(), true, true), nullptr);
    testing::internal::GetCapturedStderr();
}

class DropViewJobTest : public DropViewTest {
protected:
    void SetUp() override {
        DropViewTest::SetUp();
        setMyPrintServerPrefToFactoryDefaults(getMyPrintServerPrefs());
        getMyPrintServerPrefs()->autoLaunchProcessor = 0;
        fs::create_directories(spool());
        SInt16 v = 0;
        SInt32 id = 0;
        folderID(spool(), &v, &id);
        getMyPrintServerPrefs()->spoolVRefNum = v;
        getMyPrintServerPrefs()->spoolDirID = id;
        ASSERT_EQ(createImageAndJobFolders(), noErr);
        setMyPrinterType(1);
        getCurrentCanvas()->resolution = 100;
    }
    fs::path spool() const { return tree() / "Spool"; }
    fs::path jobs() const { return spool() / "PRINT JOBS FOLDER \u0192"; }
    fs::path images() const { return spool() / "IMAGES FOLDER \u0192"; }
    static std::vector<fs::path> filesIn(const fs::path& folder) {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
                found.push_back(entry.path());
        return found;
    }
    // Frames showing these pictures (0: none), in frame order.
    void show(TDropView& view, const std::vector<SInt16>& pictures) {
        makePage(view, int(pictures.size()));
        size_t i = 0;
        for (TView* sub : view.GetSubViews())
            if (auto* frame = dynamic_cast<TDropPreviewImage*>(sub); frame && pictures[i++] > 0)
                frame->LoadImage(pictures[i - 1], false);
    }
};

TEST_F(DropViewJobTest, EachPictureIsCopiedOnceAndTheJobReadsBack) {
    addPictures(5);
    // An order's job carries the pictures the frames show, except while the orders of all the pictures print:
    // then every frame carries the picture whose order prints.
    struct Row {
        std::vector<SInt16> frames;
        size_t copies;
        std::vector<std::string> names;
        SInt16 orderOf = 0; // the picture whose order prints; 0: a canvas
        bool allOrders = false;
    };
    const Row rows[] = {
        {{5, 3, 5}, 2, {"p5.tif", "p3.tif", "p5.tif"}},
        {{1, 1, 1, 1}, 1, {"p1.tif", "p1.tif", "p1.tif", "p1.tif"}},
        {{2, 0}, 1, {"p2.tif", "No File"}},
        {{5, 3, 5}, 2, {"p5.tif", "p3.tif", "p5.tif"}, 2, false},
        {{5, 3, 5}, 1, {"p2.tif", "p2.tif", "p2.tif"}, 2, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.names[0] + (row.allOrders ? " every order" : ""));
        for (const fs::path& p : filesIn(images()))
            fs::remove(p);
        for (const fs::path& p : filesIn(jobs()))
            fs::remove(p);
        TDropView view;
        show(view, row.frames);
        std::optional<TGeneralPrintHandler> dispatcher;
        if (row.orderOf != 0) {
            dispatcher.emplace();
            dispatcher->PrintWhat(cPrint_Order, true, false);
            dispatcher->SetImageNumberToPrint(row.orderOf);
        }
        gPrintAllOrderMode = row.allOrders;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(view.CreateJobFile4BackgroundPrinting(false));
        testing::internal::GetCapturedStderr();
        gPrintAllOrderMode = false;
        EXPECT_EQ(filesIn(images()).size(), row.copies);
        const std::vector<fs::path> written = filesIn(jobs());
        ASSERT_EQ(written.size(), 1u);
        EXPECT_NE(written[0].filename().string().rfind("TempFile", 0), 0u) << "named as a job";
        std::ifstream in(written[0], std::ios::binary);
        const std::vector<UInt8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        tJobFileSummary summary;
        ASSERT_EQ(ReadJobFileLayout(bytes.data(), bytes.size(), &summary), kJobFileRead);
        EXPECT_FALSE(summary.hasSubJob);
        EXPECT_EQ(summary.pageObjects, row.frames.size());
        EXPECT_EQ(summary.imageNames, row.names);
        EXPECT_EQ(bytes[0] << 8 | bytes[1], kJobFileVersionWord);
    }
}

// The job's list of copies grows as it needs: 400 distinct pictures give 400 copies and a job that reads back.
TEST_F(DropViewJobTest, AJobHoldsEveryDistinctPicture) {
    addPictures(400);
    std::vector<SInt16> frames;
    for (SInt16 n = 1; n <= 400; ++n)
        frames.push_back(n);
    TDropView view;
    show(view, frames);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(view.CreateJobFile4BackgroundPrinting(false));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(filesIn(images()).size(), 400u);
    const std::vector<fs::path> written = filesIn(jobs());
    ASSERT_EQ(written.size(), 1u);
    std::ifstream in(written[0], std::ios::binary);
    const std::vector<UInt8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tJobFileSummary summary;
    ASSERT_EQ(ReadJobFileLayout(bytes.data(), bytes.size(), &summary), kJobFileRead);
    ASSERT_EQ(summary.imageNames.size(), 400u);
    EXPECT_EQ(summary.imageNames[399], "p400.tif");
}

TEST_F(DropViewJobTest, NoFreeTemporaryNameLeavesNoJobAndFails) {
    addPictures(2);
    for (int n = 0; n <= 98; ++n)
        std::ofstream(jobs() / (n == 0 ? std::string("TempFile") : "TempFile" + std::to_string(n))) << "x";
    const size_t before = filesIn(jobs()).size();
    TDropView view;
    show(view, {1, 2});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(view.CreateJobFile4BackgroundPrinting(false));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(filesIn(jobs()).size(), before);
    EXPECT_TRUE(filesIn(images()).empty());
    EXPECT_EQ(alerts->requests().back().message, "Unable to Create Job File - Please Check Print Spooler Folder!");
}

TEST_F(DropViewJobTest, AnImageThatCannotBeCopiedRemovesTheHalfWrittenJob) {
    addPictures(2);
    TDropView view;
    show(view, {1, 2});
    fs::remove(tree() / "sitting" / "p2.tif");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(view.CreateJobFile4BackgroundPrinting(false));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(filesIn(jobs()).empty()) << "no TempFile stays behind";
}

// The objects of the pages with texts, stamps and nodes. The node file "Wallet" (2 by 1 inches, in the folder
// given) holds a frame of one inch at its left and a caption at its top right.
void installNodesAndTemplates(const fs::path& tree) {
    fs::create_directories(tree / "Nodes");
    fs::create_directories(tree / "Templates");
    auto folderOf = [](const fs::path& path) {
        SInt16 v = 0;
        SInt32 id = 0;
        files::FolderID(path, &v, &id);
        return FSSpec{v, id, {0}};
    };
    StationFolderReaders folders;
    folders.nodesFolder = [=] { return folderOf(tree / "Nodes"); };
    folders.templatesFolder = [=] { return folderOf(tree / "Templates"); };
    InstallStationFolderReaders(folders);
}

template <class T> T* textObject(long left, long top, long right, long bottom, const char* string) {
    T* object = T::New(CLongRect_AC(LayoutFixed(left), LayoutFixed(top), LayoutFixed(right), LayoutFixed(bottom)));
    if (string != nullptr)
        object->fText = string;
    object->fTextInfo.size = 14;
    object->SetConstants();
    return object;
}

void writeWalletNode(const fs::path& tree) {
    CList_AC objects;
    auto* frame = new TImageObject;
    frame->IImageObject(CLongRect_AC(0, 0, LayoutFixed(72), LayoutFixed(72)));
    objects.InsertLast(frame);
    objects.InsertLast(textObject<TTextObject>(72, 0, 144, 36, "Wallet"));
    CBufferStream_AC layout;
    WriteLayoutFile(&layout, tLayoutPage{72, 144, 2, 1, 72}, objects);
    const std::vector<UInt8>& bytes = layout.GetBuffer();
    filetest::writeFile(tree / "Nodes" / "Wallet",
                        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    for (ArrayIndex_AC i = 1; i <= objects.GetSize(); ++i)
        delete static_cast<TLayoutObject*>(objects.At(i));
}

TNodeViewObject* walletNode(long left, long top, SInt16 rotation) {
    auto* object = new TNodeViewObject;
    FSSpec file{0, 0, {0}};
    filetest::setPascal(file.name, "Wallet", 63);
    object->INodeViewObject(
        CLongRect_AC(LayoutFixed(left), LayoutFixed(top), LayoutFixed(left + 144), LayoutFixed(top + 72)), file,
        nullptr);
    object->fNodeRotation = rotation;
    object->SetConstants();
    return object;
}

// A page of 4 by 3 inches: a frame of one inch at the left, a caption, a file-name stamp, an editable text and
// the node at (72, 72) turned as given, shown in the area.
void makeObjectsPage(TDropView& view, SInt16 nodeRotation, const CLongRect_AC& area) {
    view.fWidthInches = 4;
    view.fHeightInches = 3;
    view.fPageWidth = 288;
    view.fPageHeight = 216;
    auto* frame = new TImageObject;
    frame->IImageObject(CLongRect_AC(0, LayoutFixed(72), LayoutFixed(72), LayoutFixed(144)));
    frame->SetConstants();
    view.AddObject(frame);
    view.AddObject(textObject<TTextObject>(0, 0, 144, 36, "Caption"));
    TStampObject* stamp = textObject<TStampObject>(0, 180, 144, 216, nullptr);
    stamp->fStringNumber = TStampObject::kStampFileName;
    view.AddObject(stamp);
    view.AddObject(textObject<TEditTextObject>(144, 0, 288, 36, nullptr));
    view.AddObject(walletNode(72, 72, nodeRotation));
    view.BuildViews(area);
}

// Texts, stamps, editable texts and nodes on the page: their views, their print and their job entries.
class DropPageObjectsTest : public DropViewJobTest {
protected:
    void SetUp() override {
        DropViewJobTest::SetUp();
        installNodesAndTemplates(tree());
        writeWalletNode(tree());
        getCurrentCanvas()->resolution = 72;
        getCurrentCanvas()->color = 1;
        getCurrentCanvas()->mirror = 0;
        getCurrentCanvas()->tone = 1;
    }
    void TearDown() override {
        ResetStationFolderReaders();
        DropViewJobTest::TearDown();
    }
    // The page shown at twice its size.
    static void makeObjectsPage(TDropView& view, SInt16 nodeRotation) {
        dropview::makeObjectsPage(view, nodeRotation, CLongRect_AC(0, 0, 576, 432));
    }
    static std::vector<TDropTextView*> texts(const TDropView& view) {
        std::vector<TDropTextView*> found;
        for (TView* sub : view.GetSubViews())
            if (auto* t = dynamic_cast<TDropTextView*>(sub))
                found.push_back(t);
        return found;
    }
    // Whether the offscreen holds a dark pixel inside the rectangle.
    static bool darkInside(GWorldPtr world, const Rect& r) {
        for (int v = r.top; v < r.bottom; ++v)
            for (int h = r.left; h < r.right; ++h) {
                const rendertest::RGB p = rendertest::pixelAt(world, h, v);
                if (p.r < 100 && p.g < 100 && p.b < 100)
                    return true;
            }
        return false;
    }
    static std::string describe(const Rect& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }
};

// The page's views in the template's order: the caption, the stamp and the editable text as text views, the node
// as its frame and caption placed at the node's place and turned with it; the texts drawn at the display factor.
TEST_F(DropPageObjectsTest, TextsStampsAndNodesMakeTheirViewsOnThePage) {
    struct Row {
        SInt16 nodeRotation;
        Rect nodeFrame;   // at 72 dpi on the page
        Rect nodeCaption; // the same
    };
    const Row rows[] = {
        {3, Rect{72, 72, 144, 144}, Rect{72, 144, 108, 216}},
        {4, Rect{72, 144, 144, 216}, Rect{108, 72, 144, 144}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.nodeRotation);
        TDropView view;
        makeObjectsPage(view, row.nodeRotation);
        std::vector<IDType> ids;
        for (TView* sub : view.GetSubViews())
            ids.push_back(sub->GetIdentifier());
        const IDType pict = FOUR_CHAR_CODE("pict"), textID = FOUR_CHAR_CODE("text");
        EXPECT_EQ(ids, (std::vector<IDType>{pict, textID, textID, textID, pict, textID}));
        EXPECT_EQ(view.GetNumberNodes(), 2);
        EXPECT_FLOAT_EQ(view.GetFactor(), 2.0f);
        ASSERT_EQ(texts(view).size(), 4u);
        auto* nodeFrame = dynamic_cast<TDropPreviewImage*>(view.GetSubViews()[4]);
        ASSERT_NE(nodeFrame, nullptr);
        EXPECT_EQ(describe(nodeFrame->GetPageRect()), describe(row.nodeFrame));
        const TDropTextView* caption = texts(view)[3];
        const Rect& shown = caption->GetShownRect();
        const Rect& n = row.nodeCaption;
        EXPECT_EQ(describe(shown),
                  describe(Rect{SInt16(2 * n.top), SInt16(2 * n.left), SInt16(2 * n.bottom), SInt16(2 * n.right)}));
        const Rect own = myGetPortRect(caption->GetOffscreen());
        EXPECT_EQ(own.right, shown.right - shown.left);
        EXPECT_EQ(own.bottom, shown.bottom - shown.top);

        view.Draw(CLongRect_AC(0, 0, 576, 432));
        GWorldPtr drawn = view.GetDrawOffscreen();
        ASSERT_NE(drawn, nullptr);
        EXPECT_TRUE(darkInside(drawn, texts(view)[0]->GetShownRect())) << "the caption";
        EXPECT_TRUE(darkInside(drawn, texts(view)[2]->GetShownRect())) << "the editable text";
        EXPECT_TRUE(darkInside(drawn, shown)) << "the node's caption";
        EXPECT_FALSE(darkInside(drawn, Rect{300, 400, 400, 560})) << "nothing where the page is bare";
    }
}

// A keyed frame's background holds the page's texts, drawn where they lie on the page at the frame's scale, and
// the frames below it.
TEST_F(DropPageObjectsTest, AKeyedFramesBackgroundHoldsThePagesTexts) {
    TDropView view;
    makeObjectsPage(view, 3);
    auto* frame = dynamic_cast<TDropPreviewImage*>(view.GetSubViews()[4]);
    ASSERT_NE(frame, nullptr);
    const TDropTextView* caption = texts(view)[0];
    const Rect& shown = caption->GetShownRect(); // at the display factor 2
    // The frame moved over the caption's left part, 10 points above and left of it.
    const Rect page{SInt16(shown.top / 2 - 10), SInt16(shown.left / 2 - 10), SInt16(shown.top / 2 + 40),
                    SInt16(shown.left / 2 + 60)};
    frame->SetFrame(CLongRect_AC(page.left, page.top, page.right, page.bottom), false);
    frame->NewPrepareOverlayOffscreen();
    GWorldPtr background = frame->GetOverlayOffscreen();
    ASSERT_NE(background, nullptr);
    const Rect inFrame{10, 10, SInt16(std::min(50, 10 + (shown.bottom - shown.top) / 2)), 70};
    EXPECT_TRUE(darkInside(background, inFrame)) << "the caption's letters";
    EXPECT_FALSE(darkInside(background, Rect{0, 0, 8, 70})) << "nothing above the caption";
}

// The page's objects are counted with those of its nodes' own files.
TEST_F(DropPageObjectsTest, ObjectsAreCountedInsideNodes) {
    TDropView view;
    makeObjectsPage(view, 3);
    const std::pair<OSType, SInt16> counts[] = {{kImageObjectType, 2},    {kTextObjectType, 2},
                                                {kNodeObjectType, 1},     {kStampObjectType, 1},
                                                {kEditTextObjectType, 1}, {kFileOverlayObjectType, 0}};
    for (auto [type, n] : counts) {
        EXPECT_EQ(view.GetNumberOfCertainObject(type), n) << type;
        EXPECT_EQ(view.HasCertainObject(type), n > 0) << type;
    }
    // A template whose only frame lies inside its node holds a frame.
    TDropView nodeOnly;
    nodeOnly.fWidthInches = 4;
    nodeOnly.fHeightInches = 3;
    nodeOnly.AddObject(walletNode(0, 0, 3));
    EXPECT_TRUE(nodeOnly.HasCertainObject(kImageObjectType));
}

// A node whose own file holds another node: the page's job still reads back, the inner node written with the
// objects of its own file.
TEST_F(DropPageObjectsTest, ANodeInsideANodeKeepsTheJobReadable) {
    addPictures(1);
    CList_AC nested;
    auto* frame = new TImageObject;
    frame->IImageObject(CLongRect_AC(0, 0, LayoutFixed(72), LayoutFixed(72)));
    nested.InsertLast(frame);
    nested.InsertLast(walletNode(72, 0, 3));
    CBufferStream_AC layout;
    WriteLayoutFile(&layout, tLayoutPage{72, 216, 3, 1, 72}, nested);
    filetest::writeFile(
        tree() / "Nodes" / "Nested",
        std::string_view(reinterpret_cast<const char*>(layout.GetBuffer().data()), layout.GetBuffer().size()));
    DeleteLayoutObjectList(&nested);
    TDropView view;
    view.fWidthInches = 4;
    view.fHeightInches = 3;
    view.fPageWidth = 288;
    view.fPageHeight = 216;
    TNodeViewObject* outer = walletNode(0, 72, 3);
    filetest::setPascal(outer->fNodeFile.name, "Nested", 63);
    view.AddObject(outer);
    view.BuildViews(CLongRect_AC(0, 0, 288, 216));
    ASSERT_EQ(view.GetNumberNodes(), 1) << "the inner node shows nothing on the page";
    static_cast<TDropPreviewImage*>(view.GetFirstViewOfType(TDropView::kFrameIdentifier))->LoadImage(1, false);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(view.CreateJobFile4BackgroundPrinting(false));
    testing::internal::GetCapturedStderr();
    const std::vector<fs::path> written = filesIn(jobs());
    ASSERT_EQ(written.size(), 1u);
    std::ifstream in(written[0], std::ios::binary);
    const std::vector<UInt8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tJobFileSummary summary;
    EXPECT_EQ(ReadJobFileLayout(bytes.data(), bytes.size(), &summary), kJobFileRead);
}

// Resetting the editable texts shows each with its predefined string now, also inside a node.
// A picture the operator puts into a frame shows the page's editable texts anew; a page step does not.
TEST_F(DropPageObjectsTest, APicturePutIntoAFrameShowsTheEditableTextsAnew) {
    addPictures(1);
    for (bool pageStep : {true, false}) {
        SCOPED_TRACE(pageStep ? "a page step" : "the operator's choice");
        TDropView view;
        makeObjectsPage(view, 3);
        TDropTextView* editable = texts(view)[2];
        auto* object = static_cast<TEditTextObject*>(editable->GetObject());
        object->fStringNumber = 2;
        object->fText = "";
        {
            TPredefinedStringHandler strings;
            strings.SetString(2, CStr255_AC("Class of 2026"));
        }
        TDropPreviewImage* frame = nullptr;
        for (TView* sub : view.GetSubViews())
            if (frame == nullptr)
                frame = dynamic_cast<TDropPreviewImage*>(sub);
        ASSERT_NE(frame, nullptr);
        if (pageStep)
            frame->LoadImage(1, false);
        else
            frame->PreviewImage(1, false);
        EXPECT_EQ(object->fText.ToString(), pageStep ? "" : "Class of 2026");
        {
            TPredefinedStringHandler strings;
            strings.SetString(2, CStr255_AC("String 2"));
        }
    }
}

TEST_F(DropPageObjectsTest, ResetEditTextShowsTheStringsNow) {
    TDropView view;
    makeObjectsPage(view, 3);
    TDropTextView* editable = texts(view)[2];
    auto* object = static_cast<TEditTextObject*>(editable->GetObject());
    object->fStringNumber = 2;
    object->fText = "";
    {
        TPredefinedStringHandler strings;
        strings.SetString(2, CStr255_AC("Class of 2026"));
    }
    view.ResetEditText(CPoint_AC(0, 0));
    EXPECT_EQ(object->fText.ToString(), "Class of 2026");
    view.Draw(CLongRect_AC(0, 0, 576, 432));
    EXPECT_TRUE(darkInside(view.GetDrawOffscreen(), editable->GetShownRect()));
    {
        TPredefinedStringHandler strings;
        strings.SetString(2, CStr255_AC("String 2"));
    }
}

// The page printed in the foreground: the node composed at its place (turned as a whole), left out when its frame
// shows no picture; the stamp and the texts drawn.
TEST_F(DropPageObjectsTest, NodesAndStampsPrintOnThePage) {
    addPictures(2);
    struct Row {
        SInt16 nodeRotation;
        SInt16 nodePicture; // 0: none
        Point pictureAt;    // h, v of a pixel of the node's frame
        bool nodeDrawn;
    };
    const Row rows[] = {
        {3, 2, Point{108, 108}, true},
        {4, 2, Point{108, 180}, true},
        {3, 0, Point{108, 108}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.nodeRotation << " " << row.nodePicture);
        TDropView view;
        makeObjectsPage(view, row.nodeRotation);
        static_cast<TDropPreviewImage*>(view.GetSubViews()[0])->LoadImage(1, false);
        if (row.nodePicture != 0)
            static_cast<TDropPreviewImage*>(view.GetSubViews()[4])->LoadImage(row.nodePicture, false);
        GWorldPtr page = view.Draw4Printing(false, false);
        ASSERT_NE(page, nullptr);
        {
            LockedGWorldInfo pixels(page);
            const UInt32 at = Colour(GWorldInfoRow(pixels.info, row.pictureAt.v)[row.pictureAt.h]);
            EXPECT_EQ(at, row.nodeDrawn ? Colour(ColourOf(row.nodePicture)) : Colour(ARGBPixel(0, 255, 255, 255)));
        }
        auto* nodeObject = static_cast<TNodeViewObject*>(view.Objects().At(5));
        EXPECT_EQ(nodeObject->fNodeDrawn, row.nodeDrawn);
        EXPECT_TRUE(darkInside(page, Rect{0, 0, 36, 144})) << "the caption";
        EXPECT_TRUE(darkInside(page, Rect{180, 0, 216, 144})) << "the stamp";
        if (row.nodeDrawn) {
            EXPECT_TRUE(darkInside(page, row.nodeRotation == 3 ? Rect{72, 144, 108, 216} : Rect{108, 72, 144, 144}))
                << "the node's caption";
        }
        myDisposeGWorld(page, false);
    }
}

// The page's job: the node with the objects of its page (none without a picture), the stamp with the name of the
// picture before it, the editable text with its string, all read back by the job reader.
TEST_F(DropPageObjectsTest, TheJobCarriesTheNodesObjectsAndTheTextsStrings) {
    addPictures(2);
    {
        TPredefinedStringHandler strings;
        strings.SetString(1, CStr255_AC("Team Blue"));
    }
    struct Row {
        SInt16 nodePicture;
        UInt32 nodeObjects;
    };
    const Row rows[] = {{2, 2}, {0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.nodePicture);
        for (const fs::path& p : filesIn(jobs()))
            fs::remove(p);
        TDropView view;
        makeObjectsPage(view, 3);
        static_cast<TDropPreviewImage*>(view.GetSubViews()[0])->LoadImage(1, false);
        if (row.nodePicture != 0)
            static_cast<TDropPreviewImage*>(view.GetSubViews()[4])->LoadImage(row.nodePicture, false);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(view.CreateJobFile4BackgroundPrinting(false));
        testing::internal::GetCapturedStderr();
        const std::vector<fs::path> written = filesIn(jobs());
        ASSERT_EQ(written.size(), 1u);
        std::ifstream in(written[0], std::ios::binary);
        const std::vector<UInt8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        tJobFileSummary summary;
        ASSERT_EQ(ReadJobFileLayout(bytes.data(), bytes.size(), &summary), kJobFileRead);
        EXPECT_EQ(summary.objectTypes, (std::vector<OSType>{kImageObjectType, kTextObjectType, kStampObjectType,
                                                            kEditTextObjectType, kNodeObjectType}));
        const std::string all(bytes.begin(), bytes.end());
        // The node's class id: its version, its type, 32 reserved bytes; then the record's size and the record,
        // then the count of the node page's objects.
        const size_t type = all.find("node");
        ASSERT_NE(type, std::string::npos);
        const size_t count = type - 4 + 40 + 4 + sizeof(CNodeDesc);
        ASSERT_LT(count + 4, bytes.size());
        EXPECT_EQ(UInt32(bytes[count] << 24 | bytes[count + 1] << 16 | bytes[count + 2] << 8 | bytes[count + 3]),
                  row.nodeObjects);
        EXPECT_NE(all.find("Team Blue"), std::string::npos) << "the editable text's string";
        size_t names = 0;
        for (size_t at = all.find("p1.tif"); at != std::string::npos; at = all.find("p1.tif", at + 1))
            ++names;
        EXPECT_EQ(names, 2u) << "the frame's picture and the stamp's file name";
    }
    TPredefinedStringHandler strings;
    strings.SetString(1, CStr255_AC("String 1"));
}

// The dispatcher prints a drop page of the preview window's drag-and-drop mode through the page itself: its job
// for the processor on a photo printer, its own composition for a foreground output. The processor renders that
// job as the page's foreground composition.
class DropPagePrintTest : public DropViewJobTest {
protected:
    void SetUp() override {
        DropViewJobTest::SetUp();
        fs::create_directories(tree() / "Templates");
        StationFolderReaders folders;
        folders.templatesFolder = [this] {
            SInt16 v = 0;
            SInt32 id = 0;
            folderID(tree() / "Templates", &v, &id);
            return FSSpec{v, id, {0}};
        };
        InstallStationFolderReaders(folders);
        CList_AC none;
        CBufferStream_AC layout;
        WriteLayoutFile(&layout, tLayoutPage{}, none);
        const std::vector<UInt8>& bytes = layout.GetBuffer();
        filetest::writeFile(tree() / "Templates" / "page",
                            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        tNewCanvasSizesVersion14& canvas = *getCurrentCanvas();
        filetest::setPascal(canvas.templateFile.name, "page", 63);
        filetest::setPascal(canvas.name, "Drop 4x3", 31);
        canvas.printMode = 1;
        canvas.mirror = 0;
        canvas.color = 1;
        canvas.tone = 1;
        // The station's own answers for the page and the printer handlers; the rest of the road as the station
        // without its dialogs.
        PrintDispatcherCalls road;
        InstallPrinterHandlerCalls(road);
        road.previewMode = [] { return SInt16(3); };
        road.promptForOverlayCategory = [] { return false; };
        road.quantityKeysHeld = [] { return false; };
        road.writeLog = [](SInt16, SInt16, SInt16, SInt16, SInt16) {};
        road.savePrintedFiles = [](bool) {};
        InstallPrintDispatcherCalls(road);
        InstallDropPagePrinting();
        savedPrinting = *getMyPrintingPrefs();
        savedResize = *getMyResizePrefs();
        getMyPrintingPrefs()->askQuantity = 0;
        processor::InstallProcessorImagingHooks({[] {}, [] {}});
    }
    void TearDown() override {
        processor::DisposeCurrentImageGWorldPtr();
        processor::ResetProcessorImagingHooks();
        *getMyPrintingPrefs() = savedPrinting;
        *getMyResizePrefs() = savedResize;
        ResetPrintDispatcherCalls();
        ResetStationFolderReaders();
        DropViewJobTest::TearDown();
    }
    // The preview window's print of its page: a canvas print with the page view handed over.
    SInt16 printPage(TDropView& view, bool preview) {
        TGeneralPrintHandler dispatcher;
        dispatcher.PrintWhat(cPrint_Canvas, !preview, false);
        dispatcher.SetPrintPreview(preview);
        dispatcher.SetDragAndDropView(&view);
        dispatcher.SetCanvasToPrint(getCurrentCanvas(), getMyPrinterType());
        return dispatcher.Print();
    }
    tPrintingPrefs savedPrinting{};
    tResizePrefStruct savedResize{};
};

TEST_F(DropPagePrintTest, APhotoPrinterGetsOneJobOfThePagesPictures) {
    addPictures(3);
    TDropView view;
    show(view, {3, 1, 3});
    // The page's count stands elsewhere than at its first page before the print.
    view.BackToFirstPage();
    view.DoUpdate(TDropView::kPageStepBack, nullptr, &view, nullptr);
    ASSERT_EQ(view.GetCurrentPage(), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(printPage(view, false), kPrintDone);
    testing::internal::GetCapturedStderr();
    const std::vector<fs::path> written = filesIn(jobs());
    ASSERT_EQ(written.size(), 1u);
    std::ifstream in(written[0], std::ios::binary);
    const std::vector<UInt8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tJobFileSummary summary;
    ASSERT_EQ(ReadJobFileLayout(bytes.data(), bytes.size(), &summary), kJobFileRead);
    EXPECT_EQ(summary.imageNames, (std::vector<std::string>{"p3.tif", "p1.tif", "p3.tif"}));
    EXPECT_EQ(filesIn(images()).size(), 2u);
    EXPECT_EQ(view.GetCurrentPage(), 1) << "back to the first page after the print";

    // A page of the selected picture whose frames show none is refused before anything is written.
    TDropView empty;
    show(empty, {0, 0});
    fs::remove(written[0]);
    testing::internal::CaptureStderr();
    EXPECT_EQ(printPage(empty, false), kPrintFailed);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(filesIn(jobs()).empty());
}

TEST_F(DropPagePrintTest, AForegroundOutputComposesThePage) {
    addPictures(2);
    getMyPreviewPrefs()->highResPrintPreview = 1;
    getMyPreviewPrefs()->printPreviewDpi = 100;
    TDropView view;
    show(view, {2, 1});
    // The composition the output gets is the page's own: recorded on its way to the printer handler.
    std::vector<UInt32> framesComposed;
    const auto compose = InstalledPrintDispatcherCalls().composeDropPage;
    PrintDispatcherCalls recording;
    recording.composeDropPage = [&](TDropView* page, bool preview, bool toFile) {
        EXPECT_EQ(page, &view);
        EXPECT_TRUE(preview);
        GWorldPtr composed = compose(page, preview, toFile);
        if (composed != nullptr) {
            LockedGWorldInfo pixels(composed);
            for (int i = 0; i < 2; ++i)
                framesComposed.push_back(Colour(GWorldInfoRow(pixels.info, 150)[50 + 100 * i]));
        }
        return composed;
    };
    InstallPrintDispatcherCalls(recording);
    testing::internal::CaptureStderr();
    printPage(view, true);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(framesComposed, (std::vector<UInt32>{Colour(ColourOf(2)), Colour(ColourOf(1))}));
    EXPECT_TRUE(filesIn(jobs()).empty()) << "a preview writes no job";
}

// The mean difference per channel of two pages inside the frame of 100 pixels square at (left, 100).
double frameDifference(GWorldPtr a, GWorldPtr b, int left) {
    long sum = 0;
    for (int v = 100; v < 200; ++v)
        for (int h = left; h < left + 100; ++h) {
            const rendertest::RGB p = rendertest::pixelAt(a, h, v), q = rendertest::pixelAt(b, h, v);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    return double(sum) / (3 * 100 * 100);
}

// What the processor reports while it renders: nothing this test looks at.
class QuietJobHost : public TJobPageHost {
public:
    void AddFilesToDelete(const FSSpec&) override {}
    void SetStatus(const std::string&) override {}
    void SetJobFileName(const std::string&) override {}
    void SetPrinterAndTemplate(SInt16, const std::string&, const std::string&) override {}
    void SetImage(GWorldPtr, const std::string&) override {}
    void PollEvent() override {}
    void PollEventOnTicks() override {}
    bool IsProcessingActive() const override { return true; }
};

// The processor's page of the job, drawn object by object (the renderer keeps it); null when the job cannot be read
// or an object cannot be drawn.
GWorldPtr renderJob(processor::TSpoolerPrintView& renderer, const fs::path& job) {
    SInt16 v = 0;
    SInt32 id = 0;
    if (!files::FolderID(job.parent_path(), &v, &id))
        return nullptr;
    FSSpec spec{v, id, {0}};
    const std::string name = job.filename().string();
    spec.name[0] = UInt8(std::min<size_t>(name.size(), 63));
    std::memcpy(spec.name + 1, name.data(), spec.name[0]);
    if (renderer.ReadObjects(spec) != 0 || renderer.CreateOffscreens() != 0)
        return nullptr;
    // A sub-job is drawn first, as the processor's job task does, and placed into the page's frames.
    if (renderer.HasSubJob() && renderer.DrawSubJob() != 0)
        return nullptr;
    SInt16 step = 0;
    for (int guard = 0; guard < 20 && (step = renderer.DrawNextObject()) != processor::kPageComplete; ++guard)
        if (step != processor::kObjectDrawn)
            return nullptr;
    return step == processor::kPageComplete ? renderer.Page() : nullptr;
}

// Both pages, opaque, as prefix-station.png and prefix-processor.png in the test output for a person to look at.
void savePages(const std::string& prefix, GWorldPtr station, GWorldPtr rendered) {
    const fs::path out = fs::path(NELV_TEST_OUTPUT_DIR);
    fs::create_directories(out);
    for (auto [page, side] : {std::pair{station, "-station.png"}, std::pair{rendered, "-processor.png"}}) {
        GWorldPtr opaque = myDuplicateGWorld(page);
        myFillOffscreen(opaque);
        EXPECT_EQ(WriteImageFile(out / (prefix + side), opaque, ImageFileFormat::png, ImageWriteOptions{}), noErr);
        myDisposeGWorld(opaque, false);
    }
}

// The job names its page among the pages of its pictures (all of them in print mode 3, the marked ones in print
// mode 2), as the processor reads it; a page of the selected picture names none.
TEST_F(DropPagePrintTest, TheJobNamesItsPageAmongThePagesOfItsPictures) {
    addPictures(5);
    for (SInt16 m : {2, 4, 5})
        pictures.ImageAt(m)->MarkImage();
    struct Row {
        SInt16 printMode;
        int pagesOn;
        UInt16 number, total;
    };
    const Row rows[] = {{3, 0, 1, 3}, {3, 2, 3, 3}, {2, 0, 1, 2}, {2, 1, 2, 2}, {1, 0, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.printMode << " " << row.pagesOn);
        for (const fs::path& p : filesIn(jobs()))
            fs::remove(p);
        getCurrentCanvas()->printMode = row.printMode;
        TDropView view;
        makePage(view, 2);
        view.FillAsDefault();
        for (int i = 0; i < row.pagesOn; ++i)
            view.LoadNextPage();
        if (row.printMode == 1)
            static_cast<TDropPreviewImage*>(view.GetSubViews()[0])->LoadImage(1, false);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(view.CreateJobFile4BackgroundPrinting(false));
        const std::vector<fs::path> written = filesIn(jobs());
        ASSERT_EQ(written.size(), 1u);
        QuietJobHost host;
        processor::TSpoolerPrintView reader(&host);
        EXPECT_EQ(reader.ReadObjects(specIn(jobs(), written[0].filename().string())), 0);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(reader.fJobInfo.pageNumber, row.number);
        EXPECT_EQ(reader.fJobInfo.pageTotal, row.total);
        EXPECT_EQ(reader.fJobInfo.firstString[0], 0) << "never the current picture's job";
    }
}

// In a yearbook run the page's job carries the database blocks as the print view's jobs do: the labels of the
// predefined strings and, as values, the whole record of the customer of the page's first picture (the first frame
// that shows one) as the school database holds it; a first customer the database does not hold travels with a
// zeroed block, whoever follows. The processor reads the same record from the job.
TEST_F(DropPagePrintTest, AYearbookJobCarriesTheRecordOfThePagesFirstPicture) {
    SetResourcesFolders(
        {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
    auto app = std::make_unique<TApplication>();
    RegisterFrameworkClasses();
    RegisterWidgetClasses();
    RegisterCustomerDatabaseClasses();
    const fs::path databases = folder("Databases");
    filetest::writeFile(databases / "Lincoln", "P1\tAnn\tAdams\t7B\rP3\tCid\tClark\t8A\r");
    CustomerDatabaseCalls calls;
    calls.schoolDatabaseFolder = [&] {
        // The record is packed: its fields are read into aligned values first.
        SInt16 volume = 0;
        SInt32 id = 0;
        folderID(databases, &volume, &id);
        FSSpec spec{};
        spec.vRefNum = volume;
        spec.parID = id;
        return spec;
    };
    // Put back however the test ends.
    struct Restore {
        CustomerDatabaseCalls calls;
        std::unique_ptr<TApplication> app;
        ~Restore() {
            setMySpecialPrintToFileMethod(kPrintToFileMethodOrdinary);
            if (TImportFileWindow* window = FindImportFileWindow()) {
                window->SetFreeOnClosing(true);
                window->Close();
            }
            SetCustomerDatabaseCalls(std::move(calls));
            app.reset();
            SetResourcesFolders({});
        }
    } restore{SetCustomerDatabaseCalls(std::move(calls)), std::move(app)};
    TImportFileWindow* database = FindOrCreateImportFileWindow();
    ASSERT_NE(database, nullptr);
    database->MyNewSpecify(CStr255_AC("Lincoln"));
    ASSERT_NE(database->GetDataList(), nullptr);
    ASSERT_EQ(database->GetDataList()->GetSize(), 2);
    tSpecialPrintToFilePref yearbook{};
    yearbook.yearbookMode = 1;
    setMySpecialPrintToFilePref(&yearbook);
    setMySpecialPrintToFileMethod(kPrintToFileMethodYearbookNext);

    addPictures(3);
    struct Row {
        std::vector<SInt16> frames;
        std::vector<std::string> values;
    };
    const Row rows[] = {
        {{3, 1}, {"P3", "Cid", "Clark", "8A"}},
        {{0, 1, 3}, {"P1", "Ann", "Adams", "7B"}},
        {{2, 3}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.frames));
        for (const fs::path& p : filesIn(jobs()))
            fs::remove(p);
        TDropView view;
        show(view, row.frames);
        testing::internal::CaptureStderr();
        EXPECT_EQ(printPage(view, false), kPrintDone);
        const std::vector<fs::path> written = filesIn(jobs());
        ASSERT_EQ(written.size(), 1u);
        const std::string bytes = filetest::readFile(written[0]);
        tJobFileSummary summary;
        EXPECT_EQ(ReadJobFileLayout(reinterpret_cast<const UInt8*>(bytes.data()), bytes.size(), &summary),
                  kJobFileRead);
        CBufferStream_AC stream(bytes.data(), long(bytes.size()));
        tJobHeader header;
        ASSERT_TRUE(ReadJobHeader(&stream, header));
        QuietJobHost host;
        processor::TSpoolerPrintView reader(&host);
        EXPECT_EQ(reader.ReadObjects(specIn(jobs(), written[0].filename().string())), 0);
        testing::internal::GetCapturedStderr();

        ASSERT_EQ(header.databaseLabels.size(), size_t(kRecordStructSize));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&header.databaseLabels[257]), header.databaseLabels[256]),
                  "Label 1");
        // The record's fields in its first entries, every byte after them zero.
        ASSERT_EQ(header.databaseValues.size(), size_t(kRecordStructSize));
        const auto held = header.databaseValues.begin() + ptrdiff_t(256 * row.values.size());
        for (size_t n = 0; n < row.values.size(); ++n) {
            const UInt8* entry = header.databaseValues.data() + 256 * n;
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry + 1), entry[0]), row.values[n]) << n;
        }
        EXPECT_EQ(std::count(held, header.databaseValues.end(), 0), header.databaseValues.end() - held);
        EXPECT_EQ(reader.Header().databaseValues, header.databaseValues) << "the processor reads the same record";
        EXPECT_EQ(reader.Header().databaseLabels, header.databaseLabels);
    }
}

// The foreground composition and the processor's rendering of the page's job, by the resize methods of the
// settings. The pictures are ramps with stripes (rendertest::patternPicture) wider, taller and smaller than their
// frames, so each is cropped one way or the other and reduced or enlarged: a picture placed, cropped or scaled
// differently shows as differing pixels. The station's frames and the processor both reduce and enlarge with the
// methods of the settings, so each pair of methods gives the same page pixel for pixel (a mean of 1 level per
// channel would already be the same frame read one pixel off; a wrong picture or crop side differs by tens). Both
// pages are saved as PNGs for a person to look at.
TEST_F(DropPagePrintTest, TheProcessorRendersTheJobAsTheForegroundPage) {
    const fs::path where = folder("sitting");
    const std::pair<SInt16, SInt16> sizes[] = {{300, 200}, {150, 260}, {80, 90}};
    for (int i = 0; i < 3; ++i) {
        GWorldPtr picture = rendertest::patternPicture(sizes[i].first, sizes[i].second, UInt8(40 + 50 * i));
        const fs::path file = where / ("ramp" + std::to_string(i + 1) + ".tif");
        ASSERT_EQ(WriteImageFile(file, picture, ImageFileFormat::tiff, ImageWriteOptions{}), noErr);
        myDisposeGWorld(picture, false);
        ASSERT_TRUE(pictures.AddFileToList(new TFile(specIn(where, file.filename().string()))));
    }
    struct Row {
        const char* name;
        SInt16 reduction, enlargement;
        double meanTolerance;
    };
    const Row rows[] = {
        {"station-methods", 2, 1, 0.0},
        {"factory-resampler", 2, 2, 0.0},
        {"copy", 1, 1, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        processor::DisposeCurrentImageGWorldPtr();
        for (const fs::path& p : filesIn(jobs()))
            fs::remove(p);
        getMyResizePrefs()->fields[0] = row.reduction;
        getMyResizePrefs()->fields[1] = row.enlargement;
        TDropView view;
        show(view, {1, 2, 3});
        GWorldPtr station = view.Draw4Printing(false, false);
        ASSERT_NE(station, nullptr);
        testing::internal::CaptureStderr();
        EXPECT_EQ(printPage(view, false), kPrintDone);
        const std::vector<fs::path> written = filesIn(jobs());
        ASSERT_EQ(written.size(), 1u);

        QuietJobHost host;
        processor::TSpoolerPrintView renderer(&host);
        GWorldPtr rendered = renderJob(renderer, written[0]);
        testing::internal::GetCapturedStderr();
        ASSERT_NE(rendered, nullptr);
        savePages(std::string("drop-page-") + row.name, station, rendered);
        const rendertest::PageDifference d = rendertest::comparePages(station, rendered);
        EXPECT_TRUE(d.sameSize);
        for (int f = 0; f < 3; ++f) {
            const double mean = frameDifference(station, rendered, 100 * f);
            EXPECT_LE(mean, row.meanTolerance) << "frame " << f;
            RecordProperty(std::string(row.name) + "Frame" + std::to_string(f), std::to_string(mean));
        }
        EXPECT_EQ(d.largest, 0) << d.differing << " pixels differ";
        EXPECT_FALSE(rendertest::isWhite(rendertest::pixelAt(rendered, 250, 150))) << "the third frame is drawn";
        myDisposeGWorld(station, false);
    }
}

// The key the operator accepts in the keying window reaches the page: a chroma-key frame on a green-screen picture
// opens the keying window from the keying tool, a click on the backdrop picks the key colour there, and Accept hands
// the key to the frame's keyer. The frame keys with it on the page, the job carries it and the processor prints it:
// the part of the frame keyed away (the white page showing through) is the part the window's matte shows keyed away,
// within 5 percentage points (the window keys a copy reduced to its result picture, on another pixel grid), and the
// processor's page is the station's within a mean of 2 levels per channel. Both pages are saved as
// keyed-frame-*.png.
TEST_F(DropPagePrintTest, TheAcceptedKeyReachesTheKeyedFrameAndTheProcessorsPrint) {
    const int side = 150;
    const SyntheticKeyPicture synthetic = makeSyntheticKeyPicture(side, side);
    GWorldPtr camera = keyertest::worldFromMap(synthetic.foreground, side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            keyertest::worldRow(camera, y)[x] |= kPixelAlphaMask;
    ASSERT_EQ(WriteImageFile(folder("sitting") / "green.tif", camera, ImageFileFormat::tiff, ImageWriteOptions{}),
              noErr);
    myDisposeGWorld(camera, false);
    ASSERT_TRUE(pictures.AddFileToList(new TFile(specIn(folder("sitting"), "green.tif"))));
    SetResourcesFolders(
        {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
    auto app = std::make_unique<TApplication>();
    RegisterFrameworkClasses();
    RegisterWidgetClasses();
    RegisterKeyingWindowClasses();
    DropViewNeighbourCalls calls;
    calls.paletteTool = [](TWindow*) { return kToolKeying; };
    InstallDropViewNeighbourCalls(calls);
    auto* palette = new TWindow;
    palette->SetIdentifier(FOUR_CHAR_CODE("ckto"));
    palette->Open();

    // The station's resize methods on both sides.
    getMyResizePrefs()->fields[0] = 2;
    getMyResizePrefs()->fields[1] = 1;
    // A page of 4 by 3 inches with one chroma-key frame of one inch, one inch from the top.
    TDropView view;
    view.fWidthInches = 4;
    view.fHeightInches = 3;
    view.fPageWidth = 288;
    view.fPageHeight = 216;
    auto* object = new TImageObject;
    object->IImageObject(CLongRect_AC(0, LayoutFixed(72), LayoutFixed(72), LayoutFixed(144)));
    object->fComposite = true;
    object->SetConstants();
    view.AddObject(object);
    view.BuildViews(CLongRect_AC(0, 0, 400, 400));
    auto* frame = static_cast<TDropPreviewImage*>(view.GetSubViews()[0]);
    ASSERT_TRUE(frame->GetDoComposite());
    frame->LoadImage(1, false);
    frame->GoToZoomChromaKeyMode2();
    TWindow* window = FindWindowWithIdentifier(FOUR_CHAR_CODE("ckwn"));
    ASSERT_NE(window, nullptr);
    auto* keying = dynamic_cast<TChromaKeyView*>(window->FindSubView(FOUR_CHAR_CODE("tool")));
    ASSERT_NE(keying, nullptr);
    TView* result = keying->FindSubView(FOUR_CHAR_CODE("comp"));
    CLongPoint_AC backdrop = keying->WindowToLocal(result->LocalToWindow(CLongPoint_AC(4, 4)));
    keying->DoMouseCommand(backdrop, nullptr, CPoint_AC());
    for (int i = 0; i < 3; ++i)
        app->PollEvent(false);
    // The window's matte: the share of its pixels keyed away.
    keying->SwitchDisplayMode(1);
    keying->Refresh(false);
    const auto share = [](GWorldPtr page, const Rect& area, const std::function<bool(UInt32)>& away) {
        long count = 0;
        LockedGWorldInfo pixels(page);
        for (int v = area.top; v < area.bottom; ++v)
            for (int h = area.left; h < area.right; ++h)
                count += away(GWorldInfoRow(pixels.info, v)[h]);
        return double(count) / double((area.bottom - area.top) * (area.right - area.left));
    };
    const Rect matteBounds = myGetPortRect(keying->GetOutputImagePtr());
    const double windowAway =
        share(keying->GetOutputImagePtr(), matteBounds, [](UInt32 p) { return PixelGreen(p) < 128; });
    const fixcoef accepted = keying->GetKeyer()->GetParameters();
    TView* accept = window->FindSubView(FOUR_CHAR_CODE("oka1"));
    alerts->answer(1); // the key does not become the station's default
    accept->HandleEvent(mButtonHit, accept, nullptr);
    for (int i = 0; i < 3; ++i)
        app->PollEvent(false);
    EXPECT_EQ(FindWindowWithIdentifier(FOUR_CHAR_CODE("ckwn")), nullptr);
    const fixcoef framesKey = frame->GetChromaKeyMgr()->GetParameters();
    EXPECT_EQ(std::memcmp(&framesKey, &accepted, sizeof accepted), 0) << "the frame's keyer holds the accepted key";
    frame->Prepare4Drawing(false);

    GWorldPtr station = view.Draw4Printing(false, false);
    ASSERT_NE(station, nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(printPage(view, false), kPrintDone);
    const std::vector<fs::path> written = filesIn(jobs());
    ASSERT_EQ(written.size(), 1u);
    QuietJobHost host;
    processor::TSpoolerPrintView renderer(&host);
    GWorldPtr rendered = renderJob(renderer, written[0]);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(renderer.PageObjects().size(), 1u);
    const auto* printed = static_cast<const processor::TImageObject*>(renderer.PageObjects()[0].get());
    ASSERT_NE(printed->fKeySettings, nullptr) << "the job carries the frame's key";
    ASSERT_NE(rendered, nullptr) << said;
    savePages("keyed-frame", station, rendered);
    const Rect frameArea{100, 0, 200, 100};
    const auto white = [](UInt32 p) { return PixelRed(p) > 240 && PixelGreen(p) > 240 && PixelBlue(p) > 240; };
    const double stationAway = share(station, frameArea, white);
    const double printedAway = share(rendered, frameArea, white);
    RecordProperty("windowKeyedAway", std::to_string(windowAway));
    RecordProperty("stationKeyedAway", std::to_string(stationAway));
    RecordProperty("printedKeyedAway", std::to_string(printedAway));
    EXPECT_GT(windowAway, 0.3) << "the backdrop keys away in the window";
    EXPECT_NEAR(stationAway, windowAway, 0.05);
    EXPECT_NEAR(printedAway, windowAway, 0.05);
    EXPECT_LE(frameDifference(station, rendered, 0), 2.0);
    myDisposeGWorld(station, false);
    for (TWindow* w : std::vector<TWindow*>(app->GetWindows()))
        w->Close();
    InstallDropViewNeighbourCalls({});
    app.reset();
    SetResourcesFolders({});
}

// The page with a node, a file-name stamp, an editable text and a caption: the processor renders its job as the
// foreground composition. Both pages are saved as drop-page-objects-*.png; the mean difference per channel is
// measured in each object's place (RecordProperty) and must be 0: the frames are resized by the same methods on
// both sides and the texts drawn by the same text drawing at the same size, so the pages are equal pixel for pixel.
TEST_F(DropPagePrintTest, TheProcessorRendersNodesStampsAndTextsAsTheForegroundPage) {
    installNodesAndTemplates(tree());
    writeWalletNode(tree());
    {
        TPredefinedStringHandler strings;
        strings.SetString(1, CStr255_AC("Team Blue"));
    }
    const fs::path where = folder("sitting");
    for (int i = 0; i < 2; ++i) {
        GWorldPtr picture = rendertest::patternPicture(SInt16(120 + 60 * i), 100, UInt8(60 + 70 * i));
        const fs::path file = where / ("ramp" + std::to_string(i + 1) + ".tif");
        ASSERT_EQ(WriteImageFile(file, picture, ImageFileFormat::tiff, ImageWriteOptions{}), noErr);
        myDisposeGWorld(picture, false);
        ASSERT_TRUE(pictures.AddFileToList(new TFile(specIn(where, file.filename().string()))));
    }
    getMyResizePrefs()->fields[0] = 2;
    getMyResizePrefs()->fields[1] = 1;
    // The node's frame and caption at 100 dpi, unturned and turned by half a turn.
    struct Row {
        const char* name;
        SInt16 nodeRotation;
        Rect nodeFrame, nodeCaption;
        bool comparePicture;
    };
    // The frame loads its picture turned with the node and its job entry takes the node's turn off again, so the
    // processor turns the node's picture as the station does.
    const Row rows[] = {{"objects", 3, {100, 100, 200, 200}, {100, 200, 150, 300}, true},
                        {"objects-node-180", 4, {100, 200, 200, 300}, {150, 100, 200, 200}, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        processor::DisposeCurrentImageGWorldPtr();
        for (const fs::path& p : filesIn(jobs()))
            fs::remove(p);
        for (const fs::path& p : filesIn(images()))
            fs::remove(p);
        TDropView view;
        makeObjectsPage(view, row.nodeRotation, CLongRect_AC(0, 0, 400, 300));
        static_cast<TDropPreviewImage*>(view.GetSubViews()[0])->LoadImage(1, false);
        static_cast<TDropPreviewImage*>(view.GetSubViews()[4])->LoadImage(2, false);
        GWorldPtr station = view.Draw4Printing(false, false);
        ASSERT_NE(station, nullptr);
        testing::internal::CaptureStderr();
        EXPECT_EQ(printPage(view, false), kPrintDone);
        const std::vector<fs::path> written = filesIn(jobs());
        ASSERT_EQ(written.size(), 1u);

        QuietJobHost host;
        processor::TSpoolerPrintView renderer(&host);
        GWorldPtr rendered = renderJob(renderer, written[0]);
        testing::internal::GetCapturedStderr();
        ASSERT_NE(rendered, nullptr);
        savePages(std::string("drop-page-") + row.name, station, rendered);
        const rendertest::PageDifference d = rendertest::comparePages(station, rendered);
        ASSERT_TRUE(d.sameSize);
        // The places at 100 dpi: the frame, the caption, the stamp, the editable text and the node.
        struct Place {
            const char* what;
            Rect r;
        };
        const Place places[] = {{"Frame", {100, 0, 200, 100}},    {"Caption", {0, 0, 50, 200}},
                                {"Stamp", {250, 0, 300, 200}},    {"EditableText", {0, 200, 50, 400}},
                                {"NodeCaption", row.nodeCaption}, {"NodeFrame", row.nodeFrame}};
        for (const Place& place : places) {
            if (!row.comparePicture && std::string(place.what) == "NodeFrame")
                continue;
            long sum = 0;
            for (int v = place.r.top; v < place.r.bottom; ++v)
                for (int h = place.r.left; h < place.r.right; ++h) {
                    const rendertest::RGB p = rendertest::pixelAt(station, h, v),
                                          q = rendertest::pixelAt(rendered, h, v);
                    sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
                }
            const double mean = double(sum) / (3.0 * (place.r.bottom - place.r.top) * (place.r.right - place.r.left));
            RecordProperty(std::string(row.name) + place.what, std::to_string(mean));
            EXPECT_EQ(mean, 0.0) << place.what;
        }
        const Rect& f = row.nodeFrame;
        EXPECT_FALSE(rendertest::isWhite(rendertest::pixelAt(rendered, (f.left + f.right) / 2, (f.top + f.bottom) / 2)))
            << "the node's frame is drawn";
        EXPECT_FALSE(rendertest::isWhite(rendertest::pixelAt(station, (f.left + f.right) / 2, (f.top + f.bottom) / 2)));
        myDisposeGWorld(station, false);
    }
    TPredefinedStringHandler strings;
    strings.SetString(1, CStr255_AC("String 1"));
}

// The template page as it is for the outputs that save pages: only when its attribute object asks so; a canvas of
// the selected picture gets the page as the frames show it, one of all pictures the page with the print view's
// next chroma-key picture in every frame.
TEST_F(DropViewJobTest, TheOneUpPageIsThePageAsItIs) {
    addPictures(3);
    getCurrentCanvas()->color = 1;
    getCurrentCanvas()->mirror = 0;
    getCurrentCanvas()->tone = 1;
    struct Row {
        bool attribute;
        SInt16 asIs, printMode;
        std::vector<UInt32> frames; // empty: no page
    };
    const Row rows[] = {{false, 0, 1, {}},
                        {true, 0, 1, {}},
                        {true, 1, 1, {Colour(ColourOf(2)), Colour(ColourOf(1))}},
                        {true, 1, 3, {Colour(ColourOf(3)), Colour(ColourOf(3))}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.attribute << row.asIs << row.printMode);
        TDropView page;
        show(page, {2, 1});
        if (row.attribute) {
            TAttributeObject* attribute = TAttributeObject::New(CLongRect_AC(0, 0, LayoutFixed(10), LayoutFixed(10)));
            attribute->fAsIsFlag = row.asIs;
            page.AddObject(attribute);
        }
        tNewCanvasSizesVersion14 canvas = *getCurrentCanvas();
        canvas.printMode = row.printMode;
        TPrintView view;
        view.SetCanvas(&canvas);
        view.SetImageSource(InputHandlerImageSource());
        view.fCKNextImage = 3;
        getCurrentCanvas()->printMode = row.printMode;
        GWorldPtr composed = ComposeOneUpPage(&page, view);
        EXPECT_EQ(composed != nullptr, !row.frames.empty());
        if (composed == nullptr)
            continue;
        EXPECT_EQ(view.fPlacedImages, 1);
        EXPECT_EQ(view.fCKCount, row.printMode == 3 ? 1 : 0);
        {
            LockedGWorldInfo pixels(composed);
            for (size_t f = 0; f < row.frames.size(); ++f)
                EXPECT_EQ(Colour(GWorldInfoRow(pixels.info, 150)[50 + 100 * f]), row.frames[f]) << f;
        }
        myDisposeGWorld(composed, false);
    }
}

// A template of a page 3 inches high with image frames (in points) written to the file.
void writeFramesTemplate(const fs::path& file, float widthInches, std::initializer_list<CLongRect_AC> frames) {
    CList_AC objects;
    for (const CLongRect_AC& bounds : frames) {
        auto* frame = new TImageObject;
        frame->IImageObject(CLongRect_AC(LayoutFixed(bounds.left), LayoutFixed(bounds.top), LayoutFixed(bounds.right),
                                         LayoutFixed(bounds.bottom)));
        objects.InsertLast(frame);
    }
    CBufferStream_AC layout;
    WriteLayoutFile(&layout, tLayoutPage{216, SInt32(72 * widthInches), widthInches, 3, 72}, objects);
    DeleteLayoutObjectList(&objects);
    const std::vector<UInt8>& bytes = layout.GetBuffer();
    filetest::writeFile(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The drop template's twin for the picture's orientation (the pictures here are landscape): found beside the
// template or in the one-up templates folder, in upper case; none when the settings do not ask for twins, the
// template fits already or no twin exists.
TEST_F(DropViewJobTest, AnOrientationTwinReplacesTheTemplateWhenItExists) {
    addPictures(1);
    for (const char* folder : {"Drop", "One Up/CK"})
        fs::create_directories(tree() / folder);
    auto writeTemplate = [this](const fs::path& file, float widthInches) {
        writeFramesTemplate(tree() / file, widthInches, {CLongRect_AC(0, 0, 72, 72)});
    };
    writeTemplate("Drop/Wallet_PORTRAIT", 2);
    writeTemplate("Drop/WALLET_LANDSCAPE", 5);
    writeTemplate("One Up/CK/CLASS_LANDSCAPE", 6);
    StationFolderReaders folders;
    folders.oneUpTemplatesFolder = [this] {
        SInt16 v = 0;
        SInt32 id = 0;
        folderID(tree() / "One Up", &v, &id);
        return FSSpec{v, id, {0}};
    };
    folders.oneUpTemplateFolderName = [] { return CStr255_AC("CK"); };
    InstallStationFolderReaders(folders);
    const tNewOneUpPrefStruct saved = *getMyNewOneUpPrefs();
    struct Row {
        SInt16 matchTemplates;
        const char* dropTemplate;
        float twinWidth; // 0: no twin
    };
    const Row rows[] = {{0, "Wallet_PORTRAIT", 0},  {1, "Wallet_PORTRAIT", 5},
                        {1, "Wallet_LANDSCAPE", 0}, {1, "Team", 0},
                        {1, "Class_PORTRAIT", 6},   {1, "", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dropTemplate);
        getMyNewOneUpPrefs()->matchTemplateOrientation = row.matchTemplates;
        const std::unique_ptr<TDropView> twin = SwapViewsIfNecessary(specIn(tree() / "Drop", row.dropTemplate), 1);
        EXPECT_EQ(twin != nullptr, row.twinWidth != 0);
        if (twin != nullptr) {
            EXPECT_EQ(twin->fWidthInches, row.twinWidth);
            EXPECT_EQ(twin->GetNumberOfCertainObject(kImageObjectType), 1);
        }
    }
    *getMyNewOneUpPrefs() = saved;
    ResetStationFolderReaders();
}

// The preview window's template modes print the canvas's template through the print view, with the window's
// drag-and-drop page as the job's sub-job. The canvas's template here is one frame over the whole page.
class TemplateModePrintTest : public DropPagePrintTest {
protected:
    void SetUp() override {
        DropPagePrintTest::SetUp();
        writeFramesTemplate(tree() / "Templates" / "whole page", 4, {CLongRect_AC(0, 0, 288, 216)});
        filetest::setPascal(getCurrentCanvas()->templateFile.name, "whole page", 63);
        getMyPreviewPrefs()->defaultPreviewMode = 5;
        PrintDispatcherCalls window;
        window.previewMode = [] { return SInt16(5); };
        InstallPrintDispatcherCalls(window);
    }
    // A background print of the canvas by the dispatcher, set up as given: its result.
    SInt16 printCanvas(const std::function<void(TGeneralPrintHandler&)>& setUp) {
        TGeneralPrintHandler dispatcher;
        dispatcher.PrintWhat(cPrint_Canvas, true, false);
        setUp(dispatcher);
        dispatcher.SetCanvasToPrint(getCurrentCanvas(), getMyPrinterType());
        testing::internal::CaptureStderr();
        const SInt16 result = dispatcher.Print();
        testing::internal::GetCapturedStderr();
        return result;
    }
    static tJobFileSummary summaryOf(const fs::path& job) {
        std::ifstream in(job, std::ios::binary);
        const std::vector<UInt8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        tJobFileSummary summary;
        EXPECT_EQ(ReadJobFileLayout(bytes.data(), bytes.size(), &summary), kJobFileRead);
        return summary;
    }
};

// A canvas of the selected picture: the sub-job is the page with the pictures its frames show, each copied once;
// the page's frame names the copy of the sub-job's last picture (a frame named "No File" would stay empty), and the
// job is named after that picture. The processor draws the sub-job and places it into the frame: the page it
// prints is the page's foreground composition (template-mode-*.png in the test output).
TEST_F(TemplateModePrintTest, TheJobCarriesThePageAsItsSubJob) {
    addPictures(3);
    getMyResizePrefs()->fields[0] = 2;
    getMyResizePrefs()->fields[1] = 1;
    TDropView view;
    show(view, {3, 1, 3});
    GWorldPtr station = view.Draw4Printing(false, false);
    ASSERT_NE(station, nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(printPage(view, false), kPrintDone);
    const std::vector<fs::path> written = filesIn(jobs());
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].filename().string(), "p3.tif_Drop 4x3");
    EXPECT_EQ(filesIn(images()).size(), 2u);
    const tJobFileSummary summary = summaryOf(written[0]);
    EXPECT_TRUE(summary.hasSubJob);
    EXPECT_EQ(summary.subJobObjects, 3u);
    EXPECT_EQ(summary.pageObjects, 1u);
    EXPECT_EQ(summary.imageNames, std::vector<std::string>{"p3.tif"});

    QuietJobHost host;
    processor::TSpoolerPrintView renderer(&host);
    GWorldPtr rendered = renderJob(renderer, written[0]);
    testing::internal::GetCapturedStderr();
    ASSERT_NE(rendered, nullptr);
    EXPECT_EQ(renderer.GetPrintMode(), 5);
    savePages("template-mode", station, rendered);
    const rendertest::PageDifference d = rendertest::comparePages(station, rendered);
    EXPECT_TRUE(d.sameSize);
    for (int f = 0; f < 3; ++f) {
        const double mean = frameDifference(station, rendered, 100 * f);
        EXPECT_LE(mean, 1.0) << "frame " << f;
        RecordProperty("Frame" + std::to_string(f), std::to_string(mean));
    }
    EXPECT_EQ(rendertest::pixelAt(rendered, 150, 150), rendertest::pixelAt(station, 150, 150));
    myDisposeGWorld(station, false);
}

// A canvas of all pictures with pages: each job's sub-job takes the next picture, until every picture had its job;
// the page's frame names the picture of its sub-job.
TEST_F(TemplateModePrintTest, EachPageOfAllPicturesTakesTheNextPicture) {
    addPictures(3);
    getCurrentCanvas()->printMode = 3;
    getCurrentCanvas()->page = 1;
    TDropView view;
    makePage(view, 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(printPage(view, false), kPrintDone);
    testing::internal::GetCapturedStderr();
    std::vector<fs::path> written = filesIn(jobs());
    std::sort(written.begin(), written.end());
    std::vector<std::string> names;
    std::vector<std::string> framePictures;
    for (const fs::path& job : written) {
        names.push_back(job.filename().string());
        const tJobFileSummary summary = summaryOf(job);
        EXPECT_TRUE(summary.hasSubJob);
        framePictures.insert(framePictures.end(), summary.imageNames.begin(), summary.imageNames.end());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"001_p1.tif_Drop 4x3", "002_p2.tif_Drop 4x3", "003_p3.tif_Drop 4x3"}));
    EXPECT_EQ(framePictures, (std::vector<std::string>{"p1.tif", "p2.tif", "p3.tif"}));
}

// Without the preview window but with a template mode as the settings' default, the canvas's own template stands
// in for the drag-and-drop page: the sub-job is the template with the picture the page takes.
TEST_F(TemplateModePrintTest, WithoutThePreviewWindowTheTemplateIsItsOwnSubJob) {
    addPictures(2);
    PrintDispatcherCalls closed;
    closed.previewMode = [] { return SInt16(0); };
    InstallPrintDispatcherCalls(closed);
    getCurrentCanvas()->printMode = 3;
    EXPECT_EQ(printCanvas([](TGeneralPrintHandler&) {}), kPrintDone);
    const std::vector<fs::path> written = filesIn(jobs());
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].filename().string(), "001_p1.tif_Drop 4x3");
    const tJobFileSummary summary = summaryOf(written[0]);
    EXPECT_TRUE(summary.hasSubJob);
    EXPECT_EQ(summary.subJobObjects, 1u);
    EXPECT_EQ(summary.imageNames, std::vector<std::string>{"p1.tif"});
}

// With every chroma-key template printed one by one ('mult'), the job is of the one-up form: its sub-job is the
// chroma-key template given, every frame with the picture to print, and it is filed as a priority job (four hours
// back-dated). The processor places the sub-job into the canvas's frame.
TEST_F(TemplateModePrintTest, TheOneUpFormCarriesTheChromaKeyTemplateWithThePicture) {
    addPictures(3);
    getMyResizePrefs()->fields[0] = 2;
    getMyResizePrefs()->fields[1] = 1;
    writeFramesTemplate(tree() / "Templates" / "CK Pair", 4,
                        {CLongRect_AC(0, 72, 72, 144), CLongRect_AC(72, 72, 144, 144)});
    const tAdvanced2Prefs savedAdvanced = *getMyAdvanced2Prefs();
    getMyAdvanced2Prefs()->printAllCKTemplates = 1;
    getMyAdvanced2Prefs()->productionStation = 0;
    const SInt16 result = printCanvas([this](TGeneralPrintHandler& dispatcher) {
        dispatcher.SetCKTemplateToPrint(specIn(tree() / "Templates", "CK Pair"));
        dispatcher.SetImageNumberToPrint(2);
    });
    *getMyAdvanced2Prefs() = savedAdvanced;
    EXPECT_EQ(result, kPrintDone);
    const std::vector<fs::path> written = filesIn(jobs());
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].filename().string(), "p2.tif_Drop 4x3");
    EXPECT_EQ(filesIn(images()).size(), 1u);
    const tJobFileSummary summary = summaryOf(written[0]);
    EXPECT_TRUE(summary.hasSubJob);
    EXPECT_EQ(summary.subJobObjects, 2u);
    EXPECT_EQ(summary.imageNames, std::vector<std::string>{"p2.tif"});
    const auto dates = files::GetFileDates(written[0]);
    ASSERT_TRUE(dates && dates->creation);
    EXPECT_NEAR(*dates->creation, double(std::time(nullptr)) - 14400, 5);

    QuietJobHost host;
    processor::TSpoolerPrintView renderer(&host);
    testing::internal::CaptureStderr();
    GWorldPtr rendered = renderJob(renderer, written[0]);
    testing::internal::GetCapturedStderr();
    ASSERT_NE(rendered, nullptr);
    // Picture 2 is green (30, 200, 30) in both frames of the chroma-key template.
    EXPECT_EQ(rendertest::pixelAt(rendered, 50, 150), (rendertest::RGB{30, 200, 30}));
    EXPECT_EQ(rendertest::pixelAt(rendered, 150, 150), (rendertest::RGB{30, 200, 30}));
    EXPECT_TRUE(rendertest::isWhite(rendertest::pixelAt(rendered, 350, 150)));
}

// A keyed frame of a print view's page writes its keying after its record as the keying library gives it: with a
// keyer, its coefficients, and its defocus and shrink taken from the chroma-key templates' resolution (300) to the
// canvas's (150); without one, the default settings (zero). The processor reads back what was written.
TEST_F(DropPagePrintTest, AKeyedFrameOfThePrintViewCarriesItsKeying) {
    addPictures(1);
    FrameDropImage::Keyer keyer;
    keyer.coefficients.fill(0x5A);
    keyer.defocus = 6;
    keyer.inward = 1;
    keyer.shrink = 2.0f;
    struct Row {
        const FrameDropImage::Keyer* keyer;
        SInt16 defocus, inward;
        Float32 shrink;
        UInt8 coefficient;
    };
    const Row rows[] = {{&keyer, 3, 1, 1.0f, 0x5A}, {nullptr, 0, 0, 0.0f, 0}};
    const tPrintServerPrefs& server = *getMyPrintServerPrefs();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.defocus);
        for (const fs::path& p : filesIn(jobs()))
            fs::remove(p);
        tNewCanvasSizesVersion14 canvas = *getCurrentCanvas();
        canvas.resolution = 150;
        TPrintView view;
        view.SetCanvas(&canvas);
        view.SetImageSource(InputHandlerImageSource());
        view.fPageWidth = 288;
        view.fPageHeight = 216;
        auto* frame = new TImageObject;
        frame->IImageObject(CLongRect_AC(0, 0, LayoutFixed(144), LayoutFixed(144)));
        frame->fComposite = true;
        FrameDropImage drop;
        drop.keyer = row.keyer;
        frame->fDropImage = &drop;
        view.AddObject(frame);
        tJobContext context;
        context.folders = {server.printJobsVRefNum, server.printJobsDirID, server.imagesDirID, server.unknownJobsDirID};
        FillJobHeaderSettings(1, canvas, context.header);
        context.writeKeyingSettings = InstalledPrintDispatcherCalls().writeKeyingSettings;
        ASSERT_TRUE(context.writeKeyingSettings);
        testing::internal::CaptureStderr();
        const tJobWritten written = WriteBackgroundJob(view, context, 1);
        frame->fDropImage = nullptr;
        ASSERT_EQ(written.result, noErr);
        QuietJobHost host;
        processor::TSpoolerPrintView reader(&host);
        ASSERT_EQ(reader.ReadObjects(written.job), 0);
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(reader.PageObjects().size(), 1u);
        const auto* image = static_cast<const processor::TImageObject*>(reader.PageObjects()[0].get());
        ASSERT_NE(image->fKeySettings, nullptr);
        EXPECT_EQ(image->fKeySettings->defocus, row.defocus);
        EXPECT_EQ(image->fKeySettings->inward, row.inward);
        EXPECT_EQ(image->fKeySettings->shrink, row.shrink);
        // The key colour (its first float) and the file names (512 bytes from byte 24) travel whole.
        EXPECT_EQ(image->fKeySettings->coefficients[0], row.coefficient);
        EXPECT_EQ(image->fKeySettings->coefficients[24 + 511], row.coefficient);
    }
}

// What the page asks of the windows around it: its tool palette (made from a stand-in description 1204 with the
// option pop-up 'opti'), the tool it reports, the mouse, the RGB values under the cursor, the graphic to change and
// the page recorded as a picture. The windows of the other palettes are plain windows with their identifiers.
class DropPageToolsTest : public DropViewTest {
protected:
    void SetUp() override {
        DropViewTest::SetUp();
        const fs::path resources = tree() / "resources";
        fs::create_directories(resources / "View");
        filetest::writeFile(resources / "View" / "1204.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>class</key><string>TWindow</string>
<key>frame</key><array><integer>0</integer><integer>0</integer><integer>200</integer><integer>100</integer></array>
<key>id</key><string>ddtw</string>
<key>subviews</key><array><dict>
<key>class</key><string>TPopup</string>
<key>frame</key><array><integer>10</integer><integer>10</integer><integer>150</integer><integer>20</integer></array>
<key>id</key><string>opti</string>
</dict></array>
<key>title</key><string>Tools</string>
</dict></plist>
)");
        // The station's own resources after the test's, for the keying window the keying tool opens.
        SetResourcesFolders({resources, fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X",
                             fs::path(NELV_SOURCE_DIR) / "resources/common",
                             fs::path(NELV_SOURCE_DIR) / "station/input/tests/resources"});
        app = std::make_unique<TApplication>();
        RegisterWidgetClasses();
        RegisterKeyingWindowClasses();
        menu = NewMenu(300, CStr255_AC("Tools"));
        AppendMenu(menu, CStr255_AC("Pointer;Zoom and shift;Shift;Zoom;Colour;Rotation;Keying"));
    }
    void TearDown() override {
        InstallDropViewNeighbourCalls({});
        for (TWindow* w : std::vector<TWindow*>(app->GetWindows()))
            w->Close();
        app.reset();
        DisposeMenu(menu);
        DropViewTest::TearDown();
    }
    // A plain window with the identifier, open (and hidden when asked).
    static TWindow* openWindow(IDType id, bool shown = true) {
        auto* window = new TWindow;
        window->SetIdentifier(id);
        window->Open();
        if (!shown)
            window->Show(false, false);
        return window;
    }
    std::unique_ptr<TApplication> app;
    MenuHandle menu = nullptr;
};

TEST_F(DropPageToolsTest, ThePaletteIsMadeOnceAndTheToolFollowsTheWindowsShown) {
    TDropView view;
    makePage(view, 2);
    std::vector<TDropView*> handed;
    DropViewNeighbourCalls calls;
    calls.setDropView = [&](TWindow*, TDropView* page) { handed.push_back(page); };
    calls.paletteTool = [](TWindow* palette) {
        return palette->GetIdentifier() == FOUR_CHAR_CODE("ckto") ? FOUR_CHAR_CODE("keyi") : FOUR_CHAR_CODE("clad");
    };
    InstallDropViewNeighbourCalls(calls);
    EXPECT_EQ(view.GetCurrentTool(), kToolPointer) << "no palette yet";
    view.ShowToolWindow();
    TWindow* palette = view.GetToolWindow();
    ASSERT_NE(palette, nullptr);
    view.ShowToolWindow();
    EXPECT_EQ(view.GetToolWindow(), palette) << "made once";
    EXPECT_EQ(handed, (std::vector<TDropView*>{&view}));
    EXPECT_TRUE(palette->IsOpen());
    auto* options = dynamic_cast<TPopup*>(palette->FindSubView(FOUR_CHAR_CODE("opti")));
    ASSERT_NE(options, nullptr);
    options->SetPopup(menu, 1, false);
    // By the option pop-up's item.
    const std::pair<SInt16, OSType> items[] = {{1, kToolPointer}, {2, kToolZoomShift}, {3, kToolShift}, {4, kToolZoom},
                                               {5, kToolColour},  {6, kToolPointer},   {7, kToolKeying}};
    for (auto [item, tool] : items) {
        options->SetCurrentItem(item, false);
        EXPECT_EQ(view.GetCurrentTool(), tool) << "item " << item;
    }
    // The other windows come first, in their order; a hidden palette gives the pointer.
    struct Row {
        std::vector<std::pair<IDType, bool>> windows; // identifier, shown
        OSType tool;
    };
    const Row rows[] = {
        {{{FOUR_CHAR_CODE("shzo"), true}}, kToolZoomShift},
        {{{FOUR_CHAR_CODE("natw"), false}, {FOUR_CHAR_CODE("shzo"), true}}, kToolColour},
        {{{FOUR_CHAR_CODE("ckto"), true}, {FOUR_CHAR_CODE("natw"), true}}, kToolKeying},
        {{{FOUR_CHAR_CODE("ckto"), false}, {FOUR_CHAR_CODE("shzo"), false}}, kToolKeying},
    };
    for (const Row& row : rows) {
        std::vector<TWindow*> opened;
        for (auto [id, shown] : row.windows)
            opened.push_back(openWindow(id, shown));
        EXPECT_EQ(view.GetCurrentTool(), row.tool);
        for (TWindow* w : opened)
            w->Close();
    }
    palette->Show(false, false);
    EXPECT_EQ(view.GetCurrentTool(), kToolPointer);
    // The operator's close hides the palette; the page frees it.
    palette->CloseByUser();
    EXPECT_EQ(FindWindowWithIdentifier(FOUR_CHAR_CODE("ddtw")), palette);
}

// With the colour tool a selected frame that takes a new picture is selected again, so that the tool windows show
// the new picture's values; with another tool, or an unselected frame, they are left as they were.
TEST_F(DropPageToolsTest, WithTheColourToolANewPictureSelectsItsFrameAgain) {
    addPictures(2);
    TDropView view;
    makePage(view, 1);
    auto* frame = static_cast<TDropPreviewImage*>(view.GetSubViews()[0]);
    OSType tool = kToolPointer;
    DropViewNeighbourCalls calls;
    calls.paletteTool = [&](TWindow*) { return tool; };
    InstallDropViewNeighbourCalls(calls);
    openWindow(FOUR_CHAR_CODE("natw"), false);
    TWindow* shiftAndZoom = openWindow(FOUR_CHAR_CODE("shzo"));
    auto* zoom = new TCtlMgr;
    zoom->SetIdentifier(FOUR_CHAR_CODE("zmvl"));
    zoom->SetMinimum(-100, false);
    zoom->SetMaximum(100, false);
    shiftAndZoom->AddSubView(zoom);
    struct Row {
        OSType tool;
        bool selected;
        bool refreshed;
    };
    for (const Row& row :
         {Row{kToolColour, true, true}, Row{kToolPointer, true, false}, Row{kToolColour, false, false}}) {
        SCOPED_TRACE(testing::Message() << (row.tool == kToolColour ? "colour" : "pointer") << " " << row.selected);
        frame->LoadImage(1, false);
        frame->SetSelected(row.selected);
        tool = row.tool;
        zoom->SetValue(7, false);
        frame->PreviewImage(2, false);
        EXPECT_EQ(frame->GetImageNumber(), 2);
        EXPECT_EQ(frame->IsSelected(), row.selected) << "the frame keeps its selection";
        EXPECT_NE(frame->GetZoomLevel(), 7);
        EXPECT_EQ(zoom->GetValue(), row.refreshed ? frame->GetZoomLevel() : 7);
        frame->SetSelected(false);
    }
}

TEST_F(DropPageToolsTest, TheDestroyedPageFreesItsPalette) {
    {
        TDropView view;
        makePage(view, 1);
        view.ShowToolWindow();
        ASSERT_NE(FindWindowWithIdentifier(FOUR_CHAR_CODE("ddtw")), nullptr);
    }
    EXPECT_EQ(FindWindowWithIdentifier(FOUR_CHAR_CODE("ddtw")), nullptr);
}

// A double click zooms the first frame in the template modes unless the keying palette shows its keying tab; an
// option click picks the exchangeable graphic under the mouse, asking when there are several.
TEST_F(DropPageToolsTest, DoubleAndOptionClicks) {
    TDropView view;
    makePage(view, 2);
    std::vector<std::pair<TDropPreviewImage*, SInt16>> zoomed;
    std::vector<std::vector<TView*>> asked;
    SInt16 answer = 0;
    std::map<TView*, std::unique_ptr<TFileOverlayObject>> overlays;
    DropViewNeighbourCalls calls;
    calls.doubleClickZoom = [&](TDropPreviewImage* frame, SInt16 kind) { zoomed.emplace_back(frame, kind); };
    calls.overlayOf = [&](TView* v) -> TOverlayObject* {
        auto found = overlays.find(v);
        return found != overlays.end() ? found->second.get() : nullptr;
    };
    calls.pickOverlay = [&](const std::vector<TView*>& views) {
        asked.push_back(views);
        return answer;
    };
    InstallDropViewNeighbourCalls(calls);
    EventRecord record{};
    record.what = mouseDown;
    TToolboxEvent doubleClick(record, 2);

    struct ZoomRow {
        SInt16 previewMode, zoomKind;
        bool keyingTab, consumed, zooms;
    };
    const ZoomRow zoomRows[] = {
        {5, 1, false, true, true},   {6, 2, false, true, true},   {5, 1, true, true, false},
        {3, 1, false, false, false}, {5, 0, false, false, false},
    };
    TDropPreviewImage* first = dynamic_cast<TDropPreviewImage*>(view.GetFirstViewOfType(TDropView::kFrameIdentifier));
    for (const ZoomRow& row : zoomRows) {
        SCOPED_TRACE(testing::Message() << row.previewMode << " " << row.zoomKind << " " << row.keyingTab);
        getMyPreviewPrefs()->defaultPreviewMode = row.previewMode;
        getMyNewOneUpPrefs()->ckZoomKind = row.zoomKind;
        TWindow* keying = nullptr;
        if (row.keyingTab) {
            keying = openWindow(FOUR_CHAR_CODE("ckto"));
            auto* tabs = new TCtlMgr;
            tabs->SetIdentifier(FOUR_CHAR_CODE("tabs"));
            keying->AddSubView(tabs);
            tabs->SetMaximum(3, false);
            tabs->SetValue(1, false);
        }
        zoomed.clear();
        // A press outside the page is no page's when it is not a zoom.
        const bool handled = view.HandleMouseDown(CLongPoint_AC(-50, -50), &doubleClick, CPoint_AC(0, 0));
        EXPECT_EQ(handled, row.consumed);
        EXPECT_EQ(zoomed.size(), row.zooms ? 1u : 0u);
        if (row.zooms && !zoomed.empty()) {
            EXPECT_EQ(zoomed[0].first, first);
            EXPECT_EQ(zoomed[0].second, row.zoomKind);
        }
        if (keying != nullptr)
            keying->Close();
    }
    getMyPreviewPrefs()->defaultPreviewMode = 3;

    // Three overlay views over each other at the top left: two exchangeable graphics and one that follows the
    // category; a cut-out graphic beside them.
    struct Overlay {
        CLongRect_AC frame;
        SInt16 kind;
        const char* category;
    };
    const Overlay placed[] = {{{0, 0, 60, 60}, TFileOverlayObject::kOwnCategory, "FRAMES"},
                              {{10, 10, 70, 70}, TFileOverlayObject::kCurrentCategory, "FRAMES"},
                              {{20, 20, 80, 80}, TFileOverlayObject::kOwnCategory, "FRAMES"},
                              {{200, 0, 260, 60}, TFileOverlayObject::kOwnCategory, "CUT-OUT FILES"}};
    std::vector<TView*> views;
    for (const Overlay& o : placed) {
        auto* v = new TView;
        v->SetIdentifier(FOUR_CHAR_CODE("ovly"));
        v->SetFrame(o.frame, false);
        view.AddSubView(v);
        auto overlay = std::make_unique<TFileOverlayObject>();
        overlay->IFileOverlayObject(CLongRect_AC(0, 0, LayoutFixed(60), LayoutFixed(60)));
        overlay->fOverlayKind = o.kind;
        filetest::setPascal(overlay->fCategory, o.category, 31);
        overlays[v] = std::move(overlay);
        views.push_back(v);
    }
    EventRecord optionRecord{};
    optionRecord.what = mouseDown;
    optionRecord.modifiers = optionKey;
    TToolboxEvent optionClick(optionRecord, 1);
    struct OptionRow {
        CLongPoint_AC where;
        SInt16 answer;
        size_t askedWith; // 0: not asked
        int target;       // index into views, -1 for none made
    };
    const OptionRow optionRows[] = {
        {CLongPoint_AC(30, 30), 2, 2, 0},  // front to back: the third view, then the first
        {CLongPoint_AC(30, 30), 0, 2, -1}, // cancelled
        {CLongPoint_AC(5, 5), 0, 0, 0},    // one: taken without asking
        {CLongPoint_AC(210, 5), 0, 0, 3},  // a cut-out graphic can be picked with the mouse
    };
    for (const OptionRow& row : optionRows) {
        SCOPED_TRACE(testing::Message() << row.where.h << "," << row.where.v << " " << row.answer);
        asked.clear();
        answer = row.answer;
        view.SetTarget();
        EXPECT_TRUE(view.HandleMouseDown(row.where, &optionClick, CPoint_AC(0, 0)));
        ASSERT_EQ(asked.size(), row.askedWith > 0 ? 1u : 0u);
        if (row.askedWith > 0) {
            EXPECT_EQ(asked[0], (std::vector<TView*>{views[2], views[0]}));
        }
        if (row.target >= 0) {
            EXPECT_TRUE(views[size_t(row.target)]->IsTarget());
        } else {
            EXPECT_TRUE(view.IsTarget());
        }
    }
    // The graphic to change: every exchangeable graphic but the cut-outs, asked about when there are several.
    asked.clear();
    answer = 1;
    view.GetGraphicToChange();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (std::vector<TView*>{views[2], views[0]}));
    EXPECT_TRUE(views[2]->IsTarget());
    // The overlay views recompute their graphics.
    std::vector<TView*> updated;
    calls.updateRelativeGraphics = [&](TView* v) { updated.push_back(v); };
    InstallDropViewNeighbourCalls(calls);
    view.UpdateRelativeGraphics();
    EXPECT_EQ(updated, views);
    view.SetTarget();
}

// The RGB values window shows the pixel under the mouse; the page recorded as a picture shows what it draws.
TEST_F(DropPageToolsTest, TheCursorReportsThePixelAndThePageRecordsAsAPicture) {
    addPictures(1);
    TDropView view;
    makePage(view, 2);
    static_cast<TDropPreviewImage*>(view.GetSubViews()[0])->LoadImage(1, false);
    std::vector<std::array<SInt16, 3>> shown;
    DropViewNeighbourCalls calls;
    calls.showRGBValues = [&](TView*, SInt16 r, SInt16 g, SInt16 b, SInt16, SInt16) { shown.push_back({r, g, b}); };
    InstallDropViewNeighbourCalls(calls);
    EXPECT_EQ(view.GetCursorID(), TView::kDefaultCursorID);
    EXPECT_TRUE(shown.empty()) << "no RGB values window";

    PicHandle picture = view.AsPict();
    ASSERT_NE(picture, nullptr);
    Rect frame{};
    QDGetPictureBounds(picture, &frame);
    CLongRect_AC extent;
    view.GetExtent(extent);
    EXPECT_EQ(frame.right - frame.left, extent.right - extent.left);
    EXPECT_EQ(frame.bottom - frame.top, extent.bottom - extent.top);
    GWorldPtr drawn = myNewGWorld(&frame);
    ASSERT_NE(drawn, nullptr);
    myDrawPicture(drawn, picture, &frame);
    // The first frame at the display factor shows picture 1.
    const int middle = int(36 * view.GetFactor()), row = int(108 * view.GetFactor());
    {
        LockedGWorldInfo pixels(drawn);
        EXPECT_EQ(Colour(GWorldInfoRow(pixels.info, row)[middle]), Colour(ColourOf(1)));
    }
    myDisposeGWorld(drawn, false);
    KillPicture(picture);

    TDropView empty;
    try {
        PicHandle none = empty.AsPict();
        KillPicture(none);
        ADD_FAILURE() << "an empty page records nothing";
    } catch (const CException_AC& e) {
        EXPECT_EQ(e.GetError(), memFullErr);
    }
}

} // namespace dropview

namespace dropview {

// The frame's picture: a picture of w x h pixels, its left half red and its right half blue, in the list.
class DropPreviewImageTest : public DropViewTest {
protected:
    static constexpr UInt32 kLeft = ARGBPixel(0xFF, 220, 20, 20);
    static constexpr UInt32 kRight = ARGBPixel(0xFF, 20, 20, 220);

    void addHalvesPicture(int w, int h) {
        const Rect bounds{0, 0, SInt16(h), SInt16(w)};
        GWorldPtr world = myNewGWorld(&bounds);
        {
            LockedGWorldInfo pixels(world);
            for (int v = 0; v < h; ++v)
                for (int x = 0; x < w; ++x)
                    GWorldInfoRow(pixels.info, v)[x] = x < w / 2 ? kLeft : kRight;
        }
        const fs::path file = folder("sitting") / ("halves" + std::to_string(w) + "x" + std::to_string(h) + ".tif");
        ASSERT_EQ(WriteImageFile(file, world, ImageFileFormat::tiff, ImageWriteOptions{}), noErr);
        myDisposeGWorld(world, false);
        ASSERT_TRUE(pictures.AddFileToList(new TFile(specIn(folder("sitting"), file.filename().string()))));
    }

    // The one-up template mode with the palettes answering the keying tool, as long as it lives.
    struct KeyingToolMode {
        KeyingToolMode() : saved(getMyPreviewPrefs()->defaultPreviewMode) {
            getMyPreviewPrefs()->defaultPreviewMode = kPreviewModeTemplateOneUp;
            DropViewNeighbourCalls calls;
            calls.paletteTool = [](TWindow*) { return OSType(kToolKeying); };
            InstallDropViewNeighbourCalls(calls);
        }
        ~KeyingToolMode() {
            InstallDropViewNeighbourCalls({});
            getMyPreviewPrefs()->defaultPreviewMode = saved;
        }
        SInt16 saved;
    };
    // That mode's chroma-key tool window, not yet open.
    static TWindow* newKeyingTools() {
        auto* keying = new TWindow;
        keying->SetIdentifier(FOUR_CHAR_CODE("ckto"));
        keying->SetFloating(true);
        return keying;
    }
};

std::string Describe(const Rect& r) {
    return "{" + std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
           std::to_string(r.right) + "}";
}

bool Same(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

UInt32 ViewPixel(const TDropPreviewImage& frame, int x, int y) {
    LockedGWorldInfo pixels(frame.GetViewOffscreen());
    return Colour(GWorldInfoRow(pixels.info, y)[x]);
}

constexpr UInt32 kWhite = Colour(0xFFFFFFFF);

// A picture of 60 x 40 in a frame of 30 x 30: which part of the picture is shown where, by resize mode (1 fill,
// 2 fit), zoom level and shift (v, h); and the colours at two points of the frame.
TEST_F(DropPreviewImageTest, FitFillZoomAndShiftPlaceThePictureInItsFrame) {
    addHalvesPicture(60, 40);
    struct Spot {
        int x, y;
        UInt32 colour;
    };
    struct Row {
        const char* name;
        SInt16 mode, zoom;
        Point shift;
        Rect source, destination;
        std::vector<Spot> spots;
    };
    const UInt32 red = Colour(kLeft), blue = Colour(kRight);
    const Row rows[] = {
        {"fill: the middle square", 1, 0, {0, 0}, {0, 10, 40, 50}, {0, 0, 30, 30}, {{2, 15, red}, {27, 15, blue}}},
        {"fit: the whole picture, centred",
         2,
         0,
         {0, 0},
         {0, 0, 40, 60},
         {5, 0, 25, 30},
         {{15, 2, kWhite}, {2, 15, red}}},
        {"fill, zoomed in", 1, 2, {0, 0}, {6, 16, 34, 44}, {0, 0, 30, 30}, {{5, 15, red}, {25, 15, blue}}},
        {"fit, zoomed in", 2, 2, {0, 0}, {4, 6, 36, 54}, {5, 0, 25, 30}, {}},
        {"fill, zoomed out: the frame shows more than the picture's height",
         1,
         -2,
         {0, 0},
         {0, 4, 40, 56},
         {3, 0, 26, 30},
         {{15, 1, kWhite}, {15, 28, kWhite}}},
        {"fill, shifted right within the picture",
         1,
         0,
         {0, 10},
         {0, 0, 40, 40},
         {0, 0, 30, 30},
         {{20, 15, red}, {25, 15, blue}}},
        {"fill, shifted right past the picture's edge",
         1,
         0,
         {0, 20},
         {0, 0, 40, 30},
         {0, 7, 30, 30},
         {{3, 15, kWhite}, {10, 15, red}}},
        {"fill, shifted left past the other edge",
         1,
         0,
         {0, -20},
         {0, 29, 40, 60},
         {0, 0, 30, 23},
         {{27, 15, kWhite}, {5, 15, blue}}},
        {"fill, shifted down: the picture has no height to spare",
         1,
         0,
         {6, 0},
         {0, 10, 34, 50},
         {4, 0, 30, 30},
         {{15, 1, kWhite}}},
        {"fit, shifted right", 2, 0, {0, 10}, {0, 0, 40, 50}, {5, 5, 25, 30}, {{2, 15, kWhite}}},
        {"fill, zoomed and shifted", 1, 2, {0, 10}, {6, 6, 34, 34}, {0, 0, 30, 30}, {{5, 15, red}, {29, 15, blue}}},
        {"fill, zoomed further and shifted up and left",
         1,
         4,
         {-4, -6},
         {16, 28, 32, 44},
         {0, 0, 30, 30},
         {{27, 15, blue}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TDropPreviewImage frame;
        frame.SetFrame(CLongRect_AC(0, 0, 30, 30), false);
        frame.SetResizeMode(row.mode);
        frame.LoadImage(1, false);
        frame.SetZoomLevel(row.zoom);
        frame.SetShift(row.shift);
        EXPECT_TRUE(Same(frame.GetSourceRect(), row.source)) << Describe(frame.GetSourceRect());
        EXPECT_TRUE(Same(frame.GetDestinationRect(), row.destination)) << Describe(frame.GetDestinationRect());
        for (const Spot& spot : row.spots)
            EXPECT_EQ(ViewPixel(frame, spot.x, spot.y), spot.colour) << spot.x << "," << spot.y;
        // What the frame's layout object prints from follows.
        EXPECT_EQ(frame.GetDropImage()->zoom, row.zoom * 3);
        EXPECT_EQ(frame.GetDropImage()->offset.h, row.shift.h);
        EXPECT_EQ(frame.GetDropImage()->offset.v, row.shift.v);
        EXPECT_EQ(frame.GetDropImage()->resizeMode, row.mode);
        EXPECT_EQ(frame.GetDropImage()->keyer, nullptr) << "a frame that is not keyed prints with the default key";
    }
    // The crop keeps the part the preview settings name: 2 the left (or top), 3 the right (or bottom).
    for (const auto& [where, source] :
         {std::pair{SInt16(2), Rect{0, 0, 40, 40}}, std::pair{SInt16(3), Rect{0, 20, 40, 60}}}) {
        getMyPreviewPrefs()->cropAnchor = where;
        TDropPreviewImage frame;
        frame.SetFrame(CLongRect_AC(0, 0, 30, 30), false);
        frame.LoadImage(1, false);
        EXPECT_TRUE(Same(frame.GetSourceRect(), source)) << where << " " << Describe(frame.GetSourceRect());
    }
}

TEST_F(DropPreviewImageTest, ZoomValuesAnglesAndTheEmptyFramesIcon) {
    TDropPreviewImage frame;
    frame.SetFrame(CLongRect_AC(100, 50, 400, 450), false); // 300 wide, 400 high
    frame.SetZoomLevel(5);
    EXPECT_EQ(frame.GetZoomValue(), 15);
    frame.SetZoomValue(16);
    EXPECT_EQ(frame.GetZoomLevel(), 5);

    frame.SetShift(Point{0, 10});
    EXPECT_EQ(frame.GetOffset().h, 10);
    frame.SetMirrored(true);
    EXPECT_EQ(frame.GetOffset().h, -10) << "a mirrored picture reports its shift mirrored";

    struct Angle {
        bool on;
        SInt16 angle, direction, drawn;
    };
    for (const Angle& a :
         {Angle{true, 30, 1, 330}, Angle{true, 30, 2, 30}, Angle{true, 30, 0, 0}, Angle{false, 30, 1, 0}}) {
        frame.SetDoOtherAngle(a.on, a.angle, a.direction, false);
        EXPECT_EQ(frame.DrawingAngle(), a.drawn) << a.angle << " direction " << a.direction;
    }
    // The square the turned frame may cover: side 500 (the diagonal), centred on the frame.
    const Rect square = frame.GetRotatedFrameSquare();
    EXPECT_TRUE(Same(square, Rect{0, 0, 500, 500})) << Describe(square);

    struct Icon {
        SInt16 start, icon;
    };
    for (const Icon& i : {Icon{0, 1121}, Icon{90, 1122}, Icon{180, 1123}, Icon{270, 1124}, Icon{-90, 1101}}) {
        frame.SetRotationStartValue(i.start);
        EXPECT_EQ(frame.GetEmptyFrameIconID(), i.icon) << i.start;
    }
}

// A frame turned clockwise by a quarter shows the picture's left half at the top.
// The palettes' zoom and shift operations: each leaves the level and the shift as the table says and prepares
// the picture again.
TEST_F(DropPreviewImageTest, ThePalettesZoomAndShiftOperationsPrepareThePicture) {
    addHalvesPicture(60, 40);
    TDropPreviewImage frame;
    frame.SetFrame(CLongRect_AC(0, 0, 30, 30), false);
    frame.LoadImage(1, false);
    struct Row {
        const char* what;
        std::function<void()> act;
        SInt16 level;
        Point shift;
    };
    const Row rows[] = {
        {"three levels in", [&] { frame.ZoomFaster(true, 3); }, 3, {0, 0}},
        {"two levels out", [&] { frame.ZoomFaster(false, 2); }, 1, {0, 0}},
        {"a shift",
         [&] {
             frame.SetOffset(Point{2, 5});
         },
         1,
         {2, 5}},
        {"the zoom reset", [&] { frame.ResetZoom(); }, 0, {2, 5}},
        {"the shift reset", [&] { frame.ResetShift(); }, 0, {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Rect before = frame.GetSourceRect();
        row.act();
        EXPECT_EQ(frame.GetZoomLevel(), row.level);
        EXPECT_EQ(frame.GetShift().v, row.shift.v);
        EXPECT_EQ(frame.GetShift().h, row.shift.h);
        EXPECT_FALSE(Same(frame.GetSourceRect(), before)) << "prepared again: " << Describe(frame.GetSourceRect());
    }
    SInt16 direction = 0;
    frame.SetDoOtherAngle(true, 20, 2, false);
    EXPECT_EQ(frame.GetAngle(direction), 20);
    EXPECT_EQ(direction, 2);
    EXPECT_TRUE(frame.UseAnyAngle());

    // The picture's file and thumbnail while it shows, none once emptied; a background handed over is the frame's.
    EXPECT_EQ(frame.GetFile(), pictures.ImageAt(1)->GetFile());
    EXPECT_EQ(frame.GetThumbNailImage(), pictures.ImageAt(1)->GetOffscreen());
    const Rect extent{0, 0, 30, 30};
    GWorldPtr background = myNewGWorld(&extent);
    frame.SetOverlayOffscreen(background);
    EXPECT_EQ(frame.GetGraphicsOffscreen(), background);
    frame.SetOverlayOffscreen(myNewGWorld(&extent));
    EXPECT_NE(frame.GetGraphicsOffscreen(), nullptr);
    frame.ResetView();
    EXPECT_EQ(frame.GetFile(), nullptr);
    EXPECT_EQ(frame.GetThumbNailImage(), nullptr);
}

// The keyer scales its edge settings by how many of the file's pixels make one of the frame's, in whole numbers; a
// file that reports no size takes the input handler's, and a file narrower than the frame gets the keyer's least.
TEST_F(DropPreviewImageTest, TheKeyerScalesByTheFilesWidthOverTheFrames) {
    addHalvesPicture(60, 40);
    struct Row {
        const char* what;
        CPoint_AC fileSize;
        Point handlerSize; // v, h
        float factor;
    };
    const Row rows[] = {
        {"3000 over 700", CPoint_AC(3000, 2000), {0, 0}, 4},
        {"no size: the handler's 2100", CPoint_AC(0, 0), {1400, 2100}, 3},
        {"narrower than the frame", CPoint_AC(500, 300), {0, 0}, 0.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        pictures.SetFileSize(row.handlerSize);
        TDropPreviewImage frame;
        frame.SetFrame(CLongRect_AC(0, 0, 700, 400), false);
        pictures.ImageAt(1)->SetFileSize(row.fileSize);
        frame.LoadImage(1, false);
        ASSERT_TRUE(frame.HasPicture());
        EXPECT_FLOAT_EQ(frame.GetChromaKeyMgr()->GetScalingFactor(), row.factor);
    }
}

TEST_F(DropPreviewImageTest, ATurnedFrameDrawsThePictureTurned) {
    addHalvesPicture(40, 40);
    TDropPreviewImage frame;
    frame.SetFrame(CLongRect_AC(0, 0, 30, 30), false);
    frame.LoadImage(1, false);
    EXPECT_EQ(ViewPixel(frame, 3, 15), Colour(kLeft));
    frame.SetDoOtherAngle(true, 90, 2, true);
    EXPECT_EQ(ViewPixel(frame, 15, 3), Colour(kLeft));
    EXPECT_EQ(ViewPixel(frame, 15, 27), Colour(kRight));
    frame.SetDoOtherAngle(true, 90, 1, true); // anticlockwise
    EXPECT_EQ(ViewPixel(frame, 15, 3), Colour(kRight));
}

// A picture comes into its frame turned by its own turn and the frame's quarter turn on the page (the drop image,
// which the print and the job read, holds the sum), and grey, mirrored or toned as the frame's node asks.
TEST_F(DropPreviewImageTest, APictureIsLoadedTurnedAndConvertedAsItsFrameAsks) {
    addHalvesPicture(40, 40);
    setMySepiatonePrefToFactoryDefaults(getMySepiatonePrefs());
    const UInt32 red = Colour(kLeft), blue = Colour(kRight);
    enum class Expect { kLeftRed, kLeftBlue, kTopRed, kTopBlue, kGrey, kToned };
    struct Row {
        SInt16 start;
        float own;
        bool colour, mirror;
        SInt16 conversion;
        float rotation;
        Expect expect;
    };
    const Row rows[] = {
        {0, 0, true, false, 0, 0, Expect::kLeftRed},        {90, 0, true, false, 0, 90, Expect::kTopRed},
        {180, 0, true, false, 0, 180, Expect::kLeftBlue},   {90, 180, true, false, 0, 270, Expect::kTopBlue},
        {270, 90, true, false, 0, 0, Expect::kLeftRed},     {-90, 0, true, false, 0, 270, Expect::kTopBlue},
        {0, 0, true, true, 0, 0, Expect::kLeftBlue},        {0, 0, false, false, 0, 0, Expect::kGrey},
        {0, 0, true, false, kToneSepia, 0, Expect::kToned}, {0, 0, true, false, 7, 0, Expect::kLeftRed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.start << "+" << row.own << " colour " << row.colour << " mirror "
                                        << row.mirror << " tone " << row.conversion);
        pictures.ImageAt(1)->SetRotation(row.own);
        TDropPreviewImage frame;
        frame.SetFrame(CLongRect_AC(0, 0, 30, 30), false);
        frame.SetRotationStartValue(row.start);
        frame.SetDropImageSpecs(row.colour, row.mirror, 0, row.conversion);
        frame.LoadImage(1, false);
        ASSERT_TRUE(frame.HasPicture());
        EXPECT_EQ(frame.GetDropImage()->rotation, row.rotation);
        const UInt32 left = ViewPixel(frame, 3, 15), top = ViewPixel(frame, 15, 3);
        const auto channels = [](UInt32 p) { return std::array<int, 3>{PixelRed(p), PixelGreen(p), PixelBlue(p)}; };
        switch (row.expect) {
        case Expect::kLeftRed:
            EXPECT_EQ(left, red);
            EXPECT_EQ(ViewPixel(frame, 27, 15), blue);
            break;
        case Expect::kLeftBlue:
            EXPECT_EQ(left, blue);
            EXPECT_EQ(ViewPixel(frame, 27, 15), red);
            break;
        case Expect::kTopRed:
            EXPECT_EQ(top, red);
            EXPECT_EQ(ViewPixel(frame, 15, 27), blue);
            break;
        case Expect::kTopBlue:
            EXPECT_EQ(top, blue);
            EXPECT_EQ(ViewPixel(frame, 15, 27), red);
            break;
        case Expect::kGrey: {
            const auto c = channels(left);
            EXPECT_EQ(c[0], c[1]);
            EXPECT_EQ(c[1], c[2]);
            EXPECT_NE(left, ViewPixel(frame, 27, 15)) << "the halves stay apart";
            break;
        }
        case Expect::kToned: {
            const auto c = channels(left);
            EXPECT_NE(left, red);
            EXPECT_GE(c[0], c[2]) << "a warm tone";
            EXPECT_FALSE(c[0] == c[1] && c[1] == c[2]) << "toned, not grey";
            break;
        }
        }
    }
    pictures.ImageAt(1)->SetRotation(0);
}

EventRecord KeyEvent(unsigned char character, UInt8 code = 0, UInt16 modifiers = 0) {
    EventRecord record{};
    record.what = keyDown;
    record.message = UInt32(character) | (UInt32(code) << 8);
    record.modifiers = modifiers;
    return record;
}

// The rotation commands turn the picture's file and the picture shown, and the drop image the print reads.
TEST_F(DropPreviewImageTest, TheRotationCommandsTurnThePictureAndWhatPrints) {
    addHalvesPicture(40, 40);
    TDropPreviewImage frame;
    frame.SetFrame(CLongRect_AC(0, 0, 30, 30), false);
    frame.LoadImage(1, false);
    // The rotation commands sit in a menu of their own, so that their enabling can be read.
    Str255 title = {1, 'R'};
    MenuHandle menu = NewMenu(2091, title);
    for (CommandNumber command = 1150; command <= 1153; ++command) {
        Str255 item = {4, 'I', 't', 'e', 'm'};
        AppendMenu(menu, item);
        SetMenuItemCommandID(menu, CountMenuItems(menu), command);
    }
    InsertMenu(menu, 0);
    for (const bool selected : {false, true}) {
        frame.SetSelected(selected);
        DisableAllCommands();
        frame.DoSetupMenus();
        for (CommandNumber command = 1150; command <= 1153; ++command)
            EXPECT_EQ(IsCommandEnabled(command), selected) << command;
    }
    DeleteMenu(2091);
    DisposeMenu(menu);
    const UInt32 red = Colour(kLeft), blue = Colour(kRight);
    struct Row {
        CommandNumber command;
        float rotation;
        int redX, redY;
    };
    for (const Row& row : {Row{kRotate90CWCommand, 90, 15, 3}, Row{kRotate180Command, 270, 15, 27},
                           Row{kRotate90CCWCommand, 180, 27, 15}, Row{kRotateResetCommand, 180, 27, 15}}) {
        SCOPED_TRACE(row.command);
        frame.DoMenuCommand(row.command);
        EXPECT_EQ(pictures.ImageAt(1)->GetRotation(), row.rotation);
        EXPECT_EQ(frame.GetDropImage()->rotation, row.rotation);
        EXPECT_EQ(ViewPixel(frame, row.redX, row.redY), red);
        EXPECT_EQ(ViewPixel(frame, 30 - row.redX, 30 - row.redY), blue);
    }
    pictures.ImageAt(1)->SetRotation(0);
}

// New colour values adjust the picture read afresh (so adjustments never pile up), and are kept as the frame's.
TEST_F(DropPreviewImageTest, NewColourValuesAdjustThePictureAsItFirstLooked) {
    addHalvesPicture(40, 40);
    TDropPreviewImage frame;
    frame.SetFrame(CLongRect_AC(0, 0, 30, 30), false);
    frame.LoadImage(1, false);
    const UInt32 original = ViewPixel(frame, 27, 15);
    const myImageColorAdjustInfo redder{20, 0, 0, 0, 0, 0};
    frame.RedrawImageWithNewColorSettings(redder, true);
    const UInt32 once = ViewPixel(frame, 27, 15);
    EXPECT_GT(PixelRed(once), PixelRed(original));
    EXPECT_EQ(PixelBlue(once), PixelBlue(original));
    frame.RedrawImageWithNewColorSettings(redder, true);
    EXPECT_EQ(ViewPixel(frame, 27, 15), once) << "from the picture as it first looked";
    myImageColorAdjustInfo kept{};
    frame.GetColorAdjustValues(&kept);
    EXPECT_EQ(kept.red, 20);
    frame.RedrawImageWithNewColorSettings(myImageColorAdjustInfo{}, false);
    EXPECT_EQ(ViewPixel(frame, 27, 15), once) << "without rebuilding the picture stays as it is";
    frame.RedrawImageWithNewColorSettings(myImageColorAdjustInfo{}, true);
    EXPECT_EQ(ViewPixel(frame, 27, 15), original);
}

// A frame keeps its picture's place in the list: when pictures leave, its own picture empties it and a later one
// moves up with it, so that the page prints the picture it shows. Command-delete trashes the picture's file.
TEST_F(DropPreviewImageTest, AFrameFollowsItsPictureThroughTheList) {
    for (int w : {40, 42, 44, 46})
        addHalvesPicture(w, 40);
    const fs::path trash = folder("Trash");
    files::SetSpecialFolderPath(kTrashFolderType, trash);
    auto frameShowing = [](SInt16 image) {
        auto frame = std::make_unique<TDropPreviewImage>();
        frame->SetFrame(CLongRect_AC(0, 0, 30, 30), false);
        frame->HandlePostCreate(nullptr);
        frame->LoadImage(image, false);
        return frame;
    };
    auto first = frameShowing(1), third = frameShowing(3), fourth = frameShowing(4);
    pictures.RemoveImageFromList(1);
    EXPECT_FALSE(first->HasPicture()) << "its picture left the list";
    EXPECT_EQ(first->GetDropImage()->pictureToPrint, -1);
    EXPECT_EQ(third->GetImageNumber(), 2);
    EXPECT_EQ(third->GetDropImage()->pictureToPrint, 2);
    EXPECT_EQ(fourth->GetImageNumber(), 3);

    TToolboxEvent commandDelete(KeyEvent(8, 51, cmdKey));
    third->DoCommandKeyEvent(&commandDelete);
    bool trashed = false;
    for (const auto& entry : fs::recursive_directory_iterator(trash))
        trashed = trashed || entry.path().filename() == "halves44x40.tif";
    EXPECT_TRUE(trashed) << "in the trash, not deleted";
    EXPECT_FALSE(fs::exists(folder("sitting") / "halves44x40.tif"));
    EXPECT_EQ(pictures.GetNumberOfFiles(), 2);
    EXPECT_FALSE(third->HasPicture());
    EXPECT_TRUE(third->IsSelected());
    EXPECT_EQ(fourth->GetImageNumber(), 2);
    files::SetSpecialFolderPath(kTrashFolderType, {});
}

// A picture shown from the list comes into the page's only frame, or into the selected one of several; a jump to
// a picture into every frame. A page out of sight keeps its pictures.
TEST_F(DropPreviewImageTest, APictureShownFromTheListComesIntoItsFrame) {
    for (int w : {40, 42, 44})
        addHalvesPicture(w, 40);
    TApplication app;
    auto* window = new TWindow;
    window->SetIdentifier(FOUR_CHAR_CODE("prev"));
    window->Open();
    auto* page = new TView;
    page->SetFrame(CLongRect_AC(0, 0, 200, 100), false);
    window->AddSubView(page);
    auto frameOn = [](TView* canvas, long left) {
        auto* frame = new TDropPreviewImage;
        frame->SetIdentifier(FOUR_CHAR_CODE("pict"));
        frame->SetFrame(CLongRect_AC(left, 0, left + 30, 30), false);
        canvas->AddSubView(frame);
        frame->HandlePostCreate(nullptr);
        return frame;
    };
    TDropPreviewImage* only = frameOn(page, 0);
    TImageFileList* list = pictures.GetFileList();
    list->Changed(kShowImage, pictures.ImageAt(2));
    EXPECT_EQ(only->GetImageNumber(), 2) << "the page's only frame";

    TDropPreviewImage* second = frameOn(page, 50);
    list->Changed(kShowImage, pictures.ImageAt(3));
    EXPECT_EQ(only->GetImageNumber(), 2) << "of two frames, neither is selected";
    EXPECT_EQ(second->GetImageNumber(), 0);
    second->SetSelected(true);
    list->Changed(kShowImage, pictures.ImageAt(3));
    EXPECT_EQ(second->GetImageNumber(), 3) << "the selected frame";
    EXPECT_EQ(only->GetImageNumber(), 2);
    list->Changed(kJumpToImage, pictures.ImageAt(1));
    EXPECT_EQ(only->GetImageNumber(), 1);
    EXPECT_EQ(second->GetImageNumber(), 1);

    TView outOfSight;
    TDropPreviewImage* hidden = frameOn(&outOfSight, 0);
    list->Changed(kJumpToImage, pictures.ImageAt(2));
    EXPECT_EQ(hidden->GetImageNumber(), 0) << "a page in no window";
    window->Show(false, false);
    list->Changed(kJumpToImage, pictures.ImageAt(3));
    EXPECT_EQ(only->GetImageNumber(), 2) << "a hidden window's page";
    window->Close();
}

// The tool windows follow the picture's shift and zoom; the fast-zoom slider ranges by the input picture's larger
// side (2000 when the input handler knows no size).
TEST_F(DropPreviewImageTest, TheToolWindowsFollowThePicture) {
    addHalvesPicture(90, 40);
    TApplication app;
    std::map<IDType, TWindow*> windows;
    for (IDType id : {FOUR_CHAR_CODE("shzo"), FOUR_CHAR_CODE("ckto"), FOUR_CHAR_CODE("natw")}) {
        auto* window = new TWindow;
        window->SetIdentifier(id);
        window->Open();
        for (IDType control :
             {FOUR_CHAR_CODE("hshi"), FOUR_CHAR_CODE("vshi"), FOUR_CHAR_CODE("zmvl"), FOUR_CHAR_CODE("fstz")}) {
            auto* c = new TCtlMgr;
            c->SetIdentifier(control);
            c->SetMinimum(-1000, false);
            c->SetMaximum(1000, false);
            window->AddSubView(c);
        }
        for (IDType text : {FOUR_CHAR_CODE("shho"), FOUR_CHAR_CODE("shve"), FOUR_CHAR_CODE("zoom")}) {
            auto* t = new TStaticText;
            t->SetIdentifier(text);
            window->AddSubView(t);
        }
        windows[id] = window;
    }
    const auto value = [&](IDType window, IDType id) {
        return static_cast<TCtlMgr*>(windows[window]->FindSubView(id))->GetValue();
    };
    const auto text = [&](IDType window, IDType id) {
        return static_cast<TStaticText*>(windows[window]->FindSubView(id))->GetText().ToString();
    };
    TDropPreviewImage frame;
    frame.SetFrame(CLongRect_AC(0, 0, 30, 30), false);
    frame.LoadImage(1, false);
    frame.SetZoomLevel(2);
    frame.SetSelected(true);
    EXPECT_EQ(value(FOUR_CHAR_CODE("shzo"), FOUR_CHAR_CODE("zmvl")), 2) << "selecting fills the shift-and-zoom window";

    struct Row {
        Point size;
        long minimum, maximum;
    };
    for (const Row& row : {Row{{1400, 2100}, -300, 150}, Row{{0, 0}, -285, 142}}) {
        SCOPED_TRACE(row.minimum);
        pictures.SetFileSize(row.size);
        frame.OffsetRect(CPoint_AC(4, 0));
        const SInt16 h = frame.GetShift().h;
        for (IDType window : {FOUR_CHAR_CODE("shzo"), FOUR_CHAR_CODE("ckto")})
            EXPECT_EQ(value(window, FOUR_CHAR_CODE("hshi")), h);
        for (IDType window : {FOUR_CHAR_CODE("ckto"), FOUR_CHAR_CODE("natw")}) {
            EXPECT_EQ(text(window, FOUR_CHAR_CODE("shho")), std::to_string(h));
            EXPECT_EQ(text(window, FOUR_CHAR_CODE("zoom")), "2");
            auto* slider = static_cast<TCtlMgr*>(windows[window]->FindSubView(FOUR_CHAR_CODE("fstz")));
            EXPECT_EQ(slider->GetMinimum(), row.minimum);
            EXPECT_EQ(slider->GetMaximum(), row.maximum);
            EXPECT_EQ(slider->GetValue(), 2);
        }
        EXPECT_EQ(value(FOUR_CHAR_CODE("natw"), FOUR_CHAR_CODE("hshi")), 0) << "the all-tools window shows texts";
    }
    for (auto& [id, window] : windows)
        window->Close();
}

// A picture coming into a frame becomes the input handler's current one and names itself in the page's 'file'
// text; one the operator puts there also names its folder in the window's 'fold' text.
TEST_F(DropPreviewImageTest, APictureNamesItselfAndItsFolder) {
    for (int w : {40, 42})
        addHalvesPicture(w, 40);
    TApplication app;
    auto* window = new TWindow;
    window->SetIdentifier(FOUR_CHAR_CODE("prev"));
    window->Open();
    auto* folderText = new TStaticText;
    folderText->SetIdentifier(FOUR_CHAR_CODE("fold"));
    window->AddSubView(folderText);
    auto* page = new TView;
    window->AddSubView(page);
    auto* fileText = new TStaticText;
    fileText->SetIdentifier(FOUR_CHAR_CODE("file"));
    page->AddSubView(fileText);
    auto* frame = new TDropPreviewImage;
    frame->SetFrame(CLongRect_AC(0, 0, 30, 30), false);
    page->AddSubView(frame);

    frame->LoadImage(2, false);
    EXPECT_EQ(pictures.GetCurrentFile(), 2);
    EXPECT_EQ(fileText->GetText().ToString(), "halves42x40.tif");
    EXPECT_EQ(folderText->GetText().ToString(), "") << "a page step names no folder";
    EXPECT_FALSE(pictures.ImageAt(2)->IsShown()) << "a page step marks nothing";
    frame->PreviewImage(1, false);
    EXPECT_EQ(pictures.GetCurrentFile(), 1);
    EXPECT_EQ(fileText->GetText().ToString(), "halves40x40.tif");
    EXPECT_EQ(folderText->GetText().ToString(), "sitting");
    EXPECT_TRUE(pictures.ImageAt(1)->IsShown());
    EXPECT_TRUE(pictures.ImageAt(1)->IsSelectedImage());
    frame->PreviewImage(2, false);
    EXPECT_FALSE(pictures.ImageAt(1)->IsShown()) << "no longer shown here";
    EXPECT_FALSE(pictures.ImageAt(1)->IsSelectedImage());
    EXPECT_TRUE(pictures.ImageAt(2)->IsShown());
    window->Close();
}

// The file-information window follows the picture a frame takes up, by a page step or the operator's choice, and
// says "No Image" when the frame stays empty.
TEST_F(DropPreviewImageTest, TheFileInformationWindowFollowsTheFramesPicture) {
    addHalvesPicture(40, 30);
    addHalvesPicture(42, 30);
    pictures.ImageAt(1)->SetFileSize(CPoint_AC(400, 300));
    pictures.ImageAt(2)->SetFileSize(CPoint_AC(420, 300));
    TApplication app;
    auto* info = new TFileInfoWindow;
    info->SetIdentifier(TFileInfoWindow::kIdentifier);
    auto* name = new TStaticText;
    name->SetIdentifier(FOUR_CHAR_CODE("flnm"));
    info->AddSubView(name);
    auto* width = new TNumberText;
    width->SetIdentifier(FOUR_CHAR_CODE("wdth"));
    info->AddSubView(width);
    info->Open();
    TDropPreviewImage frame;
    frame.SetFrame(CLongRect_AC(0, 0, 30, 30), false);
    struct Row {
        const char* what;
        std::function<void()> load;
        const char* name;
        long width;
    };
    const Row rows[] = {
        {"a page step", [&] { frame.LoadImage(1, false); }, "halves40x30.tif", 400},
        {"the operator's choice", [&] { frame.PreviewImage(2, false); }, "halves42x30.tif", 420},
        {"a position outside the list", [&] { frame.LoadImage(9, false); }, "No Image", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.load();
        EXPECT_EQ(name->GetText().ToString(), row.name);
        EXPECT_EQ(width->GetValue(), row.width);
    }
    info->Close();
}

// An empty frame shows its icon in its middle, the arrow on the edge its picture's top will lie on.
TEST_F(DropPreviewImageTest, AnEmptyFrameShowsWhichWayItsPictureWillStand) {
    SetResourcesFolders({fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X"});
    const Rect bounds{0, 0, 100, 100};
    const auto darkAt = [](GWorldPtr world, int x, int y) {
        LockedGWorldInfo pixels(world);
        return PixelRed(GWorldInfoRow(pixels.info, y)[x]) < 100;
    };
    struct Row {
        SInt16 start;
        int arrowX, arrowY; // a pixel of the arrow's tip
    };
    for (const Row& row : {Row{0, 50, 35}, Row{90, 64, 50}, Row{180, 50, 65}, Row{270, 35, 50}}) {
        SCOPED_TRACE(row.start);
        GWorldPtr page = myNewGWorld(&bounds);
        fillPixelMap(page, 0xFFFFFFFF);
        TDropPreviewImage frame;
        frame.SetRotationStartValue(row.start);
        frame.DrawInto(page, bounds);
        EXPECT_TRUE(darkAt(page, 37, 50)) << "the icon's frame";
        EXPECT_TRUE(darkAt(page, row.arrowX, row.arrowY)) << "the arrow";
        EXPECT_FALSE(darkAt(page, 100 - row.arrowX, 100 - row.arrowY)) << "no arrow on the opposite edge";
        myDisposeGWorld(page, false);
    }
    SetResourcesFolders({});
}

// The large preview keeps its picture as the target; elsewhere the picture gives it up deselected and the tool
// windows hide.
TEST_F(DropPreviewImageTest, OnlyTheLargePreviewKeepsThePictureAsTheTarget) {
    addHalvesPicture(40, 40);
    TApplication app;
    auto* tools = new TWindow;
    tools->SetIdentifier(FOUR_CHAR_CODE("ddtw"));
    tools->Open();
    for (IDType id : {FOUR_CHAR_CODE("mdpv"), FOUR_CHAR_CODE("prev")}) {
        SCOPED_TRACE(id == FOUR_CHAR_CODE("mdpv") ? "mdpv" : "prev");
        tools->Show(true, false);
        auto* window = new TWindow;
        window->SetIdentifier(id);
        window->Open();
        auto* frame = new TDropPreviewImage;
        frame->SetFrame(CLongRect_AC(0, 0, 30, 30), false);
        window->AddSubView(frame);
        frame->LoadImage(1, false);
        frame->SetSelected(true);
        const bool large = id == FOUR_CHAR_CODE("mdpv");
        EXPECT_EQ(frame->WillingToResignTarget(), !large);
        EXPECT_EQ(frame->IsSelected(), large);
        EXPECT_EQ(tools->IsShown(), large);
        window->Close();
    }
    tools->Close();
}

// Another view asking for the target: the large preview's picture refuses and stays the target, elsewhere the
// picture lets it go.
TEST_F(DropPreviewImageTest, TheLargePreviewsPictureStaysTheTargetWhenAnotherViewAsks) {
    addHalvesPicture(40, 40);
    TApplication app;
    for (IDType id : {FOUR_CHAR_CODE("mdpv"), FOUR_CHAR_CODE("prev")}) {
        const bool large = id == FOUR_CHAR_CODE("mdpv");
        SCOPED_TRACE(large ? "mdpv" : "prev");
        auto* window = new TWindow;
        window->SetIdentifier(id);
        window->Open();
        auto* frame = new TDropPreviewImage;
        frame->SetFrame(CLongRect_AC(0, 0, 30, 30), false);
        window->AddSubView(frame);
        auto* other = new TView;
        window->AddSubView(other);
        frame->LoadImage(1, false);
        ASSERT_TRUE(frame->SetTarget());
        EXPECT_EQ(other->SetTarget(), !large);
        EXPECT_EQ(frame->IsTarget(), large);
        EXPECT_EQ(other->IsTarget(), !large);
        window->Close();
    }
}

// A frame becoming active is focused, so that it draws into its window at once; one becoming inactive is not.
TEST_F(DropPreviewImageTest, AnActivatedFrameIsFocused) {
    TApplication app;
    auto* window = new TWindow;
    window->SetFrame(CLongRect_AC(0, 0, 100, 100), false);
    window->Open();
    auto* frame = new TDropPreviewImage;
    frame->SetFrame(CLongRect_AC(10, 10, 40, 40), false);
    window->AddSubView(frame);
    for (bool activating : {true, false}) {
        SCOPED_TRACE(activating);
        TView::InvalidateFocus();
        window->SetActiveState(activating);
        EXPECT_EQ(TView::GetFocusedView() == frame, activating);
    }
    window->Close();
}

// The frame's node name comes from its layout object (31 characters at most) and is given whether or not the
// frame shows a picture; the picture's name, size and folder only while it shows one.
TEST_F(DropPreviewImageTest, AFrameNamesItsNodeAndItsPicture) {
    addHalvesPicture(40, 30);
    pictures.ImageAt(1)->SetFileSize(CPoint_AC(300, 400));
    struct Row {
        const char* node;
        const char* expectedNode;
        bool loaded;
    };
    const Row rows[] = {
        {"", "", false},
        {"Wallet", "Wallet", true},
        {"A node file name of forty characters...", "A node file name of forty chara", true},
        {"Wallet", "Wallet", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.node);
        auto object = std::make_unique<TImageObject>();
        object->IImageObject(CLongRect_AC(LayoutFixed(0), LayoutFixed(0), LayoutFixed(72), LayoutFixed(72)));
        object->SetConstants();
        const size_t length = std::min<size_t>(std::strlen(row.node), 31);
        object->fNodeFileName[0] = UInt8(length);
        std::memcpy(object->fNodeFileName + 1, row.node, length);
        TView page;
        ASSERT_NE(MakeDropPreviewImage(&page, Rect{0, 0, 30, 40}, *object, true, false, 0, 1, 0), nullptr);
        auto* frame = static_cast<TDropPreviewImage*>(page.GetSubViews()[0]);
        if (std::strlen(row.node) > 31)
            frame->SetNodeFileName(CStr255_AC(row.node));
        if (row.loaded)
            frame->LoadImage(1, false);
        CStr255_AC nodeName("-"), imageName("-"), folderName("-");
        CPoint_AC size(7, 7);
        frame->GetNodeAndImageInfo(nodeName, imageName, size, folderName);
        EXPECT_EQ(nodeName.ToString(), row.expectedNode);
        EXPECT_EQ(imageName.ToString(), row.loaded ? "halves40x30.tif" : "-");
        EXPECT_EQ(folderName.ToString(), row.loaded ? "sitting" : "-");
        EXPECT_EQ(size.h, row.loaded ? 300 : 7);
        EXPECT_EQ(size.v, row.loaded ? 400 : 7);
        std::unique_ptr<TDropPreviewImage> copy(frame->Clone());
        CStr255_AC copied;
        copy->GetNodeAndImageInfo(copied, imageName, size, folderName);
        EXPECT_EQ(copied.ToString(), row.expectedNode) << "a copy lies in the same node";
    }
}

// The mouse's movement moves a cropped picture by whole factors of 1 or 2, so that it follows the pointer.
TEST_F(DropPreviewImageTest, TheMouseMovesTheShiftByTheCropScale) {
    struct Row {
        int pictureWidth, frameWidth;
        SInt16 expected;
    };
    for (const Row& row : {Row{90, 30, 20}, Row{30, 90, 10}, Row{45, 30, 20}, Row{30, 30, 10}}) {
        pictures.ClearFileList();
        addHalvesPicture(row.pictureWidth, row.pictureWidth);
        TDropPreviewImage frame;
        frame.SetFrame(CLongRect_AC(0, 0, row.frameWidth, row.frameWidth), false);
        frame.LoadImage(1, false);
        frame.OffsetRect(CPoint_AC(10, 0));
        EXPECT_EQ(frame.GetShift().h, row.expected) << row.pictureWidth << " in " << row.frameWidth;
    }
}

// A press on a selected picture moves it with the move tools, or carries it to another frame with the command key,
// only while the button is still down 10 (move) or 15 (command) ticks after the press; a quicker release neither
// moves nor carries it. The ticks are the clock's. After a move, what the drag left in the queue is gone.
TEST_F(DropPreviewImageTest, AHeldPressMovesOrCarriesThePictureAQuickOneDoesNot) {
    addHalvesPicture(60, 60);
    struct Row {
        const char* name;
        UInt16 modifiers;
        UInt32 releaseAfter;
        SInt16 shifted;
        size_t posted;
        UInt32 ticks; // the clock when the press was handled
    };
    const Row rows[] = {
        {"move tool, let go at once", 0, 4, 0, 0, 4},
        {"move tool, held and moved", 0, 30, 8, 0, 30},
        {"command, let go before 15 ticks", cmdKey, 6, 0, 0, 6},
        {"command, held", cmdKey, 30, 0, 1, 15},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedVirtualClock clock(1000);
        ScriptedInput input(clock);
        TApplication app;
        // The shift-and-zoom window shows: the page's tool is the one that zooms and moves.
        auto* shiftAndZoom = new TWindow;
        shiftAndZoom->SetIdentifier(FOUR_CHAR_CODE("shzo"));
        shiftAndZoom->Open();
        TDropView page;
        makePage(page, 2);
        auto* frame = dynamic_cast<TDropPreviewImage*>(page.GetFirstViewOfType(TDropView::kFrameIdentifier));
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(page.GetCurrentTool(), kToolZoomShift);
        frame->PreviewImage(1, false);
        frame->SetSelected(true);
        const CLongPoint_AC at = ViewToGlobalPt(frame, CLongPoint_AC(20, 20));
        const Point press{SInt16(at.v), SInt16(at.h)};
        input.mouseDown(press);
        input.mouseMoveAfter(12, Point{press.v, SInt16(press.h + 8)});
        input.mouseUpAfter(row.releaseAfter);
        EventRecord record{};
        ASSERT_TRUE(GetNextEvent(mDownMask, &record));
        record.modifiers = row.modifiers;
        TToolboxEvent event(record, 1);
        CLongPoint_AC local(20, 20);
        frame->DoMouseCommand(local, &event, CPoint_AC(0, 0));
        EXPECT_EQ(TickCount() - 1000, row.ticks);
        EXPECT_EQ(frame->GetShift().h, row.shifted);
        EXPECT_FALSE(frame->IsDragging());
        EXPECT_EQ(app.CountPendingCommands(), row.posted);
        if (row.shifted != 0) {
            EXPECT_FALSE(EventAvail(mDownMask | mUpMask, nullptr)) << "the drag's release is not left as a click";
        }
        shiftAndZoom->Close();
    }
}

// While a picture moves, the frames lying over its frame stay over it (the page's later frames), and the ones below
// do not; once it is let go the picture is prepared whole again.
TEST_F(DropPreviewImageTest, FramesAboveAMovingPictureStayOverIt) {
    addHalvesPicture(60, 60);
    TDropView page;
    makePage(page, 2);
    std::vector<TDropPreviewImage*> frames;
    for (TView* sub : page.GetSubViews())
        if (auto* f = dynamic_cast<TDropPreviewImage*>(sub))
            frames.push_back(f);
    ASSERT_EQ(frames.size(), 2u);
    // The second frame, later on the page, lies over the right part of the first.
    frames[1]->SetFrame(CLongRect_AC(50, 0, 122, 72), false);
    frames[0]->SetFrame(CLongRect_AC(0, 0, 72, 72), false);
    frames[0]->SetResizeMode(2);
    frames[0]->PreviewImage(1, false);
    frames[1]->PreviewImage(1, false);
    // The second frame's picture, flipped: its left (red) half lies over the first frame's right (blue) half.
    struct Row {
        const char* name;
        TDropPreviewImage* moving;
        bool covered;
    };
    for (const Row& row :
         {Row{"the lower frame moves", frames[0], true}, Row{"the upper frame moves", frames[1], false}}) {
        SCOPED_TRACE(row.name);
        TDropPreviewImage* other = row.moving == frames[0] ? frames[1] : frames[0];
        CLongRect_AC mine, theirs;
        row.moving->GetFrame(mine);
        other->GetFrame(theirs);
        // A point of the moving frame that the other frame covers.
        const int x = row.moving == frames[0] ? 60 : 10, y = 36;
        const UInt32 underneath =
            Colour(GWorldInfoRow(LockedGWorldInfo(other->GetViewOffscreen()).info, y)[x + mine.left - theirs.left]);
        const UInt32 own = ViewPixel(*row.moving, x, y);
        row.moving->SetDragging(true);
        ASSERT_NE(row.moving->GetOverlayOffscreen(), nullptr);
        row.moving->Prepare4Drawing(false);
        EXPECT_EQ(ViewPixel(*row.moving, x, y) == underneath, row.covered)
            << std::hex << ViewPixel(*row.moving, x, y) << " " << underneath;
        // Where nothing lies over the frame the picture shows.
        EXPECT_EQ(ViewPixel(*row.moving, 5, 5), Colour(kLeft));
        row.moving->SetDragging(false);
        EXPECT_EQ(row.moving->GetOverlayOffscreen(), nullptr) << "made anew for the next move";
        EXPECT_EQ(ViewPixel(*row.moving, x, y), own);
    }
}

// An empty frame turned by any angle shows the placeholder picture turned; unturned, or with no angle, the icon.
TEST_F(DropPreviewImageTest, AnEmptyTurnedFrameShowsThePlaceholderPicture) {
    SetResourcesFolders({fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X"});
    const Rect bounds{0, 0, 60, 80};
    struct Row {
        bool on;
        SInt16 angle, direction;
        bool placeholder;
    };
    for (const Row& row : {Row{true, 30, 1, true}, Row{true, 0, 1, false}, Row{false, 30, 1, false}}) {
        SCOPED_TRACE(testing::Message() << row.on << " " << row.angle);
        TDropPreviewImage frame;
        frame.SetFrame(CLongRect_AC(0, 0, 80, 60), false);
        frame.SetDoOtherAngle(row.on, row.angle, row.direction, false);
        GWorldPtr drawn = myNewGWorld(&bounds);
        fillPixelMap(drawn, ARGBPixel(0xFF, 0, 0xFF, 0));
        frame.DrawInto(drawn, bounds);
        // The placeholder is light grey; the icon leaves most of the frame as it was.
        int grey = 0;
        {
            LockedGWorldInfo pixels(drawn);
            for (int v = 0; v < 60; ++v)
                for (int h = 0; h < 80; ++h) {
                    const UInt32 p = Colour(GWorldInfoRow(pixels.info, v)[h]);
                    grey += PixelRed(p) > 120 && PixelRed(p) == PixelGreen(p) && PixelGreen(p) == PixelBlue(p);
                }
        }
        if (row.placeholder) {
            EXPECT_GT(grey, 60 * 80 / 2);
            fs::create_directories(NELV_TEST_OUTPUT_DIR);
            WriteImageFile(fs::path(NELV_TEST_OUTPUT_DIR) / "empty-turned-frame.png", drawn, ImageFileFormat::png,
                           ImageWriteOptions{});
        } else {
            EXPECT_LT(grey, 60 * 80 / 4);
        }
        myDisposeGWorld(drawn, false);
    }
    SetResourcesFolders({});
}

// The keying tool's click on a chroma-key frame picks the prepared picture's colour under it as the backdrop, while
// the key selects its background (operation mode 0) and the mode's keying tool window shows; the frame is erased in
// that colour from then on.
TEST_F(DropPreviewImageTest, TheKeyingToolPicksTheBackdropColourUnderTheClick) {
    addHalvesPicture(60, 60);
    struct Row {
        const char* name;
        SInt16 operation;
        bool toolsShown;
        bool picked;
    };
    const Row rows[] = {{"selecting the background", 0, true, true},
                        {"another operation", 1, true, false},
                        {"no keying tools shown", 0, false, false}};
    const KeyingToolMode keyingTool;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TApplication app;
        TWindow* keying = newKeyingTools();
        keying->Open();
        TDropView page;
        makePage(page, 2);
        std::vector<TDropPreviewImage*> frames;
        for (TView* sub : page.GetSubViews())
            if (auto* f = dynamic_cast<TDropPreviewImage*>(sub))
                frames.push_back(f);
        ASSERT_EQ(frames.size(), 2u);
        TDropPreviewImage* frame = frames[0];
        frame->SetDoComposite(true);
        frame->PreviewImage(1, false);
        frame->SetSelected(true);
        keying->Show(row.toolsShown, false);
        ASSERT_EQ(page.GetCurrentTool(), row.toolsShown ? kToolKeying : kToolPointer);
        frame->GetChromaKeyMgr()->SetOperationMode(row.operation);
        // The right (blue) half of the picture.
        const UInt32 under = ViewPixel(*frame, 60, 30);
        EventRecord record{};
        record.what = mouseDown;
        TToolboxEvent click(record, 1);
        CLongPoint_AC where(60, 30);
        frame->DoMouseCommand(where, &click, CPoint_AC(0, 0));
        EXPECT_EQ(frame->IsBackdropPicked(), row.picked);
        if (row.picked) {
            const RGBColor& colour = frame->GetPickedBackdrop();
            EXPECT_EQ(colour.red >> 8, PixelRed(under));
            EXPECT_EQ(colour.green >> 8, PixelGreen(under));
            EXPECT_EQ(colour.blue >> 8, PixelBlue(under));
        }
        EXPECT_FALSE(frame->CheckForIntersection()) << "side by side";
        frames[1]->SetFrame(CLongRect_AC(50, 0, 122, 72), false);
        frame->SetFrame(CLongRect_AC(0, 0, 72, 72), false);
        EXPECT_TRUE(frame->CheckForIntersection());
        keying->Close();
    }
}

// A single click of the keying tool works on the frame's key through the keying view of the mode's tool window: in
// the select-background mode an undoable reshape at the click, in the cleaning modes the rectangle tracker (whose
// release reshapes by rectangle), in the core-colour mode the fine tuning of the keyed pixel under the click;
// nothing in the other modes, for a double click or without the keying view.
TEST_F(DropPreviewImageTest, TheKeyingToolsSingleClickWorksOnTheKeyThroughTheToolWindowsKeyingView) {
    addHalvesPicture(60, 60);
    struct Row {
        const char* name;
        SInt16 operation;
        short clicks;
        bool keyingView;
        CommandNumber done; // the last command once the click's commands ran
        bool tuned;
    };
    const Row rows[] = {{"select background", kModeSelectBackground, 1, true, kReshapeCommandNumber, false},
                        {"clean background", kModeCleanBackground, 1, true, kReshapeRectCommandNumber, false},
                        {"clean foreground", kModeCleanForeground, 1, true, kReshapeRectCommandNumber, false},
                        {"core colour", kModeCoreColour, 1, true, cNoCommand, true},
                        {"another mode", 4, 1, true, cNoCommand, false},
                        {"double click", kModeSelectBackground, 2, true, cNoCommand, false},
                        {"no keying view", kModeSelectBackground, 1, false, cNoCommand, false}};
    const KeyingToolMode keyingTool;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TApplication app;
        TWindow* keying = newKeyingTools();
        auto* tools = new TChromaKeyTools;
        tools->SetIdentifier(row.keyingView ? FOUR_CHAR_CODE("tool") : FOUR_CHAR_CODE("othr"));
        keying->AddSubView(tools);
        keying->Open();
        // The tuning window, open but hidden, is the one the fine tuning shows.
        auto* tuning = new TColorTuningWindow;
        tuning->SetIdentifier(FOUR_CHAR_CODE("cotu"));
        tuning->Open();
        tuning->Show(false, false);
        TDropView page;
        makePage(page, 1);
        auto* frame = dynamic_cast<TDropPreviewImage*>(page.GetFirstViewOfType(TDropView::kFrameIdentifier));
        ASSERT_NE(frame, nullptr);
        frame->SetDoComposite(true);
        frame->PreviewImage(1, false);
        // A double click on a selected picture zooms: the double click here is the first on the picture.
        frame->SetSelected(row.clicks == 1);
        ASSERT_NE(frame->GetCompositeOffscreen(), nullptr);
        // The palette works on the selected frame's keyer and pictures.
        tools->SetWorkingEnvironMent(frame->GetChromaKeyMgr(), frame->GetViewOffscreen(), frame->GetOverlayOffscreen(),
                                     frame->GetCompositeOffscreen(), frame);
        frame->GetChromaKeyMgr()->SetOperationMode(row.operation);
        EventRecord record{};
        record.what = mouseDown;
        TToolboxEvent click(record, row.clicks);
        CLongPoint_AC where(45, 30);
        frame->DoMouseCommand(where, &click, CPoint_AC(0, 0));
        EXPECT_EQ(app.CountPendingCommands(), row.done != cNoCommand ? 1u : 0u);
        // The tracker ends at once (the button is up) and posts its rectangle command.
        for (int pass = 0; pass < 3; ++pass)
            app.PollEvent(false);
        TCommand* done = app.GetLastCommand();
        EXPECT_EQ(done != nullptr ? done->GetCommandNumber() : cNoCommand, row.done);
        EXPECT_EQ(tuning->IsShown(), row.tuned);
        if (row.tuned) {
            pixeli keyed{};
            ASSERT_EQ(frame->GetChromaKeyMgr()->GetPixelValueFromGWorld(frame->GetCompositeOffscreen(), 45, 30, &keyed),
                      0);
            EXPECT_EQ(tuning->GetCoreColour().red, keyed.r * 257);
            EXPECT_EQ(tuning->GetCoreColour().blue, keyed.b * 257);
        }
        tuning->Close();
        keying->Close();
    }
}

// Arrow keys shift a selected picture by 3 and '+' and '-' zoom it; the key's release ends the cheap preparation.
TEST_F(DropPreviewImageTest, KeysShiftAndZoomASelectedPicture) {
    addHalvesPicture(60, 40);
    TDropPreviewImage frame;
    frame.SetFrame(CLongRect_AC(0, 0, 30, 30), false);
    frame.LoadImage(1, false);
    struct Key {
        unsigned char character;
        Point shift;
        SInt16 zoom;
    };
    TToolboxEvent unselected(KeyEvent(28));
    frame.DoKeyEvent(&unselected);
    EXPECT_EQ(frame.GetShift().h, 0) << "an unselected picture stays";
    frame.SetSelected(true);
    for (const Key& k : {Key{28, {0, -3}, 0}, Key{29, {0, 0}, 0}, Key{30, {-3, 0}, 0}, Key{31, {0, 0}, 0},
                         Key{'+', {0, 0}, 1}, Key{'+', {0, 0}, 2}, Key{'-', {0, 0}, 1}}) {
        TToolboxEvent down(KeyEvent(k.character));
        frame.DoKeyEvent(&down);
        EXPECT_TRUE(frame.IsDragging());
        EventRecord release = KeyEvent(k.character);
        release.what = keyUp;
        TToolboxEvent up(release);
        frame.DoKeyUp(&up);
        EXPECT_FALSE(frame.IsDragging());
        EXPECT_EQ(frame.GetShift().h, k.shift.h) << int(k.character);
        EXPECT_EQ(frame.GetShift().v, k.shift.v) << int(k.character);
        EXPECT_EQ(frame.GetZoomLevel(), k.zoom) << int(k.character);
    }
}

// The frame's border is drawn with a pen of its width / 1.3 around the frame, and the selection inside it; neither
// while the picture moves.
TEST_F(DropPreviewImageTest, TheBorderAndTheSelectionFrameThePicture) {
    addHalvesPicture(60, 40);
    const Rect bounds{0, 0, 50, 50};
    GWorldPtr page = myNewGWorld(&bounds);
    const Rect at{10, 10, 40, 40};
    const auto pixel = [&](int x, int y) {
        LockedGWorldInfo pixels(page);
        return Colour(GWorldInfoRow(pixels.info, y)[x]);
    };
    const UInt32 green = Colour(ARGBPixel(0, 0, 0xFF, 0));
    struct Row {
        const char* name;
        bool border, selected, dragging;
        UInt32 edge, inside; // at (10, 25) and (12, 25)
    };
    const Row rows[] = {{"border of width 4: a pen of 3", true, false, false, green, green},
                        {"selected without a border", false, true, false, Colour(kLeft), Colour(ARGBPixel(0, 0, 0, 0))},
                        {"neither while dragging", true, true, true, Colour(kLeft), Colour(kLeft)},
                        {"plain", false, false, false, Colour(kLeft), Colour(kLeft)}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fillPixelMap(page, 0xFFFFFFFF);
        TDropPreviewImage frame;
        frame.SetFrame(CLongRect_AC(0, 0, 30, 30), false);
        frame.LoadImage(1, false);
        frame.SetBorderSpecs(row.border, 4, RGBColor{0, 0xFFFF, 0});
        frame.SetSelected(row.selected);
        frame.SetDragging(row.dragging);
        frame.DrawInto(page, at);
        EXPECT_EQ(pixel(10, 25), row.edge);
        EXPECT_EQ(pixel(12, 25), row.inside);
        EXPECT_EQ(pixel(20, 25), Colour(kLeft));
    }
    myDisposeGWorld(page, false);
}

// The delete key, and the clear key, empty a selected frame once alert 1043 is answered with item 1.
TEST_F(DropPreviewImageTest, DeleteEmptiesASelectedFrameWhenTheOperatorAgrees) {
    addHalvesPicture(60, 40);
    struct Row {
        const char* name;
        unsigned char character;
        UInt8 code;
        bool selected;
        SInt16 answer;
        size_t asked;
        bool emptied;
    };
    const Row rows[] = {{"delete, agreed", 8, 51, true, 1, 1, true},
                        {"delete, cancelled", 8, 51, true, 2, 1, false},
                        {"clear key, agreed", 27, 71, true, 1, 1, true},
                        {"escape is not the clear key", 27, 53, true, 1, 0, false},
                        {"not selected: not asked", 8, 51, false, 1, 0, false}};
    SetResourcesFolders(
        {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        alerts->clear();
        TDropPreviewImage frame;
        frame.SetFrame(CLongRect_AC(0, 0, 30, 30), false);
        frame.LoadImage(1, false);
        frame.SetSelected(row.selected);
        alerts->answer(row.answer);
        TToolboxEvent key(KeyEvent(row.character, row.code));
        frame.DoKeyEvent(&key);
        EXPECT_EQ(alerts->alertIDs().size(), row.asked);
        if (row.asked > 0) {
            EXPECT_EQ(alerts->alertIDs().front(), TDropPreviewImage::kRemovePictureAlertID);
        }
        EXPECT_EQ(frame.HasPicture(), !row.emptied);
    }
    SetResourcesFolders({});
}

// The copy owns what it disposes: no picture, no offscreen and a keyer of its own (freed twice otherwise).
// The delete and clear keys leave the frame alone while the chroma-key tool window shows; once a frame is emptied
// by the delete key the all-tools window goes away, by the clear key it stays.
TEST_F(DropPreviewImageTest, TheDeleteKeysAndTheToolWindows) {
    addHalvesPicture(60, 40);
    TApplication app;
    struct Row {
        const char* name;
        unsigned char character;
        UInt8 code;
        bool keyingToolsShown;
        bool emptied;
        bool allToolsShown;
    };
    const Row rows[] = {{"delete, the chroma-key tools shown", 8, 51, true, false, true},
                        {"clear, the chroma-key tools shown", 27, 71, true, false, true},
                        {"delete", 8, 51, false, true, false},
                        {"clear", 27, 71, false, true, true}};
    SetResourcesFolders(
        {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
    auto* keyingTools = new TWindow;
    keyingTools->SetIdentifier(FOUR_CHAR_CODE("ckto"));
    keyingTools->SetFloating(true);
    keyingTools->Open();
    auto* allTools = new TWindow;
    allTools->SetIdentifier(FOUR_CHAR_CODE("natw"));
    allTools->SetFloating(true);
    allTools->Open();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        alerts->clear();
        keyingTools->Show(row.keyingToolsShown, false);
        allTools->Show(true, false);
        TDropPreviewImage frame;
        frame.SetFrame(CLongRect_AC(0, 0, 30, 30), false);
        frame.LoadImage(1, false);
        frame.SetSelected(true);
        alerts->answer(1);
        TToolboxEvent key(KeyEvent(row.character, row.code));
        frame.DoKeyEvent(&key);
        EXPECT_EQ(alerts->alertIDs().size(), row.keyingToolsShown ? 0u : 1u);
        EXPECT_EQ(frame.HasPicture(), !row.emptied);
        EXPECT_EQ(allTools->IsShown(), row.allToolsShown);
    }
    keyingTools->Close();
    allTools->Close();
    SetResourcesFolders({});
}

// The keying window opens with the keying tool only: from the enter key the picture is deselected first, from the
// chroma-key tool window the all-tools window is put away; both put the drag-and-drop tool window away, close the
// colour-tuning window, make the picture the current one and build the background it is keyed over.
TEST_F(DropPageToolsTest, TheKeyingWindowOpensWithTheKeyingToolOnly) {
    addPictures(2);
    struct Row {
        const char* what;
        bool enterKey; // else the chroma-key tool window's button
        OSType tool;
        bool opens;
    };
    const Row rows[] = {
        {"the enter key", true, kToolKeying, true},
        {"the chroma-key tools' button", false, kToolKeying, true},
        {"the enter key with the pointer", true, kToolPointer, false},
        {"the button with the pointer", false, kToolPointer, false},
    };
    OSType tool = kToolPointer;
    DropViewNeighbourCalls calls;
    calls.paletteTool = [&](TWindow*) { return tool; };
    InstallDropViewNeighbourCalls(calls);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TDropView view;
        makePage(view, 1);
        auto* frame = static_cast<TDropPreviewImage*>(view.GetSubViews()[0]);
        frame->LoadImage(1, false);
        frame->SetSelected(true);
        TWindow* dragAndDrop = openWindow(FOUR_CHAR_CODE("ddtw"));
        TWindow* allTools = openWindow(FOUR_CHAR_CODE("natw"));
        openWindow(FOUR_CHAR_CODE("cotu"));
        tool = row.tool;
        pictures.SetCurrentFile(2);
        if (row.enterKey) {
            TToolboxEvent enter(KeyEvent(3, 76));
            frame->DoKeyEvent(&enter);
        } else {
            frame->GoToZoomChromaKeyMode2();
        }
        EXPECT_EQ(pictures.GetCurrentFile(), row.opens ? 1 : 2);
        EXPECT_EQ(frame->IsSelected(), !(row.opens && row.enterKey));
        EXPECT_EQ(dragAndDrop->IsShown(), !row.opens);
        EXPECT_EQ(allTools->IsShown(), !(row.opens && !row.enterKey));
        EXPECT_EQ(FindWindowWithIdentifier(FOUR_CHAR_CODE("cotu")) == nullptr, row.opens);
        EXPECT_EQ(FindWindowWithIdentifier(FOUR_CHAR_CODE("ckwn")) != nullptr, row.opens) << "the keying window";
        if (row.opens) {
            ASSERT_NE(frame->GetOverlayOffscreen(), nullptr);
            LockedGWorldInfo pixels(frame->GetOverlayOffscreen());
            EXPECT_EQ(Colour(GWorldInfoRow(pixels.info, 0)[0]), kWhite) << "no overlay lies below the frame";
        }
        for (TWindow* w : std::vector<TWindow*>(app->GetWindows()))
            w->Close();
    }
}

// The drag-and-drop tool window's check boxes keep the zoom ('mtzo') and the shift ('mtsh') for the next picture
// a frame takes up; without the window shown both start again from nothing.
TEST_F(DropPreviewImageTest, TheToolWindowsCheckBoxesKeepZoomAndShiftForTheNextPicture) {
    addHalvesPicture(60, 40);
    addHalvesPicture(62, 40);
    TApplication app;
    auto* tools = new TWindow;
    tools->SetIdentifier(FOUR_CHAR_CODE("ddtw"));
    tools->SetFloating(true);
    tools->Open();
    std::map<IDType, TCtlMgr*> boxes;
    for (IDType id : {FOUR_CHAR_CODE("mtzo"), FOUR_CHAR_CODE("mtsh")}) {
        auto* box = new TCtlMgr;
        box->SetIdentifier(id);
        box->SetMaximum(1, false);
        tools->AddSubView(box);
        boxes[id] = box;
    }
    struct Row {
        const char* what;
        bool shown, zoom, shift;
    };
    const Row rows[] = {{"both kept", true, true, true},
                        {"the zoom kept", true, true, false},
                        {"the shift kept", true, false, true},
                        {"neither", true, false, false},
                        {"the window hidden", false, true, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        tools->Show(row.shown, false);
        boxes[FOUR_CHAR_CODE("mtzo")]->SetValue(row.zoom ? 1 : 0, false);
        boxes[FOUR_CHAR_CODE("mtsh")]->SetValue(row.shift ? 1 : 0, false);
        TDropPreviewImage frame;
        frame.SetFrame(CLongRect_AC(0, 0, 30, 30), false);
        frame.LoadImage(1, false);
        frame.SetZoomLevel(2);
        frame.SetShift(Point{3, 4});
        frame.PreviewImage(2, false);
        const bool kept = row.shown;
        EXPECT_EQ(frame.GetZoomLevel(), kept && row.zoom ? 2 : 0);
        EXPECT_EQ(frame.GetShift().h, kept && row.shift ? 4 : 0);
        EXPECT_EQ(frame.GetShift().v, kept && row.shift ? 3 : 0);
    }
    tools->Close();
}

TEST_F(DropPreviewImageTest, ACopyHasItsOwnKeyerAndNoOffscreens) {
    addHalvesPicture(60, 40);
    auto* frame = new TDropPreviewImage;
    frame->SetFrame(CLongRect_AC(0, 0, 30, 30), false);
    frame->SetDoComposite(true);
    frame->LoadImage(1, false);
    frame->SetZoomLevel(2);
    ASSERT_NE(frame->GetViewOffscreen(), nullptr);
    ASSERT_NE(frame->GetCompositeOffscreen(), nullptr);
    TDropPreviewImage* copy = frame->Clone();
    EXPECT_NE(copy->GetChromaKeyMgr(), frame->GetChromaKeyMgr());
    EXPECT_EQ(copy->GetViewOffscreen(), nullptr);
    EXPECT_EQ(copy->GetCompositeOffscreen(), nullptr);
    EXPECT_EQ(copy->GetOverlayOffscreen(), nullptr);
    EXPECT_FALSE(copy->HasPicture());
    EXPECT_EQ(copy->GetZoomLevel(), 2);
    EXPECT_TRUE(copy->GetDoComposite());
    delete frame;
    delete copy;
}

// Preparing a picture with the option key held leaves no picture file anywhere.
TEST_F(DropPreviewImageTest, TheOptionKeyWritesNoPictureFiles) {
    addHalvesPicture(60, 40);
    const fs::path cwd = fs::current_path();
    input::SetModifiers(optionKey);
    {
        TDropPreviewImage frame;
        frame.SetFrame(CLongRect_AC(0, 0, 30, 30), false);
        frame.LoadImage(1, false);
        frame.SetShift(Point{2, 2});
    }
    input::SetModifiers(0);
    for (const char* name : {"TempFile3", "TempFile4"}) {
        EXPECT_FALSE(fs::exists(cwd / name)) << name;
        EXPECT_FALSE(fs::exists(folder("sitting") / name)) << name;
    }
}

// An input-list dependent that counts the changes it hears.
struct ChangeCounter : MDependable_AC {
    std::vector<long> changes;
    void DoUpdate(long change, MDependable_AC*, void*, CDependencySpace_AC*) override { changes.push_back(change); }
};

// A picture dragged onto another frame moves there, or with the option key is copied; dropped on its own frame
// nothing happens and nothing is announced.
TEST_F(DropPreviewImageTest, APictureDroppedOnAFrameMovesOrCopiesThere) {
    addPictures(2);
    struct Row {
        const char* name;
        bool ownFrame;
        UInt16 modifiers;
        SInt16 source, target;
        size_t announced;
    };
    const Row rows[] = {
        {"own frame", true, 0, 1, 0, 0}, {"move", false, 0, 0, 1, 1}, {"copy with option", false, optionKey, 1, 1, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TDropView page;
        makePage(page, 2);
        std::vector<TDropPreviewImage*> frames;
        for (TView* sub : page.GetSubViews())
            if (auto* f = dynamic_cast<TDropPreviewImage*>(sub))
                frames.push_back(f);
        ASSERT_EQ(frames.size(), 2u);
        frames[0]->PreviewImage(1, false);
        frames[1]->PreviewImage(2, false);
        ChangeCounter counter;
        pictures.GetFileList()->AddDependent(&counter);
        auto* package = new TPIPackage;
        CLongRect_AC extent;
        frames[0]->GetExtent(extent);
        package->IPIPackage(frames[0], CLongPoint_AC(5, 5), FOUR_CHAR_CODE("drim"), extent, pictures.ImageAt(1));
        input::SetModifiers(row.modifiers);
        handleDragImage(row.ownFrame ? frames[0] : frames[1], CLongPoint_AC(5, 5), package);
        input::SetModifiers(0);
        delete package;
        EXPECT_EQ(frames[0]->GetImageNumber(), row.source);
        EXPECT_EQ(frames[1]->GetImageNumber(), row.ownFrame ? 2 : row.target);
        EXPECT_EQ(std::count(counter.changes.begin(), counter.changes.end(), long(kImagePickedByHand)),
                  long(row.announced));
        pictures.GetFileList()->RemoveDependent(&counter);
    }
}

// The package's outline is the frame in global coordinates and follows the mouse.
// A copy by an option-drop puts the drag-and-drop tool window away with the source's selection; a move leaves it.
TEST_F(DropPreviewImageTest, ACopiedPictureHidesTheDragAndDropToolWindow) {
    addPictures(2);
    TApplication app;
    auto* tools = new TWindow;
    tools->SetIdentifier(FOUR_CHAR_CODE("ddtw"));
    tools->SetFloating(true);
    tools->Open();
    for (UInt16 modifiers : {UInt16(optionKey), UInt16(0)}) {
        SCOPED_TRACE(modifiers);
        tools->Show(true, false);
        TDropView page;
        makePage(page, 2);
        auto* source = static_cast<TDropPreviewImage*>(page.GetSubViews()[0]);
        auto* target = static_cast<TDropPreviewImage*>(page.GetSubViews()[1]);
        source->PreviewImage(1, false);
        source->SetSelected(true);
        tools->Show(true, false);
        auto package = std::make_unique<TPIPackage>();
        CLongRect_AC extent;
        source->GetExtent(extent);
        package->IPIPackage(source, CLongPoint_AC(5, 5), FOUR_CHAR_CODE("drim"), extent, pictures.ImageAt(1));
        input::SetModifiers(modifiers);
        handleDragImage(target, CLongPoint_AC(5, 5), package.get());
        input::SetModifiers(0);
        EXPECT_FALSE(source->IsSelected());
        EXPECT_EQ(tools->IsShown(), modifiers == 0);
        EXPECT_EQ(target->GetImageNumber(), 1);
    }
    tools->Close();
}

TEST_F(DropPreviewImageTest, APackagesOutlineFollowsTheMouse) {
    TView root;
    root.SetFrame(CLongRect_AC(0, 0, 200, 200), false);
    auto* source = new TDropPreviewImage;
    source->SetFrame(CLongRect_AC(20, 30, 80, 90), false);
    root.AddSubView(source);
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind == 0 ? "picture" : "overlay");
        std::unique_ptr<TDataPackage> package;
        CLongRect_AC outline;
        if (kind == 0) {
            auto* p = new TPIPackage;
            p->IPIPackage(source, CLongPoint_AC(1, 1), FOUR_CHAR_CODE("drim"), CLongRect_AC(0, 0, 60, 60), nullptr);
            package.reset(p);
            p->Offset(CLongPoint_AC(5, -3));
            outline = p->GetOutline();
        } else {
            auto* p = new TOverlayPackage;
            p->IOverlayPackage(source, CLongPoint_AC(1, 1), FOUR_CHAR_CODE("ovly"), CLongRect_AC(0, 0, 60, 60), 4);
            package.reset(p);
            p->Offset(CLongPoint_AC(5, -3));
            outline = p->GetOutline();
            EXPECT_EQ(p->GetRow(), 4);
        }
        const CLongPoint_AC origin = ViewToGlobalPt(source, CLongPoint_AC(0, 0));
        EXPECT_EQ(outline.left, origin.h + 5);
        EXPECT_EQ(outline.top, origin.v - 3);
        EXPECT_EQ(outline.right - outline.left, 60);
        EXPECT_EQ(outline.bottom - outline.top, 60);
    }
}

// A keyed frame whose picture carries a junk mask shows the unkeyed picture inside the mask's shapes, as the print
// does, and keys the rest; unturned and turned.
TEST_F(DropPreviewImageTest, AKeyedFrameShowsThePictureUnkeyedInsideItsJunkMask) {
    const int w = 80, h = 60;
    const SyntheticKeyPicture synthetic = makeSyntheticKeyPicture(w, h);
    const fixcoef block = makeSyntheticKey(synthetic, 0);
    GWorldPtr camera = keyertest::worldFromMap(synthetic.foreground, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            keyertest::worldRow(camera, y)[x] |= kPixelAlphaMask;
    for (const char* name : {"plain.tif", "masked.tif"})
        ASSERT_EQ(WriteImageFile(folder("sitting") / name, camera, ImageFileFormat::tiff, ImageWriteOptions{}), noErr);
    myDisposeGWorld(camera, false);
    const FSSpec masked = specIn(folder("sitting"), "masked.tif");
    // The picture's left half.
    ASSERT_TRUE(writeMaskShapes(&masked, kJunkMaskResourceID, {{"rect", "{{0, 0}, {40, 60}}"}},
                                reinterpret_cast<ConstStr255Param>("\x04mask")));
    ASSERT_TRUE(pictures.AddFileToList(new TFile(specIn(folder("sitting"), "plain.tif"))));
    ASSERT_TRUE(pictures.AddFileToList(new TFile(masked)));

    for (const SInt16 angle : {SInt16(0), SInt16(20)}) {
        SCOPED_TRACE(angle);
        // White (the background shows) in the frame's left and right halves, for each picture.
        std::array<std::array<int, 2>, 2> keyedAway{};
        for (SInt16 image : {SInt16(1), SInt16(2)}) {
            TDropPreviewImage frame;
            frame.SetFrame(CLongRect_AC(0, 0, 40, 30), false);
            frame.SetDoComposite(true);
            frame.GetChromaKeyMgr()->SetParameters(block);
            frame.LoadImage(image, false);
            frame.SetDoOtherAngle(angle != 0, angle, 2, true);
            GWorldPtr keyed = frame.GetCompositeOffscreen();
            ASSERT_NE(keyed, nullptr);
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x)
                    if (x < 18 || x > 21)
                        keyedAway[image - 1][x < 20 ? 0 : 1] += keyertest::isWhite(keyertest::pixelAt(keyed, x, y));
            if (image == 2 && angle == 0) {
                for (int y = 0; y < 30; ++y)
                    for (int x = 0; x < 18; ++x) {
                        ASSERT_EQ(Colour(keyertest::pixelAt(keyed, x, y)),
                                  Colour(keyertest::pixelAt(frame.GetViewOffscreen(), x, y)))
                            << "unkeyed at " << x << "," << y;
                    }
            }
        }
        EXPECT_GT(keyedAway[0][0], 50) << "without a mask the backdrop keys away on the left";
        EXPECT_LT(keyedAway[1][0], keyedAway[0][0] / 4) << "inside the mask the picture stays";
        EXPECT_GT(keyedAway[1][1], keyedAway[0][1] / 2) << "outside the mask it is keyed";
    }
}

// A chroma-key frame, zoomed and turned, keyed with an exclusion mask kept in the picture's file: the drop page's
// keyed frame and the station's print keying of the same frame at twice the size (the print picture twice the
// preview's, the mask's coordinates at its print scale) key away the same pixels, and place the mask on the same
// pixels but for its edge. Soft edges blend differently at the two sizes.
TEST_F(DropPreviewImageTest, AKeyedFrameMatchesThePrintKeyingOfTheSameFrame) {
    const int w = 80, h = 60;
    getCurrentCanvas()->resolution = gDefaultCKTempateDPI; // the matte's scale 1, as the drop page's keyer has it
    const SyntheticKeyPicture synthetic = makeSyntheticKeyPicture(w, h);
    const fixcoef block = makeSyntheticKey(synthetic, 0);
    GWorldPtr camera = keyertest::worldFromMap(synthetic.foreground, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            keyertest::worldRow(camera, y)[x] |= kPixelAlphaMask;
    const fs::path file = folder("sitting") / "keyed.tif";
    ASSERT_EQ(WriteImageFile(file, camera, ImageFileFormat::tiff, ImageWriteOptions{}), noErr);
    myDisposeGWorld(camera, false);
    const FSSpec spec = specIn(folder("sitting"), "keyed.tif");
    ASSERT_TRUE(writeMaskShapes(&spec, kExclusionMaskResourceID, {{"oval", "{{22, 6}, {36, 48}}"}},
                                reinterpret_cast<ConstStr255Param>("\x0E"
                                                                   "Exclusion mask")));
    ASSERT_TRUE(pictures.AddFileToList(new TFile(spec)));

    for (const SInt16 angle : {SInt16(0), SInt16(20)}) {
        SCOPED_TRACE(angle);
        TDropPreviewImage frame;
        frame.SetFrame(CLongRect_AC(0, 0, 40, 40), false);
        frame.SetDoComposite(true);
        frame.GetChromaKeyMgr()->SetParameters(block);
        frame.LoadImage(1, false);
        frame.SetZoomLevel(1);
        frame.SetDoOtherAngle(angle != 0, angle, 2, true);
        GWorldPtr keyed = frame.GetCompositeOffscreen();
        ASSERT_NE(keyed, nullptr);
        EXPECT_EQ(frame.GetChromaKeyMgr()->GetDoExclusionMask(), 1);
        // The print and the job take the frame's key.
        ASSERT_NE(frame.GetDropImage()->keyer, nullptr);
        EXPECT_EQ(std::memcmp(frame.GetDropImage()->keyer->coefficients.data(), &block, sizeof block), 0);
        EXPECT_EQ(frame.GetDropImage()->angle, angle);

        // The print: everything at twice the size.
        const auto doubled = [](GWorldPtr source) {
            const Rect from = myGetPortRect(source);
            const Rect to{0, 0, SInt16(from.bottom * 2), SInt16(from.right * 2)};
            GWorldPtr world = myNewGWorld(&to);
            for (int y = 0; y < to.bottom; ++y)
                for (int x = 0; x < to.right; ++x)
                    keyertest::worldRow(world, y)[x] = keyertest::worldRow(source, y / 2)[x / 2];
            return world;
        };
        const auto twice = [](const Rect& r) {
            return Rect{SInt16(r.top * 2), SInt16(r.left * 2), SInt16(r.bottom * 2), SInt16(r.right * 2)};
        };
        GWorldPtr foreground = doubled(frame.GetViewOffscreen());
        GWorldPtr background = doubled(frame.GetOverlayOffscreen());
        GWorldPtr picture = doubled(frame.GetPicture());
        const Rect outputBounds{0, 0, 80, 80};
        GWorldPtr printed = myNewGWorld(&outputBounds);
        ASSERT_TRUE(doNewChromaKeying2(foreground, background, printed, block, Rect{}, &spec,
                                       DestRect{twice(frame.GetDestinationRect())},
                                       SourceRect{twice(frame.GetSourceRect())}, frame.DrawingAngle(), picture, false));
        int differing = 0, white = 0, kept = 0, worst = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const UInt32 a = keyertest::pixelAt(keyed, x, y), b = keyertest::pixelAt(printed, 2 * x, 2 * y);
                const int d = std::max({std::abs(PixelRed(a) - PixelRed(b)), std::abs(PixelGreen(a) - PixelGreen(b)),
                                        std::abs(PixelBlue(a) - PixelBlue(b))});
                worst = std::max(worst, d);
                if (keyertest::isWhite(a) != keyertest::isWhite(b))
                    ++differing;
                if (keyertest::isWhite(a))
                    ++white;
                else
                    ++kept;
            }
        EXPECT_EQ(differing, 0) << "a pixel keyed away in one and kept in the other";
        // The mask as the print's keyer places it, against the drop page's.
        TPrimatteMgr2 printKeyer;
        GWorldPtr printForeground = doubled(frame.GetViewOffscreen());
        GWorldPtr printBackground = doubled(frame.GetOverlayOffscreen());
        GWorldPtr printPicture = doubled(frame.GetPicture());
        GWorldPtr printOutput = myNewGWorld(&outputBounds);
        printKeyer.SetFGGWorldPtr(printForeground);
        printKeyer.SetBGGWorldPtr(printBackground);
        ASSERT_EQ(printKeyer.Initialize(), 0);
        printKeyer.SetOutGWorldPtr(printOutput);
        printKeyer.SetDoExclusionMask(&spec, printPicture, DestRect{twice(frame.GetDestinationRect())},
                                      SourceRect{twice(frame.GetSourceRect())}, frame.DrawingAngle(), false,
                                      kPrintExclusionMaskScale);
        const pixeli* previewMask = frame.GetChromaKeyMgr()->GetMaskMap();
        const pixeli* printMask = printKeyer.GetMaskMap();
        ASSERT_NE(previewMask, nullptr);
        ASSERT_NE(printMask, nullptr);
        int inside = 0, maskDiffering = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool a = previewMask[y * 40 + x].r < 0x8000, b = printMask[(2 * y) * 80 + 2 * x].r < 0x8000;
                inside += a ? 1 : 0;
                maskDiffering += a != b ? 1 : 0;
            }
        std::printf("mask: %d inside, %d differing\n", inside, maskDiffering);
        EXPECT_GT(inside, 400) << "the oval covers much of the frame";
        EXPECT_LT(inside, 1400);
        EXPECT_LE(maskDiffering, 40) << "only along the oval's edge";
        for (GWorldPtr world : {printForeground, printBackground, printPicture, printOutput})
            myDisposeGWorld(world, false);
        EXPECT_GT(kept, 300) << "the subject stays";
        EXPECT_GT(white, 300) << "the backdrop keys away";
        const fs::path output = fs::path(NELV_TEST_OUTPUT_DIR) / ("keyed-frame-" + std::to_string(angle) + ".png");
        fs::create_directories(output.parent_path());
        WriteImageFile(output, keyed, ImageFileFormat::png, {});
        WriteImageFile(fs::path(NELV_TEST_OUTPUT_DIR) / ("printed-frame-" + std::to_string(angle) + ".png"), printed,
                       ImageFileFormat::png, {});
        myDisposeGWorld(printed, false);
        if (picture != nullptr)
            myDisposeGWorld(picture, false);
    }
}

} // namespace dropview
