// The status window's lists without a display: the error log's rows (whole 257-byte records only, rows added as
// the file grows, none without the file) and the removal of a waiting job (nothing without a selection; with one,
// the file, its queue entry and its row go).
#include "processor/jobs/StatusWindow.h"
#include "cmake/TestPaths.h"
#include "foundation/ImageImportExport.h"
#include "foundation/OffscreenImages.h"
#include "platform/files/Files.h"
#include "platform/files/ResourceHandles.h"
#include "platform/imaging/FilePreviews.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/testing/TempFolder.h"
#include "processor/jobs/TPrintBGBehavior.h"
#include "processor/jobs/TPrintPreview.h"
#include "processor/jobs/TSortedFileList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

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
        if (fWindow != nullptr)
            fWindow->Close();
        delete gJobFileList;
        gJobFileList = nullptr;
        TPrintBGBehavior::SetPrintLogFolder({});
    }
    TBackgroundPrintWindow* Open() {
        fWindow = OpenWindow<TBackgroundPrintWindow>(kStatusWindowView);
        return fWindow;
    }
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
    void Queue(const std::string& name) {
        const fs::path file = fTemp.path() / name;
        std::ofstream(file) << "job";
        FSRef ref;
        FSSpec spec{};
        ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(file.c_str()), &ref, nullptr), noErr);
        ASSERT_EQ(FSRefMakeFSSpec(&ref, &spec), noErr);
        gJobFileList->Insert(new TJobFile(spec, UInt32(gJobFileList->GetSize() + 1)));
    }
    static std::string RowText(TTextListView* list, long row) {
        CStr255_AC text;
        list->GetItemText(row, text);
        return text.ToString();
    }

    TempFolder fTemp;
    std::unique_ptr<files::ScopedFolderRegistry> fRegistry;
    TBackgroundPrintWindow* fWindow = nullptr;
};

TEST_F(StatusWindowTest, TheErrorListShowsWholeRecordsOnlyAndGrowsWithTheFile) {
    {
        // Without the file the list is empty.
        TBackgroundPrintWindow* window = Open();
        ASSERT_NE(window, nullptr);
        auto* errors = dynamic_cast<TErrorListView*>(window->FindSubView(ID("errs")));
        ASSERT_NE(errors, nullptr);
        EXPECT_EQ(errors->GetNumberOfItems(), 0);
        fWindow->Close();
        fWindow = nullptr;
    }
    // 600 bytes: two records and 86 bytes that are no row.
    AppendRecords({"first error", std::string(255, 'e')}, 86);
    TBackgroundPrintWindow* window = Open();
    auto* errors = dynamic_cast<TErrorListView*>(window->FindSubView(ID("errs")));
    ASSERT_EQ(errors->GetNumberOfItems(), 2);
    EXPECT_EQ(RowText(errors, 1), "first error");
    EXPECT_EQ(RowText(errors, 2), std::string(255, 'e'));
    EXPECT_EQ(RowText(errors, 3), "");
    // The cut record completed and one more: rows for both.
    AppendRecords({}, kErrorLogRecordSize - 86);
    AppendRecords({"third"});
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
    list->FollowQueue();
    ASSERT_EQ(list->GetNumberOfItems(), 2);
    EXPECT_EQ(RowText(list, 2), "job two");

    // No selection: nothing goes.
    window->RemoveSelectedJob();
    EXPECT_EQ(gJobFileList->GetSize(), 2u);
    EXPECT_TRUE(fs::exists(fTemp.path() / "job one"));

    list->SelectItem(2, false, true, true);
    window->RemoveSelectedJob();
    EXPECT_FALSE(fs::exists(fTemp.path() / "job two"));
    EXPECT_TRUE(fs::exists(fTemp.path() / "job one"));
    ASSERT_EQ(gJobFileList->GetSize(), 1u);
    EXPECT_EQ(list->GetNumberOfItems(), 1);
    EXPECT_EQ(RowText(list, 1), "job one");
    EXPECT_EQ(list->CountSelectedCells(), 0);

    // A job whose file is gone already still leaves the queue and the list.
    fs::remove(fTemp.path() / "job one");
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
    const Rect bounds{0, 0, 30, 40};
    GWorldPtr page = myNewGWorld(&bounds);
    PicHandle picture = Offscreen2PicHandle(page, 72);
    myDisposeGWorld(page, false);
    ASSERT_NE(picture, nullptr);
    FSpCreateResFile(&spec, FOUR_CHAR_CODE("HVKz"), FOUR_CHAR_CODE("BGPJ"), smSystemScript);
    const SInt16 resFile = FSpOpenResFile(&spec, fsRdWrPerm);
    ASSERT_NE(resFile, -1);
    ASSERT_EQ(AddFilePreview(resFile, FOUR_CHAR_CODE("PICT"), reinterpret_cast<Handle>(picture)), noErr);
    CloseResFile(resFile);
    KillPicture(picture);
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
    missing.name[1] = 'X';
    EXPECT_EQ(getThumbnailResourceFromFile(missing), nullptr);
}

} // namespace

namespace {

TEST(StatusWindowCleanUp, EachItemOfTheCleanUpPopupGivesItsCommand) {
    const struct {
        SInt16 item;
        CommandNumber command;
    } cases[] = {{1, 0}, {2, 0}, {3, 1006}, {4, 1003}, {5, 1004}, {6, 1010}, {7, 1005}, {8, 1011}, {9, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CleanUpCommandOfItem(c.item), c.command) << c.item;
}

} // namespace
