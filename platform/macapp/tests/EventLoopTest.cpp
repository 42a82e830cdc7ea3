// The event loop with scripted input: clicks and tracking of controls, trackers, pop-up menus, window order and
// activation, modal posing, keys and idle calls.
#include "platform/macapp/tests/MacAppTestSupport.h"

#include "platform/carbon/Events.h"
#include "platform/macapp/Presenter.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TTracker.h"

#include <memory>
#include <utility>

namespace {

// Queues scripted mouse and key input, serves the application's loop for some passes, then reads
// what the views, the windows and the presenter hold. Controls report their events to a
// TRecordingWindow, and EventsFrom picks out those of one view. Input has to be queued before the
// call that consumes it, above all for PoseModally, which returns once the dialog is dismissed.
// Time comes from a clock the tests advance by hand, so double clicks, idle calls and the caret's
// blinking can be checked to the tick.
class EventLoopTest : public MacAppTest {
protected:
    // The array of five characters admits just literals of four letters and their closing zero.
    // Shorter ids are padded with spaces, as in "ok  ".
    static std::vector<EventNumber> EventsFrom(TRecordingWindow* window, const char (&id)[5]) {
        return window->EventsFrom(ID(id));
    }
};

TEST_F(EventLoopTest, AClickReleasedInsideAControlReportsItsEventAndOneReleasedOutsideDoesNot) {
    TRecordingWindow* window = OpenControlsWindow();
    TView* okay = window->FindSubView(ID("okay"));
    fInput.click(CenterOf(okay));
    Serve();
    EXPECT_EQ(EventsFrom(window, "okay"), (std::vector<EventNumber>{mButtonHit}));
    EXPECT_FALSE(okay->IsHilited());

    Point outside = CenterOf(okay);
    // The button is 20 high, so 40 below its centre is well outside it.
    outside.v = SInt16(outside.v + 40);
    fInput.mouseDown(CenterOf(okay));
    fInput.mouseMoveAfter(5, outside).mouseUpAfter(10);
    Serve();
    // Still the one event of the first click: the press began inside, but the release outside
    // reported nothing.
    EXPECT_EQ(EventsFrom(window, "okay").size(), 1u);
}

TEST_F(EventLoopTest, CheckBoxesTurnOverAndRadiosOfAClusterExcludeEachOther) {
    TRecordingWindow* window = OpenControlsWindow();
    auto* check = Find<TCheckBox>(window, "chek");
    fInput.click(CenterOf(check));
    Serve();
    EXPECT_TRUE(check->IsOn());
    EXPECT_EQ(EventsFrom(window, "chek"), (std::vector<EventNumber>{mCheckBoxHit}));

    auto* rad1 = Find<TRadio>(window, "rad1");
    auto* rad2 = Find<TRadio>(window, "rad2");
    fInput.click(CenterOf(rad2));
    Serve();
    EXPECT_TRUE(rad2->IsOn());
    EXPECT_FALSE(rad1->IsOn());
    // The cluster's own answer is checked beside the two buttons, as it must agree with them.
    EXPECT_EQ(Find<TCluster>(window, "clus")->ReportCurrent(), ID("rad2"));
    EXPECT_EQ(EventsFrom(window, "rad2"), (std::vector<EventNumber>{mRadioHit}));
}

TEST_F(EventLoopTest, DoubleClicksAreCountedWithinTheDoubleClickTime) {
    class TClickCounter : public TControl {
    public:
        // Overrides the mouse command to note the click count and does nothing else, so no
        // tracking takes up the release.
        void DoMouseCommand(CLongPoint_AC&, TToolboxEvent* event, CPoint_AC) override {
            fCounts.push_back(event->GetClickCount());
        }
        std::vector<SInt16> fCounts;
    };
    TRecordingWindow* window = OpenControlsWindow();
    auto* counter = new TClickCounter;
    counter->SetFrame(CLongRect_AC(300, 200, 340, 240), false);
    window->AddSubView(counter);
    fInput.click(CenterOf(counter));
    Serve(2);
    // Ten ticks are within the double-click time, so the next click counts as 2. The later gap is
    // one tick longer than that time, and the count starts again at 1.
    fClock->advance(10);
    fInput.click(CenterOf(counter));
    Serve(2);
    fClock->advance(GetDblTime() + 1);
    fInput.click(CenterOf(counter));
    Serve(2);
    EXPECT_EQ(counter->fCounts, (std::vector<SInt16>{1, 2, 1}));
}

TEST_F(EventLoopTest, TypingGoesToTheTargetFieldAndTabMovesOn) {
    TRecordingWindow* window = OpenControlsWindow();
    auto* name = Find<TEditText>(window, "name");
    fInput.click(CenterOf(name));
    Serve(1);
    ASSERT_TRUE(name->IsTarget());
    fInput.pressKey('B'); // replaces the selected "Anna"
    fInput.pressKey('e');
    fInput.pressKey('n');
    fInput.pressKey(chBackspace);
    Serve(4);
    EXPECT_EQ(name->GetText().ToString(), "Be");
    // Every key reports an event, Backspace included: B, e, n and the deletion make four, and
    // "Ben" ends as "Be".
    EXPECT_EQ(EventsFrom(window, "name").size(), 4u);

    fInput.pressKey(chTab);
    Serve(1);
    EXPECT_TRUE(window->FindSubView(ID("numb"))->IsTarget());
}

TEST_F(EventLoopTest, AFieldTakesNoMoreThanItsMaximumLength) {
    TRecordingWindow* window = OpenControlsWindow();
    auto* name = Find<TEditText>(window, "name");
    name->SetText(CStr255_AC("1234567890"), false);
    name->SetTarget();
    // An empty selection at the end: with letters selected, the key would replace them and the
    // text would not grow beyond its ten.
    name->SetSelection(10, 10, false);
    fInput.pressKey('x');
    Serve(1);
    EXPECT_EQ(name->GetText().ToString(), "1234567890");
    // The refused key is answered with a beep, and the text stays whole.
    EXPECT_EQ(input::BeepCount(), 1);
}

// Keys that carry a letter Mac OS Roman cannot hold (character code 0) type it; the field's Mac OS Roman text has
// '^' in its place, one for one, and the field names such letters. Editing counts letters, not bytes.
TEST_F(EventLoopTest, AFieldKeepsTheLettersItsKeysCarry) {
    TRecordingWindow* window = OpenControlsWindow();
    auto* name = Find<TEditText>(window, "name");
    name->SetTarget();
    // The end lies beyond the text, which selects all of it, so the first letter typed replaces
    // what was there.
    name->SetSelection(0, 255, false);
    auto typeLetter = [](unsigned char charCode, char32_t letter) {
        // Builds the event by hand to set the letter beside the character code.
        input::Enqueue(EventRecord{keyDown, charCode, TickCount(), Point{0, 0}, 0, letter});
    };
    typeLetter(0, U'\u0141');
    // 0x97 is this very letter in Mac OS Roman, so it keeps its code in the field's text and is
    // not listed among the letters outside.
    typeLetter(0x97, U'\u00F3');
    fInput.pressKey('d'); // a key as the Mac sent it, with no letter beside its code
    typeLetter(0, U'\u017A');
    Serve(4);
    // The literal is split because a hex escape takes every hex digit that follows: an unbroken
    // "\xB3d" would swallow the d.
    EXPECT_EQ(name->GetUnicodeText(), "\xC5\x81\xC3\xB3"
                                      "d\xC5\xBA");
    EXPECT_EQ(name->GetText().ToString(), "^\x97"
                                          "d^");
    EXPECT_EQ(name->GetLettersOutsideMacRoman(), "\xC5\x81\xC5\xBA");
    EXPECT_EQ(EventsFrom(window, "name").size(), 4u);

    // The caret steps back over the last letter, two bytes in UTF-8, and Backspace then removes
    // the one-byte d before it. Counting bytes would cut a letter in half.
    fInput.pressKey(chLeft);
    fInput.pressKey(chBackspace);
    Serve(2);
    EXPECT_EQ(name->GetUnicodeText(), "\xC5\x81\xC3\xB3\xC5\xBA");

    // A text set in Mac OS Roman is all Mac OS Roman again; one set in UTF-8 is cut to 255 letters.
    name->SetText(CStr255_AC("Anna"), false);
    EXPECT_EQ(name->GetUnicodeText(), "Anna");
    EXPECT_TRUE(name->GetLettersOutsideMacRoman().empty());
    std::string many;
    for (int i = 0; i < 300; ++i)
        many += "\xC5\x82";
    name->SetUnicodeText(many, false);
    EXPECT_EQ(name->GetText().Length(), 255);
    // Each letter takes two bytes, so the 255 letters kept are the first 510 bytes.
    EXPECT_EQ(name->GetUnicodeText(), many.substr(0, 510));
}

class TPhaseTracker : public TTracker {
public:
    // The phases and the flag are references to the test's own variables, so they can be read
    // without touching the tracker after its command has run.
    TPhaseTracker(TView* view, const CLongPoint_AC& mouse, std::vector<TrackPhase>& phases, bool& done,
                  bool answerNothing)
        : TTracker(77, nullptr, false, false, nullptr, view, nullptr, mouse), fPhases(phases), fDone(done),
          fAnswerNothing(answerNothing) {}
    TTracker* TrackMouse(TrackPhase phase, CLongPoint_AC& anchor, CLongPoint_AC&, CLongPoint_AC& next, bool) override {
        fPhases.push_back(phase);
        fLast = next - anchor;
        // Null at trackEnd drops the command, so DoIt is not called; returning the tracker lets it
        // run at the release.
        return phase == trackEnd && fAnswerNothing ? nullptr : this;
    }
    void DoIt() override { fDone = true; }
    std::vector<TrackPhase>& fPhases;
    bool& fDone;
    bool fAnswerNothing;
    CLongPoint_AC fLast;
};

TEST_F(EventLoopTest, ATrackerFollowsADragInViewCoordinatesAndDoesItsCommandAtTheRelease) {
    TRecordingWindow* window = OpenControlsWindow();
    TView* pane = window->FindSubView(ID("pane"));
    for (bool answerNothing : {false, true}) {
        std::vector<TrackPhase> phases;
        bool done = false;
        // Input is in global coordinates while the tracker sees the view's own, so both points of
        // the pane are converted first.
        fInput.drag(pane->LocalToGlobal(CLongPoint_AC(10, 10)).ToPoint(),
                    pane->LocalToGlobal(CLongPoint_AC(14, 13)).ToPoint(), 4);
        auto* tracker = new TPhaseTracker(pane, CLongPoint_AC(10, 10), phases, done, answerNothing);
        fApp->PostCommand(tracker);
        // Posting just queues the command; tracking begins when the loop is served.
        EXPECT_TRUE(phases.empty());
        Serve(2);
        // The least a drag can show is the beginning, one move and the end; how many moves come
        // between is left open.
        ASSERT_GE(phases.size(), 3u);
        EXPECT_EQ(phases.front(), trackBegin);
        EXPECT_EQ(phases.back(), trackEnd);
        EXPECT_EQ(done, !answerNothing);
    }
}

TEST_F(EventLoopTest, APopUpChoiceBecomesTheCurrentItemAndIsReported) {
    TRecordingWindow* window = OpenControlsWindow();
    auto* popup = Find<TPopup>(window, "pop1");
    const Point top = popup->LocalToGlobal(CLongPoint_AC(5, 0)).ToPoint();
    struct Case {
        SInt16 rowFromCurrent; // where the release happens, in items from the current one
        SInt16 expected;       // new current item; 0: no choice
    };
    // The menu is put with its current item (1) at the control.
    const Case cases[] = {{1, 2}, {2, 0 /* disabled */}, {3, 4}, {7, 0 /* below the menu */}};
    SInt16 current = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rowFromCurrent);
        window->fEvents.clear();
        // In effect the row counts from the menu's first item, and the menu opens with the current
        // item at the control. With item 2 current and row 3, the release is (3 - 1) rows below
        // the control, on item 4. The extra 4 pixels put it inside the row.
        const SInt16 offset = SInt16((c.rowFromCurrent - (current - 1)) * WindowPresenter::kPopUpItemHeight + 4);
        fInput.mouseDown(Point{SInt16(top.v + 4), top.h});
        fInput.mouseMoveAfter(3, Point{SInt16(top.v + offset), top.h}).mouseUpAfter(6);
        Serve(2);
        // A choice moves the menu's place for the next case, so the current item is carried along;
        // without a choice it stays.
        if (c.expected != 0)
            current = c.expected;
        EXPECT_EQ(popup->GetCurrentItem(), current);
        EXPECT_EQ(EventsFrom(window, "pop1").size(), c.expected != 0 ? 1u : 0u);
    }
    SInt16 mark;
    GetItemMark(popup->GetMenu(), 4, &mark);
    // The check mark has followed the last choice, item 4.
    EXPECT_EQ(mark, checkMark);
}

TEST_F(EventLoopTest, FloatingWindowsStayInFrontAndTheFrontNormalWindowIsActive) {
    TRecordingWindow* first = OpenControlsWindow();
    auto* palette = new TWindow;
    palette->SetFloating(true);
    palette->SetFrame(CLongRect_AC(120, 120, 220, 220), false);
    palette->Open();
    // Opened after the palette, yet placed behind it: a new normal window comes in front of the
    // normal ones only.
    TRecordingWindow* second = OpenControlsWindow();
    ASSERT_EQ(fApp->GetWindows().size(), 3u);
    EXPECT_EQ(fApp->GetWindows()[0], palette);
    EXPECT_EQ(fApp->GetActiveWindow(false), second);
    // The argument tells whether floating windows count. With true the palette is found, with
    // false the front normal window.
    EXPECT_EQ(fApp->GetActiveWindow(true), palette);
    first->Select();
    // Selecting the window brings it to index 1, since index 0 stays with the palette.
    EXPECT_EQ(fApp->GetWindows()[1], first);
    EXPECT_TRUE(first->IsActive());

    WindowRef ref;
    // Both normal windows also cover this point, but the palette lies in front and is found.
    EXPECT_EQ(FindWindow(Point{150, 150}, &ref), inContent);
    EXPECT_EQ(GetWindowObject(ref), palette);
    EXPECT_EQ(FindWindow(Point{90, 300}, &ref), inDrag); // the title bar above the content at 100
    EXPECT_EQ(GetWindowObject(ref), first);
    EXPECT_EQ(FindWindow(Point{5, 300}, &ref), inMenuBar);
    EXPECT_EQ(FindWindow(Point{700, 1500}, &ref), inDesk);
}

TEST_F(EventLoopTest, AClickOnAnInactiveWindowOnlyActivatesIt) {
    TRecordingWindow* back = OpenControlsWindow();
    auto* front = new TWindow;
    // Placed to the right, so that it does not cover the button clicked in the other window.
    front->SetFrame(CLongRect_AC(600, 100, 700, 200), false);
    front->Open();
    fInput.click(CenterOf(back->FindSubView(ID("okay"))));
    Serve();
    EXPECT_TRUE(back->IsActive());
    // The click that activates the window is used up: the button gets no event from it.
    EXPECT_TRUE(back->fEvents.empty());
    fInput.click(CenterOf(back->FindSubView(ID("okay"))));
    Serve();
    EXPECT_EQ(EventsFrom(back, "okay").size(), 1u);

    // A view that takes the first click is pressed by the click that activates its window.
    front->Select();
    Serve();
    ASSERT_FALSE(back->IsActive());
    back->FindSubView(ID("okay"))->SetFirstClick(true);
    fInput.click(CenterOf(back->FindSubView(ID("okay"))));
    Serve();
    EXPECT_TRUE(back->IsActive());
    // One event from the earlier click and one from this, which activated the window and pressed
    // the button at once.
    EXPECT_EQ(EventsFrom(back, "okay").size(), 2u);
}

TEST_F(EventLoopTest, DraggingTheTitleBarMovesTheWindow) {
    TRecordingWindow* window = OpenControlsWindow();
    // Points are vertical first: the drag goes 20 down and 60 to the right, which takes the window
    // from 100, 100 to 160, 120.
    fInput.drag(Point{90, 200}, Point{110, 260}, 6);
    Serve();
    EXPECT_EQ(window->GetLocation(), CLongPoint_AC(160, 120));
}

TEST_F(EventLoopTest, AModalWindowAnswersItsDismisserAndKeepsOtherWindowsOut) {
    TRecordingWindow* other = OpenControlsWindow();
    TWindow* dialog = gViewServer->NewTemplateWindow(104, nullptr);
    const Point okay = CenterOf(dialog->FindSubView(ID("ok  ")));
    // The click on the other window comes at 5, while the dialog is posed, and the one on the
    // dismisser at 10. Both are queued beforehand, since PoseModally does not return until the
    // second has been handled.
    fInput.mouseDownAfter(5, CenterOf(other->FindSubView(ID("okay")))).mouseUpAfter(6);
    fInput.mouseDownAfter(10, okay).mouseUpAfter(11);
    EXPECT_EQ(dialog->PoseModally(), ID("ok  "));
    EXPECT_TRUE(other->fEvents.empty());
    // The beep answers the click outside the dialog.
    EXPECT_EQ(input::BeepCount(), 1);
    EXPECT_FALSE(dialog->IsModal());
    dialog->Close();
}

TEST_F(EventLoopTest, EscapeCancelsAModalWindowAndReturnWaitsForValidFields) {
    TWindow* dialog = gViewServer->NewTemplateWindow(104, nullptr);
    auto* number = Find<TNumberText>(dialog, "numb");
    dialog->Open();
    number->SetTarget();
    number->SetText(CStr255_AC("12"), false);
    fInput.keyDownAfter(2, chReturn); // refused: 12 is above 9
    fInput.keyDownAfter(4, chEscape); // cancel needs no valid fields
    EXPECT_EQ(dialog->PoseModally(), ID("cncl"));
    // One alert: Return raised it for the invalid 12 and left the dialog open, while Escape went
    // through without checking the field.
    EXPECT_EQ(fAlerts->alertIDs(), (std::vector<SInt16>{TApplication::kValidationAlertID}));
    dialog->Close();
}

TEST_F(EventLoopTest, ATextFieldMovesAndExtendsItsSelectionAndCopiesAndPastesThroughTheClipboard) {
    TWindow* dialog = gViewServer->NewTemplateWindow(104, nullptr);
    auto* field = Find<TEditText>(dialog, "numb");
    dialog->Open();
    field->SetTarget();
    field->SetText(CStr255_AC("M\x9Fller"), false); // "Müller" in Mac OS Roman
    CurrentWindowPresenter()->SetClipboardText("");
    // What is expected after one key. The steps share one field and one clipboard, so each row
    // starts from the state the row above it left, and their order matters.
    struct Step {
        unsigned char key;
        UInt16 modifiers;
        SInt16 start, end;
        const char* text;
        const char* clipboard;
    };
    // A plain arrow collapses a selection to its edge: Left takes 0 to 6 to the caret at 0. With
    // Shift one end stays put: from the caret at 6, Left twice gives 5 to 6 and 4 to 6, and Right
    // brings it back to 5 to 6. The paste then replaces just that last letter.
    const Step steps[] = {
        {chHome, 0, 0, 0, "M\x9Fller", ""},
        {chEnd, shiftKey, 0, 6, "M\x9Fller", ""},
        {chLeft, 0, 0, 0, "M\x9Fller", ""},
        {chRight, 0, 1, 1, "M\x9Fller", ""},
        {chRight, shiftKey, 1, 2, "M\x9Fller", ""},
        {'c', cmdKey, 1, 2, "M\x9Fller", "\x9F"},
        {chEnd, 0, 6, 6, "M\x9Fller", "\x9F"},
        {chLeft, shiftKey, 5, 6, "M\x9Fller", "\x9F"},
        {chLeft, shiftKey, 4, 6, "M\x9Fller", "\x9F"},
        {chRight, shiftKey, 5, 6, "M\x9Fller", "\x9F"},
        {'v', cmdKey, 6, 6, "M\x9Flle\x9F", "\x9F"},
        {chHome, shiftKey, 0, 6, "M\x9Flle\x9F", "\x9F"},
        {'x', cmdKey, 0, 0, "", "M\x9Flle\x9F"},
        {'v', cmdKey, 6, 6, "M\x9Flle\x9F", "M\x9Flle\x9F"},
        {'a', cmdKey, 0, 6, "M\x9Flle\x9F", "M\x9Flle\x9F"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << int(step.key) << " with " << step.modifiers);
        fInput.pressKey(step.key, step.modifiers);
        Serve(1);
        // Starting at -1, which no step expects, makes a call that fills in nothing fail the
        // checks.
        SInt16 start = -1, end = -1;
        field->GetSelection(start, end);
        EXPECT_EQ(start, step.start);
        EXPECT_EQ(end, step.end);
        EXPECT_EQ(field->GetText().ToString(), step.text);
        EXPECT_EQ(CurrentWindowPresenter()->GetClipboardText(), step.clipboard);
    }
    // A pasted line break ends what is pasted.
    CurrentWindowPresenter()->SetClipboardText("ab\rcd");
    // The last step left everything selected, so the paste replaces the whole text.
    fInput.pressKey('v', cmdKey);
    Serve(1);
    EXPECT_EQ(field->GetText().ToString(), "ab");

    // The caret blinks at the presenter's rate while nothing is selected, and shows again at once after a move.
    fInput.pressKey(chEnd, 0);
    Serve(1);
    ASSERT_TRUE(field->IsCaretShown());
    // Advancing by exactly one blink period turns the caret over once.
    fClock->advance(WindowPresenter::kCaretBlinkTicks);
    Serve(1);
    EXPECT_FALSE(field->IsCaretShown());
    fClock->advance(WindowPresenter::kCaretBlinkTicks);
    Serve(1);
    EXPECT_TRUE(field->IsCaretShown());
    fClock->advance(WindowPresenter::kCaretBlinkTicks);
    Serve(1);
    ASSERT_FALSE(field->IsCaretShown());
    // The caret is in its hidden phase and the clock is not advanced here, so it can reappear only
    // because of the key.
    fInput.pressKey(chLeft, 0);
    Serve(1);
    EXPECT_TRUE(field->IsCaretShown());
    dialog->Close();
}

TEST_F(EventLoopTest, IdleCallsComeAtTheirFrequency) {
    class TIdler : public TView {
    public:
        bool DoIdle(IdlePhase) override {
            fTicks.push_back(TickCount());
            return false;
        }
        std::vector<UInt32> fTicks;
    };
    TRecordingWindow* window = OpenControlsWindow();
    auto* idler = new TIdler;
    window->AddSubView(idler);
    idler->SetIdleFreq(30);
    const UInt32 start = TickCount();
    for (int i = 0; i < 8; ++i) {
        fApp->PollEvent(false);
        fClock->advance(10);
    }
    // Eight polls fall at 0, 10 and so on up to 70 ticks from the start. With a frequency of 30
    // the calls come at 0, 30 and 60, the first at once.
    ASSERT_EQ(idler->fTicks.size(), 3u);
    EXPECT_EQ(idler->fTicks[1] - idler->fTicks[0], 30u);
    EXPECT_EQ(idler->fTicks[0], start);
    // With this value idle calls stop: 100 more ticks bring none.
    idler->SetIdleFreq(kMaxIdleTime);
    fApp->PollEvent(false);
    fClock->advance(100);
    fApp->PollEvent(false);
    EXPECT_EQ(idler->fTicks.size(), 3u);
}

// A hold test that waits without serving the loop (a delay, then StillDown) must see the button let go meanwhile:
// on a display the release reaches the program only when the presenter feeds its input, so each of the button
// calls lets it feed first.
TEST_F(EventLoopTest, TheButtonCallsSeeAReleaseThePresenterFeedsWhenAsked) {
    struct LateRelease : WindowPresenter {
        void PumpInput() override {
            if (!pending)
                return;
            // Cleared before the release is fed, so it is fed once even if the presenter is asked
            // again.
            pending = false;
            // The button's state and the queued event are both set, because the calls under test
            // may look at either.
            input::SetButton(false);
            PostEvent(mouseUp, 0);
        }
        bool pending = false;
    };
    auto presenter = std::make_shared<LateRelease>();
    const std::shared_ptr<WindowPresenter> previous = SetWindowPresenter(presenter);
    const std::pair<const char*, Boolean (*)()> calls[] = {
        {"Button", &Button}, {"StillDown", &StillDown}, {"WaitMouseUp", &WaitMouseUp}};
    for (const auto& [name, call] : calls) {
        // Each round starts afresh, with the button down and its press in the queue, so a release
        // left by one call cannot help the next.
        input::Reset();
        input::SetButton(true);
        PostEvent(mouseDown, 0);
        presenter->pending = true;
        EXPECT_FALSE(call()) << name;
        EXPECT_FALSE(presenter->pending) << name << " did not let the presenter feed its input";
    }
    input::Reset();
    // The presenter is shared by the whole program, so the previous one is put back before the
    // local one goes out of scope.
    SetWindowPresenter(previous);
}

} // namespace
