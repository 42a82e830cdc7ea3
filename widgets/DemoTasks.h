// The demonstration task of the cooperative task framework: it counts seconds into a progress panel, follows the
// panel's pause button and an abort request, and never completes by itself.
#pragma once

#include "foundation/TaskClass.h"

class TProgressView2;

class dummyTaskClass : public taskClass {
public:
    dummyTaskClass() = default;

    // The panel is not owned and may be null: every panel action is then skipped.
    void SetProgressView(TProgressView2* view) { fProgressView = view; }
    TProgressView2* GetProgressView() const { return fProgressView; }
    void SetAbortRequest(bool request) { fAbortRequest = request; }
    bool GetAbortRequest() const { return fAbortRequest; }
    SInt32 GetStepCount() const { return fSteps; }

    void TaskFilterProcess() override;
    void TaskInitialize() override;
    void TaskStart() override;
    void TaskLoop() override;
    void TaskComplete() override;
    void AbortTask() override;
    void PauseTask() override;
    void ResumeTask() override;

private:
    UInt32 fLastStepTicks = 0;
    TProgressView2* fProgressView = nullptr;
    SInt32 fSteps = 0;
    bool fAbortRequest = false;
};

// The task of the thread test window: the demonstration task's stages, with abort running the completion stage.
class TResizeTaskClass : public dummyTaskClass {
public:
    void TaskInitialize() override { dummyTaskClass::TaskInitialize(); }
    void TaskStart() override { dummyTaskClass::TaskStart(); }
    void TaskLoop() override { dummyTaskClass::TaskLoop(); }
    void TaskComplete() override { dummyTaskClass::TaskComplete(); }
    void AbortTask() override { dummyTaskClass::TaskComplete(); }
};
