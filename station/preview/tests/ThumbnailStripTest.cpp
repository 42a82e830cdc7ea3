// The thumbnail strip: its pages over a long list, jumps and scrolls, the file names under the thumbnails, and
// the strip's cells following the image list's changes.
#include "station/preview/TN_UPThumbNailView.h"

#include "platform/macapp/TEditText.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "station/preview/ThumbnailPaging.h"
#include "station/preview/tests/PreviewTestSupport.h"
#include "widgets/WidgetClasses.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

namespace fs = std::filesystem;

TEST(ThumbnailPaging, PagesOfTheListAndTheLastPageIsFull) {
    struct Case {
        SInt16 images;
        long width;
        SInt16 cells, pages;
        SInt16 page;       // the page shown
        SInt16 firstShown; // its first image
    };
    const Case cases[] = {
        {7, 600, 7, 1, 1, 1},        {23, 600, 10, 3, 1, 1},      {23, 600, 10, 3, 2, 11}, {23, 600, 10, 3, 3, 14},
        {500, 600, 10, 50, 50, 491}, {500, 600, 10, 50, 17, 161}, {0, 600, 0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.images << " images, page " << c.page);
        ThumbnailPaging paging;
        paging.Calculate(c.images, c.width, 56);
        EXPECT_EQ(paging.cellsPerPage, c.cells);
        EXPECT_EQ(paging.pages, c.pages);
        paging.page = c.page;
        EXPECT_EQ(paging.LoadPage(0), c.firstShown);
    }
}

TEST(ThumbnailPaging, JumpsAndScrollsOverFiveHundredPictures) {
    struct Step {
        const char* what;
        IDType command; // 0: a jump
        bool toEnd;
        SInt16 jumpTo;
        bool moves;
        SInt16 firstShown, page;
    };
    const Step steps[] = {
        {"jump to 250", 0, false, 250, true, 250, 25},
        {"a page on", FOUR_CHAR_CODE("last"), false, 0, true, 251, 26},
        {"a picture back", FOUR_CHAR_CODE("prev"), false, 0, true, 250, 25},
        {"to the end", FOUR_CHAR_CODE("last"), true, 0, true, 491, 50},
        {"no page after the last", FOUR_CHAR_CODE("last"), false, 0, false, 491, 50},
        {"a picture on from the last page stays full", FOUR_CHAR_CODE("next"), false, 0, true, 491, 50},
        {"to the start", FOUR_CHAR_CODE("frst"), true, 0, true, 1, 1},
        {"no picture before the first", FOUR_CHAR_CODE("prev"), false, 0, false, 1, 1},
        {"a page back from the first stays", FOUR_CHAR_CODE("frst"), false, 0, true, 1, 1},
        {"jump past the list", 0, false, 501, false, 1, 1},
        {"jump to 0", 0, false, 0, false, 1, 1},
        {"jump to the last picture", 0, false, 500, true, 491, 50},
    };
    ThumbnailPaging paging;
    paging.Calculate(500, 600, 56);
    paging.LoadPage(0);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        bool moved = false;
        if (s.command == 0) {
            moved = paging.IsValidJump(s.jumpTo);
            if (moved)
                paging.LoadPage(s.jumpTo);
        } else {
            SInt16 first = 0;
            moved = paging.Scroll(s.command, s.toEnd, first);
            if (moved)
                paging.LoadPage(first);
        }
        EXPECT_EQ(moved, s.moves);
        EXPECT_EQ(paging.firstShown, s.firstShown);
        EXPECT_EQ(paging.page, s.page);
    }
}

TEST(ThumbnailPaging, FileNamesAreShortenedInTheMiddle) {
    struct Case {
        const char* name;
        bool hideExtension;
        long field; // pixels, 6 a character
        const char* shown;
    };
    const Case cases[] = {
        {"IMG_0001.JPG", true, 100, "IMG_0001"},
        {"IMG_0001.JPG", false, 100, "IMG_0001.JPG"},
        {"Wedding_Smith_Portrait_0042.jpg", false, 60, "Wedd\xC9.jpg"},
        {"Wedding_Smith_Portrait_0042.jpg", true, 60,
         "Wedd\xC9"
         "0042"},
        {"ABCDEFGH", false, 4, "\xC9"},
    };
    const auto width = [](const std::string& text) { return long(text.size() * 6); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ThumbnailFileName(c.name, c.hideExtension, c.field, width), c.shown);
    }
}

class ThumbnailStripTest : public FrameworkFixture, protected previewtest::PreviewTree {
protected:
    ThumbnailStripTest() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {}
    void SetUp() override {
        RegisterFrameworkClasses();
        RegisterWidgetClasses();
        RegisterPreviewClasses();
        makePreviewTree();
        getMyPreviewPrefs()->thumbnailSize = 1;
        getMyPreviewPrefs()->showFileNames = 0;
        getMyPreviewPrefs()->stayOnThumbnailPage = 1;
    }
    void TearDown() override { removePreviewTree(); }
    // Small pictures of one scene.
    void addFiles(int count) {
        for (int i = 0; i < count; ++i) {
            const std::string name = "IMG_" + std::to_string(1000 + fFiles++) + ".jpg";
            if (!fs::exists(tree() / "sample.jpg")) {
                GWorldPtr image = previewtest::sceneImage(previewtest::kScenes[0], 48, 32);
                ASSERT_EQ(writeGWorldToImageFile(image, specIn(tree(), "sample.jpg"), kImageKindJPEG, 72), noErr);
                myDisposeGWorld(image, false);
            }
            fs::copy_file(tree() / "sample.jpg", tree() / "sitting" / name);
            ASSERT_TRUE(fHandler.AddFileToList(new TFile(specIn(tree() / "sitting", name.c_str()))));
        }
    }
    int fFiles = 0;
    std::vector<long> shownNumbers(TN_UPThumbNailView& strip) {
        std::vector<long> numbers;
        for (TView* cell : strip.GetCells())
            numbers.push_back(long(cell->GetIdentifier() - FOUR_CHAR_CODE("tnt0")));
        return numbers;
    }
};

TEST_F(ThumbnailStripTest, TheCellsFollowTheList) {
    addFiles(7);
    auto* strip = new TN_UPThumbNailView;
    strip->SetFrame(CLongRect_AC(0, 0, 600, 100), false);
    strip->DoPostCreate(nullptr);
    strip->SetNumberOfThumbNails(fHandler.GetNumberOfFiles());
    strip->CreateThumbNailViews(1, fHandler.GetNumberOfFiles(), true);
    EXPECT_EQ(shownNumbers(*strip), (std::vector<long>{1, 2, 3, 4, 5, 6, 7}));
    auto* number = dynamic_cast<TStaticText*>(strip->GetCells()[2]->FindSubView(FOUR_CHAR_CODE("imag")));
    ASSERT_NE(number, nullptr);
    CStr255_AC text;
    number->GetText(text);
    EXPECT_EQ(text.ToString(), "3");

    // A folder's files added at once lay the strip out once, at the end; the strip fills to a page.
    const int reloads = strip->GetReloadCount();
    fHandler.GetFileList()->Changed(1346, nullptr);
    for (int i = 0; i < 16; ++i) {
        addFiles(1);
        fHandler.GetFileList()->Changed(1320, nullptr);
    }
    EXPECT_EQ(strip->GetReloadCount(), reloads);
    fHandler.GetFileList()->Changed(1348, nullptr);
    EXPECT_EQ(strip->GetReloadCount(), reloads + 1);
    EXPECT_EQ(strip->GetPaging().pages, 3);
    EXPECT_EQ(shownNumbers(*strip).size(), 10u);

    strip->JumpTo(23);
    EXPECT_EQ(shownNumbers(*strip), (std::vector<long>{14, 15, 16, 17, 18, 19, 20, 21, 22, 23}));
    strip->ScrollTo(FOUR_CHAR_CODE("frst"), true);
    EXPECT_EQ(shownNumbers(*strip).front(), 1);

    // Removing every picture leaves no cell.
    fHandler.ClearFileList();
    fHandler.GetFileList()->Changed(1321, nullptr);
    EXPECT_TRUE(strip->GetCells().empty());
    delete strip;
}

// 500 pictures: the workers make every thumbnail while the main thread goes on; no call of the main thread's
// loop (the requests, the idle calls that take the thumbnails in) takes 100 ms.
TEST_F(ThumbnailStripTest, ThumbnailsAreMadeByTheWorkersWhileTheLoopGoesOn) {
    addFiles(500);
    auto* strip = new TN_UPThumbNailView;
    strip->SetFrame(CLongRect_AC(0, 0, 600, 100), false);
    strip->DoPostCreate(nullptr);
    strip->SetNumberOfThumbNails(fHandler.GetNumberOfFiles());
    strip->CreateThumbNailViews(1, fHandler.GetNumberOfFiles(), true);
    EXPECT_EQ(strip->GetPaging().pages, 50);

    using clock = std::chrono::steady_clock;
    clock::duration longest{};
    const auto timed = [&](const std::function<void()>& call) {
        const auto start = clock::now();
        call();
        longest = std::max(longest, clock::now() - start);
    };
    timed([&] {
        for (SInt16 n = 1; n <= 500; ++n)
            strip->RequestThumbnail(n);
    });
    const auto deadline = clock::now() + std::chrono::seconds(60);
    int rounds = 0;
    while (strip->PendingThumbnails() > 0 && clock::now() < deadline) {
        timed([&] { strip->DoIdle(idleContinue); });
        ++rounds;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    timed([&] { strip->DoIdle(idleContinue); });
    EXPECT_LT(longest, std::chrono::milliseconds(100));
    EXPECT_GE(rounds, 1);
    int made = 0;
    for (SInt16 n = 1; n <= 500; ++n)
        if (GWorldPtr thumbnail = fHandler.ImageAt(n)->GetOffscreen()) {
            ++made;
            const Rect r = myGetPortRect(thumbnail);
            EXPECT_LE(r.right - r.left, 56);
            EXPECT_LE(r.bottom - r.top, 42);
        }
    EXPECT_EQ(made, 500);

    // A jump and a page on show the thumbnails already made.
    strip->JumpTo(437);
    EXPECT_EQ(strip->GetPaging().firstShown, 437);
    strip->ScrollTo(FOUR_CHAR_CODE("last"), false);
    EXPECT_EQ(strip->GetPaging().page, 45);
    auto* picture = dynamic_cast<TThumbNailView*>(strip->GetCells()[0]->FindSubView(FOUR_CHAR_CODE("pict")));
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(picture->GetOffscreen(), nullptr);
    delete strip;
}

} // namespace
