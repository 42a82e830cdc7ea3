// The pool's queue carries (job, parameter 1, parameter 2). The request and finished semaphores only count jobs,
// for MPJobs_Wait; a band run waits on a semaphore of its own, so two runs never wait for each other's jobs.
#include "foundation/MPJobs.h"

#include <atomic>
#include <cstdint>

MPQueueID gJobMPQueueID = nullptr;
MPSemaphoreID gRequestCountMPSemaphoreID = nullptr;
MPSemaphoreID gFinishedCountMPSemaphoreID = nullptr;
Boolean gThreaded = false;
MPSemaphoreID gMPSemaphoreID = nullptr;

namespace {

constexpr MPSemaphoreCount kCounterMaximum = 0xFFFFFFFF;
constexpr ByteCount kWorkerStackBytes = 16384;
constexpr OSStatus kNotInitialisedErr = -4;
// How long a band run waits before it lets its caller poll again: one tick.
constexpr Duration kPollInterval = 16 * kDurationMillisecond;

std::atomic<int> gWorkerCount{0};
thread_local bool tInsideJob = false;

struct BandRun {
    const std::function<void(int)>* body;
    MPSemaphoreID done;
};

void RunOneBand(void* run, void* band) {
    auto* r = static_cast<BandRun*>(run);
    (*r->body)(int(reinterpret_cast<intptr_t>(band)));
    MPSignalSemaphore(r->done);
}

} // namespace

OSStatus MPJobs_Init() {
    if (!MPLibraryIsLoaded())
        return kNotInitialisedErr;
    if (gJobMPQueueID != nullptr)
        return noErr;
    const ItemCount processors = MPProcessorsScheduled();
    gThreaded = processors > 1;
    OSStatus status = MPCreateQueue(&gJobMPQueueID);
    if (status != noErr)
        return status;
    for (ItemCount i = 0; i < processors; ++i) {
        MPTaskID task = nullptr;
        // A worker that cannot be started only makes the pool smaller.
        status = MPCreateTask(MPJob_TaskProc, nullptr, kWorkerStackBytes, nullptr, nullptr, nullptr, 0, &task);
        if (status == noErr)
            ++gWorkerCount;
    }
    status = MPCreateSemaphore(kCounterMaximum, 0, &gRequestCountMPSemaphoreID);
    if (status == noErr)
        status = MPCreateSemaphore(kCounterMaximum, 0, &gFinishedCountMPSemaphoreID);
    return status;
}

OSStatus MPJobs_Submit(MPJobProc job, void* param1, void* param2) {
    MPSignalSemaphore(gRequestCountMPSemaphoreID);
    return MPNotifyQueue(gJobMPQueueID, reinterpret_cast<void*>(job), param1, param2);
}

OSStatus MPJob_TaskProc(void*) {
    tInsideJob = true;
    for (;;) {
        void *job = nullptr, *param1 = nullptr, *param2 = nullptr;
        const OSStatus status = MPWaitOnQueue(gJobMPQueueID, &job, &param1, &param2, kDurationForever);
        if (status != noErr)
            return status;
        if (job != nullptr)
            reinterpret_cast<MPJobProc>(job)(param1, param2);
        MPSignalSemaphore(gFinishedCountMPSemaphoreID);
    }
}

OSStatus MPJobs_Wait() {
    OSStatus status = noErr;
    while (MPWaitOnSemaphore(gRequestCountMPSemaphoreID, kDurationImmediate) == noErr)
        status = MPWaitOnSemaphore(gFinishedCountMPSemaphoreID, kDurationForever);
    return status;
}

int MPJobs_WorkerCount() {
    return gWorkerCount.load();
}

namespace {

// The bands as jobs; with `callerBand`, band 0 is that, run here while the workers take the others.
void RunBandsOnPool(int bandCount, const std::function<void(int band)>& body, const std::function<void()>* callerBand,
                    const std::function<void()>& whileWaiting) {
    if (bandCount <= 0)
        return;
    MPSemaphoreID done = nullptr;
    const bool pooled = bandCount > 1 && gWorkerCount.load() > 0 && !tInsideJob &&
                        MPCreateSemaphore(MPSemaphoreCount(bandCount), 0, &done) == noErr;
    if (!pooled) {
        for (int band = 0; band < bandCount; ++band)
            body(band);
        return;
    }
    BandRun run{&body, done};
    gMPSemaphoreID = done;
    int submitted = 0;
    for (int band = callerBand != nullptr ? 1 : 0; band < bandCount; ++band) {
        if (MPJobs_Submit(RunOneBand, &run, reinterpret_cast<void*>(intptr_t(band))) == noErr)
            ++submitted;
        else
            body(band); // a band the queue refused runs here
    }
    if (whileWaiting)
        whileWaiting(); // once at once, so that a stop already asked for is seen even by short runs
    if (callerBand != nullptr)
        (*callerBand)();
    for (int finished = 0; finished < submitted;) {
        const OSStatus status = MPWaitOnSemaphore(done, whileWaiting ? kPollInterval : kDurationForever);
        // The bands use `run` on this stack, so nothing but their signals ends this wait.
        if (status == noErr)
            ++finished;
        else if (whileWaiting)
            whileWaiting();
    }
    gMPSemaphoreID = nullptr;
    MPDeleteSemaphore(done);
}

} // namespace

void MPJobs_RunBands(int bandCount, const std::function<void(int band)>& body,
                     const std::function<void()>& whileWaiting) {
    RunBandsOnPool(bandCount, body, nullptr, whileWaiting);
}

void MPJobs_RunBandsWithCaller(int bandCount, const std::function<void(int band, bool callerPolls)>& body,
                               const std::function<void()>& whileWaiting) {
    const std::function<void(int)> elsewhere = [&](int band) { body(band, false); };
    const std::function<void()> here = [&] { body(0, true); };
    RunBandsOnPool(bandCount, elsewhere, &here, whileWaiting);
}
