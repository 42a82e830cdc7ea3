// The layout editor's undoable work: the four order commands, clearing and nudging, moving and resizing by the
// mouse; each undone gives back the very layout file it started from, and what a clear removed is freed once the
// clear can no longer be undone.
#include "platform/macapp/MenuCommands.h"
#include "station/editor/ArrangementCommands.h"
#include "station/editor/tests/LayoutEditorFixture.h"

namespace {

using namespace editortest;

// An image frame that counts how often one was freed.
int gFramesFreed = 0;
class TCountedFrame : public TImageObject {
public:
    explicit TCountedFrame(const CLongRect_AC& bounds) { IImageObject(bounds); }
    ~TCountedFrame() override { ++gFramesFreed; }
};

// The list runs from back to front: the first entry is the backmost object and a newly added one
// comes last.
std::vector<TLayoutObject*> Order(TLayoutView& view) {
    std::vector<TLayoutObject*> order;
    for (void* entry : *view.GetLayoutObjects())
        order.push_back(static_cast<TLayoutObject*>(entry));
    return order;
}

// Deselects everything first, because the loop only adds to the selection.
void SelectOnly(TLayoutView& view, const std::vector<TLayoutObject*>& objects) {
    view.SelectAll(false);
    for (TLayoutObject* object : objects)
        view.SelectObject(object, true, true);
}

// An editor with four frames, each 90 wide with 10 between them and each top 10 lower than the one
// before: A is (20, 20, 110, 200), B (120, 30, 210, 200). They are added in that order, so A lies
// at the back and D at the front. fObjects keeps this first order whatever a command does to the
// stacking.
class Arranging : public LayoutEditor {
protected:
    Arranging() {
        fWindow = NewEditor(kTmpl, 720, 576);
        for (int i = 0; i < 4; ++i) {
            fObjects.push_back(TImageObject::New(Points(20 + 100 * i, 20 + 10 * i, 110 + 100 * i, 200)));
            View().AddObject(fObjects.back());
        }
    }
    ~Arranging() override { CloseUnchanged(fWindow); }
    TLayoutView& View() { return ViewOf(fWindow); }
    TLayoutObject* A() const { return fObjects[0]; }
    TLayoutObject* B() const { return fObjects[1]; }
    TLayoutObject* C() const { return fObjects[2]; }
    TLayoutObject* D() const { return fObjects[3]; }
    // Goes through the application's menu command, so that its record of the last command is
    // exercised too and not only the command's own UndoIt.
    void Undo() { fApp->DoMenuCommand(cUndo); }
    void Redo() { fApp->DoMenuCommand(cRedo); }

    TDesignWindow* fWindow = nullptr;
    std::vector<TLayoutObject*> fObjects;
};

TEST_F(Arranging, OrderCommandsRearrangeTheSelectionAndUndoToTheSameFile) {
    struct Case {
        CommandNumber command;
        std::vector<int> selected;
        std::vector<int> after; // back to front
    };
    // Forward and backward move each selected object past one unselected neighbour: with 0 and 2
    // selected, forward turns 0 1 2 3 into 1 0 3 2. An object already at the end stays, so
    // backward gives 0 2 1 3. To front and to back keep the selected objects in their order among
    // themselves.
    const Case cases[] = {
        {cLayoutOneForward, {1, 2}, {0, 3, 1, 2}}, {cLayoutOneBackward, {1, 2}, {1, 2, 0, 3}},
        {cLayoutToFront, {1, 2}, {0, 3, 1, 2}},    {cLayoutToBack, {1, 2}, {1, 2, 0, 3}},
        {cLayoutOneForward, {0, 2}, {1, 0, 3, 2}}, {cLayoutOneBackward, {0, 2}, {0, 2, 1, 3}},
        {cLayoutOneForward, {3}, {0, 1, 2, 3}},    {cLayoutOneBackward, {0}, {0, 1, 2, 3}},
        {cLayoutToFront, {0, 2}, {1, 3, 0, 2}},    {cLayoutToBack, {1, 3}, {1, 3, 0, 2}},
    };
    // Read once for all cases, which holds because every case ends with an undo.
    const std::vector<TLayoutObject*> start = Order(View());
    for (const Case& c : cases) {
        std::vector<TLayoutObject*> selected, after;
        for (int i : c.selected)
            selected.push_back(fObjects[size_t(i)]);
        for (int i : c.after)
            after.push_back(fObjects[size_t(i)]);
        SelectOnly(View(), selected);
        // Read after the selection is made, so that only the command and its undo lie between the
        // two readings.
        const std::vector<UInt8> before = LayoutBytes(View());
        // Cleared here so that the flag checked below can have been set only by the command.
        View().SetChanged(false);
        View().DoMenuCommand(c.command);
        Serve(1);
        EXPECT_EQ(Order(View()), after) << c.command;
        // Expected even where the order stays the same, as when the front object goes forward.
        EXPECT_TRUE(View().IsChanged());
        Undo();
        EXPECT_EQ(Order(View()), start) << c.command;
        EXPECT_EQ(LayoutBytes(View()), before) << "undone, the file is as it was: " << c.command;
        // The undo must leave exactly the chosen objects selected, neither more nor fewer.
        for (TLayoutObject* object : fObjects)
            EXPECT_EQ(View().IsObjectSelected(object),
                      std::find(selected.begin(), selected.end(), object) != selected.end());
        Redo();
        EXPECT_EQ(Order(View()), after) << "redone: " << c.command;
        // Takes the redo back, since the next case counts its indices from the first order.
        Undo();
    }
    // A number that is no order command gives null and not a command that does nothing.
    EXPECT_EQ(NewChangeOrderCommand(1104, View()), nullptr);
}

TEST_F(Arranging, ClearingIsUndoneWithTheObjectsBackAtTheFrontAndSelected) {
    SelectOnly(View(), {C(), D()});
    const std::vector<UInt8> before = LayoutBytes(View());
    // Character 8 is Backspace, which clears the selection.
    Key(View(), 8);
    EXPECT_EQ(Order(View()), (std::vector<TLayoutObject*>{A(), B()}));
    Undo();
    // The bytes can be equal only because C and D were the front two: an undone clear adds its
    // objects at the front.
    EXPECT_EQ(LayoutBytes(View()), before) << "the front two came back where they were";
    EXPECT_TRUE(View().IsObjectSelected(C()));
    EXPECT_TRUE(View().IsObjectSelected(D()));
    Redo();
    EXPECT_EQ(View().GetLayoutObjects()->GetSize(), 2);
    // Brings back all four for the next part, which clears from the back.
    Undo();
    // An object from the back comes back at the front.
    SelectOnly(View(), {A()});
    Key(View(), 8);
    Undo();
    // No comparison of bytes here: A began at the back and is now in front, so the layout differs
    // from its start.
    EXPECT_EQ(Order(View()), (std::vector<TLayoutObject*>{B(), C(), D(), A()}));
    EXPECT_TRUE(View().IsObjectSelected(A()));
}

// Follows who owns a cleared object: the clear while it is done, the layout again once it is
// undone. The counter shows at which moment the object is freed.
TEST_F(Arranging, WhatAClearRemovedIsFreedWhenItCanNoLongerBeUndone) {
    // The counter is global and keeps its value between tests, so it starts afresh here.
    gFramesFreed = 0;
    auto* counted = new TCountedFrame(Points(500, 300, 600, 400));
    View().AddObject(counted);
    SelectOnly(View(), {counted});
    Key(View(), 8);
    EXPECT_EQ(gFramesFreed, 0) << "kept for undo";
    // The next command commits the clear.
    SelectOnly(View(), {A()});
    // Character 29 is the right arrow. Its nudge becomes the last command and takes the place of
    // the clear, which then frees its object.
    Key(View(), 29);
    EXPECT_EQ(gFramesFreed, 1);

    // Undone and then replaced, the object is the layout's again and stays.
    auto* kept = new TCountedFrame(Points(500, 300, 600, 400));
    View().AddObject(kept);
    SelectOnly(View(), {kept});
    Key(View(), 8);
    Undo();
    Key(View(), 29);
    // Still the one from before: the clear was replaced after its undo and must not free an object
    // the layout holds again.
    EXPECT_EQ(gFramesFreed, 1);
    EXPECT_TRUE(View().GetLayoutObjects()->Contains(kept));

    // A clear still done when it is freed (the application going) frees what it removed.
    SelectOnly(View(), {kept});
    // This command is run by hand and never given to the application, so the test itself must
    // delete it.
    auto* clear = MakeClearSelectionCommand(cLayoutClear, View());
    clear->DoIt();
    EXPECT_FALSE(View().GetLayoutObjects()->Contains(kept));
    delete clear;
    EXPECT_EQ(gFramesFreed, 2);
}

TEST_F(Arranging, ANudgeIsUndoneOnTheObjectsItMovedEvenWhenTheSelectionChanged) {
    SelectOnly(View(), {A(), B()});
    const std::vector<UInt8> before = LayoutBytes(View());
    Key(View(), 29);
    Key(View(), 31);
    // A began at (20, 20, 110, 200): right arrow 29 adds 1 across, down arrow 31 adds 1 down.
    EXPECT_EQ(A()->fBounds, Points(21, 21, 111, 201)) << "the first nudge was committed by the second";
    SelectOnly(View(), {C()});
    Undo();
    // Only the down nudge is taken back; the one to the right was committed and stays. C, now
    // selected, has not moved.
    EXPECT_EQ(A()->fBounds, Points(21, 20, 111, 200));
    EXPECT_EQ(B()->fBounds, Points(121, 30, 211, 200));
    EXPECT_EQ(C()->fBounds, Points(220, 40, 310, 200));
    Redo();
    Undo();
    // A key nudges the current selection, so A and B must be chosen again before the left arrow,
    // 28, takes back the committed step to the right.
    SelectOnly(View(), {A(), B()});
    Key(View(), 28);
    EXPECT_EQ(LayoutBytes(View()), before);
}

TEST_F(Arranging, MovesAndResizesByTheMouseAreUndoneExactly) {
    SelectOnly(View(), {A(), B()});
    std::vector<UInt8> before = LayoutBytes(View());
    // The drag ends 40 across and 30 down from its start, so A goes from (20, 20) to (60, 50). The
    // stop at (90, 120) must not add to that.
    TCommand* move = TrackDone(MakeObjectDragger(cLayoutMoveObjects, View(), *A(), CLongPoint_AC(60, 100)),
                               CLongPoint_AC(60, 100), {CLongPoint_AC(90, 120), CLongPoint_AC(100, 130)});
    ASSERT_NE(move, nullptr);
    EXPECT_TRUE(move->CanUndo());
    EXPECT_EQ(A()->fBounds, Points(60, 50, 150, 230));
    EXPECT_EQ(B()->fBounds, Points(160, 60, 250, 230));
    move->UndoIt();
    EXPECT_EQ(LayoutBytes(View()), before);
    move->RedoIt();
    EXPECT_EQ(A()->fBounds, Points(60, 50, 150, 230));
    move->UndoIt();
    // The commands that TrackDone returns here belong to the test, which undoes them before
    // freeing them to keep the layout as it was.
    delete move;

    // A resize clamped to the view is undone to the exact start, in real units.
    View().DoZoom(true, CLongPoint_AC(0, 0)); // 90 %: view pixels are no whole points
    // Kept in real units, because a rectangle worked back from rounded view pixels could miss the
    // start by a fraction.
    const CLongRect_AC start = Points(20, 20, 110, 200);
    before = LayoutBytes(View());
    // The tracker takes mouse points in view coordinates, so the corner to grab is converted
    // first.
    CLongRect_AC handle = start;
    View().Real2ViewRect(handle);
    // Handle 4 is the bottom right corner, and a mouse point at 5000 lies far enough out to force
    // the clamp.
    TCommand* resize = TrackDone(MakeResizeTracker(View(), *A(), false, 4, handle.GetBotRight()), handle.GetBotRight(),
                                 {CLongPoint_AC(5000, 5000)});
    ASSERT_NE(resize, nullptr);
    EXPECT_NE(A()->fBounds, start);
    resize->UndoIt();
    EXPECT_EQ(A()->fBounds, start);
    EXPECT_EQ(LayoutBytes(View()), before);
    resize->RedoIt();
    EXPECT_NE(A()->fBounds, start);
    resize->UndoIt();
    delete resize;

    // The rubber band cannot be undone; a guide's move is kept as the last command, and its Undo leaves the guide
    // where it was dropped.
    TCommand* band = MakeObjectSelector(cLayoutRubberBand, View(), CLongPoint_AC());
    // Asked without any tracking: the selector gives this answer from the moment it is made.
    EXPECT_FALSE(band->CanUndo());
    delete band;
    View().DoMenuCommand(cLayoutShowGuides);
    TCommand* guide = TrackDone(MakeLineDragger(cLayoutGuideDrag, View(), true, CLongPoint_AC(200, 18)),
                                CLongPoint_AC(200, 18), {CLongPoint_AC(200, 118)});
    ASSERT_NE(guide, nullptr);
    // Read after the drop, so that equality below means UndoIt moved nothing.
    const CRect_AC dropped = View().ScaledBand(true);
    guide->UndoIt();
    EXPECT_EQ(View().ScaledBand(true), dropped);
    delete guide;
}

// A clone shares its lists with the view it came from, so its destructor must leave them alone.
// Clearing A afterwards shows that the original still works on its own list: four objects become
// three.
TEST_F(Arranging, AFreedCopyOfTheViewLeavesTheOriginalItsObjectsAndWindows) {
    TLayoutView* copy = View().Clone();
    EXPECT_EQ(copy->GetLayoutObjects(), View().GetLayoutObjects()) << "the copy points to the same lists";
    delete copy;
    ASSERT_EQ(View().GetLayoutObjects()->GetSize(), 4);
    EXPECT_EQ(A()->fBounds, Points(20, 20, 110, 200));
    ASSERT_NE(View().GetCoordinatesWindow(), nullptr);
    EXPECT_TRUE(View().GetCoordinatesWindow()->IsOpen());
    SelectOnly(View(), {A()});
    Key(View(), 8);
    EXPECT_EQ(View().GetLayoutObjects()->GetSize(), 3);
}

TEST_F(Arranging, TheMenuCommandsAreEnabledByWhatIsSelected) {
    struct Row {
        const char* state;
        std::vector<TLayoutObject*> selected;
        bool changed;
        // Only the commands listed in a row are checked for it; a command missing from a row is
        // simply not tested in that state.
        std::vector<std::pair<CommandNumber, bool>> enabled;
    };
    const std::vector<CommandNumber> always = {cLayoutCloseEditor,    cLayoutSelectAll,  cLayoutShowCoordinates,
                                               cLayoutUnitPixels,     cLayoutUnitInches, cLayoutUnitCentimetres,
                                               cLayoutShowLayoutInfo, cLayoutChangeSize, cLayoutShowGuides};
    // Fit to page, object size and duplicate need exactly one selected object: off with none, on
    // with one, off with two. Clear and the order commands need at least one, and Save follows the
    // changed flag.
    const Row rows[] = {
        {"nothing selected, unchanged",
         {},
         false,
         {{cLayoutSave, false},
          {cLayoutClear, false},
          {cLayoutOneForward, false},
          {cLayoutToBack, false},
          {cLayoutFitToPage, false},
          {cLayoutObjectSize, false},
          {cLayoutDuplicate, false},
          {cLayoutDeselectAll, false},
          {cLayoutSaveAs, false},
          {cLayoutOverlayRealSize, false}}},
        {"one frame selected, changed",
         {A()},
         true,
         {{cLayoutSave, true},
          {cLayoutClear, true},
          {cLayoutOneForward, true},
          {cLayoutToFront, true},
          {cLayoutOneBackward, true},
          {cLayoutToBack, true},
          {cLayoutFitToPage, true},
          {cLayoutObjectSize, true},
          {cLayoutDuplicate, true},
          {cLayoutDeselectAll, true},
          {cLayoutOverlayRealSize, false}}},
        {"two frames selected",
         {A(), B()},
         true,
         {{cLayoutClear, true},
          {cLayoutOneForward, true},
          {cLayoutFitToPage, false},
          {cLayoutObjectSize, false},
          {cLayoutDuplicate, false},
          {cLayoutDeselectAll, true}}},
    };
    for (const Row& row : rows) {
        SelectOnly(View(), row.selected);
        View().SetChanged(row.changed);
        // Everything goes off first, so that a command found enabled was enabled by DoSetupMenus.
        DisableAllCommands();
        View().DoSetupMenus();
        for (const auto& [command, enabled] : row.enabled)
            EXPECT_EQ(IsCommandEnabled(command), enabled) << row.state << ": " << command;
        for (CommandNumber command : always)
            EXPECT_TRUE(IsCommandEnabled(command)) << row.state << ": " << command;
    }
    // Save As once the layout has a file.
    View().doSave(FileIn(fTemplates, "Four"));
    DisableAllCommands();
    View().DoSetupMenus();
    EXPECT_TRUE(IsCommandEnabled(cLayoutSaveAs));
}

// Handle 1 is the top left corner, 2 the bottom left, 3 the top right and 4 the bottom right; the
// opposite corner stays fixed. In proportion, only the move across counts and the 99 down is
// ignored: handle 1 moved by -20 gives width 120, height 60 and top 150 - 60 = 90. Handle 4 moved
// by -21 gives width 79, and the height 39.5 is rounded to 40.
TEST(ResizedRect, EachHandleMovesItsCornerAndProportionsFollowTheWidth) {
    const CLongRect_AC start(100, 100, 200, 150); // aspect 2
    struct Case {
        SInt16 handle;
        bool proportional;
        CLongPoint_AC move;
        CLongRect_AC after;
    };
    const Case cases[] = {
        {1, false, CLongPoint_AC(-10, -20), CLongRect_AC(90, 80, 200, 150)},
        {2, false, CLongPoint_AC(10, 20), CLongRect_AC(110, 100, 200, 170)},
        {3, false, CLongPoint_AC(10, -20), CLongRect_AC(100, 80, 210, 150)},
        {4, false, CLongPoint_AC(10, 20), CLongRect_AC(100, 100, 210, 170)},
        {1, true, CLongPoint_AC(-20, 99), CLongRect_AC(80, 90, 200, 150)},
        {2, true, CLongPoint_AC(20, 99), CLongRect_AC(120, 100, 200, 140)},
        {3, true, CLongPoint_AC(20, 99), CLongRect_AC(100, 90, 220, 150)},
        {4, true, CLongPoint_AC(-21, 99), CLongRect_AC(100, 100, 179, 140)},
    };
    for (const Case& c : cases) {
        // With the anchor at the origin, the point passed is itself the distance moved.
        const CLongPoint_AC anchor(0, 0);
        EXPECT_EQ(ResizedRect(start, c.handle, c.proportional, 2.0, anchor, c.move), c.after)
            << c.handle << (c.proportional ? " proportional" : "");
    }
}

} // namespace
