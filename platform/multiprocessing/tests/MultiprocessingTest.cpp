// Queues, semaphores and tasks: order of messages, counting and its maximum, time-outs, deletion under a waiter,
// and a task's result reaching its notification queue.
#include "platform/multiprocessing/Multiprocessing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// The tests send small integers through the pointer-sized parameters and read them back with this
// pair of helpers; the pointers are never followed. Each test makes its own queues and semaphores
// and checks the answers to calls on them, including calls with an ID already deleted.
intptr_t Number(void* p) {
    return reinterpret_cast<intptr_t>(p);
}
void* Pointer(intptr_t n) {
    return reinterpret_cast<void*>(n);
}

TEST(Multiprocessing, QueueHandsOutMessagesOldestFirst) {
    MPQueueID q = nullptr;
    ASSERT_EQ(MPCreateQueue(&q), noErr);
    // Message 2 carries 2, 20 and 200, so a swapped parameter shows up as well as a wrong order.
    for (intptr_t i = 1; i <= 3; ++i)
        ASSERT_EQ(MPNotifyQueue(q, Pointer(i), Pointer(10 * i), Pointer(100 * i)), noErr);
    for (intptr_t i = 1; i <= 3; ++i) {
        void *a = nullptr, *b = nullptr, *c = nullptr;
        ASSERT_EQ(MPWaitOnQueue(q, &a, &b, &c, kDurationImmediate), noErr);
        EXPECT_EQ(Number(a), i);
        EXPECT_EQ(Number(b), 10 * i);
        EXPECT_EQ(Number(c), 100 * i);
    }
    // The queue is empty now: the first wait polls and returns at once, the second sleeps 5 ms
    // before giving up.
    EXPECT_EQ(MPWaitOnQueue(q, nullptr, nullptr, nullptr, kDurationImmediate), kMPTimeoutErr);
    EXPECT_EQ(MPWaitOnQueue(q, nullptr, nullptr, nullptr, 5 * kDurationMillisecond), kMPTimeoutErr);
    EXPECT_EQ(MPDeleteQueue(q), noErr);
    // Deletion took the ID out of the registry, so later calls do not find it.
    EXPECT_EQ(MPNotifyQueue(q, nullptr, nullptr, nullptr), kMPInvalidIDErr);
    EXPECT_EQ(MPDeleteQueue(q), kMPInvalidIDErr);
}

TEST(Multiprocessing, SemaphoreCountsUpToItsMaximum) {
    MPSemaphoreID s = nullptr;
    // An initial count above the maximum is refused, and s is still null afterwards.
    EXPECT_EQ(MPCreateSemaphore(1, 2, &s), paramErr);
    ASSERT_EQ(MPCreateSemaphore(2, 1, &s), noErr);
    // The count goes from 1 to 2, its maximum, so the next signal is refused; two waits then bring
    // it to 0 and the third finds nothing.
    EXPECT_EQ(MPSignalSemaphore(s), noErr);
    EXPECT_EQ(MPSignalSemaphore(s), kMPInsufficientResourcesErr);
    EXPECT_EQ(MPWaitOnSemaphore(s, kDurationImmediate), noErr);
    EXPECT_EQ(MPWaitOnSemaphore(s, kDurationImmediate), noErr);
    EXPECT_EQ(MPWaitOnSemaphore(s, kDurationImmediate), kMPTimeoutErr);
    EXPECT_EQ(MPWaitOnSemaphore(s, -500 * kDurationMicrosecond), kMPTimeoutErr);
    EXPECT_EQ(MPDeleteSemaphore(s), noErr);
    EXPECT_EQ(MPSignalSemaphore(s), kMPInvalidIDErr);
}

TEST(Multiprocessing, DeletingWakesEveryWaiter) {
    MPQueueID q = nullptr;
    MPSemaphoreID s = nullptr;
    ASSERT_EQ(MPCreateQueue(&q), noErr);
    ASSERT_EQ(MPCreateSemaphore(1, 0, &s), noErr);
    // Both start at noErr, so a wait that ended normally, or never stored its answer, fails the
    // checks below.
    std::atomic<OSStatus> queueResult{0}, semaphoreResult{0};
    std::thread a([&] { queueResult = MPWaitOnQueue(q, nullptr, nullptr, nullptr, kDurationForever); });
    std::thread b([&] { semaphoreResult = MPWaitOnSemaphore(s, kDurationForever); });
    // Give both a moment to start waiting; a waiter that comes late finds the ID gone, which also ends its wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    MPDeleteQueue(q);
    MPDeleteSemaphore(s);
    // Joining comes before the results are read, and the threads use this function's locals by
    // reference.
    a.join();
    b.join();
    EXPECT_TRUE(queueResult == kMPDeletedErr || queueResult == kMPInvalidIDErr) << queueResult;
    EXPECT_TRUE(semaphoreResult == kMPDeletedErr || semaphoreResult == kMPInvalidIDErr) << semaphoreResult;
}

// Leaves one trace in its parameter and another in its result, so the test can tell that the
// argument arrived and the return value came back.
OSStatus Doubler(void* parameter) {
    auto* value = static_cast<std::atomic<int>*>(parameter);
    value->store(value->load() * 2);
    return 42;
}

TEST(Multiprocessing, TaskRunsAndReportsItsResult) {
    MPQueueID done = nullptr;
    ASSERT_EQ(MPCreateQueue(&done), noErr);
    std::atomic<int> value{21};
    MPTaskID task = nullptr;
    ASSERT_EQ(MPCreateTask(Doubler, &value, 16384, done, Pointer(7), Pointer(8), 0, &task), noErr);
    EXPECT_NE(task, nullptr);
    void *a = nullptr, *b = nullptr, *result = nullptr;
    // The message is sent only after Doubler returns, so receiving it means value has already gone
    // from 21 to 42.
    ASSERT_EQ(MPWaitOnQueue(done, &a, &b, &result, 10000 * kDurationMillisecond), noErr);
    EXPECT_EQ(value.load(), 42);
    EXPECT_EQ(Number(a), 7);
    EXPECT_EQ(Number(b), 8);
    EXPECT_EQ(Number(result), 42);
    // This thread was not started by MPCreateTask, so it draws its own number here; the next line
    // checks that it keeps it.
    EXPECT_NE(MPCurrentTaskID(), task);
    EXPECT_EQ(MPCurrentTaskID(), MPCurrentTaskID());
    MPDeleteQueue(done);
}

TEST(Multiprocessing, ProcessorsAreCounted) {
    EXPECT_TRUE(MPLibraryIsLoaded());
    EXPECT_GE(MPProcessors(), 1u);
    // Holds even where the system gives no count, as both functions then fall back to 1.
    EXPECT_GE(MPProcessorsScheduled(), 1u);
    EXPECT_LE(MPProcessorsScheduled(), MPProcessors());
}

} // namespace
