// The Drag Manager headless: a drag's items and flavours; a drag tracked from a view over the program's windows,
// taken by the view that accepts it (its drop command runs on the next pass), refused elsewhere, cancelled by
// Escape; files no view takes go to the application's OpenOld. The display list: displays that come and go, the
// windows of a display that went moving to the main display, the change handlers, and handles that outlive a list.
#include "platform/macapp/Displays.h"
#include "platform/macapp/Drag.h"
#include "platform/macapp/tests/MacAppTestSupport.h"
#include "platform/macapp/testsupport/DragTestViews.h"
#include "platform/testing/TempFolder.h"

#include <cstring>
#include <fstream>

namespace {

using namespace dragtest;

// Exercises drags in two ways: through the served event loop, with scripted input that starts in a
// source view, and by calling TrackDragInWindow and ReceiveDragInWindow directly on a drag whose
// mouse position was set by hand. Drop targets record into vectors the tests own, so a test serves
// the loop first and reads those afterwards. The display tests install a presenter whose list they
// edit, and follow each edit with RefreshDisplays before looking at devices or window frames. The
// first test needs no fixture, as it works on the data of one drag alone.
TEST(DragManager, ItemsKeepTheirFlavoursInOrderAndAnswerTheirErrors) {
    DragRef drag = nullptr;
    ASSERT_EQ(NewDrag(&drag), noErr);
    const UInt32 number = 7;
    // No call creates an item: reference number 40 comes into being with its first flavour. The
    // flags value 7 is read back further down.
    EXPECT_EQ(AddDragItemFlavor(drag, 40, kPictureNumberFlavor, &number, sizeof number, 7), noErr);
    EXPECT_EQ(AddDragItemFlavor(drag, 40, kScrapFlavorTypeText, "abc", 3, flavorSenderOnly), noErr);
    // A flavour type may occur once per item, so a second text for item 40 is refused, while the
    // same type for item 12 is accepted.
    EXPECT_EQ(AddDragItemFlavor(drag, 40, kScrapFlavorTypeText, "x", 1, 0), duplicateFlavorErr);
    EXPECT_EQ(AddDragItemFlavor(drag, 12, kScrapFlavorTypeText, "second", 6, 0), noErr);
    // Writes one byte at offset 0 over the stored data and leaves the rest, so the length stays 6.
    EXPECT_EQ(SetDragItemFlavorData(drag, 12, kScrapFlavorTypeText, "S", 1, 0), noErr);

    UInt16 count = 0;
    EXPECT_EQ(CountDragItems(drag, &count), noErr);
    EXPECT_EQ(count, 2);
    DragItemRef item = 0;
    // Indices start at 1 and follow the order in which the items were added, not their reference
    // numbers: 40 comes before 12.
    EXPECT_EQ(GetDragItemReferenceNumber(drag, 1, &item), noErr);
    EXPECT_EQ(item, 40u);
    EXPECT_EQ(GetDragItemReferenceNumber(drag, 2, &item), noErr);
    EXPECT_EQ(item, 12u);
    EXPECT_EQ(GetDragItemReferenceNumber(drag, 3, &item), badDragItemErr);
    EXPECT_EQ(CountDragItemFlavors(drag, 40, &count), noErr);
    EXPECT_EQ(count, 2);
    FlavorType type = 0;
    // Flavours are numbered from 1 in the order added too: the picture number is 1, the text is 2,
    // and 3 is past the end.
    EXPECT_EQ(GetFlavorType(drag, 40, 2, &type), noErr);
    EXPECT_EQ(type, kScrapFlavorTypeText);
    EXPECT_EQ(GetFlavorType(drag, 40, 3, &type), badDragFlavorErr);

    struct Read {
        DragItemRef item;
        FlavorType type;
        Size ask;
        UInt32 offset;
        OSErr result;
        std::string bytes;
    };
    // The text of item 12 is six bytes long. Asking for 3 from offset 2 gives bytes 2 to 4; offset
    // 6 equals the length and succeeds with nothing; offset 7 lies past the end and fails.
    const Read reads[] = {
        {12, kScrapFlavorTypeText, 100, 0, noErr, "Second"}, // the first byte replaced
        {12, kScrapFlavorTypeText, 3, 2, noErr, "con"},      // a part from an offset
        {12, kScrapFlavorTypeText, 10, 6, noErr, ""},        // at the end: nothing
        {12, kScrapFlavorTypeText, 10, 7, cantGetFlavorErr, ""},
        {12, kPictureNumberFlavor, 4, 0, badDragFlavorErr, ""},
        {99, kScrapFlavorTypeText, 4, 0, badDragItemErr, ""},
    };
    for (const Read& r : reads) {
        char buffer[100] = {};
        // The size goes in as the room offered and comes back as the bytes delivered: 100 becomes
        // 6 in the first row. The string built below therefore checks the count together with the
        // contents.
        Size size = r.ask;
        EXPECT_EQ(GetFlavorData(drag, r.item, r.type, buffer, &size, r.offset), r.result) << r.bytes;
        if (r.result == noErr) {
            EXPECT_EQ(std::string(buffer, size_t(size)), r.bytes);
        }
    }
    FlavorFlags flags = 0;
    EXPECT_EQ(GetFlavorFlags(drag, 40, kPictureNumberFlavor, &flags), noErr);
    EXPECT_EQ(flags, 7u);
    Size size = 0;
    // Item 40 still has its first text, "abc": the refused duplicate did not replace it.
    EXPECT_EQ(GetFlavorDataSize(drag, 40, kScrapFlavorTypeText, &size), noErr);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(CountDragItems(nullptr, &count), badDragRefErr);
    EXPECT_EQ(DisposeDrag(drag), noErr);
}

// Two open windows side by side, at 40 to 240 and 300 to 600 across, so a point belongs to one of
// them at most. The view pointers are plain; the tests reach the views through them but do not
// delete them.
class DragTest : public MacAppTest {
protected:
    void SetUp() override {
        // The 7 given to the source view is the number the drop is expected to report, as "imag
        // 7".
        fSource = new TDragSourceView(7);
        fSourceWindow = OpenWindowWith(fSource, CLongRect_AC(40, 60, 240, 200), true);
        fTarget = new TDropTargetView(kPictureNumberFlavor, fDrops);
        fTargetWindow = OpenWindowWith(fTarget, CLongRect_AC(300, 60, 600, 300), false);
        // A view of the same window that takes nothing.
        fOther = new TColouredView(RGBColor{0x8000, 0x8000, 0x8000});
        fOther->SetFrame(CLongRect_AC(10, 120, 160, 220), false);
        fTargetWindow->AddSubView(fOther);
    }
    // Presses in the source, moves in steps to `to` and, unless `escape`, releases there.
    void DragTo(Point to, bool escape = false) {
        // The whole gesture is queued before the loop is served, with delays that fix its order:
        // press, a move of 5 pixels, the long move, then the end.
        const Point from = CenterOf(fSource);
        fInput.mouseDown(from);
        fInput.mouseMoveAfter(1, Offset(from, 5, 5));
        fInput.mouseMoveAfter(3, to);
        if (escape) {
            // The key comes at 5, after the move to the destination at 3 and before the release at
            // 8, so the drag is cancelled with the button still down.
            fInput.keyDownAfter(5, 0x1B, 0, 0x35);
            fInput.mouseUpAfter(8);
        } else {
            fInput.mouseUpAfter(6);
        }
        // One pass would not do: the drag is tracked in one and the drop command runs in a later
        // one.
        Serve(3);
    }

    std::vector<Drop> fDrops;
    TDragSourceView* fSource = nullptr;
    TDropTargetView* fTarget = nullptr;
    TView* fOther = nullptr;
    TWindow* fSourceWindow = nullptr;
    TWindow* fTargetWindow = nullptr;
};

TEST_F(DragTest, ADropOnTheViewThatTakesItRunsItsDropCommandAndOthersRefuseIt) {
    struct Case {
        const char* name;
        Point where;
        bool escape;
        OSErr result;
        size_t drops;
    };
    // Point takes the vertical coordinate first: the desk case is 700 down and 900 across, clear
    // of both windows.
    const Case cases[] = {
        {"on the target", GlobalOf(fTarget, 30, 40), false, noErr, 1},
        {"on a view that takes nothing", CenterOf(fOther), false, dragNotAcceptedErr, 0},
        {"on the desk", Point{700, 900}, false, dragNotAcceptedErr, 0},
        {"Escape over the target", CenterOf(fTarget), true, userCanceledErr, 0},
    };
    for (const Case& c : cases) {
        // One fixture serves all four cases, so both records are emptied or the size checks would
        // count the drops and results of earlier rounds.
        fDrops.clear();
        fSource->fResults.clear();
        DragTo(c.where, c.escape);
        ASSERT_EQ(fSource->fResults.size(), 1u) << c.name;
        EXPECT_EQ(fSource->fResults[0], c.result) << c.name;
        ASSERT_EQ(fDrops.size(), c.drops) << c.name;
        if (c.drops == 1) {
            EXPECT_EQ(fDrops[0].what, "imag 7");
            // The position is in the target's own coordinates: 30, 40 was turned into a global
            // point for the mouse and must come back as 30, 40.
            EXPECT_EQ(fDrops[0].where, CLongPoint_AC(30, 40));
        }
        // Holds after Escape too, where the release comes after the cancel, so the next case does
        // not start with the button down.
        EXPECT_FALSE(StillDown()) << c.name;
    }
}

TEST_F(DragTest, TheTargetIsHighlightedWhileTheDragIsOverItAndDrawnCleanAfter) {
    DragRef drag = nullptr;
    NewDrag(&drag);
    const UInt32 number = 3;
    AddDragItemFlavor(drag, 1, kPictureNumberFlavor, &number, sizeof number, number);
    // Draws the window first, so that the colour kept as `before` comes from a finished image.
    fTargetWindow->UpdateWindow();
    auto pixel = [&](long h, long v) {
        PixMapHandle pixels = GetGWorldPixMap(fTargetWindow->GetOffscreen());
        const auto* base = reinterpret_cast<const UInt8*>(GetPixBaseAddr(pixels));
        // Pixels are four bytes wide and rows are GetPixRowBytes apart. Byte 0 is passed over;
        // bytes 1, 2 and 3 are red, green and blue.
        const UInt8* p = base + v * GetPixRowBytes(pixels) + h * 4;
        // Multiplying by 257 repeats the byte in both halves of the 16-bit component: 0xFF becomes
        // 0xFFFF and 0x80 becomes 0x8080.
        return RGBColor{UInt16(p[1] * 257), UInt16(p[2] * 257), UInt16(p[3] * 257)};
    };
    const CLongPoint_AC edge = fTarget->LocalToWindow(CLongPoint_AC(1, 50)); // inside the view's black frame
    const RGBColor before = pixel(edge.h, edge.v);
    dragstate::SetMouse(drag, GlobalOf(fTarget, 20, 20), 0);
    EXPECT_TRUE(TrackDragInWindow(*fTargetWindow, drag, kDragTrackingEnterWindow));
    // Just the high bytes are compared, because the image keeps 8 bits per component and the low
    // byte of the highlight colour is lost in it.
    EXPECT_EQ(pixel(edge.h, edge.v).blue >> 8, kDragHiliteColor.blue >> 8);
    dragstate::SetMouse(drag, CenterOf(fOther), 0);
    // The drag stays inside the window but passes to a view that refuses it, which must take the
    // highlight off the first one.
    EXPECT_FALSE(TrackDragInWindow(*fTargetWindow, drag, kDragTrackingInWindow));
    EXPECT_EQ(pixel(edge.h, edge.v).blue, before.blue);
    dragstate::SetMouse(drag, GlobalOf(fTarget, 20, 20), 0);
    EXPECT_TRUE(TrackDragInWindow(*fTargetWindow, drag, kDragTrackingInWindow));
    // The mouse position is still over the target here, so the leave message by itself has to
    // remove the highlight.
    TrackDragInWindow(*fTargetWindow, drag, kDragTrackingLeaveWindow);
    EXPECT_EQ(pixel(edge.h, edge.v).blue, before.blue);
    DisposeDrag(drag);
}

// The application of these tests: the files it is handed.
class TFilesApplication : public TApplication {
public:
    void OpenOld(CommandNumber number, CList_AC* files) override {
        for (void* entry : *files) {
            const auto* spec = static_cast<const FSSpec*>(entry);
            // The name is a Pascal string: its first byte holds the length and the letters start
            // at name + 1. For "Portrait.jpg" that byte is 12.
            fOpened.push_back({number, std::string(reinterpret_cast<const char*>(spec->name + 1), spec->name[0])});
        }
    }
    std::vector<std::pair<CommandNumber, std::string>> fOpened;
};

TEST_F(DragTest, FilesNoViewTakesGoToTheApplicationAndAFileTargetGetsItsOwn) {
    // The old application is destroyed before the new one is built, so the two never exist
    // together. From here on the test uses the window and target it opens itself, not those of
    // SetUp.
    fApp.reset();
    auto app = std::make_unique<TFilesApplication>();
    // Taken before the move, since fApp owns the application afterwards and fOpened is read
    // through this pointer.
    TFilesApplication* files = app.get();
    fApp = std::move(app);
    std::vector<Drop> fileDrops;
    auto* fileTarget = new TDropTargetView(kDragFlavorTypeHFS, fileDrops);
    TWindow* window = OpenWindowWith(fileTarget, CLongRect_AC(300, 400, 600, 600), false);
    TempFolder temp;
    std::ofstream(temp.path() / "Portrait.jpg") << "x";
    FSRef ref;
    // The file is written first because an FSRef can be made only for something that exists.
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>((temp.path() / "Portrait.jpg").c_str()), &ref, nullptr),
              noErr);
    HFSFlavor hfs;
    ASSERT_EQ(FSRefMakeFSSpec(&ref, &hfs.fileSpec), noErr);

    // The first round drops on the file target, the second at a spot of the same window that no
    // view takes. The window accepts both, as the drag carries a file.
    for (bool onTarget : {true, false}) {
        DragRef drag = nullptr;
        NewDrag(&drag);
        dragstate::SetFromOutside(drag);
        AddDragItemFlavor(drag, 1, kDragFlavorTypeHFS, &hfs, sizeof hfs, 0);
        const Point at = onTarget ? CenterOf(fileTarget) : GlobalOf(window, 5, 180);
        dragstate::SetMouse(drag, at, 0);
        EXPECT_TRUE(TrackDragInWindow(*window, drag, kDragTrackingEnterWindow));
        EXPECT_EQ(ReceiveDragInWindow(*window, drag), noErr);
        // The drag is gone before the loop is served, so what runs in those passes can no longer
        // read it.
        DisposeDrag(drag);
        Serve(2);
    }
    // One entry on each side shows that neither drop was delivered to both.
    ASSERT_EQ(fileDrops.size(), 1u);
    EXPECT_EQ(fileDrops[0].what, "file Portrait.jpg");
    ASSERT_EQ(files->fOpened.size(), 1u);
    EXPECT_EQ(files->fOpened[0], std::make_pair(CommandNumber(cOpen), std::string("Portrait.jpg")));

    // A text is no file: a window refuses it where no view takes it.
    DragRef text = nullptr;
    NewDrag(&text);
    AddDragItemFlavor(text, 1, kScrapFlavorTypeText, "hello", 5, 0);
    dragstate::SetMouse(text, GlobalOf(window, 5, 180), 0);
    // The file drag was accepted at this same spot; the kind of data makes the difference.
    // Receiving refuses it as well, not just tracking.
    EXPECT_FALSE(TrackDragInWindow(*window, text, kDragTrackingEnterWindow));
    EXPECT_EQ(ReceiveDragInWindow(*window, text), dragNotAcceptedErr);
    DisposeDrag(text);
}

// A presenter whose displays the test sets.
class DisplaysPresenter : public WindowPresenter {
public:
    // Returns a copy, so a later edit of fDisplays does not change a list already handed out.
    std::vector<DisplayInfo> GetDisplays() override { return fDisplays; }
    std::vector<DisplayInfo> fDisplays;
};

class DisplaysTest : public MacAppTest {
protected:
    void SetUp() override {
        fPresenter = std::make_shared<DisplaysPresenter>();
        // Rect is top, left, bottom, right: displays of 1024 by 768, 800 by 600 and 640 by 480
        // stand in a row from left to right, with the first marked as main.
        fPresenter->fDisplays = {
            {Rect{0, 0, 768, 1024}, true}, {Rect{0, 1024, 600, 1824}, false}, {Rect{0, 1824, 480, 2464}, false}};
        UsePresenter(fPresenter);
        RefreshDisplays();
    }
    void TearDown() override {
        // The device list belongs to the program and not to the fixture, so the displays put in by
        // a test are withdrawn at its end.
        fPresenter->fDisplays.clear();
        RefreshDisplays();
    }
    std::shared_ptr<DisplaysPresenter> fPresenter;
};

std::vector<Rect> ListedDisplays() {
    std::vector<Rect> out;
    for (GDHandle device = GetDeviceList(); device != nullptr; device = GetNextDevice(device))
        out.push_back(GetDisplayBounds(device));
    return out;
}

// Rect is a plain struct without an equality operator, so the four edges are compared one by one.
bool Same(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

TEST_F(DisplaysTest, AWindowOfADisplayThatWentMovesToTheMainDisplayAndTheHandlersHearIt) {
    ASSERT_EQ(ListedDisplays().size(), 3u);
    // Fetched before the list changes, to be read again once its display has gone.
    GDHandle third = GetNextDevice(GetNextDevice(GetDeviceList()));
    // Full screen on the third display, framed on the second, and one on the main display.
    auto* fullScreen = new TWindow;
    // CLongRect_AC is left, top, right, bottom, so this frame matches the third display's bounds
    // exactly.
    fullScreen->SetFrame(CLongRect_AC(1824, 0, 2464, 480), false);
    fullScreen->Open();
    auto* framed = new TWindow;
    framed->SetFrame(CLongRect_AC(1124, 100, 1424, 300), false); // 100 in from the second display's left
    framed->Open();
    auto* onMain = new TWindow;
    onMain->SetFrame(CLongRect_AC(200, 200, 400, 400), false);
    onMain->Open();
    Rect device;
    EXPECT_EQ(fullScreen->GetMaxIntersectedDevice(device), third);

    int heard = 0;
    // The handler captures `heard` by reference, so it has to be removed before this test returns.
    const long token = AddDisplayChangeHandler([&] {
        ++heard;
        EXPECT_EQ(ListedDisplays().size(), 1u) << "the handler sees the new list";
    });
    fPresenter->fDisplays.resize(1);
    RefreshDisplays();
    RemoveDisplayChangeHandler(token);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(fullScreen->GetContentBounds(), CLongRect_AC(0, 0, 1024, 768)) << "covers the main display";
    // The window stood 1124 - 1024 = 100 from the left of its display, and keeps that distance and
    // its size of 300 by 200.
    EXPECT_EQ(framed->GetContentBounds(), CLongRect_AC(100, 100, 400, 300)) << "the same place on the main one";
    EXPECT_EQ(onMain->GetContentBounds(), CLongRect_AC(200, 200, 400, 400)) << "left where it was";
    // A handle of the old list still reads as it was, and is in the list no more.
    EXPECT_TRUE(Same(GetDisplayBounds(third), Rect{0, 1824, 480, 2464}));
    EXPECT_EQ(GetNextDevice(third), nullptr);

    // A display that comes back is listed again; nobody hears after removing the handler.
    fPresenter->fDisplays.push_back({Rect{0, 1024, 600, 1824}, false});
    RefreshDisplays();
    EXPECT_EQ(heard, 1);
    ASSERT_EQ(ListedDisplays().size(), 2u);
    EXPECT_TRUE(Same(GetDisplayBounds(GetMainScreenDevice()), Rect{0, 0, 768, 1024}));
}

TEST_F(DisplaysTest, AWindowWhosePlaceDoesNotFitTheMainDisplayIsPulledInsideIt) {
    // A small main display and a large one beside it.
    fPresenter->fDisplays = {{Rect{0, 0, 480, 640}, true}, {Rect{0, 640, 768, 1664}, false}};
    // Replaces the three displays of SetUp before the window is opened.
    RefreshDisplays();
    auto* window = new TWindow;
    window->SetFrame(CLongRect_AC(1140, 400, 1440, 700), false); // 500 in, 400 down: no room on the main display
    window->Open();
    fPresenter->fDisplays.resize(1);
    RefreshDisplays();
    // The size of 300 by 300 is kept. At 500, 400 it would end at 800, 700 on a 640 by 480
    // display, so it is pulled back to 640 - 300 = 340 and 480 - 300 = 180.
    EXPECT_EQ(window->GetContentBounds(), CLongRect_AC(340, 180, 640, 480));
}

} // namespace
