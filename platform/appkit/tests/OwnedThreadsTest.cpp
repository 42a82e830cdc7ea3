// Owned threads: the stop joins every one, also those started by a thread while it
// ran, and no thread starts once stopping.
#include "platform/appkit/OwnedThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>

namespace {

TEST(OwnedThreads, TheStopJoinsEveryThreadAndRefusesNewOnes) {
    OwnedThreads threads;
    std::atomic<int> ended{0};
    std::atomic<bool> release{false};
    // A thread that starts another before it ends, as a round's clean-up starts the next round.
    ASSERT_TRUE(threads.start([&] {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        threads.start([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ++ended;
        });
        ++ended;
    }));
    EXPECT_EQ(threads.runningCount(), 1);
    EXPECT_FALSE(threads.waitUntilNoneRuns(0.05));
    release = true;
    EXPECT_TRUE(threads.waitUntilNoneRuns(30));
    EXPECT_EQ(ended, 2);

    // Work that asks the stop request ends when the stop comes; the stop returns only once it has.
    std::atomic<bool> sawStop{false};
    ASSERT_TRUE(threads.start([&] {
        while (!threads.stopRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        sawStop = true;
    }));
    threads.stopAndJoin();
    EXPECT_TRUE(sawStop);
    EXPECT_EQ(threads.runningCount(), 0);
    EXPECT_FALSE(threads.start([&] { ++ended; }));
    threads.stopAndJoin(); // a second stop has nothing to do
    EXPECT_EQ(ended, 2);
}

TEST(OwnedThreads, AThreadStartedWhileStoppingIsRefusedAndAnExceptionEndsOnlyItsThread) {
    OwnedThreads threads;
    std::atomic<int> refused{0};
    ASSERT_TRUE(threads.start([&] {
        while (!threads.stopRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        refused += threads.start([] {}) ? 0 : 1;
    }));
    ASSERT_TRUE(threads.start([] { throw std::runtime_error("a round failed"); }));
    threads.stopAndJoin();
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(threads.runningCount(), 0);
}

} // namespace
