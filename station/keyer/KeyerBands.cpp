#include "station/keyer/KeyerBands.h"

#include "foundation/MPJobs.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace {

std::atomic<int> gBandCount{0};

constexpr long kPiecesPerBand = 8;
constexpr long kAlignment = 8;

// One run of pieces, shared by the calling thread and the jobs it hands to the pool. The calling thread takes
// pieces too, so a pass never waits for a worker to wake up before it starts, and a worker that wakes late only
// takes fewer pieces. The run lives on the heap and each job holds a reference to it: the caller waits for the
// pieces that were taken, never for a job that has not started (one that starts after the last piece finds none).
struct BandRun {
    const std::function<void(long, long, int)>* body = nullptr;
    long count = 0;
    long pieces = 0;
    bool aligned = false;
    std::atomic<int> references{1};
    // Taken and finished pieces, each on a cache line of its own so that taking one does not slow the other.
    alignas(64) std::atomic<long> next{0};
    alignas(64) std::atomic<int> finished{0};

    long boundary(long piece) const {
        if (piece >= pieces)
            return count;
        const long at = count * piece / pieces;
        return aligned ? at - at % kAlignment : at;
    }

    // Takes the next piece until none is left.
    void take(int band) {
        for (long piece = next.fetch_add(1); piece < pieces; piece = next.fetch_add(1)) {
            const long begin = boundary(piece), end = boundary(piece + 1);
            if (begin < end)
                (*body)(begin, end, band);
            if (finished.fetch_add(1, std::memory_order_acq_rel) + 1 == pieces)
                finished.notify_all();
        }
    }
};

void release(BandRun* run) {
    if (run->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete run;
}

void RunBandJob(void* run, void* band) {
    auto* r = static_cast<BandRun*>(run);
    r->take(int(reinterpret_cast<intptr_t>(band)));
    release(r);
}

} // namespace

void setKeyerBandCount(int count) {
    gBandCount.store(std::max(count, 0));
}

int keyerBandCount() {
    const int set = gBandCount.load();
    if (set > 0)
        return set;
    return gThreaded ? std::max(1, MPJobs_WorkerCount()) : 1;
}

void runKeyerBands(long count, const std::function<void(long begin, long end, int band)>& body) {
    if (count <= 0)
        return;
    const long bands = std::min<long>(keyerBandCount(), count);
    if (bands == 1) {
        body(0, count, 0);
        return;
    }
    // Each band takes the next of several smaller pieces until none is left, so that a band whose core is busy with
    // other work takes fewer of them instead of keeping the others waiting at the end of the pass. Inner piece
    // boundaries of long runs fall on multiples of eight (a cache line of pixels), so that no two bands write into
    // one line of a map.
    auto* run = new BandRun;
    run->body = &body;
    run->count = count;
    run->pieces = std::min(count, bands * kPiecesPerBand);
    run->aligned = count >= run->pieces * kAlignment * 4;
    // The calling thread is band 0; the pool gets one job for each other band, as many as it has workers besides
    // the one whose processor the caller takes.
    const long jobs = std::min<long>(bands - 1, MPJobs_WorkerCount() - 1);
    for (long band = 1; band <= jobs; ++band) {
        run->references.fetch_add(1, std::memory_order_relaxed);
        if (MPJobs_Submit(RunBandJob, run, reinterpret_cast<void*>(intptr_t(band))) != noErr)
            release(run);
    }
    run->take(0);
    for (int done = run->finished.load(std::memory_order_acquire); done < run->pieces;
         done = run->finished.load(std::memory_order_acquire))
        run->finished.wait(done, std::memory_order_acquire);
    release(run);
}

void runKeyerPlanInBands(const KeyerPlan& plan, const pixeli* pixels, const pixeli* blend, const pixeli* mask,
                         pixeli* out, long count, bool fillTransparent, bool fixedBlend) {
    runKeyerBands(count, [&](long begin, long end, int) {
        // A fixed blend colour is blend[0] for every band.
        const pixeli* bandBlend = blend == nullptr || fixedBlend ? blend : blend + begin;
        runKeyerPlan(plan, pixels + begin, bandBlend, mask == nullptr ? nullptr : mask + begin, out + begin,
                     end - begin, fillTransparent, fixedBlend);
    });
}
