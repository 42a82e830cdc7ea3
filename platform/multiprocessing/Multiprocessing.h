// Multiprocessing Services as the programs use them for their worker tasks: message queues of three pointer-sized
// parameters, preemptive tasks, counting semaphores and the number of processors. Every call may be made from any
// thread. Durations are in milliseconds when positive and in microseconds when negative, as on the Mac.
#pragma once

#include "platform/carbon/MacTypes.h"

using Duration = SInt32;
using MPSemaphoreCount = ItemCount;
using MPTaskOptions = UInt32;
using TaskProc = OSStatus (*)(void* parameter);

struct OpaqueMPQueueID;
struct OpaqueMPTaskID;
struct OpaqueMPSemaphoreID;
using MPQueueID = OpaqueMPQueueID*;
using MPTaskID = OpaqueMPTaskID*;
using MPSemaphoreID = OpaqueMPSemaphoreID*;

enum : Duration {
    kDurationImmediate = 0,
    kDurationForever = 0x7FFFFFFF,
    kDurationMillisecond = 1,
    kDurationMicrosecond = -1,
};

enum : OSStatus {
    kMPDeletedErr = -29295,
    kMPTimeoutErr = -29296,
    kMPInsufficientResourcesErr = -29298,
    kMPInvalidIDErr = -29299,
};

// True once the services can be used; always so here.
Boolean MPLibraryIsLoaded();

// The processors of the machine, and those this process may run on (its CPU affinity).
ItemCount MPProcessors();
ItemCount MPProcessorsScheduled();

// Queues. A wait takes the oldest message; a null parameter pointer drops that parameter. Deleting a queue ends
// every wait on it with kMPDeletedErr.
OSStatus MPCreateQueue(MPQueueID* queue);
OSStatus MPDeleteQueue(MPQueueID queue);
OSStatus MPNotifyQueue(MPQueueID queue, void* param1, void* param2, void* param3);
OSStatus MPWaitOnQueue(MPQueueID queue, void** param1, void** param2, void** param3, Duration timeout);

// Starts a task that runs entryPoint(parameter). When it returns, its result is sent to the notification queue
// (when given) as (terminationParameter1, terminationParameter2, result). The stack size is taken as a lower
// bound: tasks get at least the system's thread stack, since a few kilobytes do not hold the C++ runtime (nor the
// sanitizers' frames).
OSStatus MPCreateTask(TaskProc entryPoint, void* parameter, ByteCount stackSize, MPQueueID notifyQueue,
                      void* terminationParameter1, void* terminationParameter2, MPTaskOptions options, MPTaskID* task);
// The calling task's identity (the main thread has one too).
MPTaskID MPCurrentTaskID();

// Counting semaphores: a signal beyond the maximum answers kMPInsufficientResourcesErr and changes nothing.
OSStatus MPCreateSemaphore(MPSemaphoreCount maximumValue, MPSemaphoreCount initialValue, MPSemaphoreID* semaphore);
OSStatus MPDeleteSemaphore(MPSemaphoreID semaphore);
OSStatus MPSignalSemaphore(MPSemaphoreID semaphore);
OSStatus MPWaitOnSemaphore(MPSemaphoreID semaphore, Duration timeout);
