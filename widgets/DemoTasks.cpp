/*
 * Counts time in steps and shows the count in an optional progress panel. TaskFilterProcess turns
 * the panel's pause button and the abort flag into task levels, while the stage methods update the
 * panel. TaskInitialize calls the base class first; the other stages that call it do so last. A
 * null panel skips the display but not the counting.
 */
#include "widgets/DemoTasks.h"

#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "widgets/TProgressView2.h"

#include <string>

namespace {

constexpr UInt32 kTicksPerStep = 60;

} // namespace

void dummyTaskClass::TaskFilterProcess() {
    // A pause request goes first: with an abort waiting too, this call handles the pause and
    // leaves fAbortRequest set for a later one.
    if (fProgressView != nullptr && fProgressView->WasPaused()) {
        // The pause button toggles: a paused task resumes, any other is paused where it stands.
        if (GetTaskLevel() == kTaskLevelPause) {
            SetTaskLevel(kTaskLevelResume);
        } else {
            // Saved before the pause level overwrites it, or the level to return to would be lost.
            SetResumeTaskLevel(GetTaskLevel());
            SetTaskLevel(kTaskLevelPause);
        }
        fProgressView->ClearPauseRequest();
    } else if (fAbortRequest) {
        SetTaskLevel(kTaskLevelAbort);
    }
}

void dummyTaskClass::TaskInitialize() {
    taskClass::TaskInitialize();
    fLastStepTicks = TickCount();
    if (fProgressView != nullptr)
        fProgressView->Start(-1);
}

void dummyTaskClass::TaskStart() {
    if (fProgressView != nullptr)
        fProgressView->SetText(ID("txt2"), CStr255_AC("Starting up task\xC9"), true);
    taskClass::TaskStart();
}

void dummyTaskClass::TaskLoop() {
    const UInt32 now = TickCount();
    // Unsigned subtraction stays right when the tick count wraps. From 1000, tick 1060 is too
    // early and 1061 counts; a late call at 1200 still adds one step.
    if (now - fLastStepTicks <= kTicksPerStep)
        return;
    fLastStepTicks = now;
    ++fSteps;
    if (fProgressView != nullptr)
        fProgressView->SetText(ID("txt1"), CStr255_AC(std::to_string(fSteps)), true);
}

void dummyTaskClass::TaskComplete() {
    SysBeep(1);
    SysBeep(1);
    if (fProgressView != nullptr) {
        fProgressView->SetText(ID("txt2"), CStr255_AC("Task Completed 100%\xC9"), true);
        fProgressView->Stop();
    }
    taskClass::TaskComplete();
}

void dummyTaskClass::AbortTask() {
    SysBeep(1);
    if (fProgressView != nullptr) {
        fProgressView->SetText(ID("txt2"), CStr255_AC("Aborting\xC9 Please Wait\xC9"), true);
        fProgressView->Stop();
    }
    taskClass::AbortTask();
}

void dummyTaskClass::PauseTask() {
    if (fProgressView != nullptr) {
        fProgressView->SetText(ID("txt2"), CStr255_AC("Pausing\xC9"), true);
        fProgressView->Pause();
    }
    taskClass::PauseTask();
}

void dummyTaskClass::ResumeTask() {
    if (fProgressView != nullptr) {
        fProgressView->SetText(ID("txt2"), CStr255_AC("Resuming\xC9"), true);
        fProgressView->Continue();
    }
    taskClass::ResumeTask();
}
