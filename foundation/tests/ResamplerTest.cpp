// The resampler against a slow reference written straight from the filters' definitions (closed forms of the
// positions, the Lanczos table entry by entry, the area average by overlapping units), over a table of small odd
// sizes with one- and two-pixel sides, enlarging, reducing and both at once; the identities the filters promise; the
// same bits from any number of bands and from the vectorised rows; and every allocation failing in turn.
#include "foundation/Resampler.h"
#include "foundation/MPJobs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

struct Picture {
    SInt32 width = 0, height = 0, bpp = 4;
    std::vector<UInt8> bytes; // rows of width × bpp, no padding

    Picture(SInt32 w, SInt32 h, SInt32 b = 4) : width(w), height(h), bpp(b), bytes(std::size_t(w) * h * b) {}
    UInt8& at(SInt32 x, SInt32 y, SInt32 c) { return bytes[(std::size_t(y) * width + x) * bpp + c]; }
    UInt8 at(SInt32 x, SInt32 y, SInt32 c) const { return bytes[(std::size_t(y) * width + x) * bpp + c]; }
    tResampleImage view() { return tResampleImage{bytes.data(), width * bpp, width, height}; }
};

Picture RandomPicture(SInt32 w, SInt32 h, unsigned seed, SInt32 bpp = 4) {
    Picture p(w, h, bpp);
    std::mt19937 random(seed);
    for (UInt8& b : p.bytes)
        b = UInt8(random());
    return p;
}

Picture ConstantPicture(SInt32 w, SInt32 h, UInt8 value) {
    Picture p(w, h);
    std::fill(p.bytes.begin(), p.bytes.end(), value);
    return p;
}

// The reference, one output sample at a time.

double Kernel(double t, int a) {
    const double pi = 3.141592653589793;
    if (std::fabs(t) < 0.0001)
        return 1.0;
    if (std::fabs(t) > a)
        return 0.0;
    return std::sin(pi * t) * std::sin(pi * t / a) / (pi * (pi * t) * t / a);
}

SInt32 Clamp(SInt64 i, SInt32 size) {
    return SInt32(std::clamp<SInt64>(i, 0, size - 1));
}

UInt8 Held(SInt64 sum) {
    return UInt8(std::clamp<SInt64>(sum >> 12, 0, 255));
}

// The Lanczos weights of one output by source index (those read beyond an edge on the edge's sample), the rounding
// remainder put on the largest weight (the lowest index among equals) so that they sum to exactly 4096, applied.
std::map<SInt32, SInt64> MadeWhole(std::map<SInt32, SInt64> weights) {
    SInt64 total = 0;
    auto largest = weights.begin();
    for (auto it = weights.begin(); it != weights.end(); ++it) {
        total += it->second;
        if (it->second > largest->second)
            largest = it;
    }
    if (largest != weights.end())
        largest->second += 4096 - total;
    return weights;
}

template <class In> UInt8 WholeWeights(const std::map<SInt32, SInt64>& weights, In in) {
    SInt64 sum = 2048;
    for (const auto& [index, weight] : MadeWhole(weights))
        sum += in(index)*weight;
    return Held(sum);
}

int Lobes(SInt32 kind) {
    return kind == kScaleLanczos2 ? 2 : 3;
}

// The Lanczos weights of output o of `to` along a line of `from` samples, by source index, before they are made whole.
std::map<SInt32, SInt64> LanczosHorizontalWeights(SInt32 kind, SInt32 from, SInt32 to, SInt32 o) {
    const int a = Lobes(kind);
    const bool reducing = to < from;
    const SInt64 n = reducing ? (SInt64(a) * from + to - 1) / to : a; // ceil(a × from / to)
    const double e = reducing ? double(to) / double(from) : 1.0;
    const double s = reducing ? double(to) / (512.0 * double(from)) : 1.0 / 512.0;
    const auto entry = [&](SInt64 i) { return SInt64(std::floor(0.5 + Kernel(double(i) * s, a) * e * 4096.0)); };
    const SInt64 d = to - 1;
    const SInt64 position = (512 * SInt64(o) * (from - 1) + d / 2) / d; // in 1/512 of a source pixel
    const SInt64 x = position / 512, p = position % 512;
    std::map<SInt32, SInt64> weights;
    for (SInt64 k = 0; k < n; ++k) {
        weights[Clamp(x - k, from)] += SInt64(SInt16(entry(p + 512 * k)));
        weights[Clamp(x + 1 + k, from)] += SInt64(SInt16(entry(512 - p + 512 * k)));
    }
    return weights;
}

// The same for output row o of `to` down a column of `from` rows.
std::map<SInt32, SInt64> LanczosVerticalWeights(SInt32 kind, SInt32 from, SInt32 to, SInt32 o) {
    const int a = Lobes(kind);
    const bool reducing = to < from;
    const SInt64 width = 2 * a + 1;
    const SInt64 n = reducing ? (width * from + to - 1) / to : width;
    const SInt64 half = n / 2;
    const double scale = reducing ? 4096.0 * (double(to) / double(from)) : 4096.0;
    const SInt64 d = to - 1, base = SInt64(o) * (from - 1) / d, f = SInt64(o) * (from - 1) % d;
    std::map<SInt32, SInt64> weights;
    for (SInt64 j = 0; j < n; ++j) {
        const double t = double(j - half) - double(f) / double(d);
        const double at = reducing ? t * double(to) / double(from) : t;
        weights[Clamp(base - half + j, from)] += SInt64(std::floor(0.5 + scale * Kernel(at, a)));
    }
    return weights;
}

// One output sample along a line of `from` samples read through `in`, for output o of `to`.
template <class In> UInt8 ReferenceHorizontal(SInt32 kind, SInt32 from, SInt32 to, SInt32 o, In in) {
    if ((kind == kScaleLanczos2 || kind == kScaleLanczos3) && to == 1)
        kind = kScaleNearest;
    switch (kind) {
    case kScaleNone:
        return in(std::min(o, from - 1));
    case kScaleNearest:
        return in(SInt32((2 * SInt64(o) + 1) * from / (2 * SInt64(to))));
    case kScaleLinear:
        if (from < to) {
            const SInt64 d = to - 1, q = SInt64(o) * (from - 1) / d, r = SInt64(o) * (from - 1) % d;
            return UInt8(((d - r) * in(SInt32(q)) + (r != 0 ? r * in(SInt32(q + 1)) : 0)) / d);
        } else {
            SInt64 sum = 0;
            for (SInt32 i = 0; i < from; ++i) {
                const SInt64 lo = std::max(SInt64(i) * to, SInt64(o) * from);
                const SInt64 hi = std::min(SInt64(i + 1) * to, SInt64(o + 1) * from);
                if (hi > lo)
                    sum += (hi - lo) * in(i);
            }
            return UInt8((sum + from / 2) / from);
        }
    default:
        return WholeWeights(LanczosHorizontalWeights(kind, from, to, o), in);
    }
}

template <class In> UInt8 ReferenceVertical(SInt32 kind, SInt32 from, SInt32 to, SInt32 o, In in) {
    if (kind != kScaleLanczos2 && kind != kScaleLanczos3)
        return ReferenceHorizontal(kind, from, to, o, in); // the same definitions along a column
    if (to == 1)
        return ReferenceHorizontal(kScaleNearest, from, to, o, in);
    return WholeWeights(LanczosVerticalWeights(kind, from, to, o), in);
}

Picture Reference(const Picture& src, SInt32 dw, SInt32 dh, SInt32 kind) {
    Picture across(dw, src.height, src.bpp); // every source row resized horizontally
    for (SInt32 y = 0; y < src.height; ++y)
        for (SInt32 x = 0; x < dw; ++x)
            for (SInt32 c = 0; c < src.bpp; ++c)
                across.at(x, y, c) =
                    ReferenceHorizontal(kind, src.width, dw, x, [&](SInt32 i) { return src.at(i, y, c); });
    Picture out(dw, dh, src.bpp);
    for (SInt32 y = 0; y < dh; ++y)
        for (SInt32 x = 0; x < dw; ++x)
            for (SInt32 c = 0; c < src.bpp; ++c)
                out.at(x, y, c) =
                    ReferenceVertical(kind, src.height, dh, y, [&](SInt32 i) { return across.at(x, i, c); });
    return out;
}

Picture Resample(Picture& src, SInt32 dw, SInt32 dh, SInt32 kind, int bands = 1) {
    Picture out(dw, dh);
    EXPECT_TRUE(resampleInBands(src.view(), out.view(), kind, bands));
    return out;
}

std::string Describe(const Picture& a, const Picture& b) {
    for (SInt32 y = 0; y < a.height; ++y)
        for (SInt32 x = 0; x < a.width; ++x)
            for (SInt32 c = 0; c < a.bpp; ++c)
                if (a.at(x, y, c) != b.at(x, y, c))
                    return "first difference at x " + std::to_string(x) + " y " + std::to_string(y) + " byte " +
                           std::to_string(c) + ": " + std::to_string(a.at(x, y, c)) + " vs " +
                           std::to_string(b.at(x, y, c));
    return "same";
}

struct Size {
    SInt32 sw, sh, dw, dh;
};

// Odd sizes, one- and two-pixel sides, enlarging, reducing, mixed, and strong reductions.
const Size kSizes[] = {
    {7, 5, 13, 11}, {13, 11, 7, 5}, {1, 1, 5, 3},   {5, 3, 1, 1},    {2, 2, 9, 7},   {9, 7, 2, 2},
    {1, 9, 6, 4},   {9, 1, 4, 6},   {17, 3, 5, 19}, {3, 17, 19, 5},  {31, 23, 3, 2}, {6, 6, 6, 6},
    {8, 4, 4, 2},   {3, 1, 1, 1},   {4, 7, 4, 13},  {10, 10, 10, 3}, {2, 1, 3, 2},   {64, 48, 9, 5},
    {5, 8, 1, 11},  {11, 5, 12, 1}, {40, 3, 41, 4}, {3, 3, 2, 5},
};

class Resampler : public ::testing::Test {
protected:
    static void SetUpTestSuite() { MPJobs_Init(); }
    void TearDown() override {
        setResamplerVectorPath(true);
        setResamplerWideVectors(true);
        setResamplerAllocationFailure(-1);
    }
};

TEST_F(Resampler, EveryKindMatchesTheReferenceOverTheSizeTable) {
    unsigned seed = 1;
    for (bool vector : {false, true}) {
        setResamplerVectorPath(vector);
        for (SInt32 kind = kScaleNone; kind <= kScaleLanczos3; ++kind) {
            for (const Size& s : kSizes) {
                Picture src = RandomPicture(s.sw, s.sh, ++seed);
                const Picture expected = Reference(src, s.dw, s.dh, kind);
                const Picture got = Resample(src, s.dw, s.dh, kind);
                EXPECT_EQ(Describe(got, expected), "same") << "kind " << kind << (vector ? " vector" : " scalar") << " "
                                                           << s.sw << "x" << s.sh << " to " << s.dw << "x" << s.dh;
            }
        }
    }
}

TEST_F(Resampler, AnyNumberOfBandsGivesTheSingleBandResult) {
    // Each band reads the source rows above and below its own, so there is no seam where two bands meet.
    for (SInt32 kind = kScaleNone; kind <= kScaleLanczos3; ++kind) {
        for (const Size& s : {Size{37, 41, 23, 29}, Size{23, 29, 37, 41}, Size{50, 100, 40, 9}, Size{9, 5, 11, 100}}) {
            Picture src = RandomPicture(s.sw, s.sh, unsigned(kind * 100 + s.sw));
            const Picture single = Resample(src, s.dw, s.dh, kind, 1);
            for (int bands : {2, 3, 4, 5, 7, 8, 9, 1000}) {
                const Picture banded = Resample(src, s.dw, s.dh, kind, bands);
                EXPECT_EQ(Describe(banded, single), "same") << "kind " << kind << ", " << bands << " bands, " << s.sw
                                                            << "x" << s.sh << " to " << s.dw << "x" << s.dh;
            }
        }
    }
}

TEST_F(Resampler, VectorisedRowsEqualTheScalarRows) {
    // Wider rows than the size table, so the vectorised loops run their full groups and their tails (rows of 7, 8
    // and 9 pixels end short of, on and past the wide rows' 32 bytes).
    const Size sizes[] = {{300, 7, 97, 5},  {97, 5, 300, 7}, {1001, 3, 250, 2}, {64, 64, 64, 33},
                          {33, 9, 131, 17}, {23, 11, 7, 5},  {40, 6, 8, 13},    {9, 9, 9, 4}};
    for (SInt32 kind = kScaleNone; kind <= kScaleLanczos3; ++kind) {
        for (const Size& s : sizes) {
            Picture src = RandomPicture(s.sw, s.sh, unsigned(7 * kind + s.dw));
            setResamplerVectorPath(false);
            const Picture scalar = Resample(src, s.dw, s.dh, kind);
            setResamplerVectorPath(true);
            // Both widths of the vectorised rows (the wide ones only where the processor has them).
            for (bool wide : {false, true}) {
                const bool on = setResamplerWideVectors(wide);
                const Picture vector = Resample(src, s.dw, s.dh, kind);
                EXPECT_EQ(Describe(vector, scalar), "same") << "kind " << kind << (on ? " wide" : " narrow") << " "
                                                            << s.sw << "x" << s.sh << " to " << s.dw << "x" << s.dh;
            }
        }
    }
}

TEST_F(Resampler, ConstantPicturesStayConstant) {
    std::vector<Size> sizes(std::begin(kSizes), std::end(kSizes));
    sizes.insert(sizes.end(), {{300, 7, 97, 5}, {97, 5, 300, 7}, {1001, 3, 250, 2}, {640, 4, 427, 3}});
    for (bool vector : {false, true}) {
        setResamplerVectorPath(vector);
        for (const Size& s : sizes) {
            for (UInt8 level : {UInt8(0), UInt8(1), UInt8(77), UInt8(254), UInt8(255)}) {
                Picture src = ConstantPicture(s.sw, s.sh, level);
                for (SInt32 kind = kScaleNone; kind <= kScaleLanczos3; ++kind) {
                    const Picture out = Resample(src, s.dw, s.dh, kind);
                    // Every kind's weights sum to exactly one, the Lanczos kinds' too: not one level off anywhere.
                    const auto [low, high] = std::minmax_element(out.bytes.begin(), out.bytes.end());
                    EXPECT_EQ(int(*low), level) << "kind " << kind << " level " << int(level) << " " << s.sw << "x"
                                                << s.sh << " to " << s.dw << "x" << s.dh;
                    EXPECT_EQ(int(*high), level) << "kind " << kind << " level " << int(level) << " " << s.sw << "x"
                                                 << s.sh << " to " << s.dw << "x" << s.dh;
                }
            }
        }
    }
}

TEST_F(Resampler, TheLanczosKindsKeepTheMean) {
    // A random picture's mean moves by rounding only (a few hundredths of a level), never by a lost fraction of
    // the weights.
    const auto mean = [](const Picture& p) {
        double sum = 0;
        for (UInt8 b : p.bytes)
            sum += b;
        return sum / double(p.bytes.size());
    };
    for (SInt32 kind : {kScaleLanczos2, kScaleLanczos3}) {
        for (const Size& s : {Size{200, 150, 133, 101}, Size{120, 90, 240, 180}, Size{200, 150, 67, 51}}) {
            Picture src = RandomPicture(s.sw, s.sh, unsigned(kind + s.dw));
            // Smooth the noise a little so the reduction does not clip it at 0 and 255.
            for (UInt8& b : src.bytes)
                b = UInt8(64 + b / 2);
            const Picture out = Resample(src, s.dw, s.dh, kind);
            EXPECT_NEAR(mean(out), mean(src), 0.2)
                << "kind " << kind << " " << s.sw << "x" << s.sh << " to " << s.dw << "x" << s.dh;
        }
    }
}

TEST_F(Resampler, IdentitiesOfTheFilters) {
    // Equal sizes: every kind gives the source back (Lanczos weights at whole pixels are 4096 and 0).
    Picture src = RandomPicture(9, 7, 11);
    for (SInt32 kind = kScaleNone; kind <= kScaleLanczos3; ++kind)
        EXPECT_EQ(Describe(Resample(src, 9, 7, kind), src), "same") << "kind " << kind;

    // Enlarging with kind 2 lands exactly on the first and last source pixels, in both directions.
    const Picture big = Resample(src, 31, 22, kScaleLinear);
    for (SInt32 c = 0; c < 4; ++c) {
        for (SInt32 y : {0, 21}) {
            const SInt32 sy = y == 0 ? 0 : 6;
            EXPECT_EQ(big.at(0, y, c), src.at(0, sy, c));
            EXPECT_EQ(big.at(30, y, c), src.at(8, sy, c));
        }
    }

    // A row of three reduced to one pixel: (a + b + c + 1) / 3.
    Picture row = RandomPicture(3, 1, 5);
    const Picture one = Resample(row, 1, 1, kScaleLinear);
    for (SInt32 c = 0; c < 4; ++c)
        EXPECT_EQ(one.at(0, 0, c), (row.at(0, 0, c) + row.at(1, 0, c) + row.at(2, 0, c) + 1) / 3);

    // An exact 2:1 area reduction: each pair across rounded half up, then each pair of those down.
    Picture square = RandomPicture(8, 6, 9);
    const Picture half = Resample(square, 4, 3, kScaleLinear);
    for (SInt32 y = 0; y < 3; ++y)
        for (SInt32 x = 0; x < 4; ++x)
            for (SInt32 c = 0; c < 4; ++c) {
                const int top = (square.at(2 * x, 2 * y, c) + square.at(2 * x + 1, 2 * y, c) + 1) / 2;
                const int bottom = (square.at(2 * x, 2 * y + 1, c) + square.at(2 * x + 1, 2 * y + 1, c) + 1) / 2;
                EXPECT_EQ(half.at(x, y, c), (top + bottom + 1) / 2);
            }
}

TEST_F(Resampler, OnePixelDestinationSidesUseNearestForLanczos) {
    // The Lanczos position step divides by the destination size minus one; a one-pixel side is made with kind 1.
    Picture src = RandomPicture(9, 6, 3);
    for (SInt32 kind : {kScaleLanczos2, kScaleLanczos3}) {
        const Picture column = Resample(src, 1, 4, kind);
        const Picture line = Resample(src, 5, 1, kind);
        std::string error;
        auto plan = makeResamplePlan(kind, kind, 4, 9, 1, 6, 4, &error);
        ASSERT_TRUE(plan) << error;
        EXPECT_EQ(plan->horizontal.kind, kScaleNearest);
        EXPECT_EQ(plan->vertical.kind, kind);
        EXPECT_EQ(Describe(column, Reference(src, 1, 4, kind)), "same");
        EXPECT_EQ(Describe(line, Reference(src, 5, 1, kind)), "same");
    }
}

TEST_F(Resampler, NearestReductionReadsTheNearestRowEvenWhenItLiesBeyondTheWindow) {
    // Three rows to two: rows 0 and 2, the centres nearest to each destination row. A window of ceil(3 / 2) = 2 rows
    // does not reach row 2 from row 0; the plan's window holds what each row reads.
    Picture src(1, 3);
    for (SInt32 y = 0; y < 3; ++y)
        for (SInt32 c = 0; c < 4; ++c)
            src.at(0, y, c) = UInt8(10 * (y + 1));
    const Picture out = Resample(src, 1, 2, kScaleNearest);
    EXPECT_EQ(out.at(0, 0, 0), 10);
    EXPECT_EQ(out.at(0, 1, 0), 30);
}

TEST_F(Resampler, TheLanczosTableFollowsItsDefinition) {
    // Enlarging: n = 3 lobes, 512 entries per pixel; reducing 10 to 4: n = ceil(3 × 10 / 4) = 8, scaled by 0.4.
    // Camera-sized reductions too: 6000 to 1800 and to 300 (n = 10 and 60).
    for (const auto& [from, to, n] :
         {std::tuple{4, 10, 3}, std::tuple{10, 4, 8}, std::tuple{6000, 1800, 10}, std::tuple{6000, 300, 60}}) {
        auto plan = makeResamplePlan(kScaleLanczos3, kScaleLanczos3, 4, from, to, 3, 3);
        ASSERT_TRUE(plan);
        ASSERT_EQ(plan->horizontalSupport, n);
        const double e = from > to ? double(to) / from : 1.0;
        const double s = from > to ? double(to) / (512.0 * from) : 1.0 / 512.0;
        for (int i = 0; i <= n * 512; ++i)
            ASSERT_EQ(plan->weightTable[i], SInt16(std::floor(0.5 + Kernel(i * s, 3) * e * 4096.0))) << i;
        EXPECT_EQ(plan->weightTable[0], SInt16(std::floor(0.5 + e * 4096.0)));
    }
}

// A series of pictures of one geometry shares one plan; a geometry that differs in any kind, byte count or side has
// a plan of its own, and the last few geometries are held, the least recently used let go first.
TEST_F(Resampler, ARepeatedGeometryReusesItsPlan) {
    struct Geometry {
        SInt32 hKind, vKind, bpp, sw, dw, sh, dh;
    };
    const auto planFor = [](const Geometry& g) {
        return resamplePlanFor(g.hKind, g.vKind, g.bpp, g.sw, g.dw, g.sh, g.dh);
    };
    forgetResamplePlans();
    const Geometry base{kScaleLanczos3, kScaleLanczos3, 4, 30, 11, 20, 7};
    const std::shared_ptr<const tResamplePlan> first = planFor(base);
    ASSERT_TRUE(first);
    EXPECT_EQ(planFor(base), first);
    const Geometry others[] = {
        {kScaleLanczos2, kScaleLanczos3, 4, 30, 11, 20, 7}, {kScaleLanczos3, kScaleLinear, 4, 30, 11, 20, 7},
        {kScaleLanczos3, kScaleLanczos3, 3, 30, 11, 20, 7}, {kScaleLanczos3, kScaleLanczos3, 4, 31, 11, 20, 7},
        {kScaleLanczos3, kScaleLanczos3, 4, 30, 12, 20, 7}, {kScaleLanczos3, kScaleLanczos3, 4, 30, 11, 21, 7},
        {kScaleLanczos3, kScaleLanczos3, 4, 30, 11, 20, 8}};
    for (const Geometry& g : others) {
        const std::shared_ptr<const tResamplePlan> plan = planFor(g);
        ASSERT_TRUE(plan);
        EXPECT_NE(plan, first);
        EXPECT_EQ(planFor(g), plan) << "the plan just made is held";
        EXPECT_EQ(planFor(base), first) << "a plan used again is held longest";
        EXPECT_EQ(plan->bytesPerPixel, g.bpp);
        EXPECT_EQ(plan->horizontal.kind, g.hKind);
        EXPECT_EQ(plan->vertical.kind, g.vKind);
        EXPECT_EQ(std::tuple(plan->horizontal.from, plan->horizontal.to, plan->vertical.from, plan->vertical.to),
                  std::tuple(g.sw, g.dw, g.sh, g.dh));
    }
    for (const Geometry& g : others) // four newer geometries push out the oldest
        planFor(g);
    EXPECT_NE(planFor(base), first);
    const std::shared_ptr<const tResamplePlan> held = planFor(others[0]);
    forgetResamplePlans();
    EXPECT_NE(planFor(others[0]), held);
    // The kinds one after the other at one size, each twice (the second time through its held plan).
    Picture src = RandomPicture(30, 20, 5);
    for (SInt32 kind = kScaleNone; kind <= kScaleLanczos3; ++kind)
        for (int time = 0; time < 2; ++time)
            EXPECT_EQ(Describe(Resample(src, 11, 7, kind), Reference(src, 11, 7, kind)), "same") << "kind " << kind;
}

// The plan steps the kernel's sines from tap to tap rather than asking the library for each; every weight must still
// be the kernel's own, also over camera-sized reductions and enlargements with thousands of taps and table entries.
TEST_F(Resampler, PlanWeightsAreTheKernelsAtEveryTap) {
    const std::pair<SInt32, SInt32> sides[] = {{6000, 1800}, {4000, 1200}, {6000, 300}, {4000, 200}, {6000, 9000},
                                               {4000, 6000}, {1001, 999},  {997, 1003}, {3000, 7},   {2, 4999}};
    for (SInt32 kind : {kScaleLanczos2, kScaleLanczos3}) {
        for (const auto& [from, to] : sides) {
            const auto plan = makeResamplePlan(kind, kind, 4, from, to, from, to);
            ASSERT_TRUE(plan);
            for (const bool horizontal : {true, false}) {
                const tResampleAxis& axis = horizontal ? plan->horizontal : plan->vertical;
                for (SInt32 o = 0; o < to; ++o) {
                    std::map<SInt32, SInt64> expected =
                        MadeWhole(horizontal ? LanczosHorizontalWeights(kind, from, to, o)
                                             : LanczosVerticalWeights(kind, from, to, o));
                    std::erase_if(expected, [](const auto& entry) { return entry.second == 0; });
                    std::map<SInt32, SInt64> made;
                    for (SInt32 k = 0; k < axis.taps; ++k)
                        if (const SInt16 w = axis.weights[std::size_t(o) * axis.taps + k]; w != 0)
                            made[axis.first[o] + k] = w;
                    ASSERT_EQ(made, expected) << "kind " << kind << (horizontal ? " across " : " down ") << from
                                              << " to " << to << ", output " << o;
                }
            }
        }
    }
}

TEST_F(Resampler, StreamingTakesEachSourceRowOnceInOrder) {
    // The row protocol: offer row `rowsTaken`; 0 took it without output, 2 took it with an output, 1 made an
    // output without taking it (offer it again). Every destination row comes out once, and the source is read once.
    for (const Size& s : kSizes) {
        for (SInt32 kind = kScaleNone; kind <= kScaleLanczos3; ++kind) {
            Picture src = RandomPicture(s.sw, s.sh, 3);
            Picture out(s.dw, s.dh);
            scale* record = initScale(kind, kind, 4, s.sw, s.dw, s.sh, s.dh);
            ASSERT_NE(record, nullptr);
            SInt32 made = 0, offers = 0;
            while (made < s.dh && offers < 100000) {
                const SInt32 before = record->rowsTaken;
                const SInt32 next = std::min(before, s.sh - 1);
                const int result = doScale(&src.at(0, next, 0), &out.at(0, made, 0), record);
                ++offers;
                ASSERT_TRUE(result >= 0 && result <= 2);
                EXPECT_EQ(record->rowsTaken, result == 1 ? before : std::min(before + 1, s.sh));
                if (result != 0)
                    ++made;
            }
            EXPECT_EQ(made, s.dh);
            EXPECT_LE(record->rowsTaken, s.sh);
            EXPECT_EQ(Describe(out, Reference(src, s.dw, s.dh, kind)), "same") << "kind " << kind;
            finishScale(record);
        }
    }
}

TEST_F(Resampler, FewerBytesPerPixelUseTheScalarRows) {
    Picture src = RandomPicture(11, 9, 4, 3);
    for (SInt32 kind = kScaleNone; kind <= kScaleLanczos3; ++kind) {
        scale* record = initScale(kind, kind, 3, 11, 17, 9, 4);
        ASSERT_NE(record, nullptr);
        Picture out(17, 4, 3);
        tResampleImage in = src.view(), to = out.view();
        EXPECT_TRUE(runScaleRows(record, in, to, 4, nullptr, nullptr));
        finishScale(record);
        EXPECT_EQ(Describe(out, Reference(src, 17, 4, kind)), "same") << "kind " << kind;
    }
}

TEST_F(Resampler, PlansRefuseWhatTheyCannotMake) {
    const struct {
        SInt32 hKind, vKind, bpp, sw, dw, sh, dh;
        const char* error;
    } cases[] = {
        {5, 1, 4, 2, 2, 2, 2, "horizontal filter kind 5 is not 0 to 4"},
        {1, -1, 4, 2, 2, 2, 2, "vertical filter kind -1 is not 0 to 4"},
        {1, 1, 5, 2, 2, 2, 2, "bytes per pixel 5 is not 1 to 4"},
        {1, 1, 4, 0, 2, 2, 2, "source width 0 is not 1 to 32767"},
        {1, 1, 4, 2, 2, 2, 40000, "destination height 40000 is not 1 to 32767"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(makeResamplePlan(c.hKind, c.vKind, c.bpp, c.sw, c.dw, c.sh, c.dh, &error));
        EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(initScale(9, 9, 4, 2, 2, 2, 2), nullptr);
}

TEST_F(Resampler, EveryAllocationFailingInTurnFailsTheResize) {
    Picture src = RandomPicture(21, 13, 8);
    Picture out(9, 30);
    long n = 0;
    for (;; ++n) {
        ASSERT_LT(n, 100);
        forgetResamplePlans(); // the plan's allocations fail in turn too, not only the bands'
        setResamplerAllocationFailure(n);
        const bool made = resampleInBands(src.view(), out.view(), kScaleLanczos3, 3);
        setResamplerAllocationFailure(-1);
        if (made)
            break;
    }
    EXPECT_GT(n, 6); // the plan, its arrays and each band's window and row list
    EXPECT_EQ(Describe(out, Reference(src, 9, 30, kScaleLanczos3)), "same");
}

// A band held up (as by a core another program takes) has the rest of its rows made by the bands done with theirs,
// with the same bits; the picture does not wait for it.
TEST_F(Resampler, BandsDoneTakeOverTheRowsOfASlowBand) {
    if (MPJobs_WorkerCount() < 2)
        GTEST_SKIP() << "one worker: the bands run one after the other";
    for (SInt32 kind : {kScaleLinear, kScaleLanczos3}) {
        Picture src = RandomPicture(120, 900, unsigned(kind));
        const Picture single = Resample(src, 60, 400, kind, 1);
        std::vector<int> maker(400, -1);
        setResamplerBandRowHook([&](int band, SInt32 row) {
            maker[std::size_t(row)] = band;
            if (band == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        });
        const Picture banded = Resample(src, 60, 400, kind, 4);
        setResamplerBandRowHook(nullptr);
        EXPECT_EQ(Describe(banded, single), "same") << "kind " << kind;
        EXPECT_EQ(std::count(maker.begin(), maker.end(), -1), 0) << "every row is made once";
        const auto firstBandsRows = maker.begin() + 100; // band 0 starts with rows 0 to 99
        EXPECT_GT(std::count_if(maker.begin(), firstBandsRows, [](int band) { return band != 0; }), 50)
            << "kind " << kind << ": most of the slow band's rows are made by the others";
    }
}

// This thread makes band 0 itself and still polls about every tick while it does, so a stop asked for in the middle
// of a long resize ends it then, not once this thread's band is done.
TEST_F(Resampler, TheCallersBandPollsWhileItMakesRows) {
    if (MPJobs_WorkerCount() < 1)
        GTEST_SKIP() << "no workers: the bands run one after the other without polling";
    Picture src = RandomPicture(40, 40, 3);
    Picture out(30, 400);
    const std::thread::id self = std::this_thread::get_id();
    std::atomic<int> rows{0};
    setResamplerBandRowHook([&](int, SInt32) {
        ++rows;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    std::atomic<bool> stop{false};
    int polls = 0;
    bool elsewhere = false;
    const bool made = resampleInBands(src.view(), out.view(), kScaleLinear, 4, &stop, [&] {
        elsewhere = elsewhere || std::this_thread::get_id() != self;
        if (++polls == 3)
            stop = true;
    });
    setResamplerBandRowHook(nullptr);
    EXPECT_FALSE(made);
    EXPECT_GE(polls, 3);
    EXPECT_LT(rows.load(), 300) << "the stop came while the bands ran, three ticks in";
    EXPECT_FALSE(elsewhere) << "every poll is on this thread";
}

TEST_F(Resampler, AStopEndsEveryBand) {
    Picture src = RandomPicture(40, 40, 2);
    Picture out(30, 300);
    std::atomic<bool> stop{true};
    EXPECT_FALSE(resampleInBands(src.view(), out.view(), kScaleLinear, 4, &stop));
    stop = false;
    EXPECT_TRUE(resampleInBands(src.view(), out.view(), kScaleLinear, 4, &stop));
}

} // namespace
