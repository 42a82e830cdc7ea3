// The cooperative task: its levels, threaded and unthreaded driving, pause and resume, abort, and errors.
#include "foundation/TaskClass.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A task that records the levels it passes through and can be told to fail or finish after some loop stages.
class RecordingTask : public taskClass {
public:
    // Called in each pass before the stage changes the level, so the record holds the level every
    // pass started from.
    void TaskFilterProcess() override { fLevels.push_back(GetTaskLevel()); }
    void TaskLoop() override {
        ++fLoops;
        // The count is raised first, so a setting of 2 acts during the second loop stage.
        if (fLoops == fFailAfter)
            SetTaskError(-1);
        if (fLoops == fCompleteAfter)
            SetTaskLevel(kTaskLevelComplete);
    }
    std::vector<SInt16> fLevels;
    int fLoops = 0;
    // The count only grows from 0, so -1 never matches and leaves this trigger off, as it does for
    // the next one.
    int fFailAfter = -1;
    int fCompleteAfter = -1;
};

TEST(TaskClassTest, NewTaskState) {
    RecordingTask task;
    EXPECT_EQ(task.GetTaskLevel(), kTaskLevelNew);
    EXPECT_EQ(task.GetResumeTaskLevel(), kTaskLevelNew);
    EXPECT_FALSE(task.GetTaskIsEnabled());
    EXPECT_FALSE(task.GetTaskIsThreaded());
    EXPECT_FALSE(task.GetTaskIsComplete());
    EXPECT_EQ(task.GetTaskError(), 0);
}

TEST(TaskClassTest, FlagSettersStoreTrueOnlyForOne) {
    RecordingTask task;
    // The order matters: 2 comes right after 1, so it has to clear a flag that was set, not merely
    // fail to set one.
    for (int value : {1, 2, 0, -1}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(task.SetTaskIsEnabled(value), value == 1);
        EXPECT_EQ(task.GetTaskIsEnabled(), value == 1);
        EXPECT_EQ(task.SetTaskIsThreaded(value), value == 1);
        EXPECT_EQ(task.SetTaskIsComplete(value), value == 1);
    }
    EXPECT_EQ(task.SetTaskLevel(5), 5);
    EXPECT_EQ(task.SetResumeTaskLevel(2), 2);
    EXPECT_EQ(task.SetTaskError(-43), -43);
}

TEST(TaskClassTest, UnthreadedTaskRunsToTheEndInOneCall) {
    RecordingTask task;
    task.fCompleteAfter = 3;
    // The task was never enabled, which shows that the enabled flag holds back only threaded
    // tasks.
    EXPECT_TRUE(task.RunTask());
    EXPECT_TRUE(task.GetTaskIsComplete());
    EXPECT_FALSE(task.GetTaskIsEnabled());
    EXPECT_EQ(task.GetTaskLevel(), kTaskLevelCompleted);
    // The third pass at level 2 moves the task to 7. The pass at 7 then ends at the completed
    // level, which is not recorded because no pass starts there.
    EXPECT_EQ(task.fLevels, (std::vector<SInt16>{-1, 0, 1, 2, 2, 2, 7}));
    task.fLevels.clear();
    EXPECT_TRUE(task.RunTask()); // a complete task runs nothing
    EXPECT_TRUE(task.fLevels.empty());
}

TEST(TaskClassTest, ThreadedTaskAdvancesOneStagePerCall) {
    RecordingTask task;
    task.SetTaskIsThreaded(1);
    EXPECT_TRUE(task.RunTask()); // not enabled: nothing runs
    EXPECT_TRUE(task.fLevels.empty());
    EXPECT_EQ(task.GetTaskLevel(), kTaskLevelNew);

    task.SetTaskIsEnabled(1);
    task.fCompleteAfter = 1;
    // Each entry is the level after one call. The single loop stage turns 2 into 7, and the fifth
    // call goes from 7 to 12.
    const std::vector<SInt16> after = {0, 1, 2, 7, 12};
    for (SInt16 level : after) {
        EXPECT_FALSE(task.RunTask());
        EXPECT_EQ(task.GetTaskLevel(), level);
    }
    EXPECT_TRUE(task.GetTaskIsComplete());
    // The call that completes the task still returns false; only the next one reports that nothing
    // is left to run.
    EXPECT_TRUE(task.RunTask());
}

TEST(TaskClassTest, PauseSavesTheLevelAndResumeReturnsToIt) {
    RecordingTask task;
    task.SetTaskIsThreaded(1);
    task.SetTaskIsEnabled(1);
    task.SetTaskLevel(kTaskLevelLoop);
    // The level to return to is stored before the task is paused, and the resume stage reads it
    // back.
    task.SetResumeTaskLevel(kTaskLevelLoop);
    task.SetTaskLevel(kTaskLevelPause);
    EXPECT_FALSE(task.RunTask());
    EXPECT_EQ(task.GetTaskLevel(), kTaskLevelPause); // paused: stays until resumed
    task.SetTaskLevel(kTaskLevelResume);
    EXPECT_FALSE(task.RunTask());
    EXPECT_EQ(task.GetTaskLevel(), kTaskLevelLoop);
}

TEST(TaskClassTest, AbortEndsCompleteAtLevelSeven) {
    RecordingTask task;
    task.SetTaskIsThreaded(1);
    task.SetTaskIsEnabled(1);
    task.SetTaskLevel(kTaskLevelAbort);
    // One call is enough to end the task, but it stops at the complete level and does not go on to
    // the completed one.
    EXPECT_FALSE(task.RunTask());
    EXPECT_EQ(task.GetTaskLevel(), kTaskLevelComplete);
    EXPECT_TRUE(task.GetTaskIsComplete());
    EXPECT_FALSE(task.GetTaskIsEnabled());
    EXPECT_TRUE(task.RunTask());
}

TEST(TaskClassTest, AnErrorMovesTheTaskToLevelElevenAfterEveryPass) {
    RecordingTask task;
    task.SetTaskIsThreaded(1);
    task.SetTaskIsEnabled(1);
    task.SetTaskError(-36);
    EXPECT_FALSE(task.RunTask()); // level -1 became 0, then the error
    EXPECT_EQ(task.GetTaskLevel(), kTaskLevelError);
    // Changing the level does not clear the stored error, so the next pass ends at the error level
    // again.
    task.SetTaskLevel(kTaskLevelStart);
    EXPECT_FALSE(task.RunTask());
    EXPECT_EQ(task.GetTaskLevel(), kTaskLevelError);
    EXPECT_FALSE(task.GetTaskIsComplete());
}

// An unthreaded task left where no stage moves it on is handed back rather than spinning for ever.
TEST(TaskClassTest, UnthreadedRunTaskReturnsAtTheErrorLevelAndAtLevelsWithoutAStage) {
    {
        RecordingTask task;
        task.fFailAfter = 2;
        // True here means only that the call has nothing more to do. The task stopped on an error,
        // so its complete flag stays false.
        EXPECT_TRUE(task.RunTask());
        EXPECT_EQ(task.GetTaskLevel(), kTaskLevelError);
        EXPECT_FALSE(task.GetTaskIsComplete());
        EXPECT_EQ(task.fLoops, 2);
    }
    for (SInt16 level : {3, 4, 5, 6, 11, 12, 13, -2}) {
        SCOPED_TRACE(level);
        RecordingTask task;
        task.SetTaskLevel(level);
        EXPECT_TRUE(task.RunTask());
        EXPECT_EQ(task.GetTaskLevel(), level);
        // This holds for level 12 too: setting the level by hand does not set the complete flag,
        // which the normal run does on its way there.
        EXPECT_FALSE(task.GetTaskIsComplete());
        EXPECT_EQ(task.fLevels, std::vector<SInt16>{level}); // one pass
    }
}

} // namespace
