/*
 * Runs a job as a state machine in which each stage picks its successor by setting fLevel, which
 * RunTask reads afresh on each pass. With the default stages a new task goes from -1 through 0 and
 * 1 to 2, and stays there until an override or a setter moves it to 7, where TaskComplete ends it.
 */
#include "foundation/TaskClass.h"

taskClass::~taskClass() {
    fReserved = 0;
    fComplete = true;
}

bool taskClass::runStage() {
    switch (fLevel) {
    case kTaskLevelNew:
        fLevel = kTaskLevelInitialize;
        return true;
    case kTaskLevelInitialize:
        TaskInitialize();
        return true;
    case kTaskLevelStart:
        TaskStart();
        return true;
    case kTaskLevelLoop:
        TaskLoop();
        return true;
    case kTaskLevelComplete:
        TaskComplete();
        return true;
    case kTaskLevelPause:
        PauseTask();
        return true;
    case kTaskLevelResume:
        ResumeTask();
        return true;
    case kTaskLevelAbort:
        AbortTask();
        return true;
    default:
        return false;
    }
}

bool taskClass::RunTask() {
    for (;;) {
        if (fThreaded && !fEnabled)
            return true;
        if (fComplete)
            return true;
        TaskFilterProcess();
        const bool ran = runStage();
        // Tested after the stage, so an error overrides whatever level the stage chose.
        if (fError != 0)
            fLevel = kTaskLevelError;
        if (fThreaded)
            return false;
        // Nothing would move an unthreaded task on from here: hand it back to its owner instead of spinning.
        if (!fComplete && (!ran || fLevel == kTaskLevelError))
            return true;
    }
}

void taskClass::TaskInitialize() {
    fLevel = kTaskLevelStart;
}

void taskClass::TaskFilterProcess() {}

void taskClass::TaskStart() {
    fLevel = kTaskLevelLoop;
}

// An override must in time change the level, set an error or complete the task; otherwise an
// unthreaded RunTask never returns.
void taskClass::TaskLoop() {}

void taskClass::TaskComplete() {
    fLevel = kTaskLevelCompleted;
    fEnabled = false;
    fComplete = true;
}

void taskClass::AbortTask() {
    fLevel = kTaskLevelComplete;
    fEnabled = false;
    fComplete = true;
}

void taskClass::PauseTask() {
    fLevel = kTaskLevelPause;
}

void taskClass::ResumeTask() {
    // Set the resume level before resuming: its default, -1, starts the task over.
    fLevel = fResumeLevel;
}
