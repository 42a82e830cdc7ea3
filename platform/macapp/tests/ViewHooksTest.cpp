// The hooks views and windows override: frame changes heard on both sides, the minimal frame, drawing completed,
// revealing a rectangle in a scroller, activation, drag bounds, printing state and the proxy file, help balloons,
// the cursor, pictures of views, the application's activation with RegainControl, and path selection.
#include "cmake/TestPaths.h"
#include "platform/macapp/tests/MacAppTestSupport.h"

#include "platform/carbon/Cursors.h"
#include "platform/files/Files.h"
#include "platform/macapp/MacWindows.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TScroller.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "platform/quickdraw/testsupport/QDTestSupport.h"

#include <unistd.h>

#include <fstream>

namespace {

// Runs real views and windows through the framework and checks what their overrides and state
// report. Test classes derived from TView and TWindow write each call into a log of strings held
// by the fixture, so one comparison proves both which hooks ran and in what order. Mouse, keys and
// events are queued first, and Serve then lets the application work through them. Tests clear the
// log after setting up, so that it holds just the calls of the step under test.
class THookView : public TView {
public:
    explicit THookView(std::vector<std::string>& log, std::string name) : fLog(log), fName(std::move(name)) {}
    // Notes widths alone, so a change of height would be logged with two equal numbers.
    void SuperViewChangedFrame(const CLongRect_AC& oldFrame, const CLongRect_AC& newFrame, bool) override {
        fLog.push_back(fName + " super " + std::to_string(oldFrame.GetWidth()) + "->" +
                       std::to_string(newFrame.GetWidth()));
    }
    void SubViewChangedFrame(TView* sub, const CLongRect_AC&, const CLongRect_AC& newFrame, bool) override {
        // The cast is unchecked: whatever is added to a THookView must itself be a THookView.
        fLog.push_back(fName + " sub " + static_cast<THookView*>(sub)->fName + " at " + std::to_string(newFrame.left));
    }
    // Ignores the frame passed in and gives a fixed one, position included, so AdjustFrame also
    // moves the view to 0, 0.
    void CalcMinFrame(CLongRect_AC& minFrame) override { minFrame = CLongRect_AC(0, 0, 50, 40); }
    void CompleteDrawing(const CLongRect_AC&) override { fLog.push_back(fName + " complete"); }
    void Activate(bool activating) override { fLog.push_back(fName + (activating ? " on" : " off")); }

    // A reference to the fixture's log, shared by all the views of a test; the log has to outlive
    // them.
    std::vector<std::string>& fLog;
    std::string fName;
};

class ViewHooks : public MacAppTest {
protected:
    // Windows are 200 by 100 with their top at 80; the left edge is the caller's choice. Closing
    // frees the window, so a test must not use or delete it after Close.
    TWindow* NewWindow(long left) {
        auto* window = new TWindow;
        window->SetFreeOnClosing(true);
        window->SetFrame(CLongRect_AC(left, 80, left + 200, 180), false);
        return window;
    }
    std::vector<std::string> fLog;
};

TEST_F(ViewHooks, AFrameChangeIsHeardByTheSubviewsAndTheSuperview) {
    std::unique_ptr<THookView> parent(new THookView(fLog, "parent"));
    parent->SetFrame(CLongRect_AC(0, 0, 100, 100), false);
    auto* child = new THookView(fLog, "child");
    child->SetFrame(CLongRect_AC(10, 10, 30, 30), false);
    parent->AddSubView(child);
    // Drops what building the two views may have logged.
    fLog.clear();
    // The width goes from 100 to 120, which the child hears as its superview's change; the next
    // line moves the child, which the parent hears.
    parent->Resize(CLongPoint_AC(120, 100), false);
    child->Locate(CLongPoint_AC(15, 10), false);
    child->Locate(CLongPoint_AC(15, 10), false); // no change, nobody hears it
    EXPECT_EQ(fLog, (std::vector<std::string>{"child super 100->120", "parent sub child at 15"}));

    fLog.clear();
    // Takes the frame from CalcMinFrame. The child moves from 15, 10 and changes size in the same
    // step, yet the parent hears one change.
    child->AdjustFrame();
    CLongRect_AC frame;
    child->GetFrame(frame);
    EXPECT_EQ(frame, CLongRect_AC(0, 0, 50, 40));
    EXPECT_EQ(fLog, (std::vector<std::string>{"parent sub child at 0"}));
}

TEST_F(ViewHooks, DrawingIsCompletedAfterTheSubviewsAndActivationReachesEveryView) {
    TWindow* first = NewWindow(20);
    auto* view = new THookView(fLog, "view");
    view->SetFrame(CLongRect_AC(0, 0, 100, 50), false);
    auto* inner = new THookView(fLog, "inner");
    inner->SetFrame(CLongRect_AC(0, 0, 10, 10), false);
    view->AddSubView(inner);
    first->AddSubView(view);
    first->Open();
    Serve(1);
    // Activation goes from the outer view to the inner one, while completion runs the other way: a
    // view is complete when what lies in it is.
    EXPECT_EQ(fLog, (std::vector<std::string>{"view on", "inner on", "inner complete", "view complete"}));

    fLog.clear();
    TWindow* second = NewWindow(300);
    // Opening a second window takes the active state from the first, whose views hear it without
    // being touched themselves.
    second->Open();
    Serve(1);
    EXPECT_EQ(fLog, (std::vector<std::string>{"view off", "inner off"}));
    EXPECT_FALSE(first->GetActiveState());
    EXPECT_TRUE(second->GetActiveState());
    fLog.clear();
    // With the second window gone the first becomes active again, and its views are told in the
    // same outer to inner order.
    second->Close();
    Serve(1);
    EXPECT_EQ(fLog, (std::vector<std::string>{"view on", "inner on"}));
}

TEST_F(ViewHooks, RevealRectScrollsTheNearestScrollerJustEnough) {
    // The scroller shows 100 by 100 of a 600 by 600 content. For 300 to 320 the far edge decides:
    // 320 - 100 = 220. For 100 to 400 with 10 to see, showing up to 110 is enough, so it scrolls
    // by 10. For a bottom of 2010 it would need 1910, but the limit is 500.
    struct Case {
        CLongRect_AC rect;
        CLongPoint_AC minToSee;
        CLongPoint_AC expected;
    } cases[] = {
        {CLongRect_AC(300, 300, 320, 320), CLongPoint_AC(0, 0), CLongPoint_AC(220, 220)},
        {CLongRect_AC(10, 10, 20, 20), CLongPoint_AC(0, 0), CLongPoint_AC(0, 0)},      // already shown
        {CLongRect_AC(100, 0, 400, 10), CLongPoint_AC(10, 0), CLongPoint_AC(10, 0)},   // enough of it
        {CLongRect_AC(0, 2000, 10, 2010), CLongPoint_AC(0, 0), CLongPoint_AC(0, 500)}, // pinned to the limit
    };
    for (const Case& c : cases) {
        // A new scroller for each case, so that every one starts unscrolled.
        TScroller scroller;
        scroller.SetFrame(CLongRect_AC(0, 0, 100, 100), false);
        scroller.SetScrollLimit(CLongPoint_AC(500, 500));
        auto* content = new TView;
        content->SetFrame(CLongRect_AC(0, 0, 600, 600), false);
        scroller.AddSubView(content);
        content->RevealRect(c.rect, c.minToSee, false);
        EXPECT_EQ(scroller.GetTranslation(), c.expected) << c.rect.left << "," << c.rect.top;
    }
}

TEST_F(ViewHooks, DraggingAWindowStopsAtItsDragBounds) {
    TWindow* window = NewWindow(100);
    window->Open();
    window->SetDragBounds(CLongRect_AC(0, 22, 400, 300));
    const CLongRect_AC before = window->GetStructureBounds();
    // Five down and 20 in from the window's outer corner lies in the title bar, where a press
    // starts a drag. Point takes v before h.
    const Point grip{SInt16(before.top + 5), SInt16(before.left + 20)};
    // The target of 900 lies far right of the bounds' edge at 400, while 10 down stays within
    // them, so the horizontal move alone is cut.
    fInput.drag(grip, Point{SInt16(grip.v + 10), SInt16(900)}, 10);
    Serve(2);
    // The mouse counts as far as x = 399: the window moved by 399 - grip.h.
    EXPECT_EQ(window->GetLocation().h, 100 + 399 - grip.h);
    EXPECT_EQ(window->GetLocation().v, 80 + 10);
}

TEST_F(ViewHooks, PrintingStateAndTheProxyFile) {
    TView view;
    view.SetFrame(CLongRect_AC(0, 0, 30, 20), false);
    CLongRect_AC extent;
    // A plain view prints its whole extent, starting at 0, 0.
    view.GetPrintExtent(extent);
    EXPECT_EQ(extent, CLongRect_AC(0, 0, 30, 20));
    EXPECT_FALSE(view.IsDrawingForPrinting());
    view.SetDrawForPrinting(true);
    EXPECT_TRUE(view.IsDrawingForPrinting());

    TWindow* window = NewWindow(10);
    FSSpec spec{};
    // The return value tells whether a file is set; the record is read after a true result.
    EXPECT_FALSE(window->GetProxyFile(spec));
    FSSpec file{};
    file.vRefNum = -100;
    file.parID = 7;
    window->SetProxyFile(file);
    ASSERT_TRUE(window->GetProxyFile(spec));
    const SInt32 parent = spec.parID; // packed: read through a local
    EXPECT_EQ(parent, 7);
    // A kind alone replaces the file, and the file the kind.
    OSType creator = 0, type = 0;
    EXPECT_FALSE(window->GetProxyCreatorAndType(creator, type));
    // File and kind exclude each other: setting either one makes the getter of the other return
    // false.
    window->SetProxyCreatorAndType(FOUR_CHAR_CODE("HVKz"), FOUR_CHAR_CODE("fldr"));
    EXPECT_FALSE(window->GetProxyFile(spec));
    ASSERT_TRUE(window->GetProxyCreatorAndType(creator, type));
    EXPECT_EQ(creator, OSType(FOUR_CHAR_CODE("HVKz")));
    EXPECT_EQ(type, OSType(FOUR_CHAR_CODE("fldr")));
    window->SetProxyFile(file);
    EXPECT_FALSE(window->GetProxyCreatorAndType(creator, type));
    // A kind is set again so that RemoveProxy has something to take away.
    window->SetProxyCreatorAndType(FOUR_CHAR_CODE("HVKz"), FOUR_CHAR_CODE("fldr"));
    window->RemoveProxy();
    EXPECT_FALSE(window->GetProxyFile(spec));
    EXPECT_FALSE(window->GetProxyCreatorAndType(creator, type));
    // This window was never opened or closed, so nothing else frees it.
    delete window;
}

TEST_F(ViewHooks, TheHelpBalloonIsTheDeepestViewsWithAText) {
    TWindow* window = NewWindow(10);
    auto* panel = new TView;
    panel->SetFrame(CLongRect_AC(10, 10, 110, 90), false);
    panel->SetHelpText(CStr255_AC("The panel"));
    auto* icon = new TView;
    icon->SetFrame(CLongRect_AC(5, 5, 25, 25), false);
    icon->SetHelpText(CStr255_AC("Keying mode"));
    auto* plain = new TView; // no text of its own: its panel's
    plain->SetFrame(CLongRect_AC(40, 5, 60, 25), false);
    auto* hidden = new TView;
    hidden->SetFrame(CLongRect_AC(70, 5, 90, 25), false);
    hidden->SetHelpText(CStr255_AC("Hidden"));
    // Hidden views are passed over: a point on this one gets the panel's text, not its own.
    hidden->Show(false, false);
    // A part of the panel with a text of its own (a grid's cell), and one whose owner left it empty.
    int cellOwner = 0, emptyOwner = 0;
    panel->SetHelpArea(&cellOwner, CLongRect_AC(5, 40, 45, 60), CStr255_AC("Cell"));
    // An empty text is no balloon of its own, so the search falls back to the panel.
    panel->SetHelpArea(&emptyOwner, CLongRect_AC(50, 40, 90, 60), CStr255_AC());
    panel->AddSubView(icon);
    panel->AddSubView(plain);
    panel->AddSubView(hidden);
    window->AddSubView(panel);
    window->Open();
    struct Case {
        CLongPoint_AC at; // window coordinates
        const char* text; // null: no balloon
        CLongRect_AC area;
    };
    // Areas come back in window coordinates: the icon's 5, 5, 25, 25 inside a panel at 10, 10
    // becomes 15, 15, 35, 35, and the cell's 5, 40, 45, 60 becomes 15, 50, 55, 70. When the
    // panel's text is shown, the area is the whole panel. The last two points lie beside the panel
    // and outside the window.
    const Case cases[] = {
        {CLongPoint_AC(20, 20), "Keying mode", CLongRect_AC(15, 15, 35, 35)},
        {CLongPoint_AC(55, 20), "The panel", CLongRect_AC(10, 10, 110, 90)},
        {CLongPoint_AC(85, 20), "The panel", CLongRect_AC(10, 10, 110, 90)},
        {CLongPoint_AC(20, 60), "Cell", CLongRect_AC(15, 50, 55, 70)},
        {CLongPoint_AC(70, 60), "The panel", CLongRect_AC(10, 10, 110, 90)},
        {CLongPoint_AC(150, 50), nullptr, {}},
        {CLongPoint_AC(500, 50), nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.h << ", " << c.at.v);
        CStr255_AC text;
        CLongRect_AC area;
        ASSERT_EQ(window->GetHelpBalloonAt(c.at, text, area), c.text != nullptr);
        if (c.text == nullptr)
            continue;
        EXPECT_EQ(text.ToString(), c.text);
        // The area belongs to whichever view or part supplied the text, not to the deepest view
        // under the point.
        EXPECT_EQ(area, c.area);
    }
    // A copy of a view keeps its text.
    std::unique_ptr<TView> copy(icon->Clone());
    EXPECT_EQ(copy->GetHelpText().ToString(), "Keying mode");
    // A copy of a view has no area of another's, and an area taken away shows the view's own text again.
    std::unique_ptr<TView> panelCopy(panel->Clone());
    CStr255_AC inCopy;
    CLongRect_AC copyArea;
    // The point is in the panel's own coordinates and lies in the cell's area, so the original
    // would answer with the cell's text.
    ASSERT_TRUE(panelCopy->GetHelpAt(CLongPoint_AC(10, 45), inCopy, copyArea));
    EXPECT_EQ(inCopy.ToString(), "The panel");
    panel->RemoveHelpArea(&cellOwner);
    CStr255_AC text;
    CLongRect_AC area;
    // The same point gave the cell's text in the table above.
    ASSERT_TRUE(window->GetHelpBalloonAt(CLongPoint_AC(20, 60), text, area));
    EXPECT_EQ(text.ToString(), "The panel");
    window->Close();
}

// The cursor

// A view whose cursor is 512 with the command key held and the default otherwise.
class TCursorView : public TView {
public:
    SInt16 GetCursorID() override {
        // Counts the questions, so the test can tell a cursor kept from a cursor asked for again.
        ++fAsked;
        return (GetCurrentKeyModifiers() & cmdKey) != 0 ? 512 : kDefaultCursorID;
    }
    int fAsked = 0;
};

TEST_F(ViewHooks, TheDeepestViewUnderTheMousePicksTheCursorWhenTheMouseOrAModifierChanges) {
    // A cursor resource of id 512; 513 has none.
    const std::filesystem::path folder =
        std::filesystem::path(NELV_TEST_HOME) / ("cursors-" + std::to_string(getpid()));
    // The process id in the folder's name keeps test programs running at the same time apart.
    std::filesystem::create_directories(folder / "CURS");
    std::ofstream(folder / "CURS" / "512.plist")
        << cocoa::PlistValue(cocoa::PlistData(std::vector<UInt8>(68, 0))).toXML();
    SetResourcesFolders({folder, NELV_TEST_DATA_DIR});
    TWindow* window = NewWindow(100);
    auto* outer = new TView;
    outer->SetFrame(CLongRect_AC(0, 0, 200, 100), false);
    auto* inner = new TCursorView;
    inner->SetFrame(CLongRect_AC(10, 10, 60, 60), false);
    outer->AddSubView(inner);
    window->AddSubView(outer);
    window->Open();

    // Point is v, h: 130 - 100 = 30 across and 100 - 80 = 20 down, inside the inner view's 10 to
    // 60.
    fInput.moveMouse(Point{100, 130}); // global: 30, 20 in the window
    Serve(1);
    EXPECT_EQ(inner->fAsked, 1);
    EXPECT_EQ(fApp->GetCursorID(), TView::kDefaultCursorID);
    Serve(2); // nothing changed: not asked again
    EXPECT_EQ(inner->fAsked, 1);
    // The mouse stays where it is; the changed modifier alone makes the application ask again.
    fInput.setModifiers(cmdKey);
    Serve(1);
    EXPECT_EQ(inner->fAsked, 2);
    EXPECT_EQ(fApp->GetCursorID(), 512);
    // 512 comes from the resource file written above, whereas the default arrow is a theme cursor.
    EXPECT_FALSE(CurrentCursor().isTheme);
    EXPECT_EQ(CurrentCursor().resourceID, 512);
    // In the window this is 150, 70: outside the inner view but still on the outer one. Command is
    // still held, so the arrow shows that the inner view no longer decides.
    fInput.moveMouse(Point{150, 250}); // over the outer view only: the arrow
    Serve(1);
    EXPECT_EQ(fApp->GetCursorID(), TView::kDefaultCursorID);
    EXPECT_TRUE(CurrentCursor().isTheme);
    // Lets the command key go, so that the simulated keyboard is not left with it held.
    fInput.setModifiers(0);
    std::filesystem::remove_all(folder);
}

// Pictures of views

TEST_F(ViewHooks, AViewRecordsItsDrawingAsAPictureWithoutTouchingTheWindow) {
    TWindow* window = NewWindow(100);
    auto* box = new TButton;
    box->SetFrame(CLongRect_AC(20, 10, 60, 30), false);
    window->AddSubView(box);
    window->Open();
    Serve(1);
    // The button's top left corner in the window, read before recording so that the same pixel can
    // be compared afterwards.
    const UInt32 before = qdtest::PixelAt(window->GetOffscreen(), 20, 10);

    PicHandle picture = box->AsPict();
    ASSERT_NE(picture, nullptr);
    Rect frame;
    QDGetPictureBounds(picture, &frame);
    // The picture's bounds are the button's frame in the window, not a rectangle starting at 0, 0.
    EXPECT_EQ(CRect_AC(frame), CRect_AC(20, 10, 60, 30));
    EXPECT_EQ(qdtest::PixelAt(window->GetOffscreen(), 20, 10), before);
    // Drawn into an image of its own, the picture shows the button's frame.
    GWorldPtr world = nullptr;
    // Rect is top, left, bottom, right: 20 high and 40 wide, the button's size, so the picture is
    // drawn unscaled.
    const Rect bounds{0, 0, 20, 40};
    ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), noErr);
    CGrafPtr savedPort;
    GDHandle savedDevice;
    // SetGWorld changes the current port for all later drawing, so the old port and device are
    // kept and put back.
    GetGWorld(&savedPort, &savedDevice);
    SetGWorld(world, nullptr);
    // A new world's pixels are not to be relied on; erasing gives the picture a known background.
    EraseRect(&bounds);
    DrawPicture(picture, &bounds);
    SetGWorld(savedPort, savedDevice);
    // The picture's corner is mapped to 0, 0. There the dark frame line is expected, with no red,
    // and at 3, 3 the light inside, with full red.
    const UInt32 corner = qdtest::PixelAt(world, 0, 0);
    const UInt32 middle = qdtest::PixelAt(world, 3, 3);
    EXPECT_EQ(PixelRed(corner), 0);
    EXPECT_EQ(PixelRed(middle), 255);
    DisposeGWorld(world);
    KillPicture(picture);

    // A view that was never given a frame has nothing to record, and AsPict throws instead of
    // returning an empty picture.
    TView empty;
    EXPECT_THROW(empty.AsPict(), CException_AC);
}

// Activation of the application

class TRegainingWindow : public TWindow {
public:
    explicit TRegainingWindow(std::vector<std::string>& log, std::string name) : fLog(log), fName(std::move(name)) {}
    // Logs before passing the call on, so the entry comes ahead of whatever the inherited method
    // causes.
    void RegainControl() override {
        fLog.push_back(fName + " regains");
        TWindow::RegainControl();
    }
    // Logs every request, even one that repeats the present state, so a needless call would show
    // up in the expected lists.
    void SetActiveState(bool state) override {
        fLog.push_back(fName + (state ? " active" : " inactive"));
        TWindow::SetActiveState(state);
    }
    std::vector<std::string>& fLog;
    std::string fName;
};

TEST_F(ViewHooks, SuspendAndResumeDeactivateTheWindowsAndResumingRegainsControl) {
    auto open = [&](const char* name, long left) {
        auto* window = new TRegainingWindow(fLog, name);
        window->SetFrame(CLongRect_AC(left, 80, left + 200, 180), false);
        window->Open();
        return window;
    };
    // The window opened last lies in front, so this one ends up behind.
    open("back", 10);
    TWindow* front = open("front", 300);
    Serve(1);
    fLog.clear();
    // The kind of event sits in the top byte of the message. With the resume flag clear it means
    // suspend.
    input::Enqueue(EventRecord{osEvt, kSuspendResumeMessage << 24, TickCount(), Point{0, 0}, 0});
    Serve(1);
    EXPECT_TRUE(fApp->IsInBackground());
    EXPECT_FALSE(front->GetActiveState());
    // The back window was inactive already and is not told again.
    EXPECT_EQ(fLog, (std::vector<std::string>{"front inactive"}));

    fLog.clear();
    // An activation with no window in its message brings the whole application back, just as a
    // resume event does.
    input::Enqueue(EventRecord{activateEvt, 0, TickCount(), Point{0, 0}, activeFlag});
    Serve(1);
    EXPECT_FALSE(fApp->IsInBackground());
    EXPECT_TRUE(front->GetActiveState());
    // The front window becomes active first; then the windows regain control from back to front.
    EXPECT_EQ(fLog, (std::vector<std::string>{"front active", "back regains", "front regains"}));
    fLog.clear();
    input::Enqueue(EventRecord{osEvt, (kSuspendResumeMessage << 24) | kResumeFlag, TickCount(), Point{0, 0}, 0});
    Serve(1); // already in front: nothing
    EXPECT_TRUE(fLog.empty());
}

// Path selection

// The headless presenter, with the folders it is asked to open in a file manager kept.
class TFolderRecordingPresenter : public WindowPresenter {
public:
    bool OpenFolder(const std::filesystem::path& folder) override {
        // Keeps the folder and reports success without starting a file manager.
        fOpened.push_back(folder);
        return true;
    }
    std::vector<std::filesystem::path> fOpened;
};

TEST_F(ViewHooks, ACommandClickInTheTitleShowsThePathMenuInsteadOfDragging) {
    // Held by the test as well as handed over, so that the recorded folders can be read later.
    auto presenter = std::make_shared<TFolderRecordingPresenter>();
    UsePresenter(presenter);
    const std::filesystem::path folder = std::filesystem::path(NELV_TEST_HOME) / ("path-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The file has to exist: FSPathMakeRef makes no reference to a missing one.
    std::ofstream(folder / "Sitting.jpg") << "x";
    FSRef ref;
    FSSpec spec{};
    const std::string path = (folder / "Sitting.jpg").string();
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr);
    ASSERT_EQ(FSRefMakeFSSpec(&ref, &spec), noErr);

    TWindow* window = NewWindow(100);
    window->Open();
    const CLongRect_AC structure = window->GetStructureBounds();
    const Point title{SInt16(structure.top + 5), SInt16(structure.left + 20)};
    // This record is put to IsWindowPathSelectClick directly and never enters the event queue.
    EventRecord click{mouseDown, 0, TickCount(), title, cmdKey};
    EXPECT_FALSE(IsWindowPathSelectClick(window->GetMacWindow(), &click)); // no proxy yet
    SInt32 result = 0;
    EXPECT_EQ(WindowPathSelect(window->GetMacWindow(), nullptr, &result), errWindowDoesNotHaveProxy);
    window->SetProxyFile(spec);
    EXPECT_TRUE(IsWindowPathSelectClick(window->GetMacWindow(), &click));
    // With a proxy set, the command key alone makes the difference.
    click.modifiers = 0;
    EXPECT_FALSE(IsWindowPathSelectClick(window->GetMacWindow(), &click));

    // The menu opens at the title with the file as item 1; a click on item 2 chooses its folder.
    const Point menuTop{SInt16(structure.top),
                        SInt16(structure.left + (structure.GetWidth() - WindowPresenter::kPopUpMinWidth) / 2)};
    // One item height below the menu's top, plus 4, falls inside the second row.
    const Point item2{SInt16(menuTop.v + WindowPresenter::kPopUpItemHeight + 4), SInt16(menuTop.h + 10)};
    fInput.click(title, cmdKey);
    // The press and release are queued beforehand, because the menu keeps control until a choice
    // is made.
    fInput.mouseDownAfter(5, item2).mouseUpAfter(8);
    Serve(2);
    EXPECT_EQ(window->GetLocation(), CLongPoint_AC(100, 80)); // not dragged
    // The folder chosen is opened in the file manager.
    EXPECT_EQ(presenter->fOpened, std::vector<std::filesystem::path>{folder});

    fInput.mouseDownAfter(5, item2).mouseUpAfter(8);
    ASSERT_EQ(WindowPathSelect(window->GetMacWindow(), nullptr, &result), noErr);
    // The menu's ID is in the high 16 bits and the item in the low 16.
    EXPECT_EQ(result, (SInt32(kWindowPathMenuID) << 16) | 2);
    EXPECT_EQ(presenter->fOpened.size(), 2u);
    // At v = 5, h = 1500 no item is hit, which counts as cancelling.
    fInput.mouseDownAfter(5, Point{5, 1500}).mouseUpAfter(8); // outside the menu
    EXPECT_EQ(WindowPathSelect(window->GetMacWindow(), nullptr, &result), userCanceledErr);
    // The file itself (item 1) opens nothing; neither does a menu the caller made.
    const Point item1{SInt16(menuTop.v + 4), SInt16(menuTop.h + 10)};
    fInput.mouseDownAfter(5, item1).mouseUpAfter(8);
    ASSERT_EQ(WindowPathSelect(window->GetMacWindow(), nullptr, &result), noErr);
    EXPECT_EQ(result, (SInt32(kWindowPathMenuID) << 16) | 1);
    // A menu passed in replaces the built-in one. Its second item gives 300 * 65536 + 2 =
    // 19660802, and acting on the choice is left to the caller.
    MenuHandle own = NewMenu(300, CStr255_AC("Own"));
    AppendMenu(own, CStr255_AC("One;Two"));
    fInput.mouseDownAfter(5, item2).mouseUpAfter(8);
    ASSERT_EQ(WindowPathSelect(window->GetMacWindow(), own, &result), noErr);
    EXPECT_EQ(result, (SInt32(300) << 16) | 2);
    // The caller still owns its menu after WindowPathSelect returns.
    DisposeMenu(own);
    EXPECT_EQ(presenter->fOpened.size(), 2u) << "only the two folder choices";
    std::filesystem::remove_all(folder);
}

} // namespace
