// The softening filter over blocks of lines at once: a block of rows (or columns) is copied into a zero-padded lane
// buffer, position by position, and each lane runs the reference recursion with the same float operations in the
// same order, four lanes to a vector. Many independent lanes keep the recursion from waiting on itself; the padding
// keeps bounds tests out of the inner loops (subtracting g × 0 leaves a sum unchanged, so the result is the
// reference's to the bit).
#include "station/keyer/KeyerDefocus.h"

#include "station/keyer/KeyerBands.h"
#include "station/keyer/KeyerMemory.h"

#include <algorithm>

namespace {

// The lane buffers are float arrays read and written through the vector type, so the type may alias float.
typedef float v4f __attribute__((vector_size(16), __may_alias__));
typedef int v4i __attribute__((vector_size(16)));

// Lanes of a block: pixels × four channels (colour), or pixels × alpha.
enum class LaneLayout { kPixelChannels, kAlpha };

struct LaneBuffers {
    float* samples = nullptr; // (n + 2·pad) positions × lanes, zero padding on both ends
    float* results = nullptr; // n positions × lanes
};

// Runs the recursion over every lane of the block. V vectors of four lanes per position.
template <int V> void filterLanes(const float* samples, float* results, long n, const KeyerDefocusPlan& plan) {
    constexpr int kLanes = 4 * V;
    const long pad = plan.radius + 1;
    const v4f base = {plan.base, plan.base, plan.base, plan.base};
    const v4f g = {plan.g, plan.g, plan.g, plan.g};
    const v4f twoT = {plan.twoT, plan.twoT, plan.twoT, plan.twoT};
    const v4f zero = {0.0f, 0.0f, 0.0f, 0.0f};
    const v4f ceiling = {65534.0f, 65534.0f, 65534.0f, 65534.0f};

    v4f sum[V];
    for (int v = 0; v < V; ++v)
        sum[v] = zero;
    for (long p = 0; p < n; ++p) {
        const auto* x = reinterpret_cast<const v4f*>(samples + (p + pad) * kLanes);
        const auto* leaving = reinterpret_cast<const v4f*>(samples + (p + pad - plan.radius - 1) * kLanes);
        auto* out = reinterpret_cast<v4f*>(results + p * kLanes);
        for (int v = 0; v < V; ++v) {
            sum[v] = (base * x[v] + base * sum[v]) - g * leaving[v];
            out[v] = sum[v];
        }
    }
    for (int v = 0; v < V; ++v)
        sum[v] = zero;
    for (long p = n - 1; p >= 0; --p) {
        const auto* x = reinterpret_cast<const v4f*>(samples + (p + pad) * kLanes);
        const auto* leaving = reinterpret_cast<const v4f*>(samples + (p + pad + plan.radius + 1) * kLanes);
        auto* out = reinterpret_cast<v4f*>(results + p * kLanes);
        for (int v = 0; v < V; ++v) {
            sum[v] = (base * x[v] + base * sum[v]) - g * leaving[v];
            v4f value = out[v] / twoT + sum[v] / twoT;
            value = value < zero ? zero : value;
            value = value > ceiling ? ceiling : value;
            out[v] = __builtin_convertvector(__builtin_convertvector(value, v4i), v4f);
        }
    }
}

// The matte finish on four filtered alphas at once (whole numbers 0 to 65534 as floats): finishMatteAlpha's float
// operations in the same order, so the same bits, with range tests in place of its clamps and of keyerTruncate's
// saturation. The pull-in's product stays inside int for radii up to kLaneFinishRadius.
constexpr int kLaneFinishRadius = 32767;

v4f finishLanes(v4f alpha, const KeyerMatteFinish& finish) {
    const v4f zero = {0.0f, 0.0f, 0.0f, 0.0f};
    if (finish.inward) {
        const v4i full = {65535, 65535, 65535, 65535}, top = {65534, 65534, 65534, 65534}, none = {0, 0, 0, 0};
        const v4i radius = {finish.radius, finish.radius, finish.radius, finish.radius};
        const v4f twentieth = {0.05f, 0.05f, 0.05f, 0.05f};
        const v4i a = __builtin_convertvector(alpha, v4i);
        const v4f pull = __builtin_convertvector(radius * (a - full), v4f) * twentieth;
        v4i moved = a + __builtin_convertvector(pull, v4i);
        moved = moved > top ? top : moved;
        moved = moved < none ? none : moved;
        alpha = __builtin_convertvector(moved, v4f);
    }
    if (finish.shrink) {
        const v4f level = {finish.shrinkLevel, finish.shrinkLevel, finish.shrinkLevel, finish.shrinkLevel};
        const v4f scale = {finish.shrinkScale, finish.shrinkScale, finish.shrinkScale, finish.shrinkScale};
        const v4f step = {65536.0f, 65536.0f, 65536.0f, 65536.0f};
        const v4f beyond = {65535.0f, 65535.0f, 65535.0f, 65535.0f}, top = {65534.0f, 65534.0f, 65534.0f, 65534.0f};
        v4f shrunk = (alpha - level) * step / scale;
        // Not above 0 (NaN included) gives 0, 65535 and beyond 65534, the rest truncated toward zero.
        shrunk = shrunk > zero ? shrunk : zero;
        shrunk = shrunk >= beyond ? top : shrunk;
        alpha = __builtin_convertvector(__builtin_convertvector(shrunk, v4i), v4f);
    }
    return alpha;
}

// One block: `count` lines (rows or columns) read from `from` and written to `first` (the same pixels of another
// map, or `first` itself), each whole pixel: the filtered channels from the lanes, the others as they were read,
// and the alpha through the finish when one is given. Consecutive lines are `lineStride` pixels apart and
// consecutive positions along a line `positionStride` pixels apart.
template <int V>
void filterBlock(const pixeli* from, pixeli* first, long count, long lineStride, long n, long positionStride,
                 LaneLayout layout, unsigned channels, const KeyerDefocusPlan& plan, const LaneBuffers& buffers,
                 const KeyerMatteFinish* finish) {
    constexpr int kLanes = 4 * V;
    const long pad = plan.radius + 1;
    float* samples = buffers.samples + pad * kLanes;
    if (layout == LaneLayout::kPixelChannels) {
        for (long p = 0; p < n; ++p) {
            float* lane = samples + p * kLanes;
            const pixeli* source = from + p * positionStride;
            long j = 0;
            for (; j < count; ++j, source += lineStride) {
                lane[4 * j + 0] = float(source->r);
                lane[4 * j + 1] = float(source->g);
                lane[4 * j + 2] = float(source->b);
                lane[4 * j + 3] = float(source->a);
            }
            for (; j < V; ++j)
                lane[4 * j + 0] = lane[4 * j + 1] = lane[4 * j + 2] = lane[4 * j + 3] = 0.0f;
        }
    } else {
        for (long p = 0; p < n; ++p) {
            float* lane = samples + p * kLanes;
            const pixeli* source = from + p * positionStride;
            long j = 0;
            for (; j < count; ++j, source += lineStride)
                lane[j] = float(source->a);
            for (; j < kLanes; ++j)
                lane[j] = 0.0f;
        }
    }

    filterLanes<V>(buffers.samples, buffers.results, n, plan);
    // An alpha block finishes its matte in the lanes, four at a time.
    const bool laneFinish =
        finish != nullptr && layout == LaneLayout::kAlpha && finish->radius >= 0 && finish->radius <= kLaneFinishRadius;
    if (laneFinish)
        for (long p = 0; p < n; ++p) {
            auto* lane = reinterpret_cast<v4f*>(buffers.results + p * kLanes);
            for (int v = 0; v < V; ++v)
                lane[v] = finishLanes(lane[v], *finish);
        }

    // Unfiltered channels come from the source when it is another map; the finish follows the filtered values.
    const bool copy = from != first;
    for (long p = 0; p < n; ++p) {
        const float* lane = buffers.results + p * kLanes;
        pixeli* line = first + p * positionStride;
        if (copy) {
            const pixeli* source = from + p * positionStride;
            for (long j = 0; j < count; ++j)
                line[j * lineStride] = source[j * lineStride];
        }
        pixeli* target = line;
        if (layout == LaneLayout::kPixelChannels) {
            for (long j = 0; j < count; ++j, target += lineStride) {
                if (channels & kKeyerRed)
                    target->r = UInt16(lane[4 * j + 0]);
                if (channels & kKeyerGreen)
                    target->g = UInt16(lane[4 * j + 1]);
                if (channels & kKeyerBlue)
                    target->b = UInt16(lane[4 * j + 2]);
                if (channels & kKeyerAlpha)
                    target->a = UInt16(lane[4 * j + 3]);
            }
        } else {
            for (long j = 0; j < count; ++j, target += lineStride)
                target->a = UInt16(lane[j]);
        }
        if (finish != nullptr && !laneFinish) {
            target = line;
            for (long j = 0; j < count; ++j, target += lineStride)
                target->a = finishMatteAlpha(target->a, *finish);
        }
    }
}

// Rows use blocks of four vectors; columns eight, so that a block reads whole cache lines of a row. Alpha columns
// use four (sixteen pixels, two cache lines of a row), so that a block's lanes and the lines it reads and writes
// stay within one core's cache.
constexpr int kRowVectors = 4;
constexpr int kColumnVectors = 8;
constexpr int kAlphaColumnVectors = 4;

} // namespace

int defocusChannelsVector(const pixeli* source, pixeli* map, long width, long height, const KeyerDefocusPlan& plan,
                          unsigned channels, const KeyerMatteFinish* finish) {
    if (width <= 0 || height <= 0)
        return 0;
    const long pad = plan.radius + 1;
    const long longest = std::max(width, height);
    constexpr long kMostLanes = 4 * std::max(kRowVectors, kColumnVectors);
    const std::size_t sampleCount = std::size_t(kMostLanes) * std::size_t(longest + 2 * pad);
    // Lane buffers of each band, all had before the map is touched so that a failure leaves it unchanged.
    const int bands = keyerBandCount();
    auto* buffers = static_cast<LaneBuffers*>(keyerAllocate(sizeof(LaneBuffers) * std::size_t(bands), true));
    bool ready = buffers != nullptr;
    for (int b = 0; b < bands && ready; ++b) {
        buffers[b].samples = static_cast<float*>(keyerAllocate(sizeof(float) * sampleCount, true));
        buffers[b].results =
            static_cast<float*>(keyerAllocate(sizeof(float) * std::size_t(kMostLanes) * std::size_t(longest)));
        ready = buffers[b].samples != nullptr && buffers[b].results != nullptr;
    }
    const auto release = [&] {
        for (int b = 0; buffers != nullptr && b < bands; ++b) {
            keyerFree(buffers[b].samples);
            keyerFree(buffers[b].results);
        }
        keyerFree(buffers);
    };
    if (!ready) {
        release();
        return -1;
    }
    const LaneLayout layout = (channels & kKeyerColour) ? LaneLayout::kPixelChannels : LaneLayout::kAlpha;
    const long rowsPerBlock = layout == LaneLayout::kPixelChannels ? kRowVectors : 4 * kRowVectors;
    const long columnsPerBlock = layout == LaneLayout::kPixelChannels ? kColumnVectors : 4 * kAlphaColumnVectors;

    // Every line is filtered on its own, so the blocks of a pass can run in bands; the column pass starts once
    // every row is done. The row pass reads the source and writes every pixel of the map, so a copy needs no pass of
    // its own. The padding of the row pass's blocks is zero from the allocation; the column pass's blocks are wider,
    // so their padding is cleared once more before they start.
    runKeyerBands((height + rowsPerBlock - 1) / rowsPerBlock, [&](long begin, long end, int band) {
        for (long y = begin * rowsPerBlock; y < std::min(end * rowsPerBlock, height); y += rowsPerBlock)
            filterBlock<kRowVectors>(source + y * width, map + y * width, std::min(rowsPerBlock, height - y), width,
                                     width, 1, layout, channels, plan, buffers[band], nullptr);
    });
    for (int b = 0; b < bands; ++b)
        std::fill(buffers[b].samples, buffers[b].samples + sampleCount, 0.0f);
    runKeyerBands((width + columnsPerBlock - 1) / columnsPerBlock, [&](long begin, long end, int band) {
        for (long x = begin * columnsPerBlock; x < std::min(end * columnsPerBlock, width); x += columnsPerBlock)
            if (layout == LaneLayout::kPixelChannels)
                filterBlock<kColumnVectors>(map + x, map + x, std::min(columnsPerBlock, width - x), 1, height, width,
                                            layout, channels, plan, buffers[band], finish);
            else
                filterBlock<kAlphaColumnVectors>(map + x, map + x, std::min(columnsPerBlock, width - x), 1, height,
                                                 width, layout, channels, plan, buffers[band], finish);
    });

    release();
    return 0;
}
