// The resampler's plan, its streaming through the window of rows, the bands, and the scalar rows that are the
// reference for the vectorised ones. The taps of each kind are worked out the way the resampler has always stepped
// through the picture (error terms, phases and unit counts in integers), then folded into the plan's form.
#include "foundation/Resampler.h"

#include "foundation/AllocationFailureSeam.h"
#include "foundation/MPJobs.h"
#include "platform/carbon/DateTime.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr SInt32 kLargestSide = 32767; // QuickDraw's coordinates; keeps every weight within 16 bits
constexpr SInt32 kWindowRowAlignment = 32;

std::atomic<bool> gUseVectorPath{true};
tAllocationFailureSeam gAllocationFailure;
std::function<void(int band, SInt32 row)> gBandRowHook;

bool injectedFailure() {
    return gAllocationFailure.nextFails();
}

template <class T> std::unique_ptr<T[]> allocateArray(std::size_t count) {
    if (injectedFailure())
        return nullptr;
    return std::unique_ptr<T[]>(new (std::nothrow) T[count == 0 ? 1 : count]());
}

struct Tap {
    SInt32 index;
    SInt64 weight;
};
// Every output's taps one after the other: output o's run from start[o] up to start[o + 1]. One list for the whole
// axis rather than one per output: the plan is made before any band starts, so its cost is the serial part of the
// first resize of every geometry.
struct Taps {
    std::vector<Tap> taps; // its first `count` are in use
    std::vector<SInt32> start;
    SInt32 count = 0;

    explicit Taps(SInt32 outputs) : start{0} { start.reserve(std::size_t(outputs) + 1); }
    void reserve(SInt32 outputs, SInt64 each) { taps.resize(std::size_t(outputs) * std::size_t(each)); }
    void add(SInt32 index, SInt64 weight) {
        if (std::size_t(count) == taps.size())
            taps.resize(taps.size() * 2 + 16);
        taps[std::size_t(count++)] = Tap{index, weight};
    }
    void endOutput() { start.push_back(count); }
};

// Nearest: an error term starting at the source size; the source advances while the term is at least twice the
// destination size, so output o reads the source sample whose centre is nearest, trunc((2o + 1) × from / (2 × to)).
void nearestTaps(SInt32 from, SInt32 to, Taps& taps) {
    taps.reserve(to, 1);
    SInt64 term = from;
    SInt32 index = 0;
    for (SInt32 o = 0; o < to; ++o) {
        while (term >= 2 * SInt64(to)) {
            ++index;
            term -= 2 * SInt64(to);
        }
        taps.add(index, 1);
        taps.endOutput();
        term += 2 * SInt64(from);
    }
}

// Kind 0 copies sample o. A destination wider than its source repeats the last sample instead of reading past the
// end of the source row, as the rows below the source's last row repeat the last row.
void noneTaps(SInt32 from, SInt32 to, Taps& taps) {
    taps.reserve(to, 1);
    for (SInt32 o = 0; o < to; ++o) {
        taps.add(std::min(o, from - 1), 1);
        taps.endOutput();
    }
}

// Linear (enlarging): the left weight a starts at to − 1 and falls by from − 1 per output; at 0 or below the source
// advances and a grows by to − 1. The ends land exactly on the first and last source samples.
void linearTaps(SInt32 from, SInt32 to, Taps& taps) {
    taps.reserve(to, 2);
    const SInt64 d = to - 1, s = from - 1;
    SInt64 a = d;
    SInt32 index = 0;
    for (SInt32 o = 0; o < to; ++o) {
        taps.add(index, a);
        if (d - a != 0)
            taps.add(index + 1, d - a);
        taps.endOutput();
        a -= s;
        if (a <= 0) {
            ++index;
            a += d;
        }
    }
}

// Area average (reducing or keeping the size): each source sample holds `to` units, each output takes `from`.
void areaTaps(SInt32 from, SInt32 to, Taps& taps) {
    taps.reserve(to, from / to + 2);
    for (SInt32 o = 0; o < to; ++o) {
        const SInt64 start = SInt64(o) * from, end = SInt64(o + 1) * from;
        for (SInt64 i = start / to; i * to < end; ++i) {
            const SInt64 units = std::min((i + 1) * to, end) - std::max(i * to, start);
            if (units > 0)
                taps.add(SInt32(i), units);
        }
        taps.endOutput();
    }
}

// Rounded Lanczos weights at points in even steps, the same as evaluating the kernel at each: weight k is exact(k),
// floor(0.5 + K(at(k)) × scale) as the caller writes it, at(k) being about at(0) + k × step. Two sine calls a weight
// were most of a plan's cost; here the sines of a point come from the previous point's by one rotation through the
// step (its sine and cosine taken once per axis), started afresh from the library's every 32 points, which keeps
// them within about 1e-14 of the library's. Near t = 0, where the kernel's denominator would magnify that, and
// wherever the rounded value lies within 1e-6 of a rounding boundary (far beyond what 1e-14 can move it), the weight
// is exact(k) itself, so every weight is the one the direct evaluation gives.
class LanczosSteps {
public:
    LanczosSteps(double step, int lobes)
        : fLobes(lobes), fSine(std::sin(kPi * step)), fCosine(std::cos(kPi * step)),
          fLobeSine(std::sin(kPi * step / lobes)), fLobeCosine(std::cos(kPi * step / lobes)) {}

    template <class At, class Exact, class Out>
    void weights(SInt32 count, double scale, const At& at, const Exact& exact, const Out& out) const {
        constexpr SInt32 kRestartEvery = 32;
        constexpr double kNearZero = 1.0 / 16;
        constexpr double kMargin = 1e-6;
        double sine = 0, cosine = 1, lobeSine = 0, lobeCosine = 1;
        for (SInt32 k = 0; k < count; ++k) {
            const double t = at(k);
            if (k % kRestartEvery == 0) {
                sine = std::sin(kPi * t);
                cosine = std::cos(kPi * t);
                lobeSine = std::sin(kPi * t / fLobes);
                lobeCosine = std::cos(kPi * t / fLobes);
            }
            SInt64 weight;
            if (std::fabs(t) < kNearZero) {
                weight = exact(k);
            } else {
                // One division, and the floor by truncation (the weights are far within 64 bits).
                const double value = std::fabs(t) > fLobes ? 0.0 : sine * lobeSine * fLobes / (kPi * kPi * t * t);
                const double rounded = 0.5 + scale * value;
                const SInt64 truncated = SInt64(rounded);
                const SInt64 below = truncated - (double(truncated) > rounded ? 1 : 0);
                const double above = rounded - double(below);
                weight = above > kMargin && above < 1 - kMargin ? below : exact(k);
            }
            out(k, weight);
            const double nextSine = sine * fCosine + cosine * fSine;
            cosine = cosine * fCosine - sine * fSine;
            sine = nextSine;
            const double nextLobeSine = lobeSine * fLobeCosine + lobeCosine * fLobeSine;
            lobeCosine = lobeCosine * fLobeCosine - lobeSine * fLobeSine;
            lobeSine = nextLobeSine;
        }
    }

private:
    int fLobes;
    double fSine, fCosine;         // of the step
    double fLobeSine, fLobeCosine; // of the step over the lobes
};

// The horizontal Lanczos table: 512 entries per source pixel over n pixels, scaled by to / from when reducing.
void lanczosTable(SInt32 from, SInt32 to, int lobes, SInt32* support, std::vector<SInt16>& table) {
    const bool reducing = to < from;
    const SInt32 n = reducing ? SInt32((SInt64(lobes) * from + to - 1) / to) : lobes;
    const double e = reducing ? double(to) / double(from) : 1.0;
    const double s = reducing ? double(to) / (512.0 * double(from)) : 1.0 / 512.0;
    table.resize(std::size_t(n) * kLanczosTableResolution + 1);
    const auto at = [&](SInt32 i) { return double(i) * s; };
    LanczosSteps(s, lobes).weights(
        SInt32(table.size()), e * 4096.0, at,
        [&](SInt32 i) { return SInt64(std::floor(0.5 + lanczosKernel(at(i), lobes) * e * 4096.0)); },
        [&](SInt32 i, SInt64 weight) { table[std::size_t(i)] = SInt16(weight); });
    *support = n;
}

// Horizontal Lanczos: after source pixel x at phase p (in 1/512), n taps on each side from the table. The phase
// moves by 512 × (from − 1) / (to − 1), its remainder carried by an error term that starts at (to − 1) / 2.
void lanczosHorizontalTaps(SInt32 from, SInt32 to, SInt32 n, const std::vector<SInt16>& table, Taps& taps) {
    const SInt64 d = to - 1;
    const SInt64 step = SInt64(kLanczosTableResolution) * (from - 1);
    const SInt64 increment = step / d, remainder = step % d;
    SInt64 error = d / 2, phase = 0;
    SInt32 x = 0;
    taps.reserve(to, 2 * SInt64(n));
    for (SInt32 o = 0; o < to; ++o) {
        for (SInt32 k = 0; k < n; ++k) {
            taps.add(x - k, table[std::size_t(phase + 512 * k)]);
            taps.add(x + 1 + k, table[std::size_t(512 - phase + 512 * k)]);
        }
        taps.endOutput();
        phase += increment;
        error += remainder;
        if (error >= d) {
            error -= d;
            ++phase;
        }
        while (phase >= kLanczosTableResolution) {
            phase -= kLanczosTableResolution;
            ++x;
        }
    }
}

// Vertical Lanczos: a window of N rows centred on the row's position y × (from − 1) / (to − 1), whose fraction f
// (over to − 1) is carried from row to row; weights from the kernel for every row, scaled by to / from when
// reducing. Rows above the top and below the bottom are folded onto the first and last row later.
void lanczosVerticalTaps(SInt32 from, SInt32 to, int lobes, Taps& taps) {
    const bool reducing = to < from;
    const SInt64 width = 2 * lobes + 1; // 5 or 7 rows
    const SInt32 n = reducing ? SInt32((width * from + to - 1) / to) : SInt32(width);
    const SInt32 half = n / 2;
    const double verticalScale = reducing ? 4096.0 * (double(to) / double(from)) : 4096.0;
    const SInt64 d = to - 1;
    SInt64 fraction = 0, base = 0;
    taps.reserve(to, n);
    const LanczosSteps steps(reducing ? double(to) / double(from) : 1.0, lobes);
    for (SInt32 o = 0; o < to; ++o) {
        const double offset = double(fraction) / double(d);
        const auto at = [&](SInt32 j) {
            const double t = double(j - half) - offset;
            return reducing ? t * double(to) / double(from) : t;
        };
        steps.weights(
            n, verticalScale, at,
            [&](SInt32 j) { return SInt64(std::floor(0.5 + verticalScale * lanczosKernel(at(j), lobes))); },
            [&](SInt32 j, SInt64 weight) { taps.add(SInt32(base - half + j), weight); });
        taps.endOutput();
        const SInt64 moved = fraction + from - 1;
        base += moved / d;
        fraction = moved % d;
    }
}

// The rounded Lanczos weights of one output rarely sum to 4096, which shifts every tone (a flat white came out 252 to
// 255): the rounding remainder goes onto the largest weight (the one of the lowest index among equals), so the
// weights sum to exactly 4096 and a constant picture stays constant. Where the taps sit is left as it is.
void makeWeightsWhole(Tap* begin, Tap* end) {
    if (begin == end)
        return;
    SInt64 sum = 0;
    Tap* largest = begin;
    for (Tap* t = begin; t != end; ++t) {
        sum += t->weight;
        if (t->weight > largest->weight || (t->weight == largest->weight && t->index < largest->index))
            largest = t;
    }
    largest->weight += (SInt64(1) << kWeightShift) - sum;
}

// Folds each output's taps into the axis: indices held within the source, weights of one index summed (Lanczos
// weights then made whole), zero weights dropped; then one window of `taps` samples per output whose start never
// moves backwards from output to output.
bool foldTaps(Taps& list, tResampleAxis& axis, std::string* error) {
    const SInt32 count = axis.to, from = axis.from;
    const bool lanczos = axis.kind == kScaleLanczos2 || axis.kind == kScaleLanczos3;
    std::vector<SInt32> low(count), high(count);
    // Weights are summed by index in a dense run (the taps of one output lie close together), which gives the same
    // taps in index order as merging them one by one. An output never has more taps folded than it had, so the
    // folded taps are written over the list's own, behind those still to be read.
    std::vector<SInt64> sums;
    std::vector<char> seen;
    Tap* const taps = list.taps.data();
    SInt32 written = 0;
    for (SInt32 o = 0; o < count; ++o) {
        Tap* const begin = taps + list.start[std::size_t(o)];
        Tap* const end = taps + list.start[std::size_t(o) + 1];
        SInt32 lowest = INT_MAX, highest = INT_MIN;
        for (Tap* t = begin; t != end; ++t) {
            t->index = std::clamp(t->index, SInt32(0), from - 1);
            lowest = std::min(lowest, t->index);
            highest = std::max(highest, t->index);
        }
        Tap* const merged = taps + written;
        Tap* last = merged;
        if (lowest <= highest) {
            const std::size_t range = std::size_t(highest - lowest) + 1;
            sums.assign(range, 0);
            seen.assign(range, 0);
            for (const Tap* t = begin; t != end; ++t) {
                sums[std::size_t(t->index - lowest)] += t->weight;
                seen[std::size_t(t->index - lowest)] = 1;
            }
            for (std::size_t i = 0; i < range; ++i)
                if (seen[i] != 0)
                    *last++ = Tap{lowest + SInt32(i), sums[i]};
        }
        if (lanczos)
            makeWeightsWhole(merged, last);
        last = std::remove_if(merged, last, [](const Tap& t) { return t.weight == 0; });
        low[o] = INT_MAX;
        high[o] = INT_MIN;
        for (const Tap* t = merged; t != last; ++t) {
            if (t->weight < SHRT_MIN || t->weight > SHRT_MAX) {
                if (error)
                    *error = "a weight of " + std::to_string(t->weight) + " does not fit 16 bits";
                return false;
            }
            low[o] = std::min(low[o], t->index);
            high[o] = std::max(high[o], t->index);
        }
        list.start[std::size_t(o)] = written; // output o's raw start is read; from here on its folded one
        written = SInt32(last - taps);
    }
    list.start[std::size_t(count)] = written;
    // Starts that never fall and ends that never fall, so the vertical window only ever moves down.
    for (SInt32 o = count - 2; o >= 0; --o)
        low[o] = std::min(low[o], low[o + 1]);
    for (SInt32 o = 1; o < count; ++o)
        high[o] = std::max(high[o], high[o - 1]);
    SInt32 span = 1;
    for (SInt32 o = 0; o < count; ++o) {
        if (low[o] == INT_MAX)
            low[o] = from - 1; // outputs at the end with no weight at all
        if (high[o] >= low[o])
            span = std::max(span, high[o] - low[o] + 1);
    }
    axis.taps = span;
    axis.first = allocateArray<SInt32>(std::size_t(count));
    axis.weights = allocateArray<SInt16>(std::size_t(count) * std::size_t(span));
    if (!axis.first || !axis.weights)
        return false;
    bool copies = span == 1 && axis.divisor == 1 && axis.bias == 0;
    for (SInt32 o = 0; o < count; ++o) {
        const SInt32 first = std::min(low[o], from - span);
        axis.first[o] = first;
        SInt16* w = axis.weights.get() + std::size_t(o) * span;
        for (SInt32 i = list.start[std::size_t(o)]; i < list.start[std::size_t(o) + 1]; ++i)
            w[taps[i].index - first] = SInt16(taps[i].weight);
        copies = copies && w[0] == 1;
    }
    axis.copies = copies;
    return true;
}

// The same weights in windows of a multiple of four samples, for the vectorised rows.
bool widenForVectors(tResampleAxis& axis) {
    const SInt32 taps = (axis.taps + 3) / 4 * 4;
    if (taps > axis.from || axis.copies)
        return true; // the scalar rows serve
    axis.vectorFirst = allocateArray<SInt32>(std::size_t(axis.to));
    axis.vectorWeights = allocateArray<SInt16>(std::size_t(axis.to) * std::size_t(taps));
    if (!axis.vectorFirst || !axis.vectorWeights)
        return false;
    for (SInt32 o = 0; o < axis.to; ++o) {
        const SInt32 first = std::min(axis.first[o], axis.from - taps);
        axis.vectorFirst[o] = first;
        const SInt16* w = axis.weights.get() + std::size_t(o) * axis.taps;
        SInt16* v = axis.vectorWeights.get() + std::size_t(o) * taps + (axis.first[o] - first);
        std::copy(w, w + axis.taps, v);
    }
    axis.vectorTaps = taps;
    return true;
}

// Kinds 3 and 4 divide by the destination size minus one; a one-pixel side is made with kind 1.
SInt32 kindInUse(SInt32 kind, SInt32 to) {
    return (kind == kScaleLanczos2 || kind == kScaleLanczos3) && to == 1 ? kScaleNearest : kind;
}

bool makeAxis(SInt32 kind, SInt32 from, SInt32 to, bool horizontal, tResamplePlan& plan, tResampleAxis& axis,
              std::string* error) {
    axis.kind = kindInUse(kind, to);
    axis.from = from;
    axis.to = to;
    Taps taps(to);
    switch (axis.kind) {
    case kScaleNone:
        noneTaps(from, to, taps);
        break;
    case kScaleNearest:
        nearestTaps(from, to, taps);
        break;
    case kScaleLinear:
        if (from < to) {
            linearTaps(from, to, taps);
            axis.divisor = to - 1;
        } else {
            areaTaps(from, to, taps);
            axis.bias = from / 2;
            axis.divisor = from;
        }
        break;
    default: {
        const int lobes = axis.kind == kScaleLanczos2 ? 2 : 3;
        axis.bias = 1 << (kWeightShift - 1);
        axis.divisor = 0;
        if (horizontal) {
            std::vector<SInt16> table;
            lanczosTable(from, to, lobes, &plan.horizontalSupport, table);
            lanczosHorizontalTaps(from, to, plan.horizontalSupport, table, taps);
            plan.weightTable = allocateArray<SInt16>(table.size());
            if (!plan.weightTable)
                return false;
            std::copy(table.begin(), table.end(), plan.weightTable.get());
        } else {
            lanczosVerticalTaps(from, to, lobes, taps);
        }
        break;
    }
    }
    return foldTaps(taps, axis, error) && (!horizontal || widenForVectors(axis));
}

std::string checkSizes(SInt32 horizontalKind, SInt32 verticalKind, SInt32 bytesPerPixel, SInt32 sourceWidth,
                       SInt32 destinationWidth, SInt32 sourceHeight, SInt32 destinationHeight) {
    const auto kindError = [](const char* which, SInt32 kind) {
        return kind < kScaleNone || kind > kScaleLanczos3
                   ? std::string(which) + " filter kind " + std::to_string(kind) + " is not 0 to 4"
                   : std::string();
    };
    if (std::string e = kindError("horizontal", horizontalKind); !e.empty())
        return e;
    if (std::string e = kindError("vertical", verticalKind); !e.empty())
        return e;
    if (bytesPerPixel < 1 || bytesPerPixel > 4)
        return "bytes per pixel " + std::to_string(bytesPerPixel) + " is not 1 to 4";
    const std::pair<const char*, SInt32> sides[] = {{"source width", sourceWidth},
                                                    {"destination width", destinationWidth},
                                                    {"source height", sourceHeight},
                                                    {"destination height", destinationHeight}};
    for (const auto& [name, value] : sides) {
        if (value < 1 || value > kLargestSide)
            return std::string(name) + " " + std::to_string(value) + " is not 1 to " + std::to_string(kLargestSide);
    }
    return {};
}

inline UInt8 finishSample(SInt32 sum, SInt32 divisor) {
    if (divisor != 0)
        return UInt8(sum / divisor);
    return UInt8(std::clamp(sum >> kWeightShift, 0, 255));
}

inline UInt8* windowRow(const scale* record, SInt32 sourceRow) {
    return record->window + std::size_t(sourceRow % record->N) * std::size_t(record->windowRowBytes);
}

// The row operations in use, chosen here and only here.
void resampleRow(const tResampleAxis& axis, SInt32 bytesPerPixel, const UInt8* source, UInt8* destination) {
    if (gUseVectorPath.load(std::memory_order_relaxed))
        resampleRowVector(axis, bytesPerPixel, source, destination);
    else
        resampleRowScalar(axis, bytesPerPixel, source, destination);
}

void combineRows(const tResampleAxis& axis, SInt32 row, const UInt8* const* rows, SInt32 length, UInt8* destination) {
    if (gUseVectorPath.load(std::memory_order_relaxed))
        combineRowsVector(axis, row, rows, length, destination);
    else
        combineRowsScalar(axis, row, rows, length, destination);
}

} // namespace

double lanczosKernel(double t, int lobes) {
    if (std::fabs(t) < 0.0001)
        return 1.0;
    if (std::fabs(t) > lobes)
        return 0.0;
    return std::sin(kPi * t) * std::sin(kPi * t / lobes) / (kPi * (kPi * t) * t / lobes);
}

std::shared_ptr<const tResamplePlan> makeResamplePlan(SInt32 horizontalKind, SInt32 verticalKind, SInt32 bytesPerPixel,
                                                      SInt32 sourceWidth, SInt32 destinationWidth, SInt32 sourceHeight,
                                                      SInt32 destinationHeight, std::string* error) {
    if (error)
        error->clear();
    std::string problem = checkSizes(horizontalKind, verticalKind, bytesPerPixel, sourceWidth, destinationWidth,
                                     sourceHeight, destinationHeight);
    if (!problem.empty()) {
        if (error)
            *error = problem;
        return nullptr;
    }
    try {
        if (injectedFailure())
            return nullptr;
        auto plan = std::make_shared<tResamplePlan>();
        plan->bytesPerPixel = bytesPerPixel;
        if (!makeAxis(horizontalKind, sourceWidth, destinationWidth, true, *plan, plan->horizontal, error) ||
            !makeAxis(verticalKind, sourceHeight, destinationHeight, false, *plan, plan->vertical, error))
            return nullptr;
        return plan;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

namespace {

// The plans of the last few geometries, the most recent first. The station resizes series of pictures of one size to
// one size, and the plan of a large reduction costs milliseconds that no band shares. A plan is never changed once
// made, so any number of resizes may read one at once; plans beyond a few megabytes (strong reductions, whose
// horizontal table grows with the reduction) are made each time rather than held.
constexpr std::size_t kKeptPlans = 4;
constexpr std::size_t kLargestKeptPlanBytes = std::size_t(4) << 20;

struct PlanKey {
    SInt32 horizontalKind, verticalKind, bytesPerPixel, sourceWidth, destinationWidth, sourceHeight, destinationHeight;
    bool operator==(const PlanKey&) const = default;
};

struct KeptPlan {
    PlanKey key{};
    std::shared_ptr<const tResamplePlan> plan;
};

std::mutex gKeptPlansLock;
KeptPlan gKeptPlans[kKeptPlans];

std::size_t axisBytes(const tResampleAxis& axis) {
    const std::size_t perOutput =
        sizeof(SInt32) * (axis.vectorTaps != 0 ? 2 : 1) + sizeof(SInt16) * std::size_t(axis.taps + axis.vectorTaps);
    return std::size_t(axis.to) * perOutput;
}

std::size_t planBytes(const tResamplePlan& plan) {
    const std::size_t table =
        plan.weightTable ? std::size_t(plan.horizontalSupport) * kLanczosTableResolution + 1 : std::size_t(0);
    return axisBytes(plan.horizontal) + axisBytes(plan.vertical) + table * sizeof(SInt16);
}

} // namespace

std::shared_ptr<const tResamplePlan> resamplePlanFor(SInt32 horizontalKind, SInt32 verticalKind, SInt32 bytesPerPixel,
                                                     SInt32 sourceWidth, SInt32 destinationWidth, SInt32 sourceHeight,
                                                     SInt32 destinationHeight, std::string* error) {
    const PlanKey key{horizontalKind,   verticalKind, bytesPerPixel,    sourceWidth,
                      destinationWidth, sourceHeight, destinationHeight};
    const auto moveToFront = [](std::size_t i) {
        std::rotate(std::begin(gKeptPlans), std::begin(gKeptPlans) + std::ptrdiff_t(i),
                    std::begin(gKeptPlans) + std::ptrdiff_t(i) + 1);
    };
    {
        std::lock_guard guard(gKeptPlansLock);
        for (std::size_t i = 0; i < kKeptPlans; ++i) {
            if (gKeptPlans[i].plan && gKeptPlans[i].key == key) {
                moveToFront(i);
                if (error)
                    error->clear();
                return gKeptPlans[0].plan;
            }
        }
    }
    std::shared_ptr<const tResamplePlan> plan =
        makeResamplePlan(horizontalKind, verticalKind, bytesPerPixel, sourceWidth, destinationWidth, sourceHeight,
                         destinationHeight, error);
    if (plan && planBytes(*plan) <= kLargestKeptPlanBytes) {
        std::lock_guard guard(gKeptPlansLock);
        // Another resize of the same geometry may have kept its plan meanwhile: that one stays.
        const bool kept = std::any_of(std::begin(gKeptPlans), std::end(gKeptPlans),
                                      [&](const KeptPlan& k) { return k.plan && k.key == key; });
        if (!kept) {
            moveToFront(kKeptPlans - 1); // the least recent one goes
            gKeptPlans[0] = KeptPlan{key, plan};
        }
    }
    return plan;
}

void forgetResamplePlans() {
    std::lock_guard guard(gKeptPlansLock);
    for (KeptPlan& k : gKeptPlans)
        k = KeptPlan{};
}

// Streaming

scale* initScaleAt(std::shared_ptr<const tResamplePlan> plan, SInt32 firstRow) {
    if (!plan || firstRow < 0 || firstRow > plan->vertical.to || injectedFailure())
        return nullptr;
    auto* record = new (std::nothrow) scale{};
    if (record == nullptr)
        return nullptr;
    const tResamplePlan& p = *plan;
    record->horizontalKind = p.horizontal.kind;
    record->verticalKind = p.vertical.kind;
    record->sourceWidth = p.horizontal.from;
    record->destinationWidth = p.horizontal.to;
    record->sourceHeight = p.vertical.from;
    record->destinationHeight = p.vertical.to;
    record->bytesPerPixel = p.bytesPerPixel;
    record->N = p.vertical.taps;
    record->rowLength = p.horizontal.to * p.bytesPerPixel;
    record->windowRowBytes = (record->rowLength + kWindowRowAlignment - 1) / kWindowRowAlignment * kWindowRowAlignment;
    record->window = allocateArray<UInt8>(std::size_t(record->N) * std::size_t(record->windowRowBytes)).release();
    record->rows = record->window != nullptr ? allocateArray<const UInt8*>(std::size_t(record->N)).release() : nullptr;
    if (record->rows == nullptr) {
        finishScale(record);
        return nullptr;
    }
    record->nextRow = firstRow;
    record->rowsTaken = firstRow < p.vertical.to ? p.vertical.first[firstRow] : p.vertical.from;
    record->plan = std::move(plan);
    return record;
}

scale* initScale(SInt32 horizontalKind, SInt32 verticalKind, SInt32 bytesPerPixel, SInt32 sourceWidth,
                 SInt32 destinationWidth, SInt32 sourceHeight, SInt32 destinationHeight) {
    return initScaleAt(resamplePlanFor(horizontalKind, verticalKind, bytesPerPixel, sourceWidth, destinationWidth,
                                       sourceHeight, destinationHeight),
                       0);
}

int doScale(const UInt8* sourceRow, UInt8* destinationRow, scale* record) {
    const tResamplePlan& plan = *record->plan;
    const tResampleAxis& v = plan.vertical;
    const SInt32 row = record->nextRow;
    if (row >= v.to)
        return 0; // every destination row is made
    const SInt32 first = v.first[row], last = first + v.taps - 1;
    if (record->rowsTaken < first) {
        ++record->rowsTaken; // a row no destination row reads
        return 0;
    }
    bool taken = false;
    if (record->rowsTaken <= last) {
        resampleRow(plan.horizontal, plan.bytesPerPixel, sourceRow, windowRow(record, record->rowsTaken));
        ++record->rowsTaken;
        taken = true;
        if (record->rowsTaken <= last)
            return 0;
    }
    for (SInt32 k = 0; k < v.taps; ++k)
        record->rows[k] = windowRow(record, first + k);
    combineRows(v, row, record->rows, record->rowLength, destinationRow);
    ++record->nextRow;
    return taken ? 2 : 1;
}

void finishScale(scale* record) {
    if (record == nullptr)
        return;
    delete[] record->rows;
    delete[] record->window;
    delete record;
}

Boolean runScaleRows(scale* record, const tResampleImage& source, const tResampleImage& destination, SInt32 rowLimit,
                     const std::function<bool(SInt32 row)>& beforeRow, const std::atomic<bool>* stop) {
    while (record->nextRow < rowLimit) {
        const SInt32 row = record->nextRow;
        if (stop != nullptr && stop->load(std::memory_order_relaxed))
            return false;
        if (beforeRow && !beforeRow(row))
            return false;
        UInt8* out = destination.pixels + std::ptrdiff_t(row) * destination.rowBytes;
        int result;
        do {
            // After the last source row the last one is offered again.
            const SInt32 next = std::min(record->rowsTaken, source.height - 1);
            result = doScale(source.pixels + std::ptrdiff_t(next) * source.rowBytes, out, record);
        } while (result == 0 && record->nextRow == row);
    }
    return true;
}

namespace {

// The rows a band has still to make, [next, limit), in one word so that its owner claiming the next row and another
// band taking the second half of what is left never both get a row.
class BandRows {
public:
    void Set(SInt32 next, SInt32 limit) { fRows.store(Pack(next, limit)); }
    SInt32 Left() const {
        const UInt64 rows = fRows.load();
        return std::max(SInt32(0), Limit(rows) - Next(rows));
    }
    // The owner: true when `row` is the band's next row and is now claimed.
    bool Claim(SInt32 row) {
        UInt64 rows = fRows.load();
        while (Next(rows) == row && row < Limit(rows))
            if (fRows.compare_exchange_weak(rows, Pack(row + 1, Limit(rows))))
                return true;
        return false;
    }
    // Another band: the second half of what is left when at least `least` rows are, its first row in `from` and its
    // limit in `to`.
    bool TakeHalf(SInt32 least, SInt32* from, SInt32* to) {
        UInt64 rows = fRows.load();
        while (Limit(rows) - Next(rows) >= least) {
            const SInt32 middle = Next(rows) + (Limit(rows) - Next(rows)) / 2;
            if (fRows.compare_exchange_weak(rows, Pack(Next(rows), middle))) {
                *from = middle;
                *to = Limit(rows);
                return true;
            }
        }
        return false;
    }

private:
    static UInt64 Pack(SInt32 next, SInt32 limit) { return (UInt64(UInt32(next)) << 32) | UInt32(limit); }
    static SInt32 Next(UInt64 rows) { return SInt32(UInt32(rows >> 32)); }
    static SInt32 Limit(UInt64 rows) { return SInt32(UInt32(rows)); }
    std::atomic<UInt64> fRows{0};
};

// A record moved to stream from destination row `row` on (its window is filled again from that row's first source
// row).
void restartAt(scale* record, SInt32 row) {
    record->nextRow = row;
    record->rowsTaken = record->plan->vertical.first[row];
}

} // namespace

Boolean resampleInBands(const tResampleImage& source, const tResampleImage& destination, SInt32 kind, int bandCount,
                        std::atomic<bool>* stop, const std::function<void()>& whileWaiting) {
    std::shared_ptr<const tResamplePlan> plan =
        resamplePlanFor(kind, kind, 4, source.width, destination.width, source.height, destination.height);
    if (!plan)
        return false;
    const int bands = std::clamp(bandCount, 1, int(destination.height));
    const auto bandStart = [&](int band) { return SInt32(SInt64(band) * destination.height / bands); };
    std::vector<scale*> records(std::size_t(bands), nullptr);
    bool ready = true;
    for (int b = 0; b < bands && ready; ++b) {
        records[std::size_t(b)] = initScaleAt(plan, bandStart(b));
        ready = records[std::size_t(b)] != nullptr;
    }
    // On a machine others share, a core taken away holds up its band, and the picture waits for its slowest band:
    // a band done with its rows takes over the second half of the rows left in the band with the most left (worth
    // it only when that half is several times the source rows a restart reads again).
    std::vector<BandRows> remaining(static_cast<std::size_t>(bands));
    for (int b = 0; b < bands; ++b)
        remaining[std::size_t(b)].Set(bandStart(b), bandStart(b + 1));
    const SInt32 leastToTake = SInt32(std::max<SInt64>(16, 4 * SInt64(plan->vertical.taps) * plan->vertical.to /
                                                               std::max<SInt32>(1, plan->vertical.from)));
    std::atomic<SInt32> rowsMade{0};
    if (ready) {
        // Band 0 is made on this thread, which would otherwise only wait, and polls as the wait would.
        MPJobs_RunBandsWithCaller(
            bands,
            [&](int b, bool callerPolls) {
                scale* record = records[std::size_t(b)];
                BandRows& own = remaining[std::size_t(b)];
                const bool polls = callerPolls && whileWaiting;
                UInt32 polledAt = polls ? TickCount() : 0;
                const auto claim = [&](SInt32 row) {
                    if (polls && TickCount() != polledAt) {
                        polledAt = TickCount();
                        whileWaiting();
                    }
                    if (!own.Claim(row))
                        return false;
                    rowsMade.fetch_add(1, std::memory_order_relaxed);
                    if (gBandRowHook)
                        gBandRowHook(b, row);
                    return true;
                };
                while (true) {
                    if (!runScaleRows(record, source, destination, destination.height, claim, stop) &&
                        stop != nullptr && stop->load())
                        return;
                    int most = -1;
                    for (int other = 0; other < bands; ++other)
                        if (other != b &&
                            (most < 0 || remaining[std::size_t(other)].Left() > remaining[std::size_t(most)].Left()))
                            most = other;
                    SInt32 from = 0, to = 0;
                    if (most < 0 || !remaining[std::size_t(most)].TakeHalf(leastToTake, &from, &to))
                        return;
                    own.Set(from, to);
                    restartAt(record, from);
                }
            },
            whileWaiting);
    }
    for (scale* record : records)
        finishScale(record);
    return ready && rowsMade.load() == destination.height;
}

// The scalar rows

void resampleRowScalar(const tResampleAxis& axis, SInt32 bytesPerPixel, const UInt8* source, UInt8* destination) {
    if (axis.copies) {
        for (SInt32 o = 0; o < axis.to; ++o)
            std::memcpy(destination + std::ptrdiff_t(o) * bytesPerPixel,
                        source + std::ptrdiff_t(axis.first[o]) * bytesPerPixel, std::size_t(bytesPerPixel));
        return;
    }
    const SInt32 taps = axis.taps;
    for (SInt32 o = 0; o < axis.to; ++o) {
        const UInt8* in = source + std::ptrdiff_t(axis.first[o]) * bytesPerPixel;
        const SInt16* w = axis.weights.get() + std::size_t(o) * taps;
        UInt8* out = destination + std::ptrdiff_t(o) * bytesPerPixel;
        for (SInt32 c = 0; c < bytesPerPixel; ++c) {
            SInt32 sum = axis.bias;
            for (SInt32 k = 0; k < taps; ++k)
                sum += SInt32(w[k]) * in[k * bytesPerPixel + c];
            out[c] = finishSample(sum, axis.divisor);
        }
    }
}

void combineRowsScalar(const tResampleAxis& axis, SInt32 row, const UInt8* const* rows, SInt32 length,
                       UInt8* destination) {
    if (axis.copies) {
        std::memcpy(destination, rows[0], std::size_t(length));
        return;
    }
    const SInt16* w = axis.weights.get() + std::size_t(row) * axis.taps;
    for (SInt32 i = 0; i < length; ++i) {
        SInt32 sum = axis.bias;
        for (SInt32 k = 0; k < axis.taps; ++k)
            sum += SInt32(w[k]) * rows[k][i];
        destination[i] = finishSample(sum, axis.divisor);
    }
}

void setResamplerVectorPath(bool on) {
    gUseVectorPath.store(on);
}

bool resamplerVectorPath() {
    return gUseVectorPath.load();
}

void setResamplerBandRowHook(std::function<void(int band, SInt32 row)> hook) {
    gBandRowHook = std::move(hook);
}

void setResamplerAllocationFailure(long successes) {
    gAllocationFailure.failAfter(successes);
}
