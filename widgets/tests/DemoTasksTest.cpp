// The demonstration task over a progress panel: its texts, the one-second counter on the virtual clock, the pause
// button as a toggle, the abort request, and the resize task whose abort completes.
#include "widgets/tests/WidgetTestSupport.h"

#include "platform/carbon/Events.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TProgressIndicator.h"
#include "widgets/DemoTasks.h"
#include "widgets/TProgressView2.h"

namespace {

// Steps a dummyTaskClass by hand, one RunTask call per pass, and reads back its level, its step
// count and the panel's texts between passes. The fixture ties the task to the panel of window 215
// and marks it threaded and enabled. Time comes from the virtual clock, so a test decides exactly
// when a second has passed.
class DemoTasksTest : public WidgetTest {
protected:
    DemoTasksTest() {
        fWindow = OpenWindow(215);
        fPanel = Find<TProgressView2>(fWindow, "pv2 ");
        fTask.SetProgressView(fPanel);
        fTask.SetTaskIsThreaded(1);
        fTask.SetTaskIsEnabled(1);
        // The beep count lives outside the fixture, so beeps left by an earlier test would
        // otherwise be added to the ones checked here.
        input::ResetBeepCount();
    }
    std::string TextOf(const char (&id)[5]) { return Find<TStaticText>(fWindow, id)->GetText().ToString(); }
    void Run(int passes) {
        for (int i = 0; i < passes; ++i)
            fTask.RunTask();
    }
    void PressPause() {
        // The click takes effect only while events are served, and the task reacts to it only in a
        // later Run. A test therefore has to follow PressPause with at least one pass.
        fInput.click(CenterOf(fWindow->FindSubView(ID("paus"))));
        Serve(2);
    }

    TRecordingWindow* fWindow = nullptr;
    TProgressView2* fPanel = nullptr;
    dummyTaskClass fTask;
};

TEST_F(DemoTasksTest, CountsSecondsIntoThePanelAndNeverCompletesByItself) {
    Run(3); // new, initialise, start
    EXPECT_EQ(fTask.GetTaskLevel(), kTaskLevelLoop);
    EXPECT_EQ(TextOf("txt2"), "Starting up task\xC9");
    EXPECT_FALSE(fPanel->GetProgressBar()->IsDeterminate()); // started open-ended

    fClock->advance(60);
    Run(1);
    EXPECT_EQ(fTask.GetStepCount(), 0); // one second exactly is not yet more than one
    fClock->advance(1);
    Run(1);
    EXPECT_EQ(fTask.GetStepCount(), 1);
    EXPECT_EQ(TextOf("txt1"), "1");
    fClock->advance(61);
    // Five passes after a single advance of 61 ticks add just one step: counting follows the
    // clock, not the number of passes.
    Run(5);
    EXPECT_EQ(fTask.GetStepCount(), 2);
    EXPECT_EQ(TextOf("txt1"), "2");
    EXPECT_EQ(fTask.GetTaskLevel(), kTaskLevelLoop);
    EXPECT_FALSE(fTask.GetTaskIsComplete());
}

TEST_F(DemoTasksTest, ThePauseButtonPausesAndASecondPressResumes) {
    Run(3);
    PressPause();
    Run(1);
    // Pausing records the level it interrupted, and the later resume depends on that to get back
    // to the loop.
    EXPECT_EQ(fTask.GetResumeTaskLevel(), kTaskLevelLoop);
    EXPECT_EQ(fTask.GetTaskLevel(), kTaskLevelPause);
    EXPECT_EQ(TextOf("txt2"), "Pausing\xC9");
    EXPECT_FALSE(fPanel->WasPaused()); // the request was taken
    // Further passes leave the task paused; only another press moves it on.
    Run(2);
    EXPECT_EQ(fTask.GetTaskLevel(), kTaskLevelPause);

    PressPause();
    Run(1); // the filter moves to resume, whose stage returns to the loop
    EXPECT_EQ(fTask.GetTaskLevel(), kTaskLevelLoop);
    EXPECT_EQ(TextOf("txt2"), "Resuming\xC9");
}

TEST_F(DemoTasksTest, AnAbortRequestEndsTheTaskWithOneBeep) {
    Run(3);
    fTask.SetAbortRequest(true);
    // One pass carries out the whole abort. It stops at kTaskLevelComplete without running that
    // stage, so the text still says aborting and there is one beep, not the two of a completion.
    EXPECT_FALSE(fTask.RunTask());
    EXPECT_TRUE(fTask.GetTaskIsComplete());
    EXPECT_EQ(fTask.GetTaskLevel(), kTaskLevelComplete);
    EXPECT_EQ(TextOf("txt2"), "Aborting\xC9 Please Wait\xC9");
    EXPECT_EQ(input::BeepCount(), 1);
    EXPECT_TRUE(fPanel->GetProgressBar()->IsDeterminate()); // stopped
}

TEST_F(DemoTasksTest, CompletionBeepsTwice) {
    Run(3);
    // The level is set by hand because the counting loop does not reach completion by itself.
    fTask.SetTaskLevel(kTaskLevelComplete);
    Run(1);
    EXPECT_TRUE(fTask.GetTaskIsComplete());
    EXPECT_EQ(fTask.GetTaskLevel(), kTaskLevelCompleted);
    EXPECT_EQ(TextOf("txt2"), "Task Completed 100%\xC9");
    EXPECT_EQ(input::BeepCount(), 2);
}

TEST_F(DemoTasksTest, TheResizeTaskCompletesWhenAborted) {
    // This task is not marked threaded, so a single RunTask call goes from the abort stage through
    // completion, with its text and two beeps.
    TResizeTaskClass task;
    task.SetProgressView(fPanel);
    task.SetTaskLevel(kTaskLevelAbort);
    EXPECT_TRUE(task.RunTask()); // unthreaded: runs to the end
    EXPECT_EQ(task.GetTaskLevel(), kTaskLevelCompleted);
    EXPECT_EQ(TextOf("txt2"), "Task Completed 100%\xC9");
    EXPECT_EQ(input::BeepCount(), 2);
}

TEST_F(DemoTasksTest, WithoutAPanelTheStagesStillRun) {
    dummyTaskClass task;
    task.SetTaskIsThreaded(1);
    task.SetTaskIsEnabled(1);
    // Three passes bring the task to its loop and the fourth runs the loop once, all with no panel
    // set.
    for (int i = 0; i < 4; ++i)
        task.RunTask();
    task.SetAbortRequest(true);
    task.RunTask();
    EXPECT_TRUE(task.GetTaskIsComplete());
}

} // namespace
