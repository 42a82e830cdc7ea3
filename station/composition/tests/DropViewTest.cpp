// The drop view: paging and automatic filling by table (pictures x frames x pages, print modes 2 and 3, repeat
// on and off), the page composed in the foreground (saved as drop-view-page.png in the test output folder for a
// person to look at), an unreadable picture ending the composition, and the background job read back by the job
// file reader, with its de-duplicated image copies and nothing left behind when no job can be written.
#include "cmake/TestPaths.h"
#include "foundation/ImageImportExport.h"
#include "foundation/OffscreenImages.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/Events.h"
#include "platform/imaging/ImageFiles.h"
#include "platform/macapp/TWindow.h"
#include "platform/testing/ScriptedAlerts.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/PrintServerPrefs.h"
#include "prefs/PrinterKinds.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/composition/TDropView.h"
#include "station/input/ImageListChanges.h"
#include "station/input/tests/InputHandlerTestSupport.h"
#include "station/layout/LayoutRecords.h"
#include "station/layout/TImageObject.h"
#include "station/printing/JobFileFormat.h"
#include "station/printing/PrintServerFolders.h"
#include "station/printing/TGeneralPrintHandler.h"

#include <fstream>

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
    }
    void TearDown() override {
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
    struct Row {
        std::vector<SInt16> frames;
        size_t copies;
        std::vector<std::string> names;
    };
    const Row rows[] = {
        {{5, 3, 5}, 2, {"p5.tif", "p3.tif", "p5.tif"}},
        {{1, 1, 1, 1}, 1, {"p1.tif", "p1.tif", "p1.tif", "p1.tif"}},
        {{2, 0}, 1, {"p2.tif", "No File"}},
    };
    for (const Row& row : rows) {
        for (const fs::path& p : filesIn(images()))
            fs::remove(p);
        for (const fs::path& p : filesIn(jobs()))
            fs::remove(p);
        TDropView view;
        show(view, row.frames);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(view.CreateJobFile4BackgroundPrinting(false));
        testing::internal::GetCapturedStderr();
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

} // namespace dropview
