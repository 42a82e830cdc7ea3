// The status window's lists without a display: the error log's rows (whole 257-byte records only, rows added as
// the file grows, none without the file) and the removal of a waiting job (nothing without a selection; with one,
// the file, its queue entry and its row go).
#include "processor/jobs/StatusWindow.h"
#include "cmake/TestPaths.h"
#include "foundation/FileLookup.h"
#include "foundation/ImageImportExport.h"
#include "foundation/OffscreenImages.h"
#include "platform/files/Files.h"
#include "platform/files/ResourceHandles.h"
#include "platform/imaging/FilePreviews.h"
#include "platform/macapp/MacWindows.h"
#include "platform/macapp/TPicture.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/testing/TempFolder.h"
#include "prefs/PrintServerPrefs.h"
#include "processor/jobs/TPrintBGBehavior.h"
#include "processor/jobs/TPrintPreview.h"
#include "processor/jobs/TSortedFileList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Builds the real status window from the processor's resources and checks its lists, logo, title
// and background hiding, with files in a temporary folder as the error log and the jobs. SetUp
// registers the view classes, directs the log to that folder and makes an empty global queue.
// Tests then fill these through AppendRecords and Queue and call Open. Open keeps the window in
// fWindow, and TearDown closes it from there, so a test that closes its window itself has to null
// the pointer. The print-server settings are one global record, which the tests that change it
// copy first and put back at the end.
class StatusWindowTest : public FrameworkFixture {
protected:
    StatusWindowTest() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-Processor") {}
    void SetUp() override {
        fRegistry = std::make_unique<files::ScopedFolderRegistry>(fTemp.path() / "registry");
        RegisterFrameworkClasses();
        RegisterProcessorClasses();
        TPrintBGBehavior::SetPrintLogFolder(fTemp.path());
        gJobFileList = new TSortedFileList;
    }
    void TearDown() override {
        // The window goes while the queue still exists, because its jobs list follows
        // gJobFileList.
        if (fWindow != nullptr)
            fWindow->Close();
        delete gJobFileList;
        gJobFileList = nullptr;
        // The log folder is a static setting that outlives the fixture, so it has to stop naming
        // the temporary folder before that goes.
        TPrintBGBehavior::SetPrintLogFolder({});
    }
    // A second call overwrites fWindow, so an earlier window has to be closed first or TearDown
    // can no longer reach it.
    TBackgroundPrintWindow* Open() {
        fWindow = OpenWindow<TBackgroundPrintWindow>(kStatusWindowView);
        return fWindow;
    }
    // Appends records in the log's layout: a length byte, the text, then zeros up to 257 bytes.
    // "first error" gives 11 in byte 0, the text in bytes 1 to 11 and zeros after it. A line may
    // have at most 255 characters, the most a length byte can state. Because the file is opened
    // for appending, a later call can complete a record that an earlier one left cut short.
    void AppendRecords(const std::vector<std::string>& lines, size_t trailing = 0) {
        std::ofstream out(fTemp.path() / kErrorLogFileName, std::ios::binary | std::ios::app);
        for (const std::string& line : lines) {
            std::string record(kErrorLogRecordSize, '\0');
            record[0] = char(line.size());
            record.replace(1, line.size(), line);
            out << record;
        }
        out << std::string(trailing, 'x');
    }
    // Puts a real file on disk before asking for its FSRef, since a reference can be made only for
    // a file that exists. A failed ASSERT in here leaves this helper but not the calling test,
    // which would then see too short a queue.
    void Queue(const std::string& name) {
        const fs::path file = fTemp.path() / name;
        std::ofstream(file) << "job";
        FSRef ref;
        FSSpec spec{};
        ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(file.c_str()), &ref, nullptr), noErr);
        ASSERT_EQ(FSRefMakeFSSpec(&ref, &spec), noErr);
        // The number rises with the queue: the first job gets 1, the second 2. The removal test
        // counts on the job queued second standing in row 2.
        gJobFileList->Insert(new TJobFile(spec, UInt32(gJobFileList->GetSize() + 1)));
    }
    // Rows count from 1. A row past the end reads as an empty text, which is how the error list
    // test shows that row 3 of two does not exist.
    static std::string RowText(TTextListView* list, long row) {
        CStr255_AC text;
        list->GetItemText(row, text);
        return text.ToString();
    }

    TempFolder fTemp;
    // Declared after fTemp because its folder lies inside it: members are destroyed in reverse
    // order, so the registry ends before the temporary folder does.
    std::unique_ptr<files::ScopedFolderRegistry> fRegistry;
    TBackgroundPrintWindow* fWindow = nullptr;
};

TEST_F(StatusWindowTest, TheErrorListShowsWholeRecordsOnlyAndGrowsWithTheFile) {
    {
        // Without the file the list is empty.
        TBackgroundPrintWindow* window = Open();
        ASSERT_NE(window, nullptr);
        auto* errors = dynamic_cast<TErrorListView*>(window->FindSubView(ID("errs")));
        // The cast gives null both for a missing view and for one of another class, so this one
        // check covers both.
        ASSERT_NE(errors, nullptr);
        EXPECT_EQ(errors->GetNumberOfItems(), 0);
        fWindow->Close();
        fWindow = nullptr;
    }
    // 600 bytes: two records and 86 bytes that are no row.
    AppendRecords({"first error", std::string(255, 'e')}, 86);
    // The log exists before this window opens, so its rows must come from the reading done at
    // opening; UpdateList has not been called yet.
    TBackgroundPrintWindow* window = Open();
    auto* errors = dynamic_cast<TErrorListView*>(window->FindSubView(ID("errs")));
    ASSERT_EQ(errors->GetNumberOfItems(), 2);
    EXPECT_EQ(RowText(errors, 1), "first error");
    // With its length byte the longest text takes 256 of the 257 bytes, so the last byte stays
    // zero and must not show in the row.
    EXPECT_EQ(RowText(errors, 2), std::string(255, 'e'));
    EXPECT_EQ(RowText(errors, 3), "");
    // The cut record completed and one more: rows for both.
    AppendRecords({}, kErrorLogRecordSize - 86);
    AppendRecords({"third"});
    // The file has grown from 600 by 171 to 771 bytes, three records, and by 257 more to 1028,
    // four records. The third is made of 'x' bytes throughout, its length byte included, so it is
    // counted but its text is not compared.
    errors->UpdateList();
    EXPECT_EQ(errors->GetNumberOfItems(), 4);
    EXPECT_EQ(RowText(errors, 4), "third");
}

TEST_F(StatusWindowTest, RemoveTakesTheSelectedJobFromTheDiskTheQueueAndTheList) {
    Queue("job one");
    Queue("job two");
    TBackgroundPrintWindow* window = Open();
    ASSERT_NE(window, nullptr);
    TJobsListView* list = window->GetJobsList();
    ASSERT_NE(list, nullptr);
    // The jobs were queued before the window opened; this brings the rows in line with the queue
    // before they are counted.
    list->FollowQueue();
    ASSERT_EQ(list->GetNumberOfItems(), 2);
    EXPECT_EQ(RowText(list, 2), "job two");

    // No selection: nothing goes.
    window->RemoveSelectedJob();
    EXPECT_EQ(gJobFileList->GetSize(), 2u);
    EXPECT_TRUE(fs::exists(fTemp.path() / "job one"));

    // The second row is chosen so that taking the wrong job would show: the file, queue entry and
    // row of "job one" must all survive.
    list->SelectItem(2, false, true, true);
    window->RemoveSelectedJob();
    EXPECT_FALSE(fs::exists(fTemp.path() / "job two"));
    EXPECT_TRUE(fs::exists(fTemp.path() / "job one"));
    ASSERT_EQ(gJobFileList->GetSize(), 1u);
    EXPECT_EQ(list->GetNumberOfItems(), 1);
    EXPECT_EQ(RowText(list, 1), "job one");
    // A selection left behind would let the next Remove take a job that nobody had chosen.
    EXPECT_EQ(list->CountSelectedCells(), 0);

    // A job whose file is gone already still leaves the queue and the list.
    fs::remove(fTemp.path() / "job one");
    // The queue and the list do not know yet that the file is gone, so the row can still be
    // selected. The failing delete must not keep the entry alive.
    list->SelectItem(1, false, true, true);
    window->RemoveSelectedJob();
    EXPECT_EQ(gJobFileList->GetSize(), 0u);
    EXPECT_EQ(list->GetNumberOfItems(), 0);
    // An empty list: nothing to do.
    window->RemoveSelectedJob();
}

TEST_F(StatusWindowTest, AJobFilesPreviewIsItsThumbnail) {
    const fs::path file = fTemp.path() / "job with preview";
    std::ofstream(file) << "job";
    FSRef ref;
    FSSpec spec{};
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(file.c_str()), &ref, nullptr), noErr);
    ASSERT_EQ(FSRefMakeFSSpec(&ref, &spec), noErr);
    // A Rect is given as top, left, bottom, right, so this page is 40 wide and 30 high. Unequal
    // sides make swapped axes visible in the checks below.
    const Rect bounds{0, 0, 30, 40};
    GWorldPtr page = myNewGWorld(&bounds);
    PicHandle picture = Offscreen2PicHandle(page, 72);
    myDisposeGWorld(page, false);
    ASSERT_NE(picture, nullptr);
    // The file already exists with plain data; this gives it the resource fork in which the
    // preview is stored.
    FSpCreateResFile(&spec, FOUR_CHAR_CODE("HVKz"), FOUR_CHAR_CODE("BGPJ"), smSystemScript);
    const SInt16 resFile = FSpOpenResFile(&spec, fsRdWrPerm);
    // FSpOpenResFile returns -1 when it fails, not an error code.
    ASSERT_NE(resFile, -1);
    ASSERT_EQ(AddFilePreview(resFile, FOUR_CHAR_CODE("PICT"), reinterpret_cast<Handle>(picture)), noErr);
    // Closing writes the added preview to disk, so it has to happen before the thumbnail is read
    // back from the file.
    CloseResFile(resFile);
    KillPicture(picture);
    // The resource file is closed and the test's own picture is gone, so the size found can come
    // only from what the job file holds.
    GWorldPtr thumbnail = getThumbnailResourceFromFile(spec);
    ASSERT_NE(thumbnail, nullptr);
    const Rect shown = myGetPortRect(thumbnail);
    EXPECT_EQ(shown.right - shown.left, 40);
    EXPECT_EQ(shown.bottom - shown.top, 30);
    myDisposeGWorld(thumbnail, false);
    // Read twice: the file's own picture is not given away by the first read.
    thumbnail = getThumbnailResourceFromFile(spec);
    EXPECT_NE(thumbnail, nullptr);
    myDisposeGWorld(thumbnail, false);
}

TEST_F(StatusWindowTest, AJobFileWithoutAPreviewHasNoThumbnail) {
    std::ofstream(fTemp.path() / "plain job") << "job";
    FSRef ref;
    FSSpec spec{};
    const fs::path file = fTemp.path() / "plain job";
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(file.c_str()), &ref, nullptr), noErr);
    ASSERT_EQ(FSRefMakeFSSpec(&ref, &spec), noErr);
    EXPECT_EQ(getThumbnailResourceFromFile(spec), nullptr);
    FSSpec missing = spec;
    // The name is a Pascal string with its length in name[0], so this changes the first letter:
    // "plain job" becomes "Xlain job", equally long but with no file behind it.
    missing.name[1] = 'X';
    EXPECT_EQ(getThumbnailResourceFromFile(missing), nullptr);
}

// The maker's logo across the top: picture 410 of the processor's resources, at (0, 2), 421 by 58.
TEST_F(StatusWindowTest, TheLogoPictureLiesAcrossTheTop) {
    TBackgroundPrintWindow* window = Open();
    ASSERT_NE(window, nullptr);
    auto* logo = dynamic_cast<TPicture*>(window->FindSubView(kQuendrelLogoView));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->GetPictID(), 410);
    CLongRect_AC frame;
    logo->GetFrame(frame);
    // Unlike a Rect, this rectangle is given as left, top, right, bottom: 421 - 0 wide and 60 - 2
    // = 58 high.
    EXPECT_EQ(frame, CLongRect_AC(0, 2, 421, 60));
    PicHandle picture = logo->GetPicture();
    ASSERT_NE(picture, nullptr);
    // The picture is drawn: the window's image is not white where the logo lies.
    window->UpdateWindow();
    GWorldPtr drawn = window->GetOffscreen();
    ASSERT_NE(drawn, nullptr);
    theGworldInfoStruct info{};
    info.offscreen = drawn;
    getMyGworldInfo(&info);
    // Row 5, column 5 lies inside the logo, which begins at row 2. Byte 0 of the pixel is skipped
    // and the three colour bytes are summed: white would give 765, and the limit is 600.
    const auto* pixel = reinterpret_cast<const UInt8*>(info.baseAddr + 5 * info.pixelsPerRow + 5);
    EXPECT_LT(int(pixel[1]) + pixel[2] + pixel[3], 3 * 200);
    // The saved state goes back only after the last read through baseAddr.
    mySetPixelsState(info.pixMap, info.savedState);
}

// The title's proxy is the print-jobs folder; without one that can be found, a folder icon alone. A command-click
// on the title shows the folder's path menu and a folder chosen from it opens in the file manager; a plain click is
// not taken.
TEST_F(StatusWindowTest, TheTitleStandsForThePrintJobsFolderAndShowsItsPath) {
    // Records the folders it is asked to open, so that a test can compare them without a file
    // manager.
    class FolderPresenter : public WindowPresenter {
    public:
        bool OpenFolder(const fs::path& folder) override {
            fOpened.push_back(folder);
            return true;
        }
        std::vector<fs::path> fOpened;
    };
    auto presenter = std::make_shared<FolderPresenter>();
    UsePresenter(presenter);
    const tPrintServerPrefs saved = *getMyPrintServerPrefs();
    // No folder is found under these numbers, so the first window has no proxy file and must
    // answer with the general folder type.
    getMyPrintServerPrefs()->printJobsVRefNum = -9999;
    getMyPrintServerPrefs()->printJobsDirID = -9999;
    {
        TBackgroundPrintWindow* window = Open();
        ASSERT_NE(window, nullptr);
        FSSpec proxy{};
        EXPECT_FALSE(window->GetProxyFile(proxy));
        OSType creator = 0, type = 0;
        EXPECT_TRUE(window->GetProxyCreatorAndType(creator, type));
        EXPECT_EQ(type, FOUR_CHAR_CODE("fldr"));
        fWindow->Close();
        fWindow = nullptr;
    }
    const fs::path jobs = fTemp.path() / "Spool" / "PRINT JOBS";
    fs::create_directories(jobs);
    FSRef ref;
    FSSpec folder{};
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(jobs.c_str()), &ref, nullptr), noErr);
    ASSERT_EQ(FSRefMakeFSSpec(&ref, &folder), noErr);
    getMyPrintServerPrefs()->printJobsVRefNum = folder.vRefNum;
    // The setting needs the number of the folder itself, whereas the FSSpec's parID is that of its
    // parent, "Spool".
    getMyPrintServerPrefs()->printJobsDirID = GetFolderDirID(folder);
    TBackgroundPrintWindow* window = Open();
    ASSERT_NE(window, nullptr);
    FSSpec proxy{};
    ASSERT_TRUE(window->GetProxyFile(proxy));
    EXPECT_EQ(files::SpecPath(proxy), std::optional<fs::path>(jobs));

    const CLongRect_AC structure = window->GetStructureBounds();
    const Point title{SInt16(structure.top + 5), SInt16(structure.left + 20)};
    // The path menu is expected centred over the window at its least width, so its left edge is
    // half the difference of the two widths in from the window's.
    const SInt16 left = SInt16(structure.left + (structure.GetWidth() - WindowPresenter::kPopUpMinWidth) / 2);
    // A point in the nth menu item, 4 below the item's top and 10 in from its left. Item 1 begins
    // at the window's top and item 2 one item height lower, so they are the folder and its parent.
    const auto item = [&](SInt16 n) {
        return Point{SInt16(structure.top + (n - 1) * WindowPresenter::kPopUpItemHeight + 4), SInt16(left + 10)};
    };
    struct Case {
        const char* what;
        UInt16 modifiers;
        Point choice;
        bool handled;
        std::vector<fs::path> opened;
    } cases[] = {
        {"the folder that holds it", cmdKey, item(2), true, {jobs.parent_path()}},
        {"the folder itself", cmdKey, item(1), true, {}},
        {"nothing chosen", cmdKey, Point{5, 1500}, true, {}},
        // Last: a click that is not taken leaves its scripted menu choice unused.
        {"a plain click", 0, Point{5, 1500}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        presenter->fOpened.clear();
        // The mouse is scripted before the call because the menu is tracked inside
        // HandlePathSelect. The choice {5, 1500} is vertical 5, horizontal 1500, away from the
        // menu's items.
        fInput.mouseDownAfter(5, c.choice).mouseUpAfter(8);
        TToolboxEvent click(EventRecord{mouseDown, 0, TickCount(), title, c.modifiers});
        EXPECT_EQ(window->HandlePathSelect(&click), c.handled);
        EXPECT_EQ(presenter->fOpened, c.opened);
    }
    *getMyPrintServerPrefs() = saved;
}

// With the print-server setting 'hima' on, the window goes out of sight while another program is in front and
// comes back with the processor; with it off it stays.
TEST_F(StatusWindowTest, TheWindowHidesInTheBackgroundWhenTheSettingsSaySo) {
    const tPrintServerPrefs saved = *getMyPrintServerPrefs();
    getMyPrintServerPrefs()->printJobsVRefNum = -9999;
    getMyPrintServerPrefs()->printJobsDirID = -9999;
    for (const bool hide : {true, false}) {
        SCOPED_TRACE(hide);
        // Set before the controller and the window are made, so both start out under the setting
        // being tested.
        getMyPrintServerPrefs()->hideStatusWindowInBackground = hide ? 1 : 0;
        auto controller = std::make_unique<TPrintBGBehavior>();
        TBackgroundPrintWindow* window = Open();
        ASSERT_NE(window, nullptr);
        window->Activate(true);
        EXPECT_EQ(window->HidesInBackground(), hide);
        const auto switchTo = [&](bool front) {
            // The top byte of the message names the kind of event; the resume flag means coming to
            // the front, and its absence means going to the back.
            fApp->DispatchEvent(EventRecord{osEvt, (kSuspendResumeMessage << 24) | (front ? kResumeFlag : 0),
                                            TickCount(), Point{0, 0}, 0});
            // Time and service alternate, ten ticks in all, so that work left to an idle step
            // after the switch is done before the checks.
            for (int i = 0; i < 5; ++i) {
                fClock->advance(2);
                Serve(1);
            }
        };
        switchTo(false);
        ASSERT_TRUE(fApp->IsInBackground());
        EXPECT_EQ(window->IsShown(), !hide);
        switchTo(true);
        EXPECT_TRUE(window->IsShown());
        // Coming back must show the same window, hidden in between but never closed.
        EXPECT_TRUE(window->IsOpen());
        fWindow->Close();
        fWindow = nullptr;
        controller.reset();
        // The next round and TearDown both expect a list in the global, so a new one is put there
        // once the controller is gone.
        gJobFileList = new TSortedFileList;
    }
    *getMyPrintServerPrefs() = saved;
}

} // namespace

namespace {

// The command numbers do not rise with the items, so the table lists each pair. Items 1 and 2 give
// no command, and neither does 9, the first number past the last command.
TEST(StatusWindowCleanUp, EachItemOfTheCleanUpPopupGivesItsCommand) {
    const struct {
        SInt16 item;
        CommandNumber command;
    } cases[] = {{1, 0}, {2, 0}, {3, 1006}, {4, 1003}, {5, 1004}, {6, 1010}, {7, 1005}, {8, 1011}, {9, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CleanUpCommandOfItem(c.item), c.command) << c.item;
}

} // namespace
