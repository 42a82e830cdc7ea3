// The worker job pool: one per program, made by main at start-up with one worker task per processor. A job is a
// function and two pointer-sized parameters taken from one queue by whichever worker is free. Long image work
// (the high-quality resize, the keyer's passes) is cut into bands that run as jobs while the calling thread waits,
// or makes the first band itself.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/multiprocessing/Multiprocessing.h"

#include <functional>

using MPJobProc = void (*)(void* param1, void* param2);

extern MPQueueID gJobMPQueueID;
extern MPSemaphoreID gRequestCountMPSemaphoreID;
extern MPSemaphoreID gFinishedCountMPSemaphoreID;
// True when more than one processor is scheduled: work is then split over the workers.
extern Boolean gThreaded;
// The band-completion semaphore of the band run in progress (null between runs).
extern MPSemaphoreID gMPSemaphoreID;

// Creates the queue, one worker per scheduled processor (also when there is one) and the two job counters. The
// status of the last creation; -4 when Multiprocessing Services are not there. A second call creates nothing.
OSStatus MPJobs_Init();
// Counts the request and queues the job; the queue's status.
OSStatus MPJobs_Submit(MPJobProc job, void* param1, void* param2);
// The body of every worker: takes jobs until the queue fails, and counts each one finished.
OSStatus MPJob_TaskProc(void* parameter);
// Waits until every job submitted so far has finished; the last wait's status.
OSStatus MPJobs_Wait();

// How many workers the pool has (0 before MPJobs_Init).
int MPJobs_WorkerCount();

// Runs body(band) for band 0 to bandCount − 1 as jobs and waits for all of them. While it waits, `whileWaiting` (when
// given) is called on the waiting thread at once and then about every tick, so the caller can poll for a cancel and
// tell its bands to stop. Without a pool, inside a job, or for a single band, the bands run in order on the calling
// thread. Each band must touch only what is its own; the bands of one run share nothing the pool knows of.
void MPJobs_RunBands(int bandCount, const std::function<void(int band)>& body,
                     const std::function<void()>& whileWaiting = nullptr);
// As MPJobs_RunBands, but band 0 runs on the calling thread while the workers take the others: the caller is on a
// core already, where a worker woken for the band may first have to wait for one, and it would only wait anyway.
// body(0, true) then stands in for the waiting and calls `whileWaiting` itself about every tick while it runs (it is
// called at once before band 0 starts, and every tick once band 0 is done while others run). Without a pool, inside
// a job, or for a single band, the bands run in order here, each with false.
void MPJobs_RunBandsWithCaller(int bandCount, const std::function<void(int band, bool callerPolls)>& body,
                               const std::function<void()>& whileWaiting = nullptr);
