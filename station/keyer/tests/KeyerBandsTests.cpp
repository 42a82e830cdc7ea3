// The keyer's passes in bands on the worker pool give the single band's bits: the per-pixel key in each of its
// blend forms, both softenings, the composite and the final mix, over a picture whose size does not divide evenly.
#include "foundation/MPJobs.h"
#include "station/keyer/KeyerBands.h"
#include "station/keyer/KeyerCore.h"
#include "station/keyer/KeyerDefocus.h"
#include "station/keyer/KeyerPostProcessing.h"

#include "station/keyer/testsupport/SyntheticKeyPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// 157 × 93 is 14601 pixels. Neither that nor the 93 rows divide by 2, 4, 7, 8 or 64, so those band
// counts need bands of unequal size; 3 divides both, giving the even case.
constexpr int kWidth = 157;
constexpr int kHeight = 93;

// The band count and gThreaded are global to the test program, so the fixture puts both back: the
// count after each test, gThreaded after the last one.
class KeyerBands : public ::testing::Test {
protected:
    // gThreaded is saved before MPJobs_Init, so that what the suite restores is the state from
    // before the pool was started.
    static void SetUpTestSuite() {
        sThreaded = gThreaded;
        MPJobs_Init();
    }
    // The other suites of this program key on one band, as they always did.
    static void TearDownTestSuite() { gThreaded = sThreaded; }
    void TearDown() override { setKeyerBandCount(0); }

    static inline Boolean sThreaded = false;
};

// Compares bits, alpha included, with no tolerance. The sizes are checked first because memcmp
// reads a.size() pixels from both maps.
bool Same(const std::vector<pixeli>& a, const std::vector<pixeli>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(pixeli)) == 0;
}

TEST_F(KeyerBands, EveryPassGivesTheSameBitsInAnyNumberOfBands) {
    const SyntheticKeyPicture picture = makeSyntheticKeyPicture(kWidth, kHeight);
    const fixcoef blurred = makeSyntheticKey(picture, 0);
    fixcoef trans = blurred, noBlend = blurred, masked = blurred;
    trans.flag |= kKeyFlagTransColour;
    trans.trans = pixeli{1000, 2000, 3000, 0};
    noBlend.flag |= kKeyFlagNoBlend;
    masked.flag |= kKeyFlagMaskMap;
    const std::vector<pixeli>& fg = picture.foreground;
    const std::vector<pixeli>& bg = picture.background;
    const long count = long(fg.size());

    struct Pass {
        const char* name;
        std::function<void(std::vector<pixeli>&)> run; // writes its result into the map
    };
    // The lambdas hold references to the maps and keys above and run only within this test, while
    // those are alive.
    const Pass passes[] = {
        {"per-pixel key", [&](auto& out) { primproc(fg.data(), bg.data(), nullptr, out.data(), count, &blurred); }},
        {"keying pass, blurred background",
         [&](auto& out) { doPrimProc(fg.data(), out.data(), bg.data(), nullptr, kWidth, kHeight, &blurred); }},
        {"keying pass, fixed colour",
         [&](auto& out) { doPrimProc(fg.data(), out.data(), bg.data(), nullptr, kWidth, kHeight, &trans); }},
        {"keying pass, no blend",
         [&](auto& out) { doPrimProc(fg.data(), out.data(), bg.data(), nullptr, kWidth, kHeight, &noBlend); }},
        {"keying pass, mask",
         [&](auto& out) { doPrimProc(fg.data(), out.data(), bg.data(), bg.data(), kWidth, kHeight, &masked); }},
        {"background blur",
         [&](auto& out) {
             // doDefocus works in place, so the map starts as a copy of the background.
             out = bg;
             doDefocus(out.data(), kWidth, kHeight, kBackgroundBlurRadius);
         }},
        {"matte softening",
         [&](auto& out) {
             // doDefocusMask also works in place and needs a keyed map to soften; 5 is the radius,
             // 1 the inward flag and 0.1 the shrink, as in PBSetup::maskpp.
             doPrimProc(fg.data(), out.data(), bg.data(), nullptr, kWidth, kHeight, &blurred);
             doDefocusMask(out.data(), kWidth, kHeight, 5, 1, 0.1f);
         }},
        {"composite",
         [&](auto& out) {
             // The matte is appended to the composite, so that one comparison covers both outputs:
             // 29202 pixels instead of 14601.
             std::vector<pixeli> keyed(fg.size()), matte(fg.size());
             doPrimProc(fg.data(), keyed.data(), bg.data(), nullptr, kWidth, kHeight, &blurred);
             doComposite(keyed.data(), bg.data(), out.data(), matte.data(), kWidth, kHeight);
             out.insert(out.end(), matte.begin(), matte.end());
         }},
        {"final mix", [&](auto& out) { doFinalComposite(fg.data(), bg.data(), out.data(), kWidth, kHeight); }},
    };
    for (const Pass& pass : passes) {
        // The single band's result is the reference. Each run gets a fresh zeroed map, so nothing
        // left by an earlier run can hide a pixel that a band missed.
        setKeyerBandCount(1);
        std::vector<pixeli> single(fg.size());
        pass.run(single);
        for (int bands : {2, 3, 4, 7, 8, 64}) {
            setKeyerBandCount(bands);
            std::vector<pixeli> banded(fg.size());
            pass.run(banded);
            EXPECT_TRUE(Same(banded, single)) << pass.name << " in " << bands << " bands";
        }
    }
}

TEST_F(KeyerBands, BandsCoverThePixelsOnceEach) {
    for (long count : {1L, 2L, 7L, 1000L}) {
        // 2000 bands are more than any of the pixel counts, and 3 and 8 more than the smallest
        // ones, so runs with fewer pixels than bands are covered.
        for (int bands : {1, 3, 8, 2000}) {
            setKeyerBandCount(bands);
            // The counters are atomic because bands may run at the same time, and a pixel wrongly
            // given to two bands must still be counted twice.
            std::vector<std::atomic<int>> seen(static_cast<std::size_t>(count));
            runKeyerBands(count, [&](long begin, long end, int band) {
                EXPECT_LT(band, bands);
                for (long i = begin; i < end; ++i)
                    ++seen[std::size_t(i)];
            });
            for (long i = 0; i < count; ++i)
                ASSERT_EQ(seen[std::size_t(i)].load(), 1) << count << " in " << bands;
        }
    }
    // 0 takes the forced count away: the workers decide again, or one band without threading.
    setKeyerBandCount(0);
    EXPECT_EQ(keyerBandCount(), gThreaded ? MPJobs_WorkerCount() : 1);
}

// The calling thread takes pieces too and waits only for pieces that were taken: a run finishes while every worker
// is held by other work (its jobs start later and find nothing left), and a run from inside a job finishes as well.
TEST_F(KeyerBands, ARunFinishesWhileEveryWorkerIsBusy) {
    const int workers = MPJobs_WorkerCount();
    ASSERT_GT(workers, 0);
    std::atomic<bool> release{false};
    std::atomic<int> held{0};
    // Reports that a worker has entered, then keeps it there until the flag is raised.
    const auto hold = [](void* flag, void* count) {
        ++*static_cast<std::atomic<int>*>(count);
        while (!static_cast<std::atomic<bool>*>(flag)->load())
            std::this_thread::yield();
    };
    for (int i = 0; i < workers; ++i)
        ASSERT_EQ(MPJobs_Submit(hold, &release, &held), noErr);
    // Without this wait a worker might still be free and take pieces, and the test would prove
    // nothing.
    while (held.load() < workers)
        std::this_thread::yield();

    setKeyerBandCount(4);
    // Plain ints are enough here, since each index should be written by one piece only.
    std::vector<int> seen(1000);
    runKeyerBands(long(seen.size()), [&](long begin, long end, int) {
        for (long i = begin; i < end; ++i)
            ++seen[std::size_t(i)];
    });
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), long(seen.size()));
    // The flag must be raised before MPJobs_Wait, as the holding jobs end only then. The wait also
    // keeps release and held alive until the last job has let go of them.
    release = true;
    EXPECT_EQ(MPJobs_Wait(), noErr);

    struct Nested {
        std::vector<std::atomic<int>> seen = std::vector<std::atomic<int>>(1000);
        std::atomic<bool> done{false};
    } nested;
    const auto job = [](void* state, void*) {
        auto* n = static_cast<Nested*>(state);
        runKeyerBands(long(n->seen.size()), [n](long begin, long end, int) {
            for (long i = begin; i < end; ++i)
                ++n->seen[std::size_t(i)];
        });
        // Set only after the inner run has returned, so it shows that a run started from a worker
        // does not wait for itself.
        n->done = true;
    };
    ASSERT_EQ(MPJobs_Submit(job, &nested, nullptr), noErr);
    EXPECT_EQ(MPJobs_Wait(), noErr);
    ASSERT_TRUE(nested.done.load());
    for (const auto& count : nested.seen)
        ASSERT_EQ(count.load(), 1);
}

} // namespace
