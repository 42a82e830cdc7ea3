// The worker pool: one worker per scheduled processor, every submitted job run once and waited for, and band runs
// that run each band once, let the caller poll while it waits, and run in place where no worker could take them.
#include "foundation/MPJobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

class MPJobs : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(MPJobs_Init(), noErr); }
};

void CountJob(void* counter, void* amount) {
    static_cast<std::atomic<long>*>(counter)->fetch_add(reinterpret_cast<intptr_t>(amount));
}

TEST_F(MPJobs, OneWorkerPerScheduledProcessor) {
    EXPECT_EQ(MPJobs_WorkerCount(), int(MPProcessorsScheduled()));
    EXPECT_EQ(bool(gThreaded), MPProcessorsScheduled() > 1);
    EXPECT_NE(gJobMPQueueID, nullptr);
    // A second start-up creates nothing more.
    EXPECT_EQ(MPJobs_Init(), noErr);
    EXPECT_EQ(MPJobs_WorkerCount(), int(MPProcessorsScheduled()));
}

TEST_F(MPJobs, WaitReturnsOnceEverySubmittedJobHasRun) {
    std::atomic<long> total{0};
    for (intptr_t i = 1; i <= 200; ++i)
        ASSERT_EQ(MPJobs_Submit(CountJob, &total, reinterpret_cast<void*>(i)), noErr);
    ASSERT_EQ(MPJobs_Submit(nullptr, nullptr, nullptr), noErr); // a null job is skipped, and counted finished
    EXPECT_EQ(MPJobs_Wait(), noErr);
    EXPECT_EQ(total.load(), 200 * 201 / 2);
}

TEST_F(MPJobs, BandsRunOnceEachAndTheCallerPollsMeanwhile) {
    for (int bands : {1, 2, 3, 8, 33}) {
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(bands));
        std::atomic<int> polls{0};
        std::atomic<bool> release{false};
        MPJobs_RunBands(
            bands,
            [&](int band) {
                // The bands hold until the caller has polled at least once, so the poll is seen to happen while
                // they run (when they run on workers).
                while (bands > 1 && !release.load())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                runs[std::size_t(band)]++;
            },
            [&] {
                ++polls;
                release = true;
            });
        for (int b = 0; b < bands; ++b)
            EXPECT_EQ(runs[std::size_t(b)].load(), 1) << bands << " bands, band " << b;
        if (bands > 1) {
            EXPECT_GE(polls.load(), 1);
        }
    }
}

TEST_F(MPJobs, TheCallerMakesBandZeroBesideTheWorkers) {
    const std::thread::id self = std::this_thread::get_id();
    for (int bands : {1, 2, 5}) {
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(bands));
        std::vector<std::thread::id> where(static_cast<std::size_t>(bands));
        std::vector<bool> polls(static_cast<std::size_t>(bands));
        std::atomic<int> waits{0};
        MPJobs_RunBandsWithCaller(
            bands,
            [&](int band, bool callerPolls) {
                runs[std::size_t(band)]++;
                where[std::size_t(band)] = std::this_thread::get_id();
                polls[std::size_t(band)] = callerPolls;
            },
            [&] { ++waits; });
        const bool pooled = bands > 1 && MPJobs_WorkerCount() > 0;
        for (int b = 0; b < bands; ++b) {
            EXPECT_EQ(runs[std::size_t(b)].load(), 1) << bands << " bands, band " << b;
            EXPECT_EQ(polls[std::size_t(b)], pooled && b == 0) << bands << " bands, band " << b;
        }
        EXPECT_EQ(where[0], self);
        if (pooled) {
            EXPECT_GE(waits.load(), 1) << "a stop already asked for is seen before band 0 starts";
            for (int b = 1; b < bands; ++b)
                EXPECT_NE(where[std::size_t(b)], self) << "band " << b << " is a worker's";
        }
    }
}

void NestedRun(void* result, void*) {
    // Inside a job the bands run in place: waiting for other workers from a worker could wait for ever.
    const std::thread::id self = std::this_thread::get_id();
    bool inPlace = true;
    MPJobs_RunBands(4, [&](int) { inPlace = inPlace && std::this_thread::get_id() == self; });
    // Nor does band 0 poll as the caller's there: a job is no thread to talk to the operator from.
    MPJobs_RunBandsWithCaller(
        4, [&](int, bool callerPolls) { inPlace = inPlace && std::this_thread::get_id() == self && !callerPolls; });
    *static_cast<std::atomic<bool>*>(result) = inPlace;
}

TEST_F(MPJobs, BandsOfAJobRunInPlace) {
    std::atomic<bool> inPlace{false};
    ASSERT_EQ(MPJobs_Submit(NestedRun, &inPlace, nullptr), noErr);
    MPJobs_Wait();
    EXPECT_TRUE(inPlace.load());
}

} // namespace
