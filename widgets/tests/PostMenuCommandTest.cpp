// Deferred menu commands, target controls and their frames.
#include "widgets/tests/WidgetTestSupport.h"

#include "platform/macapp/TEditText.h"
#include "widgets/T3DFrameAdorner.h"
#include "widgets/TPostMenuCommand.h"
#include "widgets/TTargetControl.h"

namespace {

// Notes the command numbers that reach the application instead of carrying them out. The inherited
// handling is not called, so a test can tell from fCommands which target a posted command reached,
// how often and in what order.
class TRecordingApplication : public TApplication {
public:
    void DoMenuCommand(CommandNumber commandNumber) override { fCommands.push_back(commandNumber); }
    std::vector<CommandNumber> fCommands;
};

// The same record for a view, which shows whether a command went to the view itself or on to its
// window.
class TRecordingView : public TView {
public:
    void DoMenuCommand(CommandNumber commandNumber) override { fCommands.push_back(commandNumber); }
    std::vector<CommandNumber> fCommands;
};

class PostMenuCommandTest : public WidgetTest {};

// The 60 handed to the command is not a delay: the command runs in the first pass with the clock
// unmoved. The second pass shows that it is gone after one run.
TEST_F(PostMenuCommandTest, AWindowCommandRunsAtTheNextPassAndNotLater) {
    TRecordingWindow* window = OpenWindow(200);
    const UInt32 posted = TickCount();
    fApp->PostCommand(new TPostWindowMenuCommand(window, 1197, 60));
    EXPECT_TRUE(window->fCommands.empty());
    Serve(1);
    EXPECT_EQ(window->fCommands, (std::vector<CommandNumber>{1197}));
    EXPECT_EQ(TickCount(), posted); // no 60 ticks were waited
    Serve(1);
    EXPECT_EQ(window->fCommands.size(), 1u);
}

TEST_F(PostMenuCommandTest, TheApplicationAndViewCommandsReachTheirTargets) {
    // The fixture's application is freed before the recording one is made, so the two do not exist
    // side by side. From here on fApp is empty and the test polls its own application.
    fApp.reset();
    auto app = std::make_unique<TRecordingApplication>();
    TRecordingWindow* window = dynamic_cast<TRecordingWindow*>(gViewServer->NewTemplateWindow(200, nullptr));
    window->Open();
    auto* view = new TRecordingView;
    window->AddSubView(view);
    auto* command = new TPostMenuCommand(1000, 30);
    // The command is examined before it is posted, since the application takes it over then and
    // the pass below runs it.
    EXPECT_EQ(command->GetNumber(), 30u);
    EXPECT_EQ(command->GetCreationTime(), TickCount());
    EXPECT_EQ(command->GetCommandNumber(), 1000);
    EXPECT_EQ(command->GetContext(), app.get());
    EXPECT_FALSE(command->CanUndo());
    app->PostCommand(command);
    app->PostCommand(new TPostViewMenuCommand(view, 1317, 30));
    app->PollEvent(false);
    EXPECT_EQ(app->fCommands, (std::vector<CommandNumber>{1000}));
    EXPECT_EQ(view->fCommands, (std::vector<CommandNumber>{1317}));
    EXPECT_TRUE(window->fCommands.empty()); // the view's command went to the view itself
}

TEST_F(PostMenuCommandTest, ACommandForAWindowOrViewClosedBeforeThePassIsDropped) {
    TRecordingWindow* window = OpenWindow(200);
    auto* view = new TRecordingView;
    window->AddSubView(view);
    fApp->PostCommand(new TPostWindowMenuCommand(window, 1197, 0));
    fApp->PostCommand(new TPostViewMenuCommand(view, 1317, 0));
    window->Close(); // freed, with the view
    Serve(1);
    EXPECT_EQ(fApp->CountPendingCommands(), 0u);
}

class TargetControlTest : public WidgetTest {
protected:
    TargetControlTest() { fWindow = OpenWindow(200); }
    TRecordingWindow* fWindow = nullptr;
};

// The press lasts 10 ticks and is tracked inside Serve, so the test cannot look at the control in
// between. A callback on the virtual clock at tick 5 does it instead and notes whether the control
// is the target and has its frame.
TEST_F(TargetControlTest, ATargetControlHoldsTheFrameAndTheFocusOnlyWhilePressed) {
    auto* control = Find<TTargetControl>(fWindow, "targ");
    const Point where = CenterOf(control);
    fInput.mouseDown(where);
    fInput.mouseUpAfter(10);
    bool framedWhilePressed = false;
    fClock->schedule(TickCount() + 5,
                     [&] { framedWhilePressed = control->IsTarget() && control->GetAdorner(ID("frme")) != nullptr; });
    Serve(2);
    EXPECT_TRUE(framedWhilePressed);
    EXPECT_EQ(control->GetAdorner(ID("frme")), nullptr);
    EXPECT_EQ(TEventHandler::GetTarget(), fWindow);
    EXPECT_EQ(fWindow->EventsFrom(ID("targ")), (std::vector<EventNumber>{mControlHit}));
}

// The frame follows the target, not the highlight: after the click the control is no longer
// highlighted but still framed. A click into the 'name' field takes the target, and giving it up
// removes the frame.
TEST_F(TargetControlTest, AStaysTargetControlKeepsItsFrameUntilAnotherHandlerTakesTheTarget) {
    auto* control = Find<TStaysTargetControl>(fWindow, "stay");
    fInput.click(CenterOf(control));
    Serve(2);
    EXPECT_TRUE(control->IsTarget());
    EXPECT_NE(control->GetAdorner(ID("frme")), nullptr);
    EXPECT_FALSE(control->IsHilited());

    fInput.click(CenterOf(fWindow->FindSubView(ID("name"))));
    Serve(2);
    EXPECT_TRUE(fWindow->FindSubView(ID("name"))->IsTarget());
    EXPECT_EQ(control->GetAdorner(ID("frme")), nullptr);
}

// HiliteState is called directly, without a press. The adorner count of 'stay' goes 0, 1, 1, then
// back to 0 when 'targ' takes the target; that of 'targ' goes 0, 1, 1 and, with the highlight
// switched off twice, 0, 0. A repeated call must neither stack a second frame nor try to remove
// one that is gone.
TEST_F(TargetControlTest, SettingThePresentHiliteStateAddsNoSecondFrame) {
    auto* control = Find<TStaysTargetControl>(fWindow, "stay");
    control->HiliteState(true, true);
    control->HiliteState(true, true);
    EXPECT_EQ(control->CountAdorners(), 1u);
    auto* target = Find<TTargetControl>(fWindow, "targ");
    target->HiliteState(true, false);
    target->HiliteState(true, false);
    EXPECT_EQ(target->CountAdorners(), 1u);
    EXPECT_EQ(control->CountAdorners(), 0u); // it resigned when the other took the target
    target->HiliteState(false, false);
    target->HiliteState(false, false);
    EXPECT_EQ(target->CountAdorners(), 0u);
}

} // namespace
