// Long jobs that run in stages and can be paused, resumed and aborted. A task moves through numbered levels, and
// RunTask runs the stage of the current level: to the end in one call, or one stage per call when the task is
// threaded, so that a cooperative thread or an idle routine can drive it a little at a time.
#pragma once

#include "platform/carbon/MacTypes.h"

// The levels of a task. Levels 3 to 6, 11 and 12 run no stage.
enum : SInt16 {
    kTaskLevelNew = -1,
    kTaskLevelInitialize = 0,
    kTaskLevelStart = 1,
    kTaskLevelLoop = 2,
    kTaskLevelComplete = 7,
    kTaskLevelPause = 8,
    kTaskLevelResume = 9,
    kTaskLevelAbort = 10,
    kTaskLevelError = 11,
    kTaskLevelCompleted = 12,
};

class taskClass {
public:
    taskClass() = default;
    virtual ~taskClass();
    taskClass(const taskClass&) = delete;
    taskClass& operator=(const taskClass&) = delete;

    // Runs stages until the task is complete (one stage only when threaded). True when there is nothing to run:
    // a threaded task that is not enabled, a complete task, or an unthreaded task left at the error level or at a
    // level without a stage (which would otherwise loop for ever; it is not completed: its owner sees the level
    // and the error). False after the one stage of a threaded task that has not ended.
    virtual bool RunTask();
    virtual void TaskInitialize();
    virtual void TaskFilterProcess();
    virtual void TaskStart();
    virtual void TaskLoop();
    virtual void TaskComplete();
    virtual void AbortTask();
    virtual void PauseTask();
    virtual void ResumeTask();

    // The setters of the flags store true only for the value 1; every setter returns what it stored.
    bool GetTaskIsThreaded() const { return fThreaded; }
    bool SetTaskIsThreaded(int value) { return fThreaded = value == 1; }
    bool GetTaskIsEnabled() const { return fEnabled; }
    bool SetTaskIsEnabled(int value) { return fEnabled = value == 1; }
    bool GetTaskIsComplete() const { return fComplete; }
    bool SetTaskIsComplete(int value) { return fComplete = value == 1; }
    SInt16 GetTaskLevel() const { return fLevel; }
    SInt16 SetTaskLevel(SInt16 level) { return fLevel = level; }
    SInt16 GetResumeTaskLevel() const { return fResumeLevel; }
    SInt16 SetResumeTaskLevel(SInt16 level) { return fResumeLevel = level; }
    SInt16 GetTaskError() const { return fError; }
    SInt16 SetTaskError(SInt16 error) { return fError = error; }

private:
    // Runs the stage of the current level; false when the level has none.
    bool runStage();

    UInt32 fReserved = 0;
    bool fEnabled = false;
    bool fThreaded = false;
    bool fComplete = false;
    SInt16 fLevel = kTaskLevelNew;
    SInt16 fResumeLevel = kTaskLevelNew;
    SInt16 fError = 0;
};
