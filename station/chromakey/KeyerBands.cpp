#include "station/chromakey/KeyerBands.h"

#include "foundation/MPJobs.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<int> gBandCount{0};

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
    MPJobs_RunBands(int(bands), [&](int band) { body(count * band / bands, count * (band + 1) / bands, band); });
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
