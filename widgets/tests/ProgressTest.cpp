// The progress indicator with its progress windows (the shipping descriptions 9001 to 9017), and the progress
// panel.
#include "widgets/tests/WidgetTestSupport.h"

#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TProgressIndicator.h"
#include "platform/macapp/TToolboxEvent.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/TProgressView2.h"
#include "widgets/TProgressWindow.h"

namespace {

// Time moves only when a test advances fClock, and clicks and keys take effect when Serve runs the
// event loop. That lets the tests fix exactly when a delay ends and when a cancel arrives.
class ProgressTest : public WidgetTest {
protected:
    // The window is built here but stays hidden, so its bar can be read before Start has shown
    // anything.
    ProgressTest() { fIndicator.IProgressIndicator(9001); }

    // Asked for anew each time, because a Start with another description replaces the window. It
    // is null after a failed switch, and Bar and TextOf must not be used then.
    TProgressWindow* Window() { return fIndicator.GetWindow(); }
    TProgressIndicator* Bar() { return Window()->GetProgressBar(); }
    std::string TextOf(const char (&id)[5]) {
        auto* text = Find<TStaticText>(Window(), id);
        return text != nullptr ? text->GetText().ToString() : "<none>";
    }

    TMyProgressIndicator fIndicator;
};

TEST_F(ProgressTest, EveryShippingDescriptionBuildsAProgressWindow) {
    for (SInt16 id : {9001, 9002, 9003, 9005, 9007, 9008, 9009, 9010, 9011, 9012, 9016, 9017}) {
        SCOPED_TRACE(id);
        // A fresh indicator for each pass, so that no description depends on the one before it.
        TMyProgressIndicator indicator;
        indicator.IProgressIndicator(id);
        ASSERT_NE(indicator.GetWindow(), nullptr);
        EXPECT_NE(indicator.GetWindow()->GetProgressBar(), nullptr);
        EXPECT_EQ(indicator.GetWindowID(), id);
    }
}

TEST_F(ProgressTest, TheWindowOpensAtTheFirstContinueAfterTheDelay) {
    fIndicator.Start(10, 60);
    // Five steps of 10 ticks reach 50, still short of the delay of 60; the sixth step below
    // reaches it.
    for (int i = 0; i < 5; ++i) {
        fClock->advance(10);
        fIndicator.Continue(1);
        EXPECT_FALSE(fIndicator.IsVisible());
    }
    fClock->advance(10);
    fIndicator.Continue(1);
    EXPECT_TRUE(fIndicator.IsVisible());
    // The counts passed while the window was hidden are in the bar too: 5 + 1 = 6.
    EXPECT_EQ(Bar()->GetValue(), 6);
}

TEST_F(ProgressTest, WithoutADelayTheWindowOpensInsideStart) {
    fIndicator.Start(10, 9003, CStr255_AC("Printing"), 0);
    EXPECT_TRUE(fIndicator.IsVisible());
    // The description given to Start has replaced the 9001 the fixture began with.
    EXPECT_EQ(fIndicator.GetWindowID(), 9003);
    EXPECT_EQ(TextOf("titl"), "Printing");
    EXPECT_EQ(TextOf("txt1"), "");
}

TEST_F(ProgressTest, ASecondStartKeepsTheShowTimeAndStopDisarmsIt) {
    fIndicator.Start(10, 60);
    const UInt32 showTime = fIndicator.GetShowTime();
    fClock->advance(30);
    // Counted afresh, this Start would move the show time 30 ticks later. The first one stands, so
    // repeated Starts cannot keep putting the window off.
    fIndicator.Start(20, 60);
    EXPECT_EQ(fIndicator.GetShowTime(), showTime);
    fIndicator.Stop();
    // 0 means that no show time is set. Stop also puts the status action back to 1.
    EXPECT_EQ(fIndicator.GetShowTime(), 0u);
    EXPECT_EQ(fIndicator.GetStatusAction(), 1);
    // With no operation running the window opens at once.
    fIndicator.Continue(0);
    EXPECT_TRUE(fIndicator.IsVisible());
}

TEST_F(ProgressTest, ContinueMovesADeterminateBarByItsCount) {
    fIndicator.Start(10, 0);
    fIndicator.Continue(5);
    EXPECT_EQ(Bar()->GetValue(), 5);
    // A negative count leaves the bar where it is; it does not step back.
    fIndicator.Continue(-1);
    EXPECT_EQ(Bar()->GetValue(), 5);
    fIndicator.Continue(3);
    EXPECT_EQ(Bar()->GetValue(), 8);
    // SetProgress gives an absolute value and maximum, unlike Continue, which adds: the bar goes
    // from 8 of 10 to 2 of 4.
    fIndicator.SetProgress(2, 4, true);
    EXPECT_EQ(Bar()->GetValue(), 2);
    EXPECT_EQ(Bar()->GetMaxValue(), 4);
}

TEST_F(ProgressTest, AnOpenEndedOperationHasAnAnimatedBarUntilStop) {
    // A total of -1 means the amount of work is unknown.
    fIndicator.Start(-1, 0);
    EXPECT_FALSE(Bar()->IsDeterminate());
    const long step = Bar()->GetAnimationStep();
    // The animation runs on time and the event loop alone; no Continue is called here.
    fClock->advance(TProgressIndicator::kAnimationTicks);
    Serve(1);
    EXPECT_GT(Bar()->GetAnimationStep(), step);
    fIndicator.Stop();
    EXPECT_TRUE(Bar()->IsDeterminate());
    // Stop leaves the bar determinate and full, whatever was reported before.
    EXPECT_EQ(Bar()->GetValue(), Bar()->GetMaxValue());
    EXPECT_FALSE(fIndicator.IsVisible());
}

TEST_F(ProgressTest, StopAndEscapeCancelUntilTheNextStart) {
    fIndicator.Start(10, 0);
    EXPECT_FALSE(fIndicator.Continue(1));
    fInput.click(CenterOf(Window()->FindSubView(ID("stop"))));
    Serve(2);
    // Asked twice because answering does not clear the flag; only the next Start does.
    EXPECT_TRUE(fIndicator.Continue(1));
    EXPECT_TRUE(fIndicator.Continue(1));
    // If that key were still waiting, it could cancel the operation started next.
    Serve(1); // the Escape the Stop button posted
    fIndicator.Start(10, 0);
    EXPECT_FALSE(fIndicator.Continue(1));

    fInput.pressKey(chEscape);
    Serve(1);
    EXPECT_TRUE(fIndicator.Continue(1));
}

TEST_F(ProgressTest, WithContinueDisabledNothingMovesButTheFlagIsAnswered) {
    fIndicator.Start(10, 600);
    // Has to come after Start, which clears the flag.
    fIndicator.SetCancelled();
    fIndicator.SetEnableContinue(false);
    // 700 ticks are past the delay of 600, so only the disabled Continue keeps the window hidden.
    // The cancel flag is still returned, which lets a caller's loop end.
    fClock->advance(700);
    EXPECT_TRUE(fIndicator.Continue(4));
    EXPECT_FALSE(fIndicator.IsVisible());
    EXPECT_EQ(Bar()->GetValue(), 0);
}

TEST_F(ProgressTest, PauseIsReportedAndResetPauseClearsIt) {
    fIndicator.Start(10, 9005, CStr255_AC("Copying"), 0);
    fInput.click(CenterOf(Window()->FindSubView(ID("paus"))));
    Serve(2);
    EXPECT_TRUE(fIndicator.WasPaused());
    // C9 is the ellipsis in Mac Roman, the encoding of these texts.
    EXPECT_EQ(TextOf("txt6"), "One moment please\xC9");
    // Clears the message as well as the flag.
    fIndicator.ResetPause();
    EXPECT_FALSE(fIndicator.WasPaused());
    EXPECT_EQ(TextOf("txt6"), "");
}

TEST_F(ProgressTest, TextSettersFillTheirViewsAndIgnoreMissingOnes) {
    fIndicator.Start(10, 9007, CStr255_AC("Saving"), 0);
    // Each setter fills one fixed view: txt1 to txt4 for template, printer, file and status. A
    // description leaves out the views it has no use for, and the setter then does nothing.
    fIndicator.SetTemplateName(CStr255_AC("Template"));
    fIndicator.SetPrinterName(CStr255_AC("Printer"));
    fIndicator.SetFileName(CStr255_AC("File"));
    fIndicator.SetStatus(CStr255_AC("Status"));
    fIndicator.SetLabel4(CStr255_AC("Count"));
    fIndicator.SetText5(CStr255_AC("no such view in 9007"));
    fIndicator.SetValue1(12);
    fIndicator.SetTitle(CStr255_AC("Saved"));
    EXPECT_EQ(TextOf("txt1"), "Template");
    EXPECT_EQ(TextOf("txt2"), "Printer");
    EXPECT_EQ(TextOf("txt3"), "File");
    EXPECT_EQ(TextOf("txt4"), "Status");
    EXPECT_EQ(TextOf("lab4"), "Count");
    EXPECT_EQ(TextOf("txt5"), "<none>");
    EXPECT_EQ(TextOf("titl"), "Saved");
    EXPECT_EQ(Find<TNumberText>(Window(), "val1")->GetValue(), 12);
}

TEST_F(ProgressTest, TheStatusActionNamesAnItemOfItsStringList) {
    fIndicator.SetStatusAction(3);
    EXPECT_EQ(fIndicator.GetStatusActionString().ToString(), "Copying pictures");
    // A number past the end of the list gives an empty text, not a failure.
    fIndicator.SetStatusAction(99);
    EXPECT_TRUE(fIndicator.GetStatusActionString().IsEmpty());
}

TEST_F(ProgressTest, MissingDescriptionsAndBarsAreTheFrameworksMissingResourceFailure) {
    for (SInt16 id : {9999, 201}) {
        SCOPED_TRACE(id);
        try {
            fIndicator.Start(10, id, CStr255_AC(), 0);
            ADD_FAILURE() << "no failure";
        } catch (const CException_AC& failure) {
            // Both numbers must end in the same error, so a caller has one case to handle.
            EXPECT_EQ(failure.GetError(), resNotFound);
        }
    }
    // The failed switch has already given up the earlier window. Continue must cope with having
    // none, and reports no cancel.
    EXPECT_EQ(fIndicator.GetWindow(), nullptr);
    EXPECT_FALSE(fIndicator.Continue(1));
}

TEST_F(ProgressTest, SwitchingDescriptionsFreesTheOldWindow) {
    fIndicator.Start(10, 9003, CStr255_AC(), 0);
    fIndicator.Start(10, 9008, CStr255_AC(), 0);
    // The fixture's 9001, then 9003 and 9008 were built in turn, and only the last may remain.
    EXPECT_EQ(fApp->GetWindows().size(), 1u);
    EXPECT_EQ(fIndicator.GetWindowID(), 9008);
}

TEST_F(ProgressTest, TheGlobalIndicatorIsMadeOnce) {
    TMyProgressIndicator* first = getTMyProgressIndicator();
    EXPECT_EQ(first, gProgressIndicator);
    EXPECT_EQ(getTMyProgressIndicator(), first);
    EXPECT_EQ(first->GetWindowID(), 9001);
    // The destructor resets the global pointer, so no stale pointer is left for the next call of
    // the getter.
    delete first;
    EXPECT_EQ(gProgressIndicator, nullptr);
}

TEST_F(ProgressTest, SomeDescriptionsRedrawEveryWindowOnContinue) {
    // A bystander window, there only to show whether Continue redraws windows other than its own.
    TRecordingWindow* other = OpenWindow(202);
    for (auto [id, redraws] : {std::pair{9001, true}, {9003, false}}) {
        SCOPED_TRACE(id);
        fIndicator.Start(10, SInt16(id), CStr255_AC(), 0);
        // Makes the bystander need drawing. After Continue the area is still invalid for 9003, but
        // already drawn for 9001.
        other->ForceRedraw();
        fIndicator.Continue(1);
        EXPECT_EQ(other->HasInvalidArea(), !redraws);
        EXPECT_EQ(ProgressWindowRedrawsAll(SInt16(id)), redraws);
    }
}

// The panel

class ProgressPanelTest : public WidgetTest {
protected:
    ProgressPanelTest() {
        fWindow = OpenWindow(202);
        // The panel is a view inside the window, so the tests reach its bar and arrows through it.
        fPanel = Find<TProgressView2>(fWindow, "pv2 ");
    }
    TProgressIndicator* Bar() { return fPanel->GetProgressBar(); }
    TChasingArrows* Arrows() { return fPanel->GetArrows(); }

    TRecordingWindow* fWindow = nullptr;
    TProgressView2* fPanel = nullptr;
};

TEST_F(ProgressPanelTest, TheArrowsTurnOnlyWhileWorkGoesOn) {
    // The arrows start out hidden, before any Start.
    EXPECT_FALSE(Arrows()->IsShown());
    EXPECT_FALSE(Arrows()->IsAnimating());
    fPanel->Start(100);
    EXPECT_TRUE(Arrows()->IsShown());
    EXPECT_TRUE(Arrows()->IsAnimating());
    fPanel->Pause();
    EXPECT_FALSE(Arrows()->IsShown());
    // Continue alone resumes after a pause; a second Start is not needed.
    fPanel->Continue(10);
    EXPECT_TRUE(Arrows()->IsAnimating());
    fPanel->Stop();
    EXPECT_FALSE(Arrows()->IsAnimating());
}

TEST_F(ProgressPanelTest, ContinueSetsAnAbsoluteValue) {
    fPanel->Start(100);
    fPanel->Continue(30);
    // The panel takes the position reached, where the progress window's indicator takes an
    // increment: 30 and then 40 make 40, not 70.
    fPanel->Continue(40);
    EXPECT_EQ(Bar()->GetValue(), 40);
    // Without a value this only reports that work goes on.
    fPanel->Continue();
    EXPECT_EQ(Bar()->GetValue(), 40);
    fPanel->Stop();
    // Stop fills the bar to its maximum, and Reset then sets that maximum to 0.
    EXPECT_EQ(Bar()->GetValue(), 100);
    fPanel->Reset();
    EXPECT_EQ(Bar()->GetMaxValue(), 0);
}

TEST_F(ProgressPanelTest, AnOpenEndedPanelStaysIndeterminateUntilPausedOrStopped) {
    fPanel->Start(-1);
    EXPECT_FALSE(Bar()->IsDeterminate());
    fPanel->Continue(50); // not determinate: the value is not set
    EXPECT_EQ(Bar()->GetValue(), 0);
    fPanel->Continue();
    EXPECT_FALSE(Bar()->IsDeterminate());
    fPanel->Pause();
    EXPECT_TRUE(Bar()->IsDeterminate());
    // Started again because Pause has already made the bar determinate, and Stop has to be seen
    // doing so by itself.
    fPanel->Start(-1);
    fPanel->Stop();
    EXPECT_TRUE(Bar()->IsDeterminate());
}

TEST_F(ProgressPanelTest, ThePauseButtonPausesAndTheEventGoesOn) {
    fInput.click(CenterOf(fWindow->FindSubView(ID("paus"))));
    Serve(2);
    EXPECT_TRUE(fPanel->WasPaused());
    // The panel reacts to the hit and still passes it on, so the window sees it exactly once.
    EXPECT_EQ(fWindow->EventsFrom(ID("paus")), (std::vector<EventNumber>{mButtonHit}));
    fPanel->SetText(ID("txt1"), CStr255_AC("Keying"), true);
    EXPECT_EQ(Find<TStaticText>(fWindow, "txt1")->GetText().ToString(), "Keying");
}

} // namespace
