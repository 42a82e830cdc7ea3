// Menu commands by number: enabling in the menu set-up, key equivalents reaching DoMenuCommand, key-ups, Undo and
// Redo of the last undoable command, the close-window command and the window order.
#include "platform/macapp/tests/MacAppTestSupport.h"

#include "platform/carbon/Menus.h"
#include "platform/macapp/MenuCommands.h"
#include "platform/macapp/TCloseWindowCommand.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TTracker.h"

namespace {

// Follows a command number from a menu item or key press to the handler that acts on it, then
// through the undo, redo and commit of the command object. The fixture puts one five-item menu in
// the menu bar. Input is queued in fInput and handled when Serve runs, so results are checked only
// after that call. SetupTheMenus must run before a test reads whether Undo or Redo is enabled,
// because the state is worked out there.
constexpr CommandNumber cRotate = 1151;
constexpr CommandNumber cZoom = 1152;

// A window made in code that enables the rotate command and records what reaches it.
class TMenuWindow : public TRecordingWindow {
public:
    // Only rotate is enabled here. Zoom is left alone, so its key equivalent has to stay without
    // effect.
    void DoSetupMenus() override {
        TRecordingWindow::DoSetupMenus();
        Enable(cRotate, true);
    }
    void DoKeyUp(TToolboxEvent* event) override { fKeyUps.push_back(event->GetCharacter()); }
    void CloseByUser() override {
        ++fUserCloses;
        TRecordingWindow::CloseByUser();
    }
    std::vector<unsigned char> fKeyUps;
    int fUserCloses = 0;
};

class TUndoableCommand : public TCommand {
public:
    // The log is shared by reference and must outlive every command that writes to it. Each step
    // writes its own verb, so a redo that merely called DoIt again would show up as a second
    // \"do\".
    TUndoableCommand(std::vector<std::string>& log, std::string name)
        : TCommand(2000, nullptr, true, true), fLog(log), fName(std::move(name)) {}
    void DoIt() override { fLog.push_back("do " + fName); }
    void UndoIt() override { fLog.push_back("undo " + fName); }
    void RedoIt() override { fLog.push_back("redo " + fName); }
    void Commit() override { fLog.push_back("commit " + fName); }

private:
    std::vector<std::string>& fLog;
    std::string fName;
};

class MenusAndCommands : public MacAppTest {
protected:
    MenusAndCommands() {
        fMenu = NewMenu(130, CStr255_AC("Edit"));
        AppendMenu(fMenu, CStr255_AC("Undo/Z;Redo;Rotate/R;Zoom/M;Plain"));
        const CommandNumber commands[] = {cUndo, cRedo, cRotate, cZoom, cNoCommand};
        // Item numbers start at 1 and the array at 0. Rotate thus becomes item 3, Zoom item 4, and
        // Plain item 5 with no command, numbers the tests rely on.
        for (MenuItemIndex i = 1; i <= 5; ++i)
            SetMenuItemCommandID(fMenu, i, MenuCommand(commands[i - 1]));
        InsertMenu(fMenu, 0);
    }
    // The menu leaves the menu bar before it is disposed of, so the bar never holds a freed menu.
    ~MenusAndCommands() override {
        ClearMenuBar();
        DisposeMenu(fMenu);
    }
    TMenuWindow* NewWindow(long left) {
        auto* window = new TMenuWindow;
        // Closing frees the window, so a test must not use the returned pointer after a close.
        window->SetFreeOnClosing(true);
        window->SetFrame(CLongRect_AC(left, 60, left + 200, 160), false);
        window->Open();
        return window;
    }
    MenuHandle fMenu = nullptr;
};

TEST_F(MenusAndCommands, TheMenuModelFindsItemsByCommandAndKey) {
    MenuHandle menu = nullptr;
    MenuItemIndex item = 0;
    ASSERT_EQ(GetIndMenuItemWithCommandID(nullptr, cZoom, 1, &menu, &item), noErr);
    EXPECT_EQ(menu, fMenu);
    EXPECT_EQ(item, 4);
    // The third argument asks for the second item with this command. There is just one, so the
    // lookup fails.
    EXPECT_EQ(GetIndMenuItemWithCommandID(nullptr, cZoom, 2, &menu, &item), menuItemNotFoundErr);
    EXPECT_EQ(GetIndMenuItemWithCommandID(nullptr, 9999, 1, &menu, &item), menuItemNotFoundErr);
    // The menu's ID is in the high 16 bits and the item number in the low ones: 130 and 3 give
    // 8519683. Zero means that no item matched.
    EXPECT_EQ(MenuKey('r'), (130L << 16) | 3) << "letters in either case";
    EXPECT_EQ(MenuKey('R'), (130L << 16) | 3);
    EXPECT_EQ(MenuKey('q'), 0);
    Enable(cRotate, false);
    EXPECT_EQ(MenuKey('r'), 0) << "a disabled item has no key equivalent";
    EXPECT_FALSE(IsCommandEnabled(cRotate));
    EnableCheck(cRotate, true, true);
    EXPECT_TRUE(IsCommandEnabled(cRotate));
    SInt16 mark = 0;
    GetItemMark(fMenu, 3, &mark);
    EXPECT_EQ(mark, checkMark);
    EXPECT_EQ(CommandForMenuKey('m'), cZoom);
    MenuCommand command = 1;
    // The menu has five items, so item 9 is reported as missing.
    EXPECT_EQ(GetMenuItemCommandID(fMenu, 9, &command), menuItemNotFoundErr);

    EXPECT_TRUE(IsMenuBarVisible());
    HideMenuBar();
    EXPECT_FALSE(IsMenuBarVisible());
    ShowMenuBar();
    EXPECT_TRUE(IsMenuBarVisible());
}

TEST_F(MenusAndCommands, AKeyEquivalentReachesDoMenuCommandOnlyWhenTheSetUpEnabledIt) {
    TMenuWindow* window = NewWindow(40);
    // Of the three keys, only the first leads to a command that the set-up has enabled, so the
    // window records exactly one.
    fInput.pressKey('r', cmdKey); // enabled by the window's set-up
    fInput.pressKey('m', cmdKey); // nobody enables zoom
    fInput.pressKey('p', cmdKey); // no item has this key
    Serve(4);
    EXPECT_EQ(window->fCommands, std::vector<CommandNumber>{cRotate});
    EXPECT_FALSE(IsCommandEnabled(cZoom)) << "the set-up disabled every command first";
    EXPECT_TRUE(IsMenuItemEnabled(fMenu, 5)) << "an item without a command keeps its state";

    fInput.pressKey('x');
    fInput.releaseKey('x');
    Serve(3);
    EXPECT_EQ(window->fKeyUps, std::vector<unsigned char>{'x'});
    EXPECT_EQ(window->fCommands.size(), 1u) << "a key without the command key is no menu command";
}

TEST_F(MenusAndCommands, UndoAndRedoTheLastUndoableCommand) {
    std::vector<std::string> log;
    fApp->PostCommand(new TUndoableCommand(log, "a"));
    Serve(1);
    // The enabled state is refreshed only by the set-up, so it is run again after each change
    // before the items are checked.
    fApp->SetupTheMenus();
    EXPECT_TRUE(IsCommandEnabled(cUndo));
    EXPECT_FALSE(IsCommandEnabled(cRedo));

    fApp->HandleMenuCommand(cUndo);
    fApp->SetupTheMenus();
    EXPECT_FALSE(IsCommandEnabled(cUndo));
    EXPECT_TRUE(IsCommandEnabled(cRedo));
    // Undo is asked for twice in a row but logged once, since the command is already undone. The
    // redo and undo that follow leave \"a\" undone when \"b\" arrives.
    fApp->HandleMenuCommand(cUndo); // nothing left to undo
    fApp->HandleMenuCommand(cRedo);
    fApp->HandleMenuCommand(cUndo);

    // A new command after an undo drops the undone one without committing it; after a done one, it commits it.
    fApp->PostCommand(new TUndoableCommand(log, "b"));
    fApp->PostCommand(new TUndoableCommand(log, "c"));
    Serve(2);
    // There is no \"commit a\", because \"a\" was undone when \"b\" replaced it. \"b\" was still
    // done when \"c\" came, so it is committed, after \"c\" has run.
    const std::vector<std::string> expected{"do a", "undo a", "redo a", "undo a", "do b", "do c", "commit b"};
    EXPECT_EQ(log, expected);

    // The key equivalent starts at the target: the window hears Undo, enabled by the application's set-up.
    TMenuWindow* window = NewWindow(40);
    fInput.pressKey('z', cmdKey);
    Serve(2);
    EXPECT_EQ(window->fCommands, std::vector<CommandNumber>{cUndo});
}

// A tracker that answers, at the release, an undoable command of its own making, or itself as an undoable one.
class TAnsweringTracker : public TTracker {
public:
    // The tracker itself is undoable only when it is to answer itself. Otherwise Undo can come
    // only from the command it returns.
    TAnsweringTracker(std::vector<std::string>& log, bool answerItself)
        : TTracker(2001, nullptr, answerItself, true, nullptr, nullptr, nullptr, CLongPoint_AC(50, 50)), fLog(log),
          fAnswerItself(answerItself) {}
    TTracker* TrackMouse(TrackPhase phase, CLongPoint_AC&, CLongPoint_AC&, CLongPoint_AC&, bool) override {
        // Returning itself keeps the tracker going through the earlier phases. Only at the
        // release, and only when it does not answer itself, does a new command take its place.
        if (phase != trackEnd || fAnswerItself)
            return this;
        return new TUndoableTrackerCommand(fLog);
    }
    void DoIt() override { fLog.push_back("do tracker"); }
    void UndoIt() override { fLog.push_back("undo tracker"); }

private:
    // What a drag made: an undoable command answered in the tracker's place.
    class TUndoableTrackerCommand : public TTracker {
    public:
        explicit TUndoableTrackerCommand(std::vector<std::string>& log)
            : TTracker(2002, nullptr, true, true, nullptr, nullptr, nullptr, CLongPoint_AC()), fLog(log) {}
        void DoIt() override { fLog.push_back("do answered"); }
        void UndoIt() override { fLog.push_back("undo answered"); }

    private:
        std::vector<std::string>& fLog;
    };
    std::vector<std::string>& fLog;
    bool fAnswerItself;
};

TEST_F(MenusAndCommands, TheUndoableCommandATrackerEndsWithIsTheOneUndone) {
    for (bool answerItself : {false, true}) {
        std::vector<std::string> log;
        fInput.drag(Point{50, 50}, Point{60, 58}, 4);
        fApp->PostCommand(new TAnsweringTracker(log, answerItself));
        Serve(2);
        fApp->SetupTheMenus();
        EXPECT_TRUE(IsCommandEnabled(cUndo)) << answerItself;
        fApp->HandleMenuCommand(cUndo);
        // Whichever object was returned at the release is the one done and undone. When another
        // command is answered, the tracker's own DoIt must not run.
        const std::vector<std::string> expected = answerItself
                                                      ? std::vector<std::string>{"do tracker", "undo tracker"}
                                                      : std::vector<std::string>{"do answered", "undo answered"};
        EXPECT_EQ(log, expected);
    }
}

TEST_F(MenusAndCommands, TheCloseWindowCommandClosesOnTheNextPassAndSkipsAWindowAlreadyClosed) {
    TMenuWindow* window = NewWindow(40);
    // The reference turns false once the window is freed, so the test can ask about the window
    // without touching a dangling pointer.
    CHandlerRef_AC<TWindow> alive(window);
    fApp->PostCommand(new TCloseWindowCommand(cClose, window));
    EXPECT_TRUE(alive) << "not inside the call";
    Serve(1);
    EXPECT_FALSE(alive);

    TMenuWindow* other = NewWindow(300);
    fApp->PostCommand(new TCloseWindowCommand(20, other));
    other->Close(); // freed before the command runs
    Serve(2);       // the command is dropped, nothing touches the freed window
    EXPECT_EQ(fApp->CountPendingCommands(), 0u);
}

TEST_F(MenusAndCommands, SendBehindReordersTheLayerAndTheFrontWindowBecomesActive) {
    TMenuWindow* a = NewWindow(10);
    TMenuWindow* b = NewWindow(250);
    TMenuWindow* c = NewWindow(500);
    ASSERT_EQ(fApp->GetActiveWindow(false), c);
    c->SendBehind(a);
    // The list runs from front to back and a newly opened window goes to the front, so it began as
    // c, b, a. Putting c behind a gives b, a, c.
    EXPECT_EQ(fApp->GetWindows(), (std::vector<TWindow*>{b, a, c}));
    EXPECT_EQ(fApp->GetActiveWindow(false), b);
    // The target need not be a view, so the cast may give null, and that is tested before the
    // window is asked for.
    auto* target = dynamic_cast<TView*>(gDispatcher->GetTarget());
    EXPECT_TRUE(target != nullptr && target->GetWindow() == b) << "the keys go to the new front window";
    // A null window means behind all the others, so b moves to the end and a comes to the front.
    b->SendBehind(nullptr);
    EXPECT_EQ(fApp->GetWindows(), (std::vector<TWindow*>{a, c, b}));
}

} // namespace
