// The editor's tool palette and the drop of its objects onto the layout: which object each tool makes and where,
// the background colour sent to the back over the whole page, one attribute object and one node frame at most,
// the first image frames laid out as a grid, the tools' names, the object list's names, and the save question
// that only comes for a layout that would be written differently from its file.
#include "foundation/ShellDialogs.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TToolboxEvent.h"
#include "station/editor/LayoutTrackers.h"
#include "station/editor/ToolPalette.h"
#include "station/editor/tests/LayoutEditorFixture.h"
#include "station/layout/TBackColorObject.h"
#include "station/layout/TOverlayObject.h"
#include "widgets/TDragHandler.h"

namespace {

using namespace editortest;

// Fixture for the palette tests. Drop hands a new object straight to the layout's drop handler,
// without any mouse tracking. Answer prepares replies to modal windows, so a test calls it before
// the Drop that poses them.
class Palette : public LayoutEditor {
protected:
    // Drops a new object of the tool's kind at a point of the view (in points, at 100 %).
    void Drop(TLayoutView& view, OSType tool, long h, long v) {
        TNewObjectPackage package;
        package.INewObjectPackage(&view, CLongPoint_AC(), kLayoutDropTarget, CLongRect_AC(), tool, 0);
        // Page points become Fixed numbers with 16 fraction bits, so 200 is passed as 200 * 65536.
        // Real2ViewPt then turns them into the view's own coordinates, which the drop handler is
        // given.
        CLongPoint_AC point(Long2Fix(SInt32(h)), Long2Fix(SInt32(v)));
        view.Real2ViewPt(point);
        HandleDropLayoutObjects(&view, point, &package);
        Serve(1);
    }
    // Answers the modal windows posed next, one step each, in order.
    void Answer(std::vector<std::function<void(TWindow&)>> steps) {
        // The queue is shared because the step is a std::function and gets copied into each posted
        // command. Every copy has to take its answer from the same list.
        auto remaining = std::make_shared<std::vector<std::function<void(TWindow&)>>>(std::move(steps));
        // The fixture keeps the step; the step reaches itself only weakly, so that nothing outlives the test.
        auto step = std::make_shared<std::function<bool()>>();
        // Once this method returns, fSteps is the only lasting owner of the original step. Without
        // it the lock below would fail and every answer after the first would be lost.
        fSteps.push_back(step);
        std::weak_ptr<std::function<bool()>> self = step;
        *step = [this, remaining, self] {
            TWindow* modal = gApplication->GetModalWindow();
            // False means nothing was answered: either no modal window is up yet or no answers are
            // left. The queue stays untouched in both cases.
            if (modal == nullptr || remaining->empty())
                return false;
            // Copied, not referenced, because the erase on the next line destroys or overwrites
            // the front element. It leaves the queue before it runs, so an answer can never be
            // given twice.
            const auto act = remaining->front();
            remaining->erase(remaining->begin());
            act(*modal);
            // The next answer is posted only after this one has acted, which keeps them in order
            // and gives each its own 20 seconds.
            if (!remaining->empty())
                if (const auto again = self.lock())
                    fApp->PostCommand(
                        new TWhileModal(*again, std::chrono::steady_clock::now() + std::chrono::seconds(20)));
            return true;
        };
        // Only posted here, since the window to be answered does not exist until the test makes
        // its drop.
        fApp->PostCommand(new TWhileModal(*step, std::chrono::steady_clock::now() + std::chrono::seconds(20)));
    }
    std::vector<std::shared_ptr<std::function<bool()>>> fSteps;
    static std::function<void(TWindow&)> Ok() {
        return [](TWindow& window) { window.Dismiss(ID("ok  ")); };
    }
    // Answers the window that asks for rows and columns. It first checks that this is the expected
    // window, so a wrong order of windows shows up as a failed title, and that the control "prmi"
    // is disabled.
    static std::function<void(TWindow&)> Grid(long rows, long columns) {
        return [rows, columns](TWindow& window) {
            CStr255_AC title;
            window.GetTitle(title);
            EXPECT_EQ(title, CStr255_AC("Duplicate Image Object"));
            EXPECT_FALSE(window.FindSubView(ID("prmi"))->IsEnabledInTree());
            dynamic_cast<TNumberText*>(window.FindSubView(ID("rows")))->SetValue(rows, false);
            dynamic_cast<TNumberText*>(window.FindSubView(ID("cols")))->SetValue(columns, false);
            window.Dismiss(ID("ok  "));
        };
    }
    // New objects go to the end of the list, so this is the one just dropped, except for a
    // background colour, which is moved to the front. The list must not be empty.
    static TLayoutObject* Last(TLayoutView& view) {
        return static_cast<TLayoutObject*>(view.GetLayoutObjects()->Last());
    }
};

TEST_F(Palette, EachToolMakesItsObjectWhereItIsDroppedSelectedWithTheMouseToolChosen) {
    // The file overlay asks for its graphic as it is dropped: one from a category folder of the graphics folder.
    fs::create_directories(fTemp.path() / "GRAPHICS" / "Frames");
    // The graphics folder is a global setting that would outlast this test, so it is kept here and
    // put back at the end.
    const FSSpec previousGraphics = GetOverlayGraphicsFolder();
    SetOverlayGraphicsFolder(FolderRef(fTemp.path() / "GRAPHICS"));
    // Captured by reference below, so changing it later makes the same installed dialog act as
    // cancelled.
    bool choose = true;
    ShellDialogs dialogs;
    // The function refers to locals of this test, so the dialogs have to be reset before the test
    // returns.
    dialogs.chooseFile = [&](FSSpec* file, OSType, SInt16) {
        *file = FileIn(FolderRef(fTemp.path() / "GRAPHICS" / "Frames"), "Star.png");
        // The file is filled in even when the choice is cancelled, so only the returned error
        // tells the two cases apart.
        return choose ? OSErr(noErr) : OSErr(userCanceledErr);
    };
    InstallShellDialogs(dialogs);
    TDesignWindow* window = NewEditor(kTmpl, 720, 576);
    TLayoutView& view = ViewOf(window);
    // All eight tools drop into the same layout, which therefore holds eight objects after the
    // loop. The counts further down rest on that.
    for (OSType tool :
         {FOUR_CHAR_CODE("text"), FOUR_CHAR_CODE("stmp"), FOUR_CHAR_CODE("edtx"), FOUR_CHAR_CODE("dtbs"),
          FOUR_CHAR_CODE("grou"), FOUR_CHAR_CODE("ovly"), FOUR_CHAR_CODE("fovl"), FOUR_CHAR_CODE("attr")}) {
        // Another tool is chosen before each drop, otherwise the check for the mouse tool would
        // pass even if the drop left the tool alone.
        view.SetCurrentTool(FOUR_CHAR_CODE("zoom"));
        const ArrayIndex_AC before = view.GetLayoutObjects()->GetSize();
        Drop(view, tool, 200, 150);
        ASSERT_EQ(view.GetLayoutObjects()->GetSize(), before + 1);
        TLayoutObject* made = Last(view);
        EXPECT_EQ(made->fType, tool);
        EXPECT_EQ(made->fBounds, Points(200, 150, 300, 250)) << "100 x 100 pixels at the drop point";
        EXPECT_TRUE(view.IsObjectSelected(made));
        EXPECT_EQ(view.GetSelection()->GetSize(), 1);
        EXPECT_EQ(view.GetCurrentTool(), FOUR_CHAR_CODE("mous"));
    }
    // A file overlay dropped without a graphic chosen goes again.
    choose = false;
    Drop(view, FOUR_CHAR_CODE("fovl"), 400, 150);
    EXPECT_EQ(view.GetLayoutObjects()->GetSize(), 8);
    // One attribute object per layout: the second drop selects the first.
    TLayoutObject* attributes = view.AttributeObjectExists();
    // Dropped away from the first attribute object. The same pointer and an unchanged count show
    // that the existing object was used again and not replaced.
    Drop(view, FOUR_CHAR_CODE("attr"), 10, 10);
    EXPECT_EQ(view.AttributeObjectExists(), attributes);
    EXPECT_EQ(view.GetLayoutObjects()->GetSize(), 8);
    EXPECT_TRUE(view.IsObjectSelected(attributes));
    // Types no tool makes are ignored.
    Drop(view, FOUR_CHAR_CODE("xxxx"), 10, 10);
    EXPECT_EQ(view.GetLayoutObjects()->GetSize(), 8);
    CloseUnchanged(window);
    ResetShellDialogs();
    SetOverlayGraphicsFolder(previousGraphics);
}

TEST_F(Palette, ADropAtThePagesEdgeIsCutToThePage) {
    TDesignWindow* window = NewEditor(kTmpl, 720, 576);
    TLayoutView& view = ViewOf(window);
    struct Case {
        long h, v;
        CLongRect_AC after;
    };
    // A new object is 100 x 100 points before the cut. At 660, 500 the page leaves 60 x 76, which
    // is kept as it is. At 715, 572 it leaves 5 x 4, and moving the left edge to 705 and the top
    // to 562 gives 15 x 14.
    const Case cases[] = {
        {660, 500, Points(660, 500, 720, 576)},
        {715, 572, Points(705, 562, 720, 576)}, // cut to 5 and 4 points: grown by 10 to the left and upwards
    };
    // Both drops go into one layout, and each check looks at the newest object only.
    for (const Case& c : cases) {
        Drop(view, FOUR_CHAR_CODE("text"), c.h, c.v);
        EXPECT_EQ(Last(view)->fBounds, c.after) << c.h << "," << c.v;
    }
    CloseUnchanged(window);
}

TEST_F(Palette, ABackgroundColourCoversThePageBehindTheOtherObjects) {
    TDesignWindow* window = NewEditor(kTmpl, 720, 576);
    TLayoutView& view = ViewOf(window);
    Drop(view, FOUR_CHAR_CODE("text"), 100, 100);
    // The drop point has no effect on the result: the object ends up with the bounds of the whole
    // page.
    Drop(view, FOUR_CHAR_CODE("bkco"), 300, 300);
    // The first object in the list is the one furthest back, so the background has passed the text
    // object dropped before it.
    auto* background = static_cast<TLayoutObject*>(view.GetLayoutObjects()->First());
    EXPECT_EQ(background->fType, FOUR_CHAR_CODE("bkco"));
    EXPECT_EQ(background->fBounds, Points(0, 0, 720, 576));
    EXPECT_TRUE(view.IsObjectSelected(background));
    // Sending it back is undoable like any arrangement.
    fApp->DoMenuCommand(cUndo);
    // One undo takes back only the move to the back. The object itself stays and returns to the
    // end of the list, where the drop had added it.
    EXPECT_EQ(Last(view), background);
    CloseUnchanged(window);
}

TEST_F(Palette, TheFirstImageFramesAreLaidOutAsAGridWithEqualGaps) {
    TDesignWindow* window = NewEditor(kTmpl, 720, 576);
    TLayoutView& view = ViewOf(window);
    // Two windows come up in turn: the frame size, accepted as offered, and then the grid. Both
    // answers are queued before the drop, which poses the windows.
    Answer({Ok(), Grid(2, 3)});
    Drop(view, FOUR_CHAR_CODE("imag"), 10, 10);
    ASSERT_EQ(view.GetLayoutObjects()->GetSize(), 6);
    // The free space is shared among one gap more than there are frames, so the outer margins
    // equal the inner gaps. The height is made Fixed before dividing: 176 * 65536 / 3 is cut to
    // 3844778, whereas whole points would give 58.
    const long hGap = Long2Fix(30), vGap = Long2Fix(176) / 3; // (720 - 600) / 4 and (576 - 400) / 3
    EXPECT_EQ(vGap, 3844778) << "58.67 points, kept as a Fixed value";
    // The list counts from 1, and the frames are added row by row, so the index runs on across the
    // rows.
    ArrayIndex_AC index = 1;
    for (long row = 0; row < 2; ++row)
        for (long column = 0; column < 3; ++column, ++index) {
            const auto* frame = static_cast<TLayoutObject*>(view.GetLayoutObjects()->At(index));
            EXPECT_EQ(frame->fType, FOUR_CHAR_CODE("imag"));
            // For row 1, column 2 the left edge is 30 + 2 * 230 = 490 and the right edge 690,
            // which leaves the same 30 points to the page's edge at 720. The drop point 10, 10
            // does not enter into it.
            const long left = hGap + column * (Long2Fix(200) + hGap), top = vGap + row * (Long2Fix(200) + vGap);
            EXPECT_EQ(frame->fBounds, CLongRect_AC(left, top, left + Long2Fix(200), top + Long2Fix(200)))
                << row << "," << column;
        }
    EXPECT_EQ(view.GetCurrentTool(), FOUR_CHAR_CODE("mous"));

    // With frames there, the tool adds one more where it lands.
    Drop(view, FOUR_CHAR_CODE("imag"), 600, 10);
    // No answers are queued for this drop, as the size and the grid are asked for only while the
    // layout has no image frame.
    EXPECT_EQ(view.GetLayoutObjects()->GetSize(), 7);
    CloseUnchanged(window);
}

TEST_F(Palette, AGridThatDoesNotFitOrIsCancelledMakesNoFrames) {
    TDesignWindow* window = NewEditor(kTmpl, 720, 576);
    TLayoutView& view = ViewOf(window);
    // Three columns of 200 points fit into 720, but three rows need 600 and the page is only 576
    // high. One direction that does not fit is enough to refuse the whole grid.
    Answer({Ok(), Grid(3, 3)});
    // Emptied first, so that the single message counted below can only come from this drop.
    fAlerts->clear();
    Drop(view, FOUR_CHAR_CODE("imag"), 10, 10);
    EXPECT_TRUE(view.GetLayoutObjects()->IsEmpty());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Does not fit!");
    // Cancelling the size window ends the drop at once, so no answer for the grid is needed.
    Answer({[](TWindow& size) { size.Dismiss(ID("canc")); }});
    Drop(view, FOUR_CHAR_CODE("imag"), 10, 10);
    EXPECT_TRUE(view.GetLayoutObjects()->IsEmpty());
    CloseUnchanged(window);
}

TEST_F(Palette, ANodeHoldsOneImageFrameCentredAndTakesNoNodes) {
    TDesignWindow* window = NewEditor(kTrpr, 360, 504);
    TLayoutView& view = ViewOf(window);
    Answer({Ok()}); // only the size: a node has one row and one column
    Drop(view, FOUR_CHAR_CODE("imag"), 10, 10);
    ASSERT_EQ(view.GetLayoutObjects()->GetSize(), 1);
    TLayoutObject* frame = Last(view);
    // Across, (360 - 200) / 2 = 80, and down, (504 - 200) / 2 = 152. The drop point is ignored
    // here too.
    EXPECT_EQ(frame->fBounds, Points(80, 152, 280, 352)) << "half the free width and height around it";
    EXPECT_TRUE(view.IsObjectSelected(frame));
    // Clears the selection, so that the frame found selected afterwards was selected by the second
    // drop.
    view.SelectAll(false);
    Drop(view, FOUR_CHAR_CODE("imag"), 10, 10);
    EXPECT_EQ(view.GetLayoutObjects()->GetSize(), 1);
    EXPECT_TRUE(view.IsObjectSelected(frame)) << "the node's frame is only selected";
    // With the zoom tool chosen beforehand, the last check shows that even a refused drop goes
    // back to the mouse tool.
    view.SetCurrentTool(FOUR_CHAR_CODE("zoom"));
    Drop(view, FOUR_CHAR_CODE("node"), 10, 10);
    EXPECT_EQ(view.GetLayoutObjects()->GetSize(), 1);
    EXPECT_EQ(view.GetCurrentTool(), FOUR_CHAR_CODE("mous"));
    CloseUnchanged(window);
}

TEST_F(Palette, TheViewTakesDropsOfNewObjectsOnly) {
    TDesignWindow* window = NewEditor(kTmpl, 720, 576);
    TLayoutView& view = ViewOf(window);
    TDragHandler* target = nullptr;
    // The registry holds handlers of other views as well, so the one belonging to this layout view
    // is looked up by its view.
    for (TDragHandler* handler : *TDragHandler::GetRegistry())
        if (handler->GetView() == &view)
            target = handler;
    ASSERT_NE(target, nullptr);
    TNewObjectPackage ours;
    ours.INewObjectPackage(&view, CLongPoint_AC(), kLayoutDropTarget, CLongRect_AC(), FOUR_CHAR_CODE("text"), 0);
    EXPECT_TRUE(target->AcceptsPackage(&ours));
    // An ordinary data package of another type, to show that the handler goes by the kind of
    // package. Only the question of acceptance is put; nothing is dropped.
    TDataPackage picture;
    picture.IDataPackage(&view, CLongPoint_AC(), FOUR_CHAR_CODE("drim"));
    EXPECT_FALSE(target->AcceptsPackage(&picture));
    CloseUnchanged(window);
}

TEST_F(Palette, TheToolsHaveNamesAndOnlyObjectToolsDrag) {
    // The background colour has no name of its own and gets the fallback text, although it is a
    // tool that drags objects, as checked below.
    const std::pair<OSType, const char*> names[] = {
        {FOUR_CHAR_CODE("zoom"), "Zoom Tool"},
        {FOUR_CHAR_CODE("mous"), "Mouse Tool"},
        {FOUR_CHAR_CODE("text"), "Text Object Tool"},
        {FOUR_CHAR_CODE("ovly"), "Overlay Object Tool"},
        {FOUR_CHAR_CODE("imag"), "Image Object Tool"},
        {FOUR_CHAR_CODE("stmp"), "Stamp Object Tool"},
        {FOUR_CHAR_CODE("edtx"), "Editable Text Object Tool"},
        {FOUR_CHAR_CODE("node"), "Node Object Tool"},
        {FOUR_CHAR_CODE("bkco"), "Unknown Tool"},
    };
    for (const auto& [tool, name] : names) {
        CStr255_AC text;
        TPaletteIconCluster::GetStringFromID(tool, text);
        EXPECT_EQ(text, CStr255_AC(name));
    }
    for (OSType tool : {FOUR_CHAR_CODE("mous"), FOUR_CHAR_CODE("zoom"), FOUR_CHAR_CODE("drag"), FOUR_CHAR_CODE("mark")})
        EXPECT_FALSE(ToolDragsObjects(tool));
    EXPECT_TRUE(ToolDragsObjects(FOUR_CHAR_CODE("bkco")));

    // The editor window's palette holds the tool; its icons have their pictures.
    TDesignWindow* window = NewEditor(kTmpl, 720, 576);
    TLayoutView& view = ViewOf(window);
    EXPECT_EQ(view.GetCurrentTool(), FOUR_CHAR_CODE("mous"));
    // The view and the palette share one current tool: setting it through the view has to change
    // the choice of the cluster in the window.
    view.SetCurrentTool(FOUR_CHAR_CODE("imag"));
    EXPECT_EQ(dynamic_cast<TCluster*>(window->FindSubView(kToolPaletteID))->GetCurrentChoice(),
              IDType(FOUR_CHAR_CODE("imag")));
    EXPECT_EQ(view.GetCurrentTool(), FOUR_CHAR_CODE("imag"));
    EXPECT_EQ(dynamic_cast<TIconRadio*>(window->FindSubView(ID("bkco")))->GetIconID(), 1008);
    EXPECT_EQ(dynamic_cast<TIconRadio*>(window->FindSubView(ID("mous")))->GetIconID(), 1000);
    CloseUnchanged(window);
}

TEST_F(Palette, ADoubleClickOnTheMouseToolShowsItsOptionsAndAPressOnItNeverDrags) {
    TDesignWindow* window = NewEditor(kTmpl, 720, 576);
    auto* mouse = dynamic_cast<TIconRadioChoice*>(window->FindSubView(ID("mous")));
    ASSERT_NE(mouse, nullptr);
    EventRecord record{};
    record.what = mouseDown;
    // The 2 is the click count, which makes this press a double click. It is passed straight to
    // the icon, with no real mouse involved.
    TToolboxEvent twice(record, 2);
    CLongPoint_AC point(4, 4);
    mouse->DoMouseCommand(point, &twice, CPoint_AC());
    ASSERT_NE(mouse->GetOptionsWindow(), nullptr);
    EXPECT_TRUE(mouse->GetOptionsWindow()->IsShown());
    Serve(1);
    // Checked after serving, so a drag command that the press had posted and left waiting would be
    // counted here.
    EXPECT_EQ(fApp->CountPendingCommands(), 0u) << "no drag of a new object was posted";
    // The window is left open: the application's end frees it and the icon after it.
}

TEST_F(Palette, ThePlainPaletteSelectsOneIconAtATime) {
    TPaletteIconCluster cluster;
    std::vector<TPaletteIcon*> icons;
    // The identifier of each icon is its tool code. The cluster finds the icon to select by that
    // code.
    for (OSType tool : {FOUR_CHAR_CODE("mous"), FOUR_CHAR_CODE("text"), FOUR_CHAR_CODE("imag")}) {
        auto* icon = new TPaletteIcon;
        icon->SetIdentifier(IDType(tool));
        cluster.AddSubView(icon);
        icons.push_back(icon);
    }
    cluster.SetCurrentChoice(FOUR_CHAR_CODE("text"));
    EXPECT_FALSE(icons[0]->IsSelected());
    EXPECT_TRUE(icons[1]->IsSelected());
    // Follows the order of a click: the icon selects itself first and then reports it. On that
    // report the cluster takes over the new choice and deselects the previous icon.
    icons[2]->SelectState(true);
    icons[2]->HandleEvent(kPaletteIconClicked, icons[2], nullptr);
    EXPECT_EQ(cluster.GetCurrentChoice(), FOUR_CHAR_CODE("imag"));
    EXPECT_FALSE(icons[1]->IsSelected());
    EXPECT_TRUE(icons[2]->IsSelected());
}

TEST_F(Palette, TheFrameViewWrapsItsSubViewsCentred) {
    TView holder;
    holder.SetFrame(CLongRect_AC(0, 0, 300, 200), false);
    auto* outline = new TOutlineView;
    // The outline needs its parent before the frame is computed, because the centring uses the
    // parent's size.
    holder.AddSubView(outline);
    for (const CLongRect_AC& frame : {CLongRect_AC(0, 0, 100, 40), CLongRect_AC(0, 0, 60, 80)}) {
        auto* sub = new TView;
        sub->SetFrame(frame, false);
        outline->AddSubView(sub);
    }
    CLongRect_AC frame;
    outline->ComputeFrame(frame);
    // The sub views give the widest width, 100, and the greatest height, 80, from different views.
    // Centred, that is 100, 60, 200, 140; the left and top then move out by 1, the right and
    // bottom by 2.
    EXPECT_EQ(frame, CLongRect_AC(99, 59, 202, 142)) << "100 x 80 centred in 300 x 200, 1 out and 2 out";
}

TEST_F(Palette, TheObjectListNamesTheObjects) {
    TDesignWindow* window = NewEditor(kTmpl, 720, 576);
    TLayoutView& view = ViewOf(window);
    TLayoutObject* stampFirst = Stamp(Points(0, 0, 10, 10), TStampObject::kStampFileName);
    TLayoutObject* frameA = TImageObject::New(Points(0, 0, 10, 10));
    TLayoutObject* frameB = TImageObject::New(Points(0, 0, 10, 10));
    TLayoutObject* stampAfter = Stamp(Points(0, 0, 10, 10), TStampObject::kStampFileName);
    TLayoutObject* date = Stamp(Points(0, 0, 10, 10), TStampObject::kStampDate);
    TLayoutObject* sheets = Stamp(Points(0, 0, 10, 10), TStampObject::kStampSheets);
    TLayoutObject* background = TBackColorObject::New(Points(0, 0, 10, 10));
    auto* node = new TNodeViewObject;
    node->INodeViewObject(Points(0, 0, 10, 10), FSSpec{}, nullptr);
    node->fImageNumber = 2;
    // The order matters, because objects are added in it and a file name stamp takes the letter of
    // the image frame before it. The first stamp has none before it and shows a question mark; the
    // later one follows frame B.
    const std::pair<TLayoutObject*, const char*> cases[] = {
        {stampFirst, "File Name Stamp ?"}, {frameA, "Image A"},  {frameB, "Image B"},
        {stampAfter, "File Name Stamp B"}, {date, "Date Stamp"}, {sheets, "Stamp"},
        {background, "Background Colour"}, {node, "Node (M-2)"},
    };
    for (const auto& [object, name] : cases)
        view.AddObject(object);
    // Names are asked for only once all objects are in the layout. The first stamp keeps its
    // question mark even though frames now follow it.
    for (const auto& [object, name] : cases) {
        CStr255_AC text;
        GetObjectListName(view, *object, text);
        EXPECT_EQ(text, CStr255_AC(name));
    }
    CloseUnchanged(window);
}

TEST_F(Palette, OnlyALayoutThatWouldBeWrittenDifferentlyIsSavedOnClosing) {
    // A template the editor saved.
    const FSSpec sheet = FileIn(fTemplates, "Sheet");
    TDesignWindow* made = NewEditor(kTmpl, 720, 576);
    ViewOf(made).AddObject(TImageObject::New(Points(10, 10, 110, 110)));
    ViewOf(made).doSave(sheet);
    made->Close();
    TDesignWindow* window = OpenLayoutFileEditor(kTmpl, 1112, sheet, nullptr);
    ASSERT_NE(window, nullptr);
    TLayoutView& view = ViewOf(window);
    EXPECT_TRUE(view.IsChanged()) << "a layout just read is marked changed";
    auto* frame = static_cast<TLayoutObject*>(view.GetLayoutObjects()->First());
    // Selecting an object is not part of what the file holds, so it must not count as a
    // difference.
    view.SelectObject(frame, true, false);
    // The changed mark alone does not decide: the layout is marked changed here and still has
    // nothing to save. The call also clears the mark.
    EXPECT_EQ(view.SaveChanges(true, false), kSaveNothingToSave);
    EXPECT_TRUE(fAskedFor.empty()) << "not asked about a layout its file holds as it is";
    EXPECT_FALSE(view.IsChanged());
    // Moves the right edge from 110 to 120, a difference the file would show. This time the
    // question comes, and it is the only one of the whole test.
    view.ResizeObject(frame, Points(10, 10, 120, 110));
    EXPECT_EQ(view.SaveChanges(true, false), kSaveSaved);
    EXPECT_EQ(fAskedFor.size(), 1u);
    window->Close();
}

} // namespace
