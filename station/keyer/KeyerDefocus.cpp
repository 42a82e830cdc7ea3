// The softening filter's constants, its reference implementation (one line at a time, as the filter is defined)
// and the choice between that and the vectorised passes.
#include "station/keyer/KeyerDefocus.h"

#include "station/keyer/KeyerMemory.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace {

// Relaxed access is enough, because the flag publishes no other data and only selects between two
// implementations with equal results.
std::atomic<bool> gUseVectorPath{true};

// The order must match the channel bits: entry c is selected by bit 1 << c, so red is 0x1 and
// alpha 0x8.
constexpr UInt16 pixeli::*kChannels[4] = {&pixeli::r, &pixeli::g, &pixeli::b, &pixeli::a};

inline UInt16 finishSample(float forward, float backward, float twoT) {
    // The two quotients are added, rather than dividing the sum, because the vector path does the
    // same and must round identically.
    const float value = forward / twoT + backward / twoT;
    // The ceiling is 65534, so a full 65535 never survives filtering. Clamping both ends first
    // keeps the truncating cast in range.
    if (value > 65534.0f)
        return 65534;
    if (value < 0.0f)
        return 0;
    return UInt16(value);
}

// One line x(0) … x(n − 1), zeros beyond both ends: forward and backward running sums, each minus the sample that
// leaves the window.
void filterLine(const float* x, long n, const KeyerDefocusPlan& plan, float* forward, UInt16* out) {
    // On a constant line, far from the ends, each running sum settles at T times the sample, so
    // dividing by 2T restores the level. For radius 1 and samples of 1000, 40 + 0.04 · 40 − 1.6
    // stays at 40, and 40 / 0.08 twice gives 1000.
    const float base = plan.base, g = plan.g;
    const long r = plan.radius;
    forward[0] = base * x[0];
    for (long p = 1; p < n; ++p) {
        float value = base * x[p] + base * forward[p - 1];
        // Up to here the leaving sample lies before the line and counts as 0. With radius 2 the
        // first subtraction is at p = 3, for x[0].
        if (p > r)
            value = value - g * x[p - r - 1];
        forward[p] = value;
    }
    // The backward sum needs only its previous value, so each output can be finished at once from
    // the stored forward sum.
    float backward = base * x[n - 1];
    out[n - 1] = finishSample(forward[n - 1], backward, plan.twoT);
    for (long p = n - 2; p >= 0; --p) {
        backward = base * x[p] + base * backward;
        if (p + r + 1 <= n - 1)
            backward = backward - g * x[p + r + 1];
        out[p] = finishSample(forward[p], backward, plan.twoT);
    }
}

} // namespace

void makeDefocusPlan(int radius, KeyerDefocusPlan* plan) {
    plan->radius = radius;
    // The radius must be at least 1. Radius 2 gives base 0.2, g 0.008 and twoT 2 · (0.2 + 0.04) =
    // 0.48.
    plan->base = float(std::pow(0.04, 1.0 / double(radius)));
    plan->g = float(std::pow(double(plan->base), double(radius) + 1.0));
    double sum = 0.0, power = 1.0;
    for (int k = 1; k <= radius; ++k) {
        power *= double(plan->base);
        sum += power;
    }
    plan->twoT = float(2.0 * sum);
}

KeyerMatteFinish makeMatteFinish(int radius, int inward, float shrink) {
    // An alpha equal to this level maps to 0; a shrink of 0.5 gives level 32767.5 and scale
    // 32768.5.
    const float level = shrink * 65535.0f;
    return KeyerMatteFinish{radius, inward != 0, shrink != 0.0f, level, 65536.0f - level};
}

int defocusChannelsScalar(const pixeli* source, pixeli* map, long width, long height, const KeyerDefocusPlan& plan,
                          unsigned channels, const KeyerMatteFinish* finish) {
    if (width <= 0 || height <= 0)
        return 0;
    const long longest = std::max(width, height);
    auto* line = static_cast<float*>(keyerAllocate(sizeof(float) * std::size_t(longest)));
    auto* forward = static_cast<float*>(keyerAllocate(sizeof(float) * std::size_t(longest)));
    auto* out = static_cast<UInt16*>(keyerAllocate(sizeof(UInt16) * std::size_t(longest)));
    // Checked before the first write to the map, which keeps it unchanged on failure.
    if (line == nullptr || forward == nullptr || out == nullptr) {
        keyerFree(line);
        keyerFree(forward);
        keyerFree(out);
        return -1;
    }
    // Whole pixels are copied, so channels that are not selected also reach the map.
    if (source != map)
        std::memcpy(map, source, sizeof(pixeli) * std::size_t(width) * std::size_t(height));
    for (int c = 0; c < 4; ++c) {
        if (!(channels & (1u << c)))
            continue;
        UInt16 pixeli::*channel = kChannels[c];
        // Rows; their results are stored as integers before the columns are filtered.
        for (long y = 0; y < height; ++y) {
            pixeli* row = map + y * width;
            for (long p = 0; p < width; ++p)
                line[p] = float(row[p].*channel);
            filterLine(line, width, plan, forward, out);
            for (long p = 0; p < width; ++p)
                row[p].*channel = out[p];
        }
        for (long x = 0; x < width; ++x) {
            // Columns read the row results already in the map, so the two passes cannot be
            // interleaved.
            for (long p = 0; p < height; ++p)
                line[p] = float(map[p * width + x].*channel);
            filterLine(line, height, plan, forward, out);
            for (long p = 0; p < height; ++p)
                map[p * width + x].*channel = out[p];
        }
    }
    // The reference finishes the matte in a pass of its own.
    if (finish != nullptr)
        for (long i = 0; i < width * height; ++i)
            map[i].a = finishMatteAlpha(map[i].a, *finish);
    keyerFree(line);
    keyerFree(forward);
    keyerFree(out);
    return 0;
}

int defocusChannels(const pixeli* source, pixeli* map, long width, long height, const KeyerDefocusPlan& plan,
                    unsigned channels, const KeyerMatteFinish* finish) {
    if (keyerVectorPath())
        return defocusChannelsVector(source, map, width, height, plan, channels, finish);
    return defocusChannelsScalar(source, map, width, height, plan, channels, finish);
}

void setKeyerVectorPath(bool on) {
    gUseVectorPath.store(on, std::memory_order_relaxed);
}

bool keyerVectorPath() {
    return gUseVectorPath.load(std::memory_order_relaxed);
}
