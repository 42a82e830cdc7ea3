// In-application drag and drop: packages, drop targets and the dragger, with scripted drags.
#include "widgets/tests/WidgetTestSupport.h"

#include "platform/quickdraw/QDOffscreen.h"
#include "platform/quickdraw/testsupport/QDTestSupport.h"
#include "widgets/TDataDragger.h"
#include "widgets/TDataPackage.h"
#include "widgets/TDragHandler.h"

#include <type_traits>

namespace {

// The tests delete both kinds of object through base pointers, which is undefined behaviour
// without a virtual destructor. The check fails at compile time if one is lost.
static_assert(std::has_virtual_destructor_v<TDataPackage>, "packages are freed through their base");
static_assert(std::has_virtual_destructor_v<TDragHandler>, "handlers are freed through their base");

struct Drop {
    TView* view;
    CLongPoint_AC point;
    OSType type;
};
// The drop callback is a plain function with no fixture to write to, so the drops are collected in
// a global. The fixture empties it before each test.
std::vector<Drop> gDrops;

void RecordDrop(TView* view, const CLongPoint_AC& point, TDataPackage* package) {
    // The type is copied out during the call, so no test needs the package once the drag is over.
    gDrops.push_back({view, point, package->GetDataType()});
}

// A handler that counts how often its highlight is switched.
class TCountingHandler : public TSimpleDragHandler {
public:
    void EnterHandler(TDataPackage* package) override {
        // The count is taken before the inherited method does the real highlighting, so the same
        // handler serves both the counting and the pixel checks.
        ++fEnters;
        TSimpleDragHandler::EnterHandler(package);
    }
    void LeaveHandler(TDataPackage* package) override {
        ++fLeaves;
        TSimpleDragHandler::LeaveHandler(package);
    }
    int fEnters = 0;
    int fLeaves = 0;
};

// Plays scripted drags against window 205. A test sets up handlers with Handle, queues mouse
// events on the virtual clock, posts the dragger as a command and serves events until the drag has
// run. The outcome is then read from gDrops, from the handlers' counters and from the window's
// pixels.
class DragDropTest : public WidgetTest {
protected:
    DragDropTest() {
        gDrops.clear();
        fWindow = OpenWindow(205);
        Serve(1);
    }
    ~DragDropTest() override {
        // The fixture owns the handlers it made. This body runs before the base fixture is torn
        // down, so they are gone while the rest of the test setup still exists.
        for (TDragHandler* handler : fHandlers)
            delete handler;
    }
    // The handler stays owned by fHandlers. A test that deletes one itself must take it out of the
    // list first, or the destructor would delete it again.
    TCountingHandler* Handle(const char (&id)[5], OSType type) {
        auto* handler = new TCountingHandler;
        handler->ISimpleDragHandler(fWindow->FindSubView(ID(id)), &RecordDrop, type);
        fHandlers.push_back(handler);
        return handler;
    }
    // Starts a drag of a package of the type at the source view's middle, scripted to end at `to` after `ticks`;
    // runs it to its end.
    void Drag(OSType type, Point to, UInt32 ticks = 12) {
        TView* source = fWindow->FindSubView(ID("src "));
        auto* package = new TDataPackage;
        package->IDataPackage(source, CLongPoint_AC(25, 25), type);
        // The mouse script is queued before the command is posted, so the press and the moves are
        // waiting when Serve starts the dragger.
        fInput.drag(CenterOf(source), to, ticks);
        fApp->PostCommand(NewDataDragger(package));
        Serve(2);
    }
    // Takes a 400 by 300 area of the window's offscreen image, row by row. Comparing two of these
    // shows whether a drag left any highlight or outline behind.
    std::vector<UInt32> Pixels() {
        std::vector<UInt32> out;
        for (SInt16 v = 0; v < 300; ++v)
            for (SInt16 h = 0; h < 400; ++h)
                out.push_back(qdtest::PixelAt(fWindow->GetOffscreen(), h, v));
        return out;
    }

    TRecordingWindow* fWindow = nullptr;
    std::vector<TDragHandler*> fHandlers;
};

TEST_F(DragDropTest, ADragReachesTheHandlerThatAcceptsItsType) {
    Handle("dst1", ID("layo"));
    TView* target = fWindow->FindSubView(ID("dst1"));
    Drag(ID("layo"), GlobalOf(target, 30, 40));
    ASSERT_EQ(gDrops.size(), 1u);
    EXPECT_EQ(gDrops[0].view, target);
    // The point arrives in the target view's own coordinates, the same 30, 40 that GlobalOf turned
    // into a screen position.
    EXPECT_EQ(gDrops[0].point, CLongPoint_AC(30, 40));
    EXPECT_EQ(gDrops[0].type, ID("layo"));
}

TEST_F(DragDropTest, OfTwoOverlappingHandlersTheOneSetUpLaterGetsTheDrop) {
    Handle("dst1", ID("layo"));
    // The order of these two calls decides the outcome: both views contain the release point, and
    // the later handler wins.
    Handle("dst2", ID("layo"));
    TView* dst2 = fWindow->FindSubView(ID("dst2"));
    Drag(ID("layo"), GlobalOf(dst2, 20, 20)); // inside both
    ASSERT_EQ(gDrops.size(), 1u);
    EXPECT_EQ(gDrops[0].view, dst2);
}

TEST_F(DragDropTest, NothingIsDroppedOnAHiddenViewTheTitleBarOrOutsideEveryWindow) {
    Handle("hidn", ID("layo"));
    Handle("dst1", ID("layo"));
    // The hidden view has a handler of the right type, so only its being hidden can keep the drop
    // away. The second point is v 90, h 150, ten pixels above the content.
    const Point places[] = {
        GlobalOf(fWindow->FindSubView(ID("hidn")), 10, 10), Point{90, 150}, // the title bar above the content at 100
        Point{900, 1500}                                                    // the desk
    };
    for (Point p : places) {
        SCOPED_TRACE(testing::Message() << p.h << "," << p.v);
        Drag(ID("layo"), p);
        EXPECT_TRUE(gDrops.empty());
    }
}

TEST_F(DragDropTest, AHandlerNeverHighlightsForAPackageOfAnotherType) {
    TCountingHandler* overlays = Handle("dst1", ID("ovly"));
    // The drag ends right over the handler's view, so only the type, layo against ovly, can keep
    // the enter count at zero.
    Drag(ID("layo"), GlobalOf(fWindow->FindSubView(ID("dst1")), 30, 30));
    EXPECT_EQ(overlays->fEnters, 0);
    EXPECT_TRUE(gDrops.empty());
}

TEST_F(DragDropTest, TheDropPointIsPulledInsideTheVisibleExtent) {
    Handle("dst1", ID("layo"));
    TView* target = fWindow->FindSubView(ID("dst1"));
    // The scripted drag passes over the target and is released on its bottom-right edge.
    const Point edge = GlobalOf(target, 199, 149);
    fInput.drag(CenterOf(fWindow->FindSubView(ID("src "))), edge, 8);
    auto* package = new TDataPackage;
    package->IDataPackage(fWindow->FindSubView(ID("src ")), CLongPoint_AC(25, 25), ID("layo"));
    fApp->PostCommand(NewDataDragger(package));
    Serve(2);
    ASSERT_EQ(gDrops.size(), 1u);
    CLongRect_AC bounds;
    GetDropBounds(target, bounds);
    EXPECT_TRUE(bounds.Contains(gDrops[0].point));
    // A point outside is moved to the nearest one inside: 250 becomes 199 and 170 becomes 149.
    EXPECT_EQ(ConstrainTo(CLongPoint_AC(250, 170), bounds), CLongPoint_AC(199, 149));
}

TEST_F(DragDropTest, CrossingTargetsHighlightsEachOnceAndLeavesNoHighlightBehind) {
    TCountingHandler* first = Handle("dst1", ID("layo"));
    TCountingHandler* second = Handle("hidn", ID("layo"));
    // Both targets have to be visible here. Serving once before the reference image is taken gets
    // the redraw caused by Show out of the way, so that it does not count as a difference.
    fWindow->FindSubView(ID("hidn"))->Show(true, true);
    Serve(1);
    const std::vector<UInt32> before = Pixels();
    TView* a = fWindow->FindSubView(ID("dst1"));
    TView* b = fWindow->FindSubView(ID("hidn"));
    // A, then B, then A again, then released outside both.
    fInput.mouseDown(CenterOf(fWindow->FindSubView(ID("src "))));
    fInput.mouseMoveAfter(2, GlobalOf(a, 20, 20));
    // A second move within the same target must not switch its highlight again.
    fInput.mouseMoveAfter(4, GlobalOf(a, 25, 25));
    fInput.mouseMoveAfter(6, GlobalOf(b, 20, 20));
    fInput.mouseMoveAfter(8, GlobalOf(a, 20, 20));
    fInput.mouseMoveAfter(10, Point{250, 350});
    fInput.mouseUpAfter(12);
    auto* package = new TDataPackage;
    package->IDataPackage(fWindow->FindSubView(ID("src ")), CLongPoint_AC(25, 25), ID("layo"));
    fApp->PostCommand(NewDataDragger(package));
    // One poll plays the whole drag, up to the release at tick 12.
    fApp->PollEvent(false);
    // The first target is entered at ticks 2 and 8 and left at 6 and 10; the second is entered at
    // 6 and left at 8.
    EXPECT_EQ(first->fEnters, 2);
    EXPECT_EQ(first->fLeaves, 2);
    EXPECT_EQ(second->fEnters, 1);
    EXPECT_EQ(second->fLeaves, 1);
    EXPECT_FALSE(first->IsHighlighted());
    EXPECT_TRUE(gDrops.empty());
    EXPECT_EQ(Pixels(), before);
}

// A package of the source's extent, as the thumbnails drag theirs, so that its outline shows.
TLayoutObjectPackage* SourcePackage(TView* source) {
    auto* package = new TLayoutObjectPackage;
    package->ILayoutObjectPackage(source, CLongPoint_AC(25, 25), ID("layo"), CLongRect_AC(0, 0, 50, 50), nullptr, 0);
    return package;
}

// The pixel of a window's image at a global point.
UInt32 PixelAtGlobal(TWindow* window, Point global) {
    // The offscreen image is addressed in the window's coordinates, so the global point has to be
    // converted before the pixel is read.
    const CLongPoint_AC local = window->GlobalToLocal(CLongPoint_AC(global));
    return qdtest::PixelAt(window->GetOffscreen(), SInt16(local.h), SInt16(local.v));
}

TEST_F(DragDropTest, EscapeOrCommandPeriodCancelsTheDragLeavingNoHighlightNoOutlineAndNoClick) {
    struct Case {
        const char* name;
        unsigned char key;
        UInt16 modifiers;
        UInt8 keyCode;
    };
    const Case cases[] = {
        {"Escape", 0x1B, 0, 0x35},
        {"command-period", '.', cmdKey, 0x2F},
    };
    TCountingHandler* handler = Handle("dst1", ID("layo"));
    TView* source = fWindow->FindSubView(ID("src "));
    TView* target = fWindow->FindSubView(ID("dst1"));
    const std::vector<UInt32> before = Pixels();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one handler, so its counters start again for each.
        handler->fEnters = handler->fLeaves = 0;
        bool highlightedMidDrag = false;
        std::vector<UInt32> midDrag;
        fInput.mouseDown(CenterOf(source));
        fInput.mouseMoveAfter(2, GlobalOf(target, 20, 20));
        // Tick 5 lies between the move onto the target at 2 and the key at 8, so the look is taken
        // while the drag is still live. The lambda writes to locals by reference, which works
        // because the poll below finishes before they go out of scope.
        fClock.clock().schedule(fClock.clock().ticks() + 5, [&] {
            highlightedMidDrag = handler->IsHighlighted();
            midDrag = Pixels();
        });
        // The key while the mouse rests over the target, then more moves over it before the release there.
        fInput.keyDownAfter(8, c.key, c.modifiers, c.keyCode);
        // This move over the target comes after the cancel. An enter count of 1 shows that it did
        // not bring the highlight back.
        fInput.mouseMoveAfter(11, GlobalOf(target, 40, 40));
        fInput.mouseUpAfter(14);
        fApp->PostCommand(NewDataDragger(SourcePackage(source)));
        fApp->PollEvent(false);
        EXPECT_TRUE(highlightedMidDrag);
        EXPECT_NE(midDrag, before) << "the highlight and the outline show while the drag moves";
        EXPECT_TRUE(gDrops.empty());
        EXPECT_EQ(handler->fEnters, 1);
        EXPECT_EQ(handler->fLeaves, 1);
        EXPECT_FALSE(handler->IsHighlighted());
        EXPECT_EQ(Pixels(), before);
        EXPECT_FALSE(StillDown());
        EventRecord event;
        // EventAvail only looks at the queue. A release or key left there would reach the
        // application afterwards as input of its own.
        EXPECT_FALSE(EventAvail(mUpMask | keyDownMask, &event)) << "the release and the key were the drag's";
    }
    // The next drag drops again.
    Drag(ID("layo"), GlobalOf(target, 30, 40));
    EXPECT_EQ(gDrops.size(), 1u);
}

TEST_F(DragDropTest, TheOutlineIsADottedFrameThatFollowsTheMouseOverTheWindowsItCrossesAndGoesAtTheEnd) {
    Handle("dst1", ID("layo"));
    // A second window right of the first one, which ends at 500.
    auto* right = new TWindow;
    right->SetFrame(CLongRect_AC(500, 100, 700, 300), false);
    right->Open();
    // Opening the second window put it in front, so the first one is selected again before the
    // drag starts in it.
    fWindow->Select();
    Serve(1);
    TView* source = fWindow->FindSubView(ID("src "));
    const std::vector<UInt32> before = Pixels();
    // 200 by 200 covers the whole second window, so a stray outline pixel anywhere in it would
    // show.
    auto pixelsOf = [](TWindow* window) {
        std::vector<UInt32> out;
        for (SInt16 v = 0; v < 200; ++v)
            for (SInt16 h = 0; h < 200; ++h)
                out.push_back(qdtest::PixelAt(window->GetOffscreen(), h, v));
        return out;
    };
    const std::vector<UInt32> rightBefore = pixelsOf(right);

    // The source (global 110, 300 to 160, 350) is pressed at its middle; the mouse moves 100 right and 20 up (the
    // outline at 210, 280), then 350 right and 100 up from the start, so that the outline lies at 460, 200 to
    // 510, 250, across both windows; then back over the target for the drop.
    const Point from = CenterOf(source);
    struct Seen {
        UInt32 leftCorner, leftNext, leftBelow, rightEdge, rightNext, firstCorner;
    } before2{}, mid{};
    // Points are v, h, and the marked pixels are those where the two add up to an even number: 200
    // + 460 and 200 + 508 are drawn, 200 + 461, 201 + 460 and 200 + 509 are not. The first
    // outline's corner, 280 + 210, is even too, so it would differ if that outline had stayed.
    auto look = [&](Seen& seen) {
        seen.leftCorner = PixelAtGlobal(fWindow, Point{200, 460});
        seen.leftNext = PixelAtGlobal(fWindow, Point{200, 461});
        seen.leftBelow = PixelAtGlobal(fWindow, Point{201, 460});
        seen.rightEdge = PixelAtGlobal(right, Point{200, 508});
        seen.rightNext = PixelAtGlobal(right, Point{200, 509});
        seen.firstCorner = PixelAtGlobal(fWindow, Point{280, 210});
    };
    look(before2);
    fInput.mouseDown(from);
    fInput.mouseMoveAfter(2, Offset(from, 100, -20));
    fInput.mouseMoveAfter(4, Offset(from, 350, -100));
    // Tick 7 falls between the second move at 4 and the third at 9, while the outline lies across
    // both windows.
    fClock.clock().schedule(fClock.clock().ticks() + 7, [&] { look(mid); });
    fInput.mouseMoveAfter(9, GlobalOf(fWindow->FindSubView(ID("dst1")), 30, 40));
    fInput.mouseUpAfter(12);
    fApp->PostCommand(NewDataDragger(SourcePackage(source)));
    fApp->PollEvent(false);

    // The grey pattern: every other pixel of the frame, in both windows, in step across them.
    EXPECT_NE(mid.leftCorner, before2.leftCorner);
    EXPECT_EQ(mid.leftNext, before2.leftNext);
    EXPECT_EQ(mid.leftBelow, before2.leftBelow);
    EXPECT_NE(mid.rightEdge, before2.rightEdge);
    EXPECT_EQ(mid.rightNext, before2.rightNext);
    EXPECT_EQ(mid.firstCorner, before2.firstCorner) << "the outline left its place after the first move";
    ASSERT_EQ(gDrops.size(), 1u);
    EXPECT_EQ(Pixels(), before);
    // The second window has no handler, so any change in it could only come from the outline.
    EXPECT_EQ(pixelsOf(right), rightBefore);
    right->Close();
}

TEST_F(DragDropTest, ALayoutObjectPackageMovesItsGlobalFrameAndIsFreedThroughItsBase) {
    TView* source = fWindow->FindSubView(ID("src "));
    // The address is made up and only compared here. It needs more than 32 bits, so storing it in
    // a narrower field would change it.
    auto* object = reinterpret_cast<TImageFileObject*>(std::uintptr_t(0x7F00DEADBEEFull));
    auto* package = new TLayoutObjectPackage;
    package->ILayoutObjectPackage(source, CLongPoint_AC(5, 5), ID("layo"), CLongRect_AC(0, 0, 20, 10), object, 3);
    // The window's content starts at 100, 100, which puts the source at 110, 300 on the screen;
    // adding the 20 by 10 frame gives 130, 310.
    EXPECT_EQ(package->GetObjectFrame(), CLongRect_AC(110, 300, 130, 310)); // the source lies at 10, 200
    package->Offset(CLongPoint_AC(7, -2));
    EXPECT_EQ(package->GetObjectFrame(), CLongRect_AC(117, 298, 137, 308));
    EXPECT_EQ(package->GetImageFileObject(), object); // the whole address is kept
    EXPECT_EQ(package->GetNodeIndex(), 3);
    CLongPoint_AC click;
    package->GetGlobalClickPoint(click);
    // The click point is the source's corner plus 5, 5. Moving the frame by 7, -2 has not shifted
    // it.
    EXPECT_EQ(click, CLongPoint_AC(115, 305));
    TDataPackage* base = package;
    delete base;
}

TEST_F(DragDropTest, AFreedHandlerLeavesTheRegistry) {
    TCountingHandler* handler = Handle("dst1", ID("layo"));
    EXPECT_TRUE(TDragHandler::IsRegistered(handler));
    // The list gives up its pointer before the delete, so the fixture's destructor does not free
    // the handler twice.
    fHandlers.clear();
    delete handler;
    EXPECT_FALSE(TDragHandler::IsRegistered(handler));
    // The drag ends where the handler used to accept this type, so a leftover entry in the
    // registry would show up as a drop.
    Drag(ID("layo"), GlobalOf(fWindow->FindSubView(ID("dst1")), 30, 40));
    EXPECT_TRUE(gDrops.empty());
}

} // namespace
