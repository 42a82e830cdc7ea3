// The thumbnail strip: its pages over a long list, jumps and scrolls, the file names under the thumbnails, and
// the strip's cells following the image list's changes.
#include "station/preview/TN_UPThumbNailView.h"

#include "foundation/PlacementGeometry.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/files/Files.h"
#include "platform/macapp/MacAppTypes.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "prefs/InputPrefs.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "station/preview/PreviewGeometry.h"
#include "station/preview/TThumbNailWindow.h"
#include "station/preview/ThumbnailPaging.h"
#include "station/preview/tests/PreviewTestSupport.h"
#include "widgets/WidgetClasses.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

namespace fs = std::filesystem;

// A cell takes 58 pixels, 56 for the picture and 2 between, so a width of 600 holds 10. The last
// page is filled from the end: of 23 pictures page 3 begins at 23 - 10 + 1 = 14, not at 21. An
// empty list still counts as one page starting at 1.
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
        // LoadPage(0) loads the page number set just before: page 17 begins at 16 × 10 + 1 = 161.
        // An argument other than 0 names the first picture instead.
        EXPECT_EQ(paging.LoadPage(0), c.firstShown);
    }
}

// The steps run on one paging object and each begins where the one before ended, so they cannot be
// reordered or removed singly.
TEST(ThumbnailPaging, JumpsAndScrollsOverFiveHundredPictures) {
    struct Step {
        const char* what;
        IDType command; // 0: a jump
        bool toEnd;
        SInt16 jumpTo;
        bool moves;
        SInt16 firstShown, page;
    };
    // Going on by a page goes to the start of the next page, not ten pictures further: from 250,
    // on page 25, it leads to 251 and not 260. A step can also report a move and stay in place, as
    // the picture on from 491 does because the last page is kept full.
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
            // LoadPage is called only after a valid jump, since numbers outside 1 to the list's
            // length are refused here and must leave the page as it is.
            moved = paging.IsValidJump(s.jumpTo);
            if (moved)
                paging.LoadPage(s.jumpTo);
        } else {
            SInt16 first = 0;
            // Scroll works out the first picture and hands it back in first; the page changes only
            // when LoadPage is called with it. After a false answer first is not used.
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
    // A field of 60 pixels has room for ten characters, and the shortened names use nine: four
    // letters, the ellipsis and four from the end. The end is the extension when it is shown,
    // otherwise the last letters of the name. A field too narrow for one character still gets the
    // ellipsis.
    const Case cases[] = {
        {"IMG_0001.JPG", true, 100, "IMG_0001"},
        {"IMG_0001.JPG", false, 100, "IMG_0001.JPG"},
        {"Wedding_Smith_Portrait_0042.jpg", false, 60, "Wedd\u2026.jpg"},
        {"Wedding_Smith_Portrait_0042.jpg", true, 60,
         "Wedd\u2026"
         "0042"},
        {"ABCDEFGH", false, 4, "\u2026"},
        // Cut between letters, never inside the bytes of one.
        {"\u0141\u00F3d\u017A_\u5199\u771F_0042.jpg", false, 60, "\u0141\u00F3d\u017A\u2026.jpg"},
    };
    const auto width = [](const std::string& text) { return long(UTF8ToUTF32(text).size() * 6); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ThumbnailFileName(c.name, c.hideExtension, c.field, width), c.shown);
    }
}

// Gives the tests an empty sitting folder and image list and fixed thumbnail preferences, so that
// the layout does not depend on settings left by another test.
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
            // The picture is drawn and compressed once and then copied, which keeps the test with
            // 500 files quick.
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
    // Idles the strip until the workers made every thumbnail asked for.
    static void takeAllThumbnails(TN_UPThumbNailView& strip) {
        for (int round = 0; round < 3000 && strip.PendingThumbnails() > 0; ++round) {
            strip.DoIdle(idleContinue);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        strip.DoIdle(idleContinue);
    }
    // A cell's identifier is the base code plus its picture number, so subtracting the base gives
    // the number back even beyond one digit.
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
    // The strip has to know the length of the list before the cells are created from it.
    strip->SetNumberOfThumbNails(fHandler.GetNumberOfFiles());
    strip->CreateThumbNailViews(1, fHandler.GetNumberOfFiles(), true);
    EXPECT_EQ(shownNumbers(*strip), (std::vector<long>{1, 2, 3, 4, 5, 6, 7}));
    // Index 2 is the third cell, and its label counts from 1.
    auto* number = dynamic_cast<TStaticText*>(strip->GetCells()[2]->FindSubView(FOUR_CHAR_CODE("imag")));
    ASSERT_NE(number, nullptr);
    CStr255_AC text;
    number->GetText(text);
    EXPECT_EQ(text.ToString(), "3");

    // A folder's files added at once lay the strip out once, at the end; the strip fills to a page.
    const int reloads = strip->GetReloadCount();
    // Change 1346 opens a series of additions and 1348 closes it. Between the two the strip notes
    // the 1320 of each file without laying itself out again, which the unchanged reload count
    // shows.
    fHandler.GetFileList()->Changed(1346, nullptr);
    for (int i = 0; i < 16; ++i) {
        addFiles(1);
        fHandler.GetFileList()->Changed(1320, nullptr);
    }
    EXPECT_EQ(strip->GetReloadCount(), reloads);
    fHandler.GetFileList()->Changed(1348, nullptr);
    EXPECT_EQ(strip->GetReloadCount(), reloads + 1);
    // 7 and 16 pictures make 23, which is three pages of ten with the first one full.
    EXPECT_EQ(strip->GetPaging().pages, 3);
    EXPECT_EQ(shownNumbers(*strip).size(), 10u);

    strip->JumpTo(23);
    // Picture 23 is the last, so the jump shows the full last page from 14 on and not a page that
    // starts at 23.
    EXPECT_EQ(shownNumbers(*strip), (std::vector<long>{14, 15, 16, 17, 18, 19, 20, 21, 22, 23}));
    strip->ScrollTo(FOUR_CHAR_CODE("frst"), true);
    EXPECT_EQ(shownNumbers(*strip).front(), 1);

    // Removing every picture leaves no cell.
    fHandler.ClearFileList();
    // The change is sent by hand here, and the strip then reads the empty list.
    fHandler.GetFileList()->Changed(1321, nullptr);
    EXPECT_TRUE(strip->GetCells().empty());
    // The strip was never put into a window, so the test deletes it itself.
    delete strip;
}

// A picture's name in letters Mac OS Roman cannot hold is shown under its thumbnail in them, cut between letters
// where the cell is too narrow.
TEST_F(ThumbnailStripTest, AFileNameBeyondMacOSRomanIsShownInItsLetters) {
    // Set before the cells are created, because without it they are built with no field for the
    // name.
    getMyPreviewPrefs()->showFileNames = 1;
    addFiles(1);
    // The literal is split before the d because a hexadecimal escape takes in as many hexadecimal
    // digits as follow, and d is one.
    const std::string name = "\xC5\x81\xC3\xB3"
                             "d\xC5\xBA \xE5\x86\x99\xE7\x9C\x9F.jpg"; // Łódź 写真.jpg
    fs::copy_file(tree() / "sample.jpg", tree() / "sitting" / name);
    FSRef ref{};
    FSSpec spec{};
    // The FSSpec is made from the path by way of an FSRef, as its own name field cannot hold these
    // letters. The check of GetUnicodeFileName below shows that the full name is found again from
    // it.
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>((tree() / "sitting" / name).c_str()), &ref, nullptr), noErr);
    ASSERT_EQ(FSRefMakeFSSpec(&ref, &spec), noErr);
    ASSERT_TRUE(fHandler.AddFileToList(new TFile(spec)));
    EXPECT_EQ(fHandler.GetFileList()->ImageAt(2)->GetUnicodeFileName(), name);
    EXPECT_EQ(fHandler.GetFileList()->ImageAt(1)->GetUnicodeFileName(), "IMG_1000.jpg");
    auto* strip = new TN_UPThumbNailView;
    strip->SetFrame(CLongRect_AC(0, 0, 600, 100), false);
    strip->DoPostCreate(nullptr);
    strip->SetNumberOfThumbNails(fHandler.GetNumberOfFiles());
    strip->CreateThumbNailViews(1, fHandler.GetNumberOfFiles(), true);
    ASSERT_EQ(strip->GetCells().size(), 2u);
    const auto shown = [&](size_t cell) {
        auto* field = dynamic_cast<TStaticText*>(strip->GetCells()[cell]->FindSubView(FOUR_CHAR_CODE("file")));
        // A missing field gives a text that no name matches, so the test fails with a readable
        // message and does not follow a null pointer.
        return field != nullptr ? field->GetUnicodeText() : std::string("<no field>");
    };
    const std::string unicode = shown(1);
    // rfind with position 0 can match at the start alone, so this checks how the text begins. The
    // rest may have been shortened to fit the cell.
    EXPECT_EQ(unicode.rfind("\xC5\x81", 0), 0u) << unicode;
    EXPECT_EQ(unicode.find('^'), std::string::npos) << unicode;
    EXPECT_EQ(UTF32ToUTF8(UTF8ToUTF32(unicode)), unicode) << "cut inside a letter";
    EXPECT_EQ(shown(0).rfind("IMG", 0), 0u) << shown(0);
    delete strip;
    getMyPreviewPrefs()->showFileNames = 0;
}

// The cells' pictures are shown and drawn one by one; Escape (or Command-period) asks with alert 1036, and its
// first answer leaves the later pictures hidden.
TEST_F(ThumbnailStripTest, EscapeWhileTheThumbnailsAreDrawnCanStopTheDrawing) {
    addFiles(5);
    std::vector<SInt16> alerts;
    SInt16 answer = 1;
    PreviewWindowCalls calls;
    // Both variables are captured by reference: the loop changes answer for each case, and the
    // alert numbers are gathered in alerts.
    calls.askAlert = [&](SInt16 id) {
        alerts.push_back(id);
        return answer;
    };
    SetPreviewWindowCalls(calls);
    struct Case {
        const char* what;
        bool escape, command;
        SInt16 answer;
        std::vector<bool> shown;
        size_t asked;
    };
    const Case cases[] = {
        {"no key", false, false, 1, {true, true, true, true, true}, 0},
        {"Escape, stopped", true, false, 1, {true, false, false, false, false}, 1},
        {"Command-period, stopped", true, true, 1, {true, false, false, false, false}, 1},
        {"Escape, go on", true, false, 2, {true, true, true, true, true}, 1},
    };
    for (const Case& c : cases) {
        auto strip = std::make_unique<TN_UPThumbNailView>();
        strip->SetFrame(CLongRect_AC(0, 0, 600, 100), false);
        strip->DoPostCreate(nullptr);
        strip->SetNumberOfThumbNails(fHandler.GetNumberOfFiles());
        // The last argument is false here, and the drawing is started below by DrawThumbNails.
        // That leaves room to queue the key between creating the cells and drawing them.
        strip->CreateThumbNailViews(1, fHandler.GetNumberOfFiles(), false);
        // Cleared after the strip is set up, so that questions asked by the drawing alone are
        // counted.
        alerts.clear();
        answer = c.answer;
        if (c.escape) {
            EventRecord key{};
            key.what = keyDown;
            // 27 is the character code of Escape. The period counts as a stop only together with
            // the Command key, which is set in the modifiers.
            key.message = c.command ? UInt32('.') : UInt32(27);
            key.modifiers = c.command ? UInt16(cmdKey) : UInt16(0);
            input::Enqueue(key);
        }
        strip->DrawThumbNails();
        std::vector<bool> shown;
        // The key is waiting before the drawing starts, yet the first picture is shown in the
        // stopped cases too: the question comes after it, and the answer 1 leaves the other four
        // hidden. Answer 2 goes on, and with the key used up it is asked once.
        for (TView* cell : strip->GetCells())
            shown.push_back(cell->FindSubView(FOUR_CHAR_CODE("pict"))->IsShown());
        EXPECT_EQ(shown, c.shown) << c.what;
        EXPECT_EQ(alerts.size(), c.asked) << c.what;
        if (!alerts.empty()) {
            EXPECT_EQ(alerts[0], 1036) << c.what;
        }
    }
    // The installed call refers to locals of this test and must not outlive them.
    SetPreviewWindowCalls({});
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
    // Keeps the longest single call, not the sum, because what matters is how long the main thread
    // is held up at one time.
    const auto timed = [&](const std::function<void()>& call) {
        const auto start = clock::now();
        call();
        longest = std::max(longest, clock::now() - start);
    };
    // The 500 requests are timed together as one call, so they count as a single stay in the loop.
    timed([&] {
        for (SInt16 n = 1; n <= 500; ++n)
            strip->RequestThumbnail(n);
    });
    // The loop ends at this limit even if thumbnails are still missing; the count of 500 below
    // then reports it.
    const auto deadline = clock::now() + std::chrono::seconds(60);
    int rounds = 0;
    while (strip->PendingThumbnails() > 0 && clock::now() < deadline) {
        timed([&] { strip->DoIdle(idleContinue); });
        ++rounds;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    timed([&] { strip->DoIdle(idleContinue); });
    // No idle pass waits for the workers: making the 500 takes seconds, one pass far less even on a loaded machine.
    EXPECT_LT(longest, std::chrono::milliseconds(1000));
    // At least one round means that thumbnails were still pending when the requests returned, so
    // the requests did not make them all themselves.
    EXPECT_GE(rounds, 1);
    int made = 0;
    for (SInt16 n = 1; n <= 500; ++n)
        if (GWorldPtr thumbnail = fHandler.ImageAt(n)->GetOffscreen()) {
            ++made;
            const Rect r = myGetPortRect(thumbnail);
            // The thumbnail has to fit into 56 by 42 whichever way the picture lies.
            EXPECT_LE(r.right - r.left, 56);
            EXPECT_LE(r.bottom - r.top, 42);
        }
    EXPECT_EQ(made, 500);

    // A jump and a page on show the thumbnails already made.
    strip->JumpTo(437);
    EXPECT_EQ(strip->GetPaging().firstShown, 437);
    strip->ScrollTo(FOUR_CHAR_CODE("last"), false);
    // Picture 437 lies on page 44, which runs from 431 to 440, so one page on is page 45.
    EXPECT_EQ(strip->GetPaging().page, 45);
    auto* picture = dynamic_cast<TThumbNailView*>(strip->GetCells()[0]->FindSubView(FOUR_CHAR_CODE("pict")));
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(picture->GetOffscreen(), nullptr);
    delete strip;
}

// The window from its description: a bar that is not dragged, the strip centred in whole cells, and cells built
// from the description of the size with the picture, its pop-up and its mark box.
TEST_F(ThumbnailStripTest, TheWindowCentresWholeCellsAndEachCellHasItsParts) {
    addFiles(80);
    // The width is set before the window is made, since the strip's size and the choice of cell
    // description depend on it.
    setThumbnailWidth(56);
    auto* window = dynamic_cast<TThumbNailWindow*>(gViewServer->NewTemplateWindow(kThumbnailWindowView, nullptr));
    ASSERT_NE(window, nullptr);
    auto* strip = dynamic_cast<TN_UPThumbNailView*>(window->FindSubView(FOUR_CHAR_CODE("n_up")));
    TView* container = window->FindSubView(FOUR_CHAR_CODE("cont"));
    ASSERT_TRUE(strip != nullptr && container != nullptr);
    const long width = window->GetSize().h;
    const long pitch = 56 + 2;
    CLongRect_AC box;
    container->GetFrame(box);
    EXPECT_EQ(strip->GetSize().h % pitch, 0) << "whole cells only";
    // 100 pixels of the window's width are kept free of cells, and the division drops the part of
    // a cell that would not fit.
    EXPECT_EQ(strip->GetSize().h / pitch, (width - 100) / pitch);
    // When the space left over is odd the two margins cannot be equal, so a difference of one
    // pixel is allowed.
    EXPECT_LE(std::abs((box.left) - (width - box.right)), 1) << "centred";
    EXPECT_EQ(window->FindSubView(FOUR_CHAR_CODE("sep1"))->GetLocation().h, box.left - 2);
    EXPECT_EQ(window->FindSubView(FOUR_CHAR_CODE("sep2"))->GetLocation().h, box.right - 5);
    EXPECT_EQ(window->FindSubView(FOUR_CHAR_CODE("tntl"))->GetSize().h, width);

    strip->DoPostCreate(nullptr);
    strip->SetNumberOfThumbNails(fHandler.GetNumberOfFiles());
    strip->CreateThumbNailViews(1, fHandler.GetNumberOfFiles(), true);
    EXPECT_EQ(long(strip->GetCells().size()), strip->GetSize().h / pitch);
    EXPECT_EQ(window->GetSize().v, 106 - 22) << "the window is as tall as the size's cells";
    TView* cell = strip->GetCells()[1];
    EXPECT_EQ(cell->GetIdentifier(), TN_UPThumbNailView::CellIdentifier(2));
    auto* picture = dynamic_cast<TThumbNailView*>(cell->FindSubView(FOUR_CHAR_CODE("pict")));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(getThumbnailSize(), CPoint_AC(56, 42));
    // The picture sits inside a THideNameView, so code that goes from the picture to its cell has
    // to pass one more level.
    EXPECT_NE(dynamic_cast<THideNameView*>(picture->GetSuperView()), nullptr);
    EXPECT_NE(dynamic_cast<TPopup*>(cell->FindSubView(FOUR_CHAR_CODE("popu"))), nullptr);
    EXPECT_EQ(cell->FindSubView(FOUR_CHAR_CODE("file")), nullptr) << "no names asked for";

    // The mark box marks the cell's picture and announces it; a page later the box shows the picture it holds.
    struct Listener : MDependable_AC {
        void DoUpdate(long change, MDependable_AC*, void* object, CDependencySpace_AC*) override {
            changes.emplace_back(change, object);
        }
        std::vector<std::pair<long, void*>> changes;
    } listener;
    fHandler.GetFileList()->AddDependent(&listener);
    auto* mark = dynamic_cast<TCheckBox*>(cell->FindSubView(FOUR_CHAR_CODE("mark")));
    ASSERT_NE(mark, nullptr);
    // Setting the state alone is not the click. The event sent to the box's parent on the next
    // line is what marks the picture and announces the change.
    mark->SetState(true, false);
    mark->GetSuperView()->HandleEvent(mCheckBoxHit, mark, nullptr);
    EXPECT_TRUE(fHandler.ImageAt(2)->IsImageMarked());
    // Exactly one announcement is expected, and it carries the picture itself, so that listeners
    // know which one changed.
    EXPECT_EQ(listener.changes, (std::vector<std::pair<long, void*>>{{1341, fHandler.ImageAt(2)}}));
    // A click on the box of the fourth cell, through the window's mouse handling.
    window->Open();
    TView* fourth = strip->GetCells()[3];
    // The strip still begins with picture 1, so the fourth cell is picture 4. The point lies 7
    // pixels inside the box, given in global coordinates as the mouse reports it.
    fInput.click(GlobalOf(fourth->FindSubView(FOUR_CHAR_CODE("mark")), 7, 7), 0);
    Serve(2);
    EXPECT_TRUE(fHandler.ImageAt(4)->IsImageMarked());
    // The cells stay and are given other pictures: the second cell holds picture 3 after this
    // jump, so the same box has to be set from the new picture's mark.
    strip->JumpTo(2);
    EXPECT_FALSE(mark->IsOn()) << "the cell shows picture 3 now";
    strip->JumpTo(1);
    EXPECT_TRUE(mark->IsOn());
    // The listener is a local of this test, so it must leave the list's dependents before it goes
    // out of scope.
    fHandler.GetFileList()->RemoveDependent(&listener);
    window->Close();
}

// The picture's commands, from its menu and from its cell's pop-up: the pop-up's list commands are posted and run
// after the event.
TEST_F(ThumbnailStripTest, ThePicturesCommandsAndItsPopUp) {
    const fs::path special = tree() / "special";
    fs::create_directories(special);
    tSittingDirectoryStruct* sittings = getMySittingDirectoryPrefs();
    // The folder numbers are written into the live preferences, so the whole record is copied
    // first and put back after the cases.
    const tSittingDirectoryStruct savedSittings = *sittings;
    ASSERT_TRUE(files::FolderID(special, &sittings->mainVRefNum, &sittings->mainDirID));
    struct Case {
        const char* what;
        bool popup;
        // A command number when the menu is used, an item number counted from 1 when popup is
        // true.
        long commandOrItem;
        std::function<void(const std::string& second)> check;
    };
    const Case cases[] = {
        {"turned by 90", false, 1151,
         [this](const std::string&) { EXPECT_EQ(fHandler.ImageAt(2)->GetRotation(), 90); }},
        {"pop-up item 8 turns by 180", true, 8,
         [this](const std::string&) { EXPECT_EQ(fHandler.ImageAt(2)->GetRotation(), 180); }},
        {"marked", false, 1155, [this](const std::string&) { EXPECT_TRUE(fHandler.ImageAt(2)->IsImageMarked()); }},
        {"to the top", false, 1158,
         [this](const std::string& second) { EXPECT_EQ(fHandler.ImageAt(1)->GetFileName().ToString(), second); }},
        {"to the bottom", false, 1159,
         [this](const std::string& second) { EXPECT_EQ(fHandler.ImageAt(3)->GetFileName().ToString(), second); }},
        {"removed from the list", false, 1333,
         [this](const std::string&) { EXPECT_EQ(fHandler.GetNumberOfFiles(), 2); }},
        {"pop-up item 31 removes it after the event", true, 31,
         [this](const std::string&) { EXPECT_EQ(fHandler.GetNumberOfFiles(), 2); }},
        {"saved into the sitting directory", false, 1053,
         [this](const std::string& second) { EXPECT_TRUE(fs::exists(tree() / "special" / second)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list is emptied before the files it refers to are removed. With the count set back
        // to 0 below, the cases start from the same three names.
        fHandler.ClearFileList();
        fs::remove_all(tree() / "sitting");
        fs::create_directories(tree() / "sitting");
        fFiles = 0;
        addFiles(3);
        // The name is taken before the command runs, because moving or removing pictures changes
        // which one stands at position 2.
        const std::string second = fHandler.ImageAt(2)->GetFileName().ToString();
        auto* strip = new TN_UPThumbNailView;
        strip->SetFrame(CLongRect_AC(0, 0, 600, 100), false);
        strip->DoPostCreate(nullptr);
        strip->SetNumberOfThumbNails(3);
        strip->CreateThumbNailViews(1, 3, true);
        TView* cell = strip->GetCells()[1];
        auto* picture = dynamic_cast<TThumbNailView*>(cell->FindSubView(FOUR_CHAR_CODE("pict")));
        ASSERT_NE(picture, nullptr);
        if (c.popup) {
            auto* popup = dynamic_cast<TPopup*>(cell->FindSubView(FOUR_CHAR_CODE("popu")));
            ASSERT_NE(popup, nullptr);
            // Choosing the item and sending the hit to the parent are separate steps: the pop-up
            // is given its new item first, and the handler reads it from there.
            popup->SetCurrentItem(SInt16(c.commandOrItem), false);
            popup->GetSuperView()->HandleEvent(mPopupHit, popup, nullptr);
            // The first item is set again after the choice, so picking the same command twice in a
            // row still counts as a new choice.
            EXPECT_EQ(popup->GetCurrentItem(), 1) << "the pop-up is set back";
            // List commands from the pop-up are posted, as carrying them out at once would remove
            // the cell whose event is still being handled. They run here, before the check.
            Serve();
        } else {
            picture->DoMenuCommand(c.commandOrItem);
        }
        c.check(second);
        delete strip;
    }
    *sittings = savedSittings;
}

// A click on a thumbnail shows its picture; held past the hold time it drags the picture instead; the quick second
// click of a double click adds nothing, a slow one is a click of its own.
TEST_F(ThumbnailStripTest, AClickShowsThePictureAndAHeldOneDragsIt) {
    addFiles(3);
    PreviewWindowCalls calls;
    std::vector<UInt32> waits;
    // The wait is recorded and returns at once, so the test can compare the hold times without
    // spending them.
    calls.wait = [&](UInt32 ticks) { waits.push_back(ticks); };
    SetPreviewWindowCalls(calls);
    auto* strip = new TN_UPThumbNailView;
    strip->SetFrame(CLongRect_AC(0, 0, 600, 100), false);
    strip->DoPostCreate(nullptr);
    strip->SetNumberOfThumbNails(3);
    strip->CreateThumbNailViews(1, 3, true);
    auto* picture = dynamic_cast<TThumbNailView*>(strip->GetCells()[1]->FindSubView(FOUR_CHAR_CODE("pict")));
    ASSERT_NE(picture, nullptr);
    struct Listener : MDependable_AC {
        void DoUpdate(long change, MDependable_AC*, void*, CDependencySpace_AC*) override { changes.push_back(change); }
        std::vector<long> changes;
    } listener;
    fHandler.GetFileList()->AddDependent(&listener);
    struct Case {
        const char* what;
        UInt32 when;
        SInt16 clicks;
        bool held;
        std::vector<long> changes;
        std::vector<UInt32> waits;
        bool dragged;
    };
    // The cases depend on their order, as a second click is judged by the time since the one
    // before. At 1020 it comes 20 ticks after the first and does nothing; at 1100 it is late
    // enough to count as a click of its own, with a wait of 15 where a first click waits 10.
    const Case cases[] = {
        {"a click", 1000, 1, false, {1343, 1324}, {10}, false},
        {"a quick second click", 1020, 2, false, {}, {}, false},
        {"a slow second click", 1100, 2, false, {1343, 1324}, {15}, false},
        {"a held click drags", 2000, 1, true, {}, {10}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        listener.changes.clear();
        waits.clear();
        // The state of the button after the wait decides: still down means a drag, released means
        // a click that shows the picture.
        input::SetButton(c.held);
        // The number is taken before the click and subtracted afterwards, so that commands already
        // waiting do not count as a drag.
        const size_t pending = gApplication->CountPendingCommands();
        EventRecord record{};
        record.what = mouseDown;
        record.when = c.when;
        TToolboxEvent event(record, c.clicks);
        CLongPoint_AC where(20, 20);
        picture->DoMouseCommand(where, &event, CPoint_AC(2, 2));
        input::SetButton(false);
        EXPECT_EQ(listener.changes, c.changes);
        EXPECT_EQ(waits, c.waits);
        EXPECT_EQ(gApplication->CountPendingCommands() - pending, c.dragged ? 1u : 0u);
        EXPECT_EQ(strip->GetCells()[1]->GetAdorner(FOUR_CHAR_CODE("frme")), nullptr) << "the cell's mark is gone";
        // Runs the posted drag command now, so that it does not reach into the next case.
        Serve();
    }
    fHandler.GetFileList()->RemoveDependent(&listener);
    SetPreviewWindowCalls({});
    delete strip;
}

} // namespace

// A turned picture: its old thumbnail goes, the cell draws without it until the workers have made the next, and
// that one comes turned as the picture is.
TEST_F(ThumbnailStripTest, ATurnedPicturesThumbnailIsMadeAgainTurned) {
    addFiles(2);
    auto* strip = new TN_UPThumbNailView;
    strip->SetFrame(CLongRect_AC(0, 0, 600, 100), false);
    strip->DoPostCreate(nullptr);
    strip->SetNumberOfThumbNails(2);
    strip->CreateThumbNailViews(1, 2, true);
    strip->RequestThumbnail(2);
    takeAllThumbnails(*strip);
    TImageFileObject* image = fHandler.ImageAt(2);
    ASSERT_NE(image->GetOffscreen(), nullptr);
    // A copy of the rectangle, since the offscreen it comes from is gone after the turn.
    const Rect upright = myGetPortRect(image->GetOffscreen());
    auto* picture = dynamic_cast<TThumbNailView*>(strip->GetCells()[1]->FindSubView(FOUR_CHAR_CODE("pict")));
    ASSERT_NE(picture, nullptr);
    // The cell and the picture share one offscreen, not two copies, so when the picture drops it
    // the cell has to let go of it as well.
    EXPECT_EQ(picture->GetOffscreen(), image->GetOffscreen());

    picture->DoMenuCommand(1151);
    EXPECT_EQ(image->GetOffscreen(), nullptr);
    EXPECT_EQ(picture->GetOffscreen(), nullptr) << "the cell holds no thumbnail the picture has dropped";
    strip->RequestThumbnail(2); // as the cell's drawing without a thumbnail asks
    takeAllThumbnails(*strip);
    ASSERT_NE(image->GetOffscreen(), nullptr);
    const Rect turned = myGetPortRect(image->GetOffscreen());
    // A quarter turn swaps the sides: the new width is the old height, and the other way round.
    EXPECT_EQ(turned.right - turned.left, upright.bottom - upright.top);
    EXPECT_EQ(turned.bottom - turned.top, upright.right - upright.left);
    EXPECT_EQ(picture->GetOffscreen(), image->GetOffscreen());
    delete strip;
}

// The input settings' default turn, by its code, is the handler's from the strip's creation on, and a picture added
// then is drawn turned so: a picture red in its upper left quarter and blue elsewhere shows its red corner in the
// window where the turn takes it. An unknown code leaves the turn of the picture shown last.
TEST_F(ThumbnailStripTest, ANewPicturesThumbnailIsDrawnWithTheDefaultTurnOfTheInputSettings) {
    enum Corner { kUpperLeft, kUpperRight, kLowerRight, kLowerLeft };
    struct Case {
        SInt16 code;
        float degrees;
        Corner red;
    };
    // The codes do not follow the order of the angles. The turns are clockwise: 90 takes the upper
    // left corner to the upper right, 180 to the lower right and 270 to the lower left. Code 0 is
    // the unknown one and keeps the 90 set at the start of the case.
    const Case cases[] = {
        {1, 270, kLowerLeft}, {2, 90, kUpperRight}, {3, 0, kUpperLeft}, {4, 180, kLowerRight}, {0, 90, kUpperRight},
    };
    constexpr SInt16 kWidth = 48, kHeight = 32;
    // Four bytes to a pixel: the first is filled with 0xFF, then come red, green and blue. The red
    // quarter is 24 by 16 pixels.
    GWorldPtr marked = inputtest::makeOffscreen(kWidth, kHeight, [](int x, int y, UInt8* p) {
        const bool red = x < kWidth / 2 && y < kHeight / 2;
        p[0] = 0xFF;
        p[1] = red ? 0xFF : 0;
        p[2] = 0;
        p[3] = red ? 0 : 0xFF;
    });
    ASSERT_EQ(writeGWorldToImageFile(marked, specIn(tree(), "marked.jpg"), kImageKindJPEG, 72), noErr);
    myDisposeGWorld(marked, false);
    setThumbnailWidth(56);
    // The settings are the process's: the next tests find them as they were.
    struct Restore {
        tInputPrefs prefs = *getMyInputPrefs();
        SInt16 code = InputHandlerSettings().rotationCode;
        ~Restore() {
            *getMyInputPrefs() = prefs;
            InputHandlerSettings().rotationCode = code;
        }
    } restore;
    SInt16 added = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        fHandler.SetRotationFloat(90); // the turn of the picture shown last
        // The code is set in both places, the preferences and the handler's own settings, and
        // before the window is made, because creating the strip is what passes the turn to the
        // handler.
        getMyInputPrefs()->rotation = c.code;
        InputHandlerSettings().rotationCode = c.code;
        auto* window = dynamic_cast<TThumbNailWindow*>(gViewServer->NewTemplateWindow(kThumbnailWindowView, nullptr));
        ASSERT_NE(window, nullptr);
        auto* strip = dynamic_cast<TN_UPThumbNailView*>(window->FindSubView(FOUR_CHAR_CODE("n_up")));
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(fHandler.GetRotation(), c.degrees);

        // The strip follows the list: the new picture gets a cell.
        const std::string name = "TURN_" + std::to_string(++added) + ".jpg";
        fs::copy_file(tree() / "marked.jpg", tree() / "sitting" / name);
        ASSERT_TRUE(fHandler.AddFileToList(new TFile(specIn(tree() / "sitting", name.c_str()))));
        // A new picture goes to the end of the list, so the length is also its number. Earlier
        // pictures stay, and the list grows by one with each case.
        const SInt16 image = fHandler.GetNumberOfFiles();
        EXPECT_EQ(fHandler.ImageAt(image)->GetRotation(), c.degrees);
        TView* cell = strip->FindSubView(TN_UPThumbNailView::CellIdentifier(image));
        ASSERT_NE(cell, nullptr);
        auto* picture = dynamic_cast<TThumbNailView*>(cell->FindSubView(FOUR_CHAR_CODE("pict")));
        ASSERT_NE(picture, nullptr);
        strip->RequestThumbnail(image);
        takeAllThumbnails(*strip);
        GWorldPtr thumbnail = fHandler.ImageAt(image)->GetOffscreen();
        ASSERT_NE(thumbnail, nullptr);
        ASSERT_EQ(picture->GetOffscreen(), thumbnail);
        const Rect t = myGetPortRect(thumbnail);
        const bool quarterTurn = c.degrees == 90 || c.degrees == 270;
        // The picture is 48 by 32, wider than high, so it has to stand upright after a quarter
        // turn and lie flat otherwise.
        EXPECT_EQ(t.right - t.left > t.bottom - t.top, !quarterTurn);

        window->Open();
        window->DrawContents();
        GWorldPtr screen = window->GetOffscreen();
        ASSERT_NE(screen, nullptr);
        const CLongPoint_AC origin = picture->LocalToWindow(CLongPoint_AC(0, 0));
        const CLongPoint_AC size = picture->GetSize();
        // The point has h and v, while the Rect wants top and left first, so v comes before h
        // here.
        const Rect view{SInt16(origin.v), SInt16(origin.h), SInt16(origin.v + size.v), SInt16(origin.h + size.h)};
        // The picture is drawn as large as fits the view, from the view's corner.
        Rect d = CalculateMaximumRect(view, t, true);
        // The fitted rectangle is measured from the view's own corner and has to be moved to the
        // view's place in the window before pixels are read from the window's offscreen.
        OffsetRect(&d, view.left, view.top);
        const int w = d.right - d.left, h = d.bottom - d.top;
        // The samples lie in the middle of the quarters, well away from the edges between red and
        // blue where scaling and JPEG mix the colours. With a width of 56 they are 14 and 42
        // pixels in.
        const struct {
            Corner corner;
            int x, y;
        } samples[] = {
            {kUpperLeft, d.left + w / 4, d.top + h / 4},
            {kUpperRight, d.left + w * 3 / 4, d.top + h / 4},
            {kLowerRight, d.left + w * 3 / 4, d.top + h * 3 / 4},
            {kLowerLeft, d.left + w / 4, d.top + h * 3 / 4},
        };
        PixMapHandle pm = GetGWorldPixMap(screen);
        // The pixels are locked before their address is asked for, and stay locked while p is in
        // use.
        LockPixels(pm);
        for (const auto& sample : samples) {
            const auto* p =
                reinterpret_cast<const UInt8*>(GetPixBaseAddr(pm)) + sample.y * GetPixRowBytes(pm) + 4 * sample.x;
            const UInt8 r = p[1], b = p[3];
            // The limits leave room for the small changes JPEG makes to pure colours. A sample
            // that is neither clearly red nor clearly blue fails one of the two checks, so an
            // undrawn or blended picture does not pass.
            const bool red = r > 0xC0 && b < 0x40;
            const bool blue = b > 0xC0 && r < 0x40;
            EXPECT_EQ(red, sample.corner == c.red) << "corner " << sample.corner;
            EXPECT_EQ(blue, sample.corner != c.red) << "corner " << sample.corner;
        }
        UnlockPixels(pm);
        window->Close();
    }
}
