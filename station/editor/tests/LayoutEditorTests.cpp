// The layout editor's view and window: the changes it announces, selecting by mouse, duplicating near the edges,
// the arrow keys at the page's edge, fitting the zoom, objects brought back inside the page, saving (its results,
// warnings, the chroma-key save dialog, thumbnails) and the chain of editors.
#include "platform/macapp/TButton.h"
#include "station/editor/tests/LayoutEditorFixture.h"

namespace {

using namespace editortest;

// Builds each floating window straight from its view template, with no editor behind it, and
// deletes it again. The identifiers are tried one by one inside their own try block, so one broken
// template is reported by number and the others still get their turn.
TEST_F(LayoutEditor, TheFloatingWindowsAreBuilt) {
    for (SInt16 id : {1107, 1117, 1120, 2140, 1101}) {
        try {
            delete gViewServer->NewTemplateWindow(id, nullptr);
        } catch (const CException_AC& e) {
            // ADD_FAILURE marks the test as failed without leaving it, so the loop goes on to the
            // next identifier.
            ADD_FAILURE() << id << ": " << e.what();
        }
    }
}

// One view goes through a chain of changes while a recorder, added as its dependent, collects the
// codes it announces. The steps share the view and its selection, so each one starts from what the
// step before left behind; reordering them changes which codes are right.
TEST_F(LayoutEditor, EachChangeOfTheLayoutIsAnnouncedWithItsCode) {
    TDesignWindow* window = NewEditor(kTmpl, 720, 576);
    TLayoutView& view = ViewOf(window);
    ChangeRecorder recorder;
    view.AddDependent(&recorder);
    // One link of the chain: the action to run on the shared view and the exact codes it must
    // announce, in order. An empty list means that the action must announce nothing.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<long> codes;
    };
    TLayoutObject* image = TImageObject::New(Points(10, 10, 110, 110));
    // The overlay is made with plain new, so its type and bounds have to be filled in by hand
    // before the view gets it.
    TLayoutObject* overlay = new TOverlayObject;
    overlay->fType = FOUR_CHAR_CODE("ovly");
    overlay->fBounds = Points(200, 200, 300, 300);
    // The pointer to the view's own list is kept because the last step puts another list in its
    // place, and the end of the test has to hand this one back.
    CList_AC* original = view.GetLayoutObjects();
    CList_AC replacement;
    CSortedList_AC replacementSelection;
    // The steps capture the locals above by reference, so the image, the overlay and both
    // replacement lists must outlive this table. The codes are compared as whole sequences: a code
    // announced twice, as in resizing, has to be listed twice.
    const Step steps[] = {
        {"adding", [&] { view.AddObject(image); }, {1000, 1014}},
        {"adding an overlay", [&] { view.AddObject(overlay); }, {1000, 1014}},
        {"selecting", [&] { view.SelectObject(image, true, false); }, {1000, 1012}},
        {"selecting quietly again", [&] { view.SelectObject(image, true, true); }, {}},
        {"selecting an overlay (no 1000)", [&] { view.SelectObject(overlay, true, false); }, {1012}},
        {"deselecting", [&] { view.SelectObject(image, false, false); }, {1000, 1013}},
        {"toggling", [&] { view.ToggleSelectObject(image); }, {}},
        {"selecting all", [&] { view.SelectAll(true); }, {1010}},
        {"deselecting all", [&] { view.SelectAll(false); }, {1000, 1011}},
        {"resizing", [&] { view.ResizeObject(image, Points(10, 10, 60, 60)); }, {1000, 1000}},
        {"removing a selected object",
         [&] {
             // The steps before ended with everything deselected, so the image is selected again
             // here to make this the removal of a selected object. The recorder is cleared before
             // the step, not between its two calls, so the expected codes cover both.
             view.SelectObject(image, true, true);
             view.DelObject(image);
         },
         {1000, 1000, 1006}},
        {"replacing the lists",
         [&] {
             // DelObject took the image out of the view's list but did not free it, which is why
             // the same pointer can go into the replacement list and its selection.
             replacement.InsertLast(image);
             replacementSelection.Insert(image);
             view.SetLayoutObjects(&replacement, &replacementSelection, 0);
         },
         {1008, 1011, 1012}},
    };
    for (const Step& step : steps) {
        // Cleared before the action, so codes left from the step before, or from setting up,
        // cannot be counted for this one.
        recorder.fChanges.clear();
        step.act();
        EXPECT_EQ(recorder.fChanges, step.codes) << step.what;
    }
    EXPECT_TRUE(view.IsChanged());
    // The lists swap back, as the command that swapped them would undo; the image is the test's to free.
    CSortedList_AC none;
    // This must come before the image is deleted: until then the view works on the replacement
    // list, which holds the image and is a local of this test. With the original list back,
    // closing the window deals with the view's own objects again.
    view.SetLayoutObjects(original, &none, 0);
    delete image;
    CloseUnchanged(window);
}

// Runs a row of clicks on two overlapping objects and compares the whole selection after each. The
// cases build on one another: the shift click that adds needs the lower object selected by the
// case before it.
TEST_F(LayoutEditor, ClicksSelectAndShiftClicksToggle) {
    TDesignWindow* window = NewEditor();
    TLayoutView& view = ViewOf(window);
    TLayoutObject* lower = TImageObject::New(Points(10, 10, 110, 110));
    // The two objects share the square from 60 to 110 in both directions. This one is added last,
    // so it lies on top and wins a click at 80, 80.
    TLayoutObject* upper = Stamp(Points(60, 60, 160, 160), TStampObject::kStampDate);
    view.AddObject(lower);
    view.AddObject(upper);
    struct Case {
        const char* what;
        long h, v;
        bool shift;
        std::vector<TLayoutObject*> selected;
    };
    // Points used: 80, 80 and 100, 100 lie in both objects, 20, 20 in the lower one alone, 150,
    // 150 in the upper one alone, and 300, 400 in neither though still on the 360 by 504 page.
    const Case cases[] = {
        {"the top object under the click", 80, 80, false, {upper}},
        {"another object replaces the selection", 20, 20, false, {lower}},
        {"shift adds", 150, 150, true, {lower, upper}},
        {"shift on a selected one removes it", 20, 20, true, {upper}},
        {"empty page clears", 300, 400, false, {}},
        {"shift on the empty page keeps", 300, 400, true, {}},
    };
    for (const Case& c : cases) {
        Click(view, c.h, c.v, c.shift);
        std::vector<TLayoutObject*> selected;
        // The selection is gathered in the fixed order lower, upper, whatever order the clicks
        // came in, so the expected lists must name the objects in that order too.
        for (TLayoutObject* object : {lower, upper})
            if (view.IsObjectSelected(object))
                selected.push_back(object);
        EXPECT_EQ(selected, c.selected) << c.what;
    }
    // With an object tool, only objects of its kind count: the stamp tool passes through the image.
    view.SetCurrentTool(FOUR_CHAR_CODE("stmp"));
    // The page's selection is empty at this point, and the image is the one object under 20, 20.
    // Nothing selected afterwards therefore means that the stamp tool ignored the image.
    Click(view, 20, 20);
    EXPECT_FALSE(view.IsAnyObjectSelected());
    Click(view, 100, 100);
    EXPECT_TRUE(view.IsObjectSelected(upper));
    CloseUnchanged(window);
}

// Checks what the coordinates window shows as the selection grows past nine objects, and that
// moving the selection brings its common bounds back.
TEST_F(LayoutEditor, TheCoordinatesFollowTheSelectionUpToNineObjects) {
    TDesignWindow* window = NewEditor(kTmpl, 720, 576);
    TLayoutView& view = ViewOf(window);
    std::vector<TLayoutObject*> objects;
    for (int i = 0; i < 10; ++i) {
        // Ten objects, 36 points wide and 72 apart: the first spans 0 to 36, the ninth 576 to 612
        // and the tenth 648 to 684, all on the 720 point page.
        objects.push_back(TImageObject::New(Points(72 * i, 0, 72 * i + 36, 72)));
        view.AddObject(objects.back());
    }
    for (int i = 0; i < 9; ++i)
        view.SelectObject(objects[size_t(i)], true, false);
    // From 0 to 612 points at 72 to the inch is 8.50 inches.
    EXPECT_EQ(CoordinateText(view, "widt"), "8.50"); // nine objects across 612 points
    view.SelectObject(objects[9], true, false);
    // 0.50 is 36 / 72, the width of one object, not that of the ten together.
    EXPECT_EQ(CoordinateText(view, "widt"), "0.50") << "from the tenth on, the selection's bounds are not shown";
    // Moving two or more objects shows the selection bounds, in the unit chosen.
    view.DoMenuCommand(cLayoutUnitPixels);
    // 31 is the down arrow. Key also serves one posted command, so the texts below are read after
    // the move has run.
    Key(view, 31);
    // All ten objects now count: 9 * 72 + 36 = 684 pixels. The move took the top from 0 to 1, and
    // the vertical distance moved reads 1 as well.
    EXPECT_EQ(CoordinateText(view, "widt"), "684");
    EXPECT_EQ(CoordinateText(view, "top "), "1");
    EXPECT_EQ(CoordinateText(view, "vdel"), "1");
    CloseUnchanged(window);
}

// Duplicates one object at a time in different places of a 400 by 300 page and compares where the
// copy lands. The shift is 12 points right and down; a direction that would leave the page is
// turned round, and if that leaves it too, the copy keeps the original's place in that direction.
TEST_F(LayoutEditor, DuplicatingNearTheEdgesPlacesTheCopyInside) {
    TDesignWindow* window = NewEditor(kTmpl, 400, 300);
    TLayoutView& view = ViewOf(window);
    // The frame gets the page's own size, so at 100 % the view's edges and the page's edges are
    // the same numbers.
    view.SetFrame(CLongRect_AC(0, 0, 400, 300), false);
    struct Case {
        const char* what;
        CLongRect_AC bounds;
        bool copied;
        CLongRect_AC copy;
    };
    // Across, 392 + 12 = 404 passes 400, so the second case goes left to 88 and 380. With a left
    // edge at 5, going left would give -7, so that case stays at 5 and 392 across and still moves
    // down by 12. In the third, 295 + 12 = 307 passes 300, so the copy goes up to 88 and 283.
    const Case cases[] = {
        {"in the middle: right and down", Points(100, 100, 200, 200), true, Points(112, 112, 212, 212)},
        {"near the right edge: to the left", Points(100, 100, 392, 200), true, Points(88, 112, 380, 212)},
        {"near the bottom edge: up", Points(100, 100, 200, 295), true, Points(112, 88, 212, 283)},
        {"near the right edge and close to the left: same place across", Points(5, 100, 392, 200), true,
         Points(5, 112, 392, 212)},
        {"the whole page: the copy lies on it", Points(0, 0, 400, 300), true, Points(0, 0, 400, 300)},
        {"wider than the page: no copy", Points(-5, 10, 405, 20), false, {}},
    };
    for (const Case& c : cases) {
        // Objects of earlier cases stay in the view. Deselecting them leaves the new one as the
        // whole selection, so that one alone is duplicated.
        view.SelectAll(false);
        TLayoutObject* object = Stamp(c.bounds, TStampObject::kStampDate);
        view.AddObject(object);
        view.SelectObject(object, true, true);
        // The list grows from case to case, so the number is taken here and the result is checked
        // against it rather than against a fixed count.
        const ArrayIndex_AC before = view.GetLayoutObjects()->GetSize();
        view.DoMenuCommand(cLayoutDuplicate);
        // An ASSERT, because without a copy Last() below would be the original and the comparison
        // of bounds would mislead.
        ASSERT_EQ(view.GetLayoutObjects()->GetSize(), before + (c.copied ? 1 : 0)) << c.what;
        if (c.copied) {
            // A copy goes to the end of the list, in front of the others, which is how it is found
            // here.
            auto* copy = static_cast<TLayoutObject*>(view.GetLayoutObjects()->Last());
            EXPECT_EQ(copy->fBounds, c.copy) << c.what;
            EXPECT_EQ(copy->fType, FOUR_CHAR_CODE("stmp"));
        }
    }
    // A node cannot duplicate its image frame; a template can.
    TDesignWindow* node = NewEditor(kTrpr);
    TLayoutView& nodeView = ViewOf(node);
    TLayoutObject* frame = TImageObject::New(Points(10, 10, 50, 50));
    nodeView.AddObject(frame);
    nodeView.SelectObject(frame, true, true);
    nodeView.DoMenuCommand(cLayoutDuplicate);
    // The frame is selected just as in the cases above, so the count staying at 1 comes from the
    // kind of layout and not from an empty selection.
    EXPECT_EQ(nodeView.GetLayoutObjects()->GetSize(), 1);
    CloseUnchanged(node);
    CloseUnchanged(window);
}

// Presses arrow keys on an object that nearly fills the height of a 200 by 100 page. The same
// object is moved throughout, so each expected rectangle starts from the one before it.
TEST_F(LayoutEditor, ArrowKeysMoveTheSelectionOnlyWhileItStaysOnThePage) {
    TDesignWindow* window = NewEditor(kTmpl, 200, 100);
    TLayoutView& view = ViewOf(window);
    TLayoutObject* object = TImageObject::New(Points(0, 1, 50, 99));
    view.AddObject(object);
    view.SelectObject(object, true, true);
    struct Case {
        unsigned char key;
        const char* what;
        CLongRect_AC after;
    };
    // The object is 50 wide and 98 high, so it has two points of room up and down. From top 1 one
    // press up reaches 0 and the next does nothing; two presses down then bring the bottom from 98
    // to 100, where the third does nothing.
    const Case cases[] = {
        {28, "left at the left edge: stays", Points(0, 1, 50, 99)},
        {30, "up one point", Points(0, 0, 50, 98)},
        {30, "up at the top edge: stays", Points(0, 0, 50, 98)},
        {29, "right one point", Points(1, 0, 51, 98)},
        {31, "down one point", Points(1, 1, 51, 99)},
        {31, "down to the bottom edge", Points(1, 2, 51, 100)},
        {31, "down at the bottom edge: stays", Points(1, 2, 51, 100)},
    };
    for (const Case& c : cases) {
        Key(view, c.key);
        EXPECT_EQ(object->fBounds, c.after) << c.what;
    }
    // Zoomed in, a step is one pixel: less than a point.
    view.DoZoom(false, CLongPoint_AC(0, 0));
    // False zooms in, where true zooms out. The step is a fixed-point number, so it can hold a
    // fraction of a point and is compared with 1 in the same form.
    EXPECT_LT(view.ArrowStep().h, Long2Fix(1));
    // Backspace clears the selection (the object is gone).
    Key(view, 8);
    // The object pointer is not used from here on, since the key took the object out of the
    // layout.
    EXPECT_TRUE(view.GetLayoutObjects()->IsEmpty());
    CloseUnchanged(window);
}

// Fits two pages to their windows, one that cannot fit within the steps allowed and one that fits
// from the start, to pin both ends of the search.
TEST_F(LayoutEditor, FittingTheZoomStopsAfterEightSteps) {
    // A page far larger than any window: eight zoom-outs (20 %) and no more.
    TDesignWindow* window = NewEditor(kTmpl, 20000, 20000);
    TLayoutView& view = ViewOf(window);
    view.DoMenuCommand(cLayoutFitZoom);
    // A step is 10 %, so eight of them go from 100 % down to 20 %. The page is still 4000 pixels
    // wide then, so it is the limit on the steps that ends the search.
    EXPECT_EQ(view.GetZoomLevel(), -8);
    EXPECT_NE(view.GetWindowTitleText().Length(), 0);
    // A page that fits needs no zoom at all.
    TDesignWindow* small = NewEditor(kTrpr, 100, 100);
    ViewOf(small).DoMenuCommand(cLayoutFitZoom);
    EXPECT_EQ(ViewOf(small).GetZoomLevel(), 0);
    CloseUnchanged(small);
    CloseUnchanged(window);
}

// The title is put together from the kind of layout, its name and the zoom. A new layout has no
// file to take a name from and shows Untitled.
TEST_F(LayoutEditor, TheWindowTitleNamesTheKindTheLayoutAndTheZoom) {
    TDesignWindow* window = NewEditor(kTmp2, 720, 576);
    TLayoutView& view = ViewOf(window);
    auto title = [&] {
        const CStr255_AC text = view.GetWindowTitleText();
        // A CStr255_AC holds its length in the first byte and the characters after it, so the text
        // starts at Ptr() + 1 and the length is passed along. The same conversion comes back
        // throughout these tests.
        return std::string(reinterpret_cast<const char*>(text.Ptr() + 1), text.Length());
    };
    EXPECT_EQ(title(), "CK Template Definition: Untitled [100%]");
    // True zooms out by one step, from 100 % to 90 %. The title is asked for again afterwards, so
    // it has to follow the zoom.
    view.DoZoom(true, CLongPoint_AC(0, 0));
    EXPECT_EQ(title(), "CK Template Definition: Untitled [90%]");
    CloseUnchanged(window);
}

// Puts objects partly or wholly too big for a 200 by 100 page into the list and lets the view sort
// them out. What fits by size is pushed inside with its size kept; what is larger than the page in
// one direction is removed.
TEST_F(LayoutEditor, ObjectsOutsideThePageAreMovedInOrRemoved) {
    TDesignWindow* window = NewEditor(kTrpr, 200, 100);
    TLayoutView& view = ViewOf(window);
    struct Case {
        const char* what;
        CLongRect_AC bounds;
        bool kept;
        CLongRect_AC after;
    };
    // Worked through: 180 to 220 is 40 wide and ends at 200 after moving to 160; 90 to 130 is 40
    // high and moves up to 60. A height of 101 is one point too much and is removed, while an
    // object of exactly 200 by 100 still fits.
    const std::vector<Case> cases = {
        {"past the right edge: moved left", Points(180, 10, 220, 20), true, Points(160, 10, 200, 20)},
        {"past the bottom: moved up", Points(10, 90, 20, 130), true, Points(10, 60, 20, 100)},
        {"above the top: moved down", Points(10, -5, 20, 5), true, Points(10, 0, 20, 10)},
        {"wider than the page: removed", Points(-10, 10, 230, 20), false, {}},
        {"taller than the page: removed", Points(10, 0, 20, 101), false, {}},
        {"inside: kept as it is", Points(0, 0, 200, 100), true, Points(0, 0, 200, 100)},
    };
    std::vector<TLayoutObject*> objects;
    for (const Case& c : cases) {
        objects.push_back(Stamp(c.bounds, TStampObject::kStampDate));
        // The pointers are kept in the order of the cases, so that objects[i] can be looked up
        // with cases[i] after the list has changed.
        view.GetLayoutObjects()->InsertLast(objects.back());
    }
    fAlerts->clear();
    // The answer is the number of objects removed, here the two oversized ones. Objects that were
    // just moved do not count.
    EXPECT_EQ(view.ValidateLayoutObjectCoordinates(), 2);
    for (size_t i = 0; i < cases.size(); ++i) {
        // The pointers of removed objects are skipped, as the objects behind them may be gone.
        if (!cases[i].kept)
            continue;
        EXPECT_TRUE(view.GetLayoutObjects()->Contains(objects[i])) << cases[i].what;
        EXPECT_EQ(objects[i]->fBounds, cases[i].after) << cases[i].what;
    }
    // Six went in and two were removed.
    EXPECT_EQ(view.GetLayoutObjects()->GetSize(), 4);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "2 Node objects were deleted because the boundaries did not fit within the layout!");
    // One alone has its own sentence.
    view.GetLayoutObjects()->InsertLast(Stamp(Points(0, 0, 300, 10), TStampObject::kStampDate));
    fAlerts->clear();
    // The four objects kept from before are inside the page by now, so the new one, 300 wide on a
    // page of 200, is the one removed.
    EXPECT_EQ(view.ValidateLayoutObjectCoordinates(), 1);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "A Node object was deleted because the boundaries did not fit within the layout!");
    CloseUnchanged(window);
}

// Opens a fresh editor for each case, answers the save question and the save dialog through the
// fixture, and checks the result, the warnings and the file written. The result tells apart
// nothing to save, saved, declined and cancelled.
TEST_F(LayoutEditor, SavingAnswersWhatHappenedAndWarnsAboutLayoutsThatWillNotPrint) {
    struct Case {
        const char* what;
        unsigned long type;
        // Functions that make the objects, not the objects themselves: an editor gets new ones
        // when its case runs, and their order here is their order in the layout.
        std::vector<std::function<TLayoutObject*()>> objects;
        SInt16 answer;
        std::string saveName;
        SInt16 result;
        std::vector<std::string> warnings;
    };
    auto image = [] { return TImageObject::New(Points(10, 10, 100, 100)); };
    auto nameStamp = [] { return Stamp(Points(120, 10, 200, 30), TStampObject::kStampFileName); };
    auto dateStamp = [] { return Stamp(Points(120, 40, 200, 60), TStampObject::kStampDate); };
    // The order of the objects matters for the name stamp: it is linked to a frame that comes
    // before it in the list. Stamp first and frame second gives the warning, the other way round
    // gives none. The first case adds nothing, so its answer is not used.
    const std::vector<Case> cases = {
        {"a new layout left untouched", kTmpl, {}, kAnswerSave, "", kSaveNothingToSave, {}},
        {"a template of stamps only: warned, saved",
         kTmpl,
         {dateStamp},
         kAnswerSave,
         "Stamps",
         kSaveSaved,
         {"WARNING: There Is No Image Object On This Template!"}},
        {"a node whose name stamp comes before its frame",
         kTrpr,
         {nameStamp, image},
         kAnswerSave,
         "Named",
         kSaveSaved,
         {"WARNING: Unlinked File Name Stamp Object(s) Found On This Node!"}},
        {"a name stamp after the frame is linked", kTrpr, {image, nameStamp}, kAnswerSave, "Linked", kSaveSaved, {}},
        {"don't save", kTmpl, {image}, kAnswerDontSave, "", kSaveNotSaved, {}},
        {"cancel", kTmpl, {image}, kAnswerCancel, "", kSaveCancelled, {}},
        {"save, but no file chosen", kTmpl, {image}, kAnswerSave, "", kSaveCancelled, {}},
    };
    for (const Case& c : cases) {
        TDesignWindow* window = NewEditor(c.type, 360, 504);
        TLayoutView& view = ViewOf(window);
        for (const auto& make : c.objects)
            view.AddObject(make());
        // Assigned, not appended, so an answer that an earlier case left unused cannot be taken
        // for this one.
        fAnswers = {c.answer};
        // An empty name makes the fixture's save dialog answer that no file was chosen, which must
        // come out as cancelled even though the question was answered with save.
        fSaveName = c.saveName;
        fAlerts->clear();
        EXPECT_EQ(view.SaveChanges(true, false), c.result) << c.what;
        std::vector<std::string> warnings;
        // Alerts that do not start with WARNING are left out, so other messages do not disturb the
        // comparison.
        for (const std::string& message : Messages())
            if (message.rfind("WARNING", 0) == 0)
                warnings.push_back(message);
        EXPECT_EQ(warnings, c.warnings) << c.what;
        if (c.result == kSaveSaved) {
            // A node is expected in the nodes folder and a template in the templates folder. The
            // fixture's dialog takes the folder the editor proposes, so a wrong proposal would
            // show up here.
            const FSSpec folder = c.type == kTrpr ? fNodes : fTemplates;
            const fs::path saved = fTemp.path() / (c.type == kTrpr ? "Nodes" : "Templates") / c.saveName;
            EXPECT_TRUE(fs::exists(saved)) << c.what;
            EXPECT_FALSE(view.IsChanged());
            EXPECT_FALSE(view.IsNewFile());
            EXPECT_EQ(
                std::string(reinterpret_cast<const char*>(view.GetFileSpec().name + 1), view.GetFileSpec().name[0]),
                c.saveName);
            // parID is the directory ID of the folder, so comparing it shows that the layout now
            // points at the file in the right folder, not just at one of the same name.
            const SInt32 savedIn = view.GetFileSpec().parID;
            const SInt32 folderID = folder.parID;
            EXPECT_EQ(savedIn, folderID);
            // Closed right after saving: nothing to ask.
            EXPECT_EQ(view.SaveChanges(true, false), kSaveNothingToSave) << c.what;
        }
        CloseUnchanged(window);
    }
}

// Finds out whether a thumbnail was made from the progress window it opens, whose title the
// fixture's indicator records.
TEST_F(LayoutEditor, OnlyTemplatesAndChromaKeyTemplatesGetAThumbnail) {
    struct Case {
        unsigned long type;
        bool thumbnail;
    };
    for (const Case& c : {Case{kTrpr, false}, Case{kTmpl, true}}) {
        TDesignWindow* window = NewEditor(c.type);
        TLayoutView& view = ViewOf(window);
        view.AddObject(TImageObject::New(Points(10, 10, 100, 100)));
        fSaveName = c.type == kTrpr ? "Plain Node" : "Plain Template";
        // Titles from the round before would otherwise be found by the search below.
        fProgress.fTitles.clear();
        EXPECT_EQ(view.SaveChanges(false, false), kSaveSaved);
        // The title ends in the Mac Roman byte for an ellipsis, not in three dots, so the text
        // must be matched byte for byte.
        const bool rendered = std::find(fProgress.fTitles.begin(), fProgress.fTitles.end(), "Creating Thumbnail\xC9") !=
                              fProgress.fTitles.end();
        EXPECT_EQ(rendered, c.thumbnail);
        CloseUnchanged(window);
    }
}

TEST_F(LayoutEditor, SaveAsThatIsCancelledKeepsTheLayoutAsItWas) {
    WriteLayout(fTemp.path() / "Templates" / "Kept", 720, 576, {TImageObject::New(Points(10, 10, 100, 100))});
    TDesignWindow* window = OpenLayoutFileEditor(kTmpl, 1112, FileIn(fTemplates, "Kept"), nullptr);
    ASSERT_NE(window, nullptr);
    TLayoutView& view = ViewOf(window);
    // Reading the file marks the layout as changed, so the mark is taken off here. Otherwise the
    // check after the cancelled dialog could not tell whether Save As had touched it.
    view.SetChanged(false);
    // With no name set, the fixture's save dialog answers as if it had been cancelled.
    fSaveName.clear();
    view.DoMenuCommand(cLayoutSaveAs);
    EXPECT_EQ(fSaveTitles, std::vector<std::string>{"Save As"});
    EXPECT_FALSE(view.IsNewFile());
    EXPECT_FALSE(view.IsChanged());
    // Saved under another name, the layout takes that file.
    fSaveName = "Copy";
    view.DoMenuCommand(cLayoutSaveAs);
    EXPECT_TRUE(fs::exists(fTemp.path() / "Templates" / "Copy"));
    EXPECT_EQ(view.GetFileSpec().name[0], 4);
    CloseUnchanged(window);
}

// Makes a save fail at three different points through a fault hook and checks after each that the
// old file is whole, nothing is left beside it and the layout still counts as changed. The same
// editor then saves without the hook.
TEST_F(LayoutEditor, ASaveThatCannotBeWrittenLeavesTheOldFile) {
    const fs::path path = fTemp.path() / "Nodes" / "Kept";
    WriteLayout(path, 360, 504, {TImageObject::New(Points(10, 10, 100, 100))});
    const auto sizeBefore = fs::file_size(path);
    TDesignWindow* window = OpenLayoutFileEditor(kTrpr, 1102, FileIn(fNodes, "Kept"), nullptr);
    ASSERT_NE(window, nullptr);
    TLayoutView& view = ViewOf(window);
    // The view now holds two objects and the file one, so the number of objects read back tells
    // the old file from a new one.
    view.AddObject(Stamp(Points(0, 0, 100, 20), TStampObject::kStampDate));
    // Each way the disk can refuse (the error a read-only folder or a full disk gives, at each step of the save).
    struct Case {
        const char* what;
        files::Operation operation;
        OSErr error;
    };
    const Case cases[] = {
        {"full disk while writing", files::Operation::Write, dskFulErr},
        {"read-only folder: no file can be made beside it", files::Operation::Create, wPrErr},
        {"read-only folder: the new file cannot replace the old one", files::Operation::Rename, permErr},
    };
    CList_AC objects;
    tLayoutPage page;
    for (const Case& c : cases) {
        // The hook answers with the error for the one operation of this case and lets the others
        // through, so the save gets as far as that step before it fails.
        files::SetFaultHook([&c](files::Operation operation, const fs::path&) {
            return operation == c.operation ? c.error : OSErr(noErr);
        });
        // The failure goes up to the framework's error alert, which says why.
        try {
            view.SaveChanges(false, false);
            // Reached when SaveChanges returns normally, which here would mean a failure that
            // nobody is told about.
            ADD_FAILURE() << c.what << ": reported as saved";
        } catch (const CException_AC& failure) {
            EXPECT_EQ(failure.GetError(), c.error) << c.what;
        }
        // Taken away before the file is looked at, so that the checks below and the last save run
        // without the fault. The hook also refers to this round's case and must not stay behind
        // after it.
        files::SetFaultHook(nullptr);
        EXPECT_EQ(fs::file_size(path), sizeBefore) << c.what;
        // The size alone could match by chance; reading the file shows that it is still a whole
        // layout with its one object.
        EXPECT_EQ(ReadLayoutFileObjects(FileIn(fNodes, "Kept"), page, &objects), kLayoutFileRead) << c.what;
        EXPECT_EQ(objects.GetSize(), 1) << c.what;
        // The list is used again in the next round, so its objects are freed and it is emptied
        // here; otherwise the counts would add up.
        DeleteLayoutObjectList(&objects);
        std::vector<std::string> left;
        // Names beginning with a dot are passed over, as a file's other fork lies beside it under
        // such a name.
        for (const auto& entry : fs::directory_iterator(fTemp.path() / "Nodes"))
            if (entry.path().filename().string()[0] != '.')
                left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"Kept"}) << c.what << ": no temporary file is left beside it";
        EXPECT_TRUE(view.IsChanged()) << c.what << ": still to be saved";
    }
    // Written whole, the new layout replaces it.
    EXPECT_EQ(view.SaveChanges(false, false), kSaveSaved);
    EXPECT_EQ(ReadLayoutFileObjects(FileIn(fNodes, "Kept"), page, &objects), kLayoutFileRead);
    // The image from the file and the stamp added in the editor.
    EXPECT_EQ(objects.GetSize(), 2);
    DeleteLayoutObjectList(&objects);
    CloseUnchanged(window);
}

// Saves a chroma-key template under a name that is taken. The save dialog belongs to the editor
// here, so it is answered by posted commands: the first types the taken name, the second cancels
// when the dialog comes back after the message.
TEST_F(LayoutEditor, TheChromaKeySaveDialogNeverOverwritesAFile) {
    const fs::path existing = fTemp.path() / "CK Templates" / "Studio" / "Blue";
    // No objects are needed; the file just has to exist and have a size to compare afterwards.
    WriteLayout(existing, 720, 576, {});
    const auto sizeBefore = fs::file_size(existing);
    TDesignWindow* window = NewEditor(kTmp2, 720, 576);
    TLayoutView& view = ViewOf(window);
    view.AddObject(TImageObject::New(Points(10, 10, 100, 100)));
    int round = 0;
    // Posted before SaveChanges is called, because that call does not return until the dialog is
    // finished with.
    fApp->PostCommand(new TWhileModal(
        [&] {
            TWindow* dialog = gApplication->GetModalWindow();
            // False means that the dialog is not there yet and the command should try again. The
            // identifier is checked so that another modal window is not answered by mistake.
            if (dialog == nullptr || dialog->GetIdentifier() != ID("cksv"))
                return false;
            auto* name = dynamic_cast<TEditText*>(dialog->FindSubView(ID("name")));
            auto* folders = dynamic_cast<TPopup*>(dialog->FindSubView(ID("fold")));
            if (name == nullptr || folders == nullptr)
                return false;
            CStr255_AC folder;
            folders->GetItemText(folders->GetCurrentItem(), folder);
            // Studio is the one category folder the fixture makes, and it must be the one offered,
            // since the taken file lies in it.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(folder.Ptr() + 1), folder.Length()), "Studio");
            name->SetText(CStr255_AC("Blue"), false);
            dialog->Dismiss(ID("ok  "));
            if (++round == 1) {
                // The dialog runs again after the message: cancel it then.
                fApp->PostCommand(new TWhileModal(
                    [&] {
                        TWindow* again = gApplication->GetModalWindow();
                        // The first dialog has the same identifier, so waiting for an alert is
                        // what keeps this command from dismissing it a second time in place of the
                        // one that follows the message.
                        if (fAlerts->count() == 0 || again == nullptr || again->GetIdentifier() != ID("cksv"))
                            return false;
                        again->Dismiss(ID("canc"));
                        return true;
                    },
                    std::chrono::steady_clock::now() + std::chrono::seconds(20)));
            }
            return true;
        },
        std::chrono::steady_clock::now() + std::chrono::seconds(20)));
    // Must come before the save: the second command takes a count above zero as the sign that the
    // message has been shown.
    fAlerts->clear();
    EXPECT_EQ(view.SaveChanges(false, false), kSaveCancelled);
    EXPECT_EQ(Messages(), std::vector<std::string>{"File already exists!"});
    // The old file is untouched, and the layout has not taken its name either: it still counts as
    // new.
    EXPECT_EQ(fs::file_size(existing), sizeBefore);
    EXPECT_TRUE(view.IsNewFile());
    CloseUnchanged(window);
}

// Types names that have a meaning in a path and checks that a name becomes one file in the chosen
// category or none, and does not lead to another folder.
TEST_F(LayoutEditor, ATypedChromaKeyTemplateNameIsOneFileInItsCategory) {
    struct Case {
        const char* typed;
        const char* file; // in the category's folder; empty: nothing is written
    };
    // A slash is an ordinary character in a classic Mac file name, while the colon separates
    // folders there. On disk the two change places, so the typed a/b is the single file a:b.
    const Case cases[] = {{"a/b", "a:b"}, {"..", ""}, {".", ""}};
    for (const Case& c : cases) {
        TDesignWindow* window = NewEditor(kTmp2, 720, 576);
        TLayoutView& view = ViewOf(window);
        view.AddObject(TImageObject::New(Points(10, 10, 100, 100)));
        // Posted ahead of the save, which waits in the dialog. The folder popup is left alone, so
        // the file goes to the category offered first.
        fApp->PostCommand(new TWhileModal(
            [&] {
                TWindow* dialog = gApplication->GetModalWindow();
                if (dialog == nullptr || dialog->GetIdentifier() != ID("cksv"))
                    return false;
                dynamic_cast<TEditText*>(dialog->FindSubView(ID("name")))->SetText(CStr255_AC(c.typed), false);
                dialog->Dismiss(ID("ok  "));
                return true;
            },
            std::chrono::steady_clock::now() + std::chrono::seconds(20)));
        fAlerts->clear();
        try {
            view.SaveChanges(false, false);
        } catch (const CException_AC&) {
            // A name that is no file name fails the save, which the framework's error alert reports.
        }
        // The data forks written (a file's other fork, its thumbnail, lies beside it as "._" and its name).
        std::vector<std::string> written;
        for (const auto& entry : fs::directory_iterator(fTemp.path() / "CK Templates" / "Studio")) {
            const std::string name = entry.path().filename().string();
            // rfind from position 0 tests for the beginning of the name: the other forks are left
            // out of the list, but still removed below.
            if (name.rfind("._", 0) != 0)
                written.push_back(name);
            // Emptied after each name, so the list of the next round holds nothing but what that
            // round wrote.
            fs::remove(entry.path());
        }
        if (*c.file != 0) {
            EXPECT_EQ(written, std::vector<std::string>{c.file}) << c.typed;
        } else {
            EXPECT_TRUE(written.empty()) << c.typed;
        }
        // A name of one or two dots stands for a folder, so this makes sure that the category
        // folder itself was not replaced or removed by the save.
        EXPECT_TRUE(fs::is_directory(fTemp.path() / "CK Templates" / "Studio")) << c.typed;
        CloseUnchanged(window);
    }
}

// Follows a chain of two editors: a template opens one of its nodes, the node is changed and
// saved, and on closing it the template comes back and reads its file again. Menus and the
// utilities window must change at the last close and not before.
TEST_F(LayoutEditor, ClosingANodeEditorThatSavedMakesItsTemplateReadAgain) {
    WriteLayout(fTemp.path() / "Nodes" / "Portrait", 360, 504, {TImageObject::New(Points(10, 10, 100, 100))});
    auto* node = new TNodeViewObject;
    // The bounds are 360 by 504, the size of the node's own page, placed at 100, 100.
    node->INodeViewObject(Points(100, 100, 460, 604), FileIn(fNodes, "Portrait"), nullptr);
    // WriteLayout frees the node after writing it, so the pointer is not used again; the editor
    // makes its own objects from the file.
    WriteLayout(fTemp.path() / "Templates" / "Sheet", 720, 720, {node});
    TDesignWindow* sheet = OpenLayoutFileEditor(kTmpl, 1112, FileIn(fTemplates, "Sheet"), nullptr);
    ASSERT_NE(sheet, nullptr);
    TLayoutView& sheetView = ViewOf(sheet);
    ASSERT_EQ(sheetView.GetLayoutObjects()->GetSize(), 1);
    EXPECT_TRUE(GetMenuHandle(10) != nullptr && GetMenuHandle(13) != nullptr);

    // An option double-click on the node opens it in its own editor, returning to this one, which hides.
    Click(sheetView, 200, 200, false, true, 1);
    EXPECT_TRUE(fOpened.empty()) << "a single option click does nothing";
    // The template counts as changed since its file was read, so leaving it for the node brings up
    // the save question. Not saving keeps the file as it is.
    fAnswers = {kAnswerDontSave};
    Click(sheetView, 200, 200, false, true, 2);
    ASSERT_EQ(fOpened.size(), 1u);
    TDesignWindow* nodeEditor = fOpened[0];
    // The fixture's shell opens the node's editor and notes it in fOpened, which is how the test
    // gets hold of it.
    ASSERT_NE(nodeEditor, nullptr);
    EXPECT_EQ(nodeEditor->GetWindowToShowOnReturn(), sheet);
    EXPECT_FALSE(sheet->IsShown());
    ASSERT_EQ(ViewOf(nodeEditor).GetLayoutObjects()->GetSize(), 1);

    // Meanwhile the template file gains an object; the node is changed and saved as it closes.
    auto* again = new TNodeViewObject;
    again->INodeViewObject(Points(100, 100, 460, 604), FileIn(fNodes, "Portrait"), nullptr);
    // The file now holds two objects while the hidden template editor still has one. A count of
    // two after the return can therefore come from reading the file and from nowhere else.
    WriteLayout(fTemp.path() / "Templates" / "Sheet", 720, 720,
                {again, Stamp(Points(0, 0, 100, 20), TStampObject::kStampDate)});
    ViewOf(nodeEditor).AddObject(Stamp(Points(0, 0, 50, 20), TStampObject::kStampDate));
    fAnswers = {kAnswerSave};
    // What opening the editors recorded is dropped, so the list shows what closing the node's
    // editor does.
    fUtilities.clear();
    nodeEditor->Close();
    EXPECT_TRUE(sheet->IsShown());
    EXPECT_EQ(sheetView.GetLayoutObjects()->GetSize(), 2) << "the template was read again";
    EXPECT_TRUE(GetMenuHandle(10) != nullptr && GetMenuHandle(13) != nullptr) << "menus kept for the template";
    // The template's editor is still open, so the utilities window stays as it is.
    EXPECT_TRUE(fUtilities.empty());
    // The flag holds while the return window is shown and must be down again once the close is
    // over.
    EXPECT_FALSE(IsReloadingTemplate());

    // Closing the last editor shows the utilities window and takes the editor's menus away.
    fAnswers = {kAnswerDontSave};
    sheet->Close();
    // One entry and it is true: the window is shown once, when no editor is left.
    EXPECT_EQ(fUtilities, std::vector<bool>{true});
    EXPECT_EQ(GetMenuHandle(10), nullptr);
    EXPECT_EQ(GetMenuHandle(13), nullptr);
}

// A window the editor returns to, noting what it sees when it is shown again.
class TReturnWindow : public TWindow {
public:
    // The base class shows the window first, then the state is noted. It has to be read inside
    // this call, because by the time the editor's Close returns its window is gone and the reload
    // flag is down. Hiding is not noted.
    void Show(bool state, bool redraw) override {
        TWindow::Show(state, redraw);
        if (state) {
            fSawEditor.push_back(FindWindowWithIdentifier(kTemplateEditorID) != nullptr);
            fSawReload.push_back(IsReloadingTemplate());
        }
    }
    std::vector<bool> fSawEditor, fSawReload;
};

// Closes a template editor once with saving and once without, and looks at what the window
// returned to can see at that moment: the editor still to be found by its identifier, and the
// reload flag set just when something was saved.
TEST_F(LayoutEditor, AReturnWindowSeesTheSavedTemplatesEditorAndTheReloadFlag) {
    auto* preview = new TReturnWindow;
    preview->SetFrame(CLongRect_AC(10, 10, 200, 200), false);
    preview->Open();
    struct Case {
        const char* what;
        SInt16 answer;
        bool reload;
    };
    for (const Case& c : {Case{"saved", kAnswerSave, true}, Case{"not saved", kAnswerDontSave, false}}) {
        // Opening the window and the round before have left entries of their own, so both lists
        // start empty.
        preview->fSawEditor.clear();
        preview->fSawReload.clear();
        TDesignWindow* editor = NewEditor(kTmpl, 720, 576);
        editor->SetWindowToShowOnReturn(preview);
        ViewOf(editor).AddObject(TImageObject::New(Points(10, 10, 100, 100)));
        fSaveName = std::string("Edited ") + c.what;
        fAnswers = {c.answer};
        editor->Close();
        // Hidden while the save question shows, then shown again by the closing editor.
        ASSERT_EQ(preview->fSawEditor.size(), 2u) << c.what;
        EXPECT_EQ(preview->fSawEditor.back(), true) << c.what;
        // The first showing comes before the close is decided and sees no reload; the second comes
        // from the closing editor and sees it if the template was saved.
        EXPECT_EQ(preview->fSawReload, (std::vector<bool>{false, c.reload})) << c.what;
        EXPECT_EQ(FindWindowWithIdentifier(kTemplateEditorID), nullptr) << c.what;
        EXPECT_FALSE(IsReloadingTemplate());
    }
    preview->Close();
}

// An automatic node is closed without saving while its template waits hidden. The template must
// lose the name noted for a new file, and it reads its objects again if it has a file to read them
// from.
TEST_F(LayoutEditor, AnAutomaticNodeClosedUnsavedHandsBackNoNameAndTheTemplateRereadsOnlyWithAFile) {
    WriteLayout(fTemp.path() / "Templates" / "Filed", 720, 576, {TImageObject::New(Points(10, 10, 100, 100))});
    struct Case {
        const char* what;
        bool templateHasFile;
        ArrayIndex_AC objectsAfter;
    };
    // With a file, the view holds the image and an added stamp, and rereading drops the stamp: 1
    // object. Without a file, two stamps are added and both must survive: 2 objects. The counts
    // differ on purpose, so the two outcomes cannot be confused.
    for (const Case& c : {Case{"with a file: read again", true, 1}, Case{"without a file: kept", false, 2}}) {
        TDesignWindow* sheet = c.templateHasFile
                                   ? OpenLayoutFileEditor(kTmpl, 1112, FileIn(fTemplates, "Filed"), nullptr)
                                   : NewEditor(kTmpl, 720, 576);
        ASSERT_NE(sheet, nullptr);
        TLayoutView& sheetView = ViewOf(sheet);
        sheetView.AddObject(Stamp(Points(300, 300, 400, 320), TStampObject::kStampDate));
        if (!c.templateHasFile)
            sheetView.AddObject(Stamp(Points(300, 400, 400, 420), TStampObject::kStampDate));
        // Hidden by hand, as it would be if the node's editor had been opened from it, so that
        // being shown afterwards means something.
        sheet->Show(false, true);
        TDesignWindow* node = NewEditor(kTrpr);
        ViewOf(node).SetIsAutoNode(true);
        ViewOf(node).AddObject(TImageObject::New(Points(10, 10, 100, 100)));
        node->SetWindowToShowOnReturn(sheet);
        // A name left from before, which closing the unsaved node has to clear; were it kept, the
        // template would be told of a file that was not written.
        sheet->SetNewFileName(CStr255_AC("stale"));
        fAnswers = {kAnswerDontSave};
        node->Close();
        EXPECT_EQ(sheet->GetNewFileName().Length(), 0) << c.what;
        EXPECT_TRUE(sheet->IsShown()) << c.what;
        EXPECT_EQ(sheetView.GetLayoutObjects()->GetSize(), c.objectsAfter) << c.what;
        fAnswers = {kAnswerDontSave};
        CloseUnchanged(sheet);
    }
}

// Works the link between scroll bars and page in both directions on a page of 2000 by 1500, which
// at 100 % is as many pixels.
TEST_F(LayoutEditor, TheScrollBarsFollowAndMoveAPageLargerThanTheWindow) {
    TDesignWindow* window = NewEditor(kTmpl, 2000, 1500);
    auto* scroller = dynamic_cast<TInfoScroller*>(window->FindSubView(ID("scrl")));
    ASSERT_NE(scroller, nullptr);
    auto* vertical = dynamic_cast<TScrollBar*>(window->FindSubView(ID("vscr")));
    auto* horizontal = dynamic_cast<TScrollBar*>(window->FindSubView(ID("hscr")));
    ASSERT_NE(vertical, nullptr);
    ASSERT_NE(horizontal, nullptr);
    const CLongPoint_AC visible = scroller->GetSize();
    // A bar's range is what does not fit: the page's size less the visible part, in each
    // direction.
    EXPECT_EQ(horizontal->GetMaximum(), 2000 - visible.h);
    EXPECT_EQ(vertical->GetMaximum(), 1500 - visible.v);
    // The horizontal bar leaves 120 pixels at the left; both lie beside the scroller.
    EXPECT_EQ(horizontal->GetLocation().h, scroller->GetLocation().h + 120);
    EXPECT_EQ(vertical->GetLocation().h, scroller->GetLocation().h + visible.h);
    // Moving a bar scrolls the page, and scrolling moves the bar.
    vertical->SetValue(300, false);
    // SetValue changes the bar alone. The action for the indicator part is what a drag of the
    // thumb would send, and that is what moves the page.
    vertical->DoControlAction(TCtlMgr::kControlIndicatorPart);
    EXPECT_EQ(scroller->GetTranslation().v, 300);
    const long across = scroller->GetScrollLimit().h;
    // With nothing to scroll across, the checks below would pass with 0 and prove nothing.
    ASSERT_GT(across, 0);
    scroller->ScrollTo(CLongPoint_AC(across, 0), false);
    EXPECT_EQ(horizontal->GetValue(), across);
    // Scrolling to a vertical position of 0 also takes back the 300 set above, so the vertical bar
    // has to follow too.
    EXPECT_EQ(vertical->GetValue(), 0);
    CloseUnchanged(window);
}

// Cancelling the save question has to stop the close itself. Close does this by throwing, so its
// caller must expect an exception and go on treating the window as open.
TEST_F(LayoutEditor, ACancelledCloseKeepsTheEditorOpen) {
    TDesignWindow* window = NewEditor(kTmpl);
    EXPECT_EQ(fUtilities, std::vector<bool>{false}) << "the utilities window hides while the editor is open";
    ViewOf(window).AddObject(TImageObject::New(Points(10, 10, 100, 100)));
    fAnswers = {kAnswerCancel};
    EXPECT_THROW(window->Close(), CException_AC);
    EXPECT_TRUE(window->IsOpen());
    EXPECT_NE(GetMenuHandle(10), nullptr);
    fAnswers = {kAnswerDontSave};
    window->Close();
    // False from opening and true from the close that went through; the cancelled close added
    // nothing in between.
    EXPECT_EQ(fUtilities, (std::vector<bool>{false, true}));
}

// Answers the object size window twice, first with a width that runs off the page and then with
// one that fits, and checks that the object changes with the second alone.
TEST_F(LayoutEditor, TheObjectSizeWindowTakesOnlyBoundsOnThePage) {
    TDesignWindow* window = NewEditor(kTmpl, 720, 576);
    TLayoutView& view = ViewOf(window);
    TLayoutObject* object = TImageObject::New(Points(72, 72, 144, 144));
    view.AddObject(object);
    view.SelectObject(object, true, true);
    // Inches: first a width that leaves the page (refused with the message, the window asked again), then one
    // that fits.
    std::vector<double> widths = {20.0, 3.0};
    std::vector<std::string> shown;
    // A named std::function, since it posts itself again and a lambda cannot refer to itself by
    // name. It captures by reference, so both runs take from the same list of widths.
    std::function<bool()> answer = [&] {
        TWindow* dialog = gApplication->GetModalWindow();
        if (dialog == nullptr || dynamic_cast<TObjectSizeWindow*>(dialog) == nullptr)
            return false;
        auto* left = dynamic_cast<TFloatText*>(dialog->FindSubView(ID("xloc")));
        double value = 0;
        left->GetValue(value);
        // The left edge is noted each time the window opens. Twice 1.00, which is 72 / 72, shows
        // that the refused answer did not change the object. The text is cut to four characters
        // because to_string writes six decimals.
        shown.push_back(std::to_string(value).substr(0, 4));
        dynamic_cast<TFloatText*>(dialog->FindSubView(ID("hsiz")))->SetValue(widths.front(), false);
        widths.erase(widths.begin());
        dialog->Dismiss(ID("ok  "));
        // Posted again while widths are left, one command for each time the window is expected; an
        // extra one would wait for a window that does not come.
        if (!widths.empty())
            fApp->PostCommand(new TWhileModal(answer, std::chrono::steady_clock::now() + std::chrono::seconds(20)));
        return true;
    };
    fApp->PostCommand(new TWhileModal(answer, std::chrono::steady_clock::now() + std::chrono::seconds(20)));
    fAlerts->clear();
    // Returns after both rounds of the window are over, so the checks below see the final state.
    view.DoMenuCommand(cLayoutObjectSize);
    EXPECT_EQ(shown, (std::vector<std::string>{"1.00", "1.00"}));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("does not fit"), std::string::npos);
    EXPECT_EQ(object->fBounds, Points(72, 72, 288, 144));
    CloseUnchanged(window);
}

// Tries a page too narrow for the object on it and then one that still holds it, through the
// layout size window.
TEST_F(LayoutEditor, ALayoutSizeTooSmallForTheObjectsIsRefused) {
    TDesignWindow* window = NewEditor(kTmpl, 720, 576);
    TLayoutView& view = ViewOf(window);
    view.AddObject(TImageObject::New(Points(400, 10, 700, 100)));
    // Adding the object marked the layout as changed. The mark is cleared so that a refused size
    // can be seen to leave it alone.
    view.SetChanged(false);
    auto answerSize = [&](double width, double height) {
        // The inner function copies width and height, because the command runs after answerSize
        // has returned and its parameters are gone.
        fApp->PostCommand(new TWhileModal(
            [=] {
                TWindow* dialog = gApplication->GetModalWindow();
                if (dialog == nullptr || dialog->GetIdentifier() != ID("lsiz"))
                    return false;
                dynamic_cast<TFloatText*>(dialog->FindSubView(ID("hsiz")))->SetValue(width, false);
                dynamic_cast<TFloatText*>(dialog->FindSubView(ID("vsiz")))->SetValue(height, false);
                dialog->Dismiss(ID("ok  "));
                return true;
            },
            std::chrono::steady_clock::now() + std::chrono::seconds(20)));
    };
    fAlerts->clear();
    // 5 inches is 360 points, and the object reaches to 700 across.
    answerSize(5, 5);
    view.DoMenuCommand(cLayoutChangeSize);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Not all object fit within the new bounds!"});
    EXPECT_EQ(view.GetPageSize(), CLongPoint_AC(720, 576));
    EXPECT_FALSE(view.IsChanged());
    // 10 by 2 inches is 720 by 144 points. The object ends at 700 and 100, so it fits although the
    // page loses most of its height.
    answerSize(10, 2);
    view.DoMenuCommand(cLayoutChangeSize);
    EXPECT_EQ(view.GetPageSize(), CLongPoint_AC(720, 144));
    EXPECT_TRUE(view.IsChanged());
    CloseUnchanged(window);
}

// Switches through the units with one object selected and reads the labels and numbers back. The
// open windows must follow the menu command at once, without a new selection.
TEST_F(LayoutEditor, UnitsSetTheFormatAndTheLabels) {
    TDesignWindow* window = NewEditor(kTmpl, 720, 576);
    TLayoutView& view = ViewOf(window);
    TLayoutObject* object = TImageObject::New(Points(72, 36, 216, 108));
    view.AddObject(object);
    view.SelectObject(object, true, true);
    struct Case {
        CommandNumber command;
        const char* label;
        const char* format;
        const char* left;
        const char* width;
    };
    // The object starts at 72 points and is 144 wide. That is 72 and 144 in pixels, 1.00 and 2.00
    // in inches, and 2.54 and 5.08 in centimetres. Pixels are shown without decimals.
    const Case cases[] = {
        {cLayoutUnitPixels, "Pixels", "###0", "72", "144"},
        {cLayoutUnitCentimetres, "cm", "###0.00", "2.54", "5.08"},
        {cLayoutUnitInches, "Inches", "###0.00", "1.00", "2.00"},
    };
    for (const Case& c : cases) {
        view.DoMenuCommand(c.command);
        const CStr255_AC format = view.GetNumberFormat();
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(format.Ptr() + 1), format.Length()), c.format);
        EXPECT_EQ(CoordinateText(view, "unt1"), c.label);
        EXPECT_EQ(CoordinateText(view, "unt6"), c.label);
        EXPECT_EQ(CoordinateText(view, "left"), c.left) << c.label;
        EXPECT_EQ(CoordinateText(view, "widt"), c.width) << c.label;
        // The layout size window is a window of its own, so its label is checked as well as those
        // in the coordinates window.
        auto* sizeLabel = dynamic_cast<TStaticText*>(view.GetLayoutSizeWindow()->FindSubView(ID("unt2")));
        ASSERT_NE(sizeLabel, nullptr);
        EXPECT_EQ(
            std::string(reinterpret_cast<const char*>(sizeLabel->GetText().Ptr() + 1), sizeLabel->GetText().Length()),
            c.label);
    }
    CloseUnchanged(window);
}

// Puts the mouse on chosen points and asks the view for its cursor, with different tools. A handle
// counts for a tool that may work on that object, and a guide counts while guides are shown.
TEST_F(LayoutEditor, TheCursorTellsAHandleOrAGuide) {
    TDesignWindow* window = NewEditor(kTmpl, 720, 576);
    TLayoutView& view = ViewOf(window);
    TLayoutObject* frame = TImageObject::New(Points(100, 100, 200, 200));
    view.AddObject(frame);
    view.SelectObject(frame, true, true);
    // With the frame as large as the page, the points of the cases are view coordinates as they
    // stand.
    view.SetFrame(CLongRect_AC(0, 0, 720, 576), false);
    // The editor's palette has no resize tool; a palette that has one gives its cursor.
    auto* resize = new TIconRadio;
    resize->SetIdentifier(FOUR_CHAR_CODE("resi"));
    window->FindSubView(ID("prim"))->AddSubView(resize);
    struct Case {
        const char* what;
        OSType tool;
        bool guides;
        long h, v;
        SInt16 cursor;
    };
    // The frame ends at 200, 200, so 199, 199 is on its bottom-right handle. The guides lie at 20,
    // one across the page and one down it. The resize and zoom tools are tried at 400, 400, away
    // from the frame, as their cursor does not depend on what lies below.
    const Case cases[] = {
        {"over a handle of the selected frame", FOUR_CHAR_CODE("mous"), false, 199, 199, 2004},
        {"inside the frame", FOUR_CHAR_CODE("mous"), false, 150, 150, TView::kDefaultCursorID},
        {"the image tool over its handle", FOUR_CHAR_CODE("imag"), false, 199, 199, 2004},
        {"the stamp tool over an image's handle", FOUR_CHAR_CODE("stmp"), false, 199, 199, TView::kDefaultCursorID},
        {"the node tool", FOUR_CHAR_CODE("node"), false, 199, 199, TView::kDefaultCursorID},
        {"the resize tool", FOUR_CHAR_CODE("resi"), false, 400, 400, 2004},
        {"the zoom tool", FOUR_CHAR_CODE("zoom"), false, 400, 400, TScalableView::kZoomInCursor},
        {"on the horizontal guide", FOUR_CHAR_CODE("mous"), true, 400, 20, 511},
        {"on the vertical guide", FOUR_CHAR_CODE("mous"), true, 20, 400, 510},
    };
    for (const Case& c : cases) {
        view.SetCurrentTool(c.tool);
        // The menu command switches the guides over rather than on, so it is sent just when the
        // state has to change.
        if (view.GuidesShown() != c.guides)
            view.DoMenuCommand(cLayoutShowGuides);
        // The mouse is moved in screen coordinates, so the point is taken from the view to the
        // screen first.
        const Point global = view.LocalToGlobal(CLongPoint_AC(c.h, c.v)).ToPoint();
        fInput.moveMouse(global);
        EXPECT_EQ(view.GetCursorID(), c.cursor) << c.what;
    }
    CloseUnchanged(window);
}

// A node on a template is not resized by its handles. A press there is an ordinary click, which
// leaves the node as the whole selection.
TEST_F(LayoutEditor, APressOnASelectedNodesHandleSelectsItInsteadOfResizing) {
    TDesignWindow* window = NewEditor(kTmpl, 720, 576);
    TLayoutView& view = ViewOf(window);
    auto* node = new TNodeViewObject;
    node->INodeViewObject(Points(100, 100, 200, 200), FileIn(fNodes, "None"), nullptr);
    TLayoutObject* frame = TImageObject::New(Points(300, 300, 400, 400));
    view.AddObject(node);
    view.AddObject(frame);
    view.SelectObject(node, true, true);
    // Both are selected beforehand, so that losing the frame shows the click replaced the
    // selection instead of keeping it.
    view.SelectObject(frame, true, true);
    // 199, 199 is just inside the corner of the node at 200, 200, where its handle lies.
    Click(view, 199, 199);
    EXPECT_TRUE(view.IsObjectSelected(node));
    EXPECT_FALSE(view.IsObjectSelected(frame)) << "the others are deselected";
    CloseUnchanged(window);
}

// Opening a file leaves part of the work to posted commands: the zoom is fitted when they run, not
// when the open call returns.
TEST_F(LayoutEditor, OpeningAFileShowsItsProgressAndFitsTheZoomAfterwards) {
    WriteLayout(fTemp.path() / "Templates" / "Wide", 20000, 576, {TImageObject::New(Points(10, 10, 100, 100))});
    fProgress.fTitles.clear();
    // Other commands may be waiting already, so the number is taken before opening and compared
    // afterwards.
    const size_t pending = fApp->CountPendingCommands();
    TDesignWindow* window = OpenLayoutFileEditor(kTmpl, 1112, FileIn(fTemplates, "Wide"), nullptr);
    ASSERT_NE(window, nullptr);
    TLayoutView& view = ViewOf(window);
    EXPECT_EQ(fProgress.fTitles, std::vector<std::string>{"Loading Layout File\xC9"});
    EXPECT_EQ(view.GetPageSize(), CLongPoint_AC(20000, 576));
    EXPECT_FALSE(view.IsNewFile());
    EXPECT_TRUE(view.IsChanged()) << "objects read are added, which marks the layout";
    EXPECT_GE(fApp->CountPendingCommands(), pending + 2);
    // Still 100 % here, as nothing has been served yet. Code that opens a file and asks for the
    // zoom at once gets the value from before the fitting.
    EXPECT_EQ(view.GetZoomLevel(), 0);
    Serve(5);
    EXPECT_LT(view.GetZoomLevel(), 0) << "fitted to the window when the posted commands ran";
    CloseUnchanged(window);
}

// Drags two selected objects by one of them. The page edge is checked for the object under the
// mouse, and the others move by the same distance wherever that takes them.
TEST_F(LayoutEditor, DraggingTheSelectionStopsTheClickedObjectAtThePageEdge) {
    TDesignWindow* window = NewEditor(kTmpl, 400, 300);
    TLayoutView& view = ViewOf(window);
    TLayoutObject* clicked = TImageObject::New(Points(100, 100, 200, 200));
    TLayoutObject* other = TImageObject::New(Points(20, 20, 60, 60));
    view.AddObject(clicked);
    view.AddObject(other);
    view.SelectObject(clicked, true, true);
    view.SelectObject(other, true, true);
    // Left by 30, then by 80 more (dropped: the clicked object would leave the page), then up by 10.
    Track(MakeObjectDragger(1302, view, *clicked, CLongPoint_AC(150, 150)), CLongPoint_AC(150, 150),
          {CLongPoint_AC(120, 150), CLongPoint_AC(40, 150), CLongPoint_AC(40, 140)});
    // From 100, 100 the moves that count are 30 to the left and 10 up, giving 70, 90. The step of
    // 80 would have put the left edge at -10, so it is dropped whole instead of being cut short at
    // the edge, and the next step does not make up for it.
    EXPECT_EQ(clicked->fBounds, Points(70, 90, 170, 190));
    EXPECT_EQ(other->fBounds, Points(-10, 10, 30, 50)) << "the others may pass the edge";
    CloseUnchanged(window);
}

// Objects enclosed by the band change their state: the selected one is deselected and the other
// selected in one drag.
TEST_F(LayoutEditor, TheRubberBandTogglesTheObjectsItEncloses) {
    TDesignWindow* window = NewEditor(kTmpl, 400, 300);
    TLayoutView& view = ViewOf(window);
    TLayoutObject* selected = TImageObject::New(Points(10, 10, 50, 50));
    TLayoutObject* unselected = TImageObject::New(Points(60, 10, 100, 50));
    TLayoutObject* touched = TImageObject::New(Points(90, 60, 200, 100));
    for (TLayoutObject* object : {selected, unselected, touched})
        view.AddObject(object);
    view.SelectObject(selected, true, true);
    // The drag runs up and to the left, from 120, 55 to 5, 5, so the band has to put its corners
    // in order: 5, 5, 120, 55. At the first step it covers 60, 30 to 120, 55 and encloses nothing
    // yet.
    Track(MakeObjectSelector(1300, view, CLongPoint_AC(120, 55)), CLongPoint_AC(120, 55),
          {CLongPoint_AC(60, 30), CLongPoint_AC(5, 5)});
    EXPECT_FALSE(view.IsObjectSelected(selected));
    EXPECT_TRUE(view.IsObjectSelected(unselected));
    EXPECT_FALSE(view.IsObjectSelected(touched)) << "touched, not enclosed";
    CloseUnchanged(window);
}

// Drags a handle of a 100 by 50 object to one point and releases there. The tracker is made
// directly with the handle's number, so no click or selection is involved.
TEST_F(LayoutEditor, ResizingByAHandle) {
    TDesignWindow* window = NewEditor(kTmpl, 400, 300);
    TLayoutView& view = ViewOf(window);
    struct Case {
        const char* what;
        bool proportional;
        SInt16 handle;
        CLongPoint_AC press, release;
        CLongRect_AC after;
    };
    // Proportional: the left edge goes from 100 to 120, so the width falls to 80, and the height
    // follows to 50 * 80 / 100 = 40, whatever the mouse does vertically. Dropping at 101 would
    // leave a width of 1, so the object keeps its bounds. The last release at 600, 500 is held at
    // the 400 by 300 edge.
    const Case cases[] = {
        {"bottom-right, freely", false, 4, CLongPoint_AC(200, 150), CLongPoint_AC(250, 170),
         Points(100, 100, 250, 170)},
        {"proportional bottom-left to the right: narrower and shorter", true, 2, CLongPoint_AC(100, 150),
         CLongPoint_AC(120, 400), Points(120, 100, 200, 140)},
        {"too small: ignored", false, 4, CLongPoint_AC(200, 150), CLongPoint_AC(101, 150), Points(100, 100, 200, 150)},
        {"beyond the view: clamped", false, 4, CLongPoint_AC(200, 150), CLongPoint_AC(600, 500),
         Points(100, 100, 400, 300)},
    };
    for (const Case& c : cases) {
        // A new object for each case, so the sizes start out the same. Those of earlier cases stay
        // in the view, but the tracker works on the one it is given.
        TLayoutObject* object = TImageObject::New(Points(100, 100, 200, 150));
        view.AddObject(object);
        Track(MakeResizeTracker(view, *object, c.proportional, c.handle, c.press), c.press, {c.release});
        EXPECT_EQ(object->fBounds, c.after) << c.what;
    }
    CloseUnchanged(window);
}

// Drags the horizontal guide down and checks that it moved by the mouse's distance and that the
// vertical guide stayed.
TEST_F(LayoutEditor, DraggingAGuideMovesIt) {
    TDesignWindow* window = NewEditor(kTmpl, 400, 300);
    TLayoutView& view = ViewOf(window);
    view.DoMenuCommand(cLayoutShowGuides);
    // Noted before the drag, so the result can be checked as a distance: from 20 to 120 is 100.
    const CRect_AC before = view.ScaledBand(true);
    Track(MakeLineDragger(9999, view, true, CLongPoint_AC(200, 20)), CLongPoint_AC(200, 20), {CLongPoint_AC(200, 120)});
    EXPECT_EQ(view.ScaledBand(true).top, before.top + 100);
    // The vertical guide's band is still 4 wide around 20, from 18 to 22.
    EXPECT_EQ(view.ScaledBand(false), CRect_AC(18, 0, 22, 4000));
    CloseUnchanged(window);
}

} // namespace
