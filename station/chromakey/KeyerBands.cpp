#include "station/chromakey/KeyerBands.h"

#include "foundation/MPJobs.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<int> gBandCount{0};

constexpr long kPiecesPerBand = 8;
constexpr long kAlignment = 8;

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
    const long pieces = std::min(count, bands * kPiecesPerBand);
    const bool aligned = count >= pieces * kAlignment * 4;
    const auto boundary = [&](long piece) {
        if (piece >= pieces)
            return count;
        const long at = count * piece / pieces;
        return aligned ? at - at % kAlignment : at;
    };
    std::atomic<long> next{0};
    MPJobs_RunBands(int(bands), [&](int band) {
        for (long piece = next.fetch_add(1); piece < pieces; piece = next.fetch_add(1)) {
            const long begin = boundary(piece), end = boundary(piece + 1);
            if (begin < end)
                body(begin, end, band);
        }
    });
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
