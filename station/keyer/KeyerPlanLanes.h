// The vectorised key, written once over a lane width: N pixels at a time, one in each lane, with the same float
// operations in the same order as the reference loop and every branch taken by selection, so the same bits. The
// four-lane pass (KeyerPlan.cpp, SSE2) and the eight-lane pass (KeyerPlanWide.cpp, AVX2) instantiate it with traits
// of their own that load, store and gather; each instantiation is distinct, so neither sees the other's code.
//
// The short loops over channels and lanes are unrolled, so that their vectors stay in registers.
//
// Traits L give: F and I, vectors of N floats and N ints; kLanes (N) and kAllLanes (the bits of a full mask); and
//   static void load(const pixeli* p, I out[4])  the channels of N pixels as lanes (red, green, blue, alpha);
//   static void store(const I in[4], pixeli* p)  N pixels from lanes of channels 0 to 65535;
//   static void storeColour(const I in[3], pixeli* p)  their red, green and blue alone, each alpha kept;
//   static void storeBytes(I in, UInt8* p)         N bytes from lanes of 0 to 255;
//   static int bits(I mask)                       one bit per lane whose mask is set;
//   static void columns(const KeyerLaneTriangle* const tri[], int row, F out[4])
//                                                  row `row` of each lane's triangle, as four columns.
#pragma once

#include "station/keyer/KeyerPlan.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The triangle lookup runs on 32-bit lanes, which holds the differences and their triples for key colours within
// ±kKeyerLaneKeyColourLimit; other (damaged) blocks key one pixel at a time.
constexpr SInt64 kKeyerLaneKeyColourLimit = 1 << 20;

// What a lane pass needs besides the pixels: which of the optional inputs it reads.
struct KeyerLaneInputs {
    const pixeli* blend; // never null: a shared black pixel stands for no blend map
    long blendStep;      // 0: one blend pixel for all
    const pixeli* mask;  // read only when applyMask
    bool applyMask;
    bool fill;
    // With `triangles`, each pixel's triangle and whether it came out transparent are written there (see
    // runKeyerPlanRecorded); with `needs` too, only the groups one of whose recorded bytes it marks are keyed.
    UInt8* triangles = nullptr;
    const UInt8* needs = nullptr;
};

#if defined(__SSE2__)
// Four pixels' channels as 16-bit lanes: red then green of pixels 0 to 3, and blue then alpha. Internal to each file
// that includes it, since the eight-lane file compiles it for another processor.
static inline void keyerChannelsOfFour(const pixeli* four, __m128i& redGreen, __m128i& blueAlpha) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(four));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(four + 2));
    const __m128i low = _mm_unpacklo_epi16(first, second);  // r0 r2 g0 g2 b0 b2 a0 a2
    const __m128i high = _mm_unpackhi_epi16(first, second); // r1 r3 g1 g3 b1 b3 a1 a3
    redGreen = _mm_unpacklo_epi16(low, high);               // r0 r1 r2 r3 g0 g1 g2 g3
    blueAlpha = _mm_unpackhi_epi16(low, high);
}
#endif

template <class L> struct KeyerLanes {
    using F = typename L::F;
    using I = typename L::I;
    static constexpr int N = L::kLanes;

    // The value in every lane (less zero, which leaves every value as it is, signed zeros and NaN included).
    template <class V, class S> static V every(S value) { return value - V{}; }
    static F splat(float value) { return every<F>(value); }
    static I splat(int value) { return every<I>(value); }

    static bool allLanes(I mask) { return L::bits(mask) == L::kAllLanes; }
    static bool anyLane(I mask) { return L::bits(mask) != 0; }

    // The triangle of each lane's difference, keyerSegment's comparisons on lanes. Of the first three comparisons
    // at most one holds (two would need a negative magnitude), and each chain of tests takes the first that holds,
    // so the choices are sums of masks (−1 where a test holds) instead of selections.
    static I segments(I dr, I dg, I db) {
        const I zero = splat(0);
        const I positiveRed = dr > zero, positiveGreen = dg > zero, positiveBlue = db > zero;
        const I octant = (positiveRed & 1) | (positiveGreen & 2) | (positiveBlue & 4);
        const I red = dr < zero ? -dr : dr;
        const I blue = db < zero ? -db : db;
        const I x = dg < zero ? -dg : dg;
        // An odd number of positive differences swaps red and blue.
        const I swap = (red ^ blue) & (positiveRed ^ positiveGreen ^ positiveBlue);
        const I y = red ^ swap;
        const I z = blue ^ swap;
        const I s1 = y + z, s2 = x + z, s3 = x + y;
        const I x3 = x + x + x, y3 = y + y + y, z3 = z + z + z;
        const I s13 = s1 + s1 + s1, s23 = s2 + s2 + s2, s33 = s3 + s3 + s3;

        const I is0 = x > s1, is1 = y > s2, is2 = z > s3;
        const I is3 = ~(is0 | is1 | is2);
        const I k1 = 3 + is0 + is0 + is0 + is1 + is1 + is2;

        const I first = (is0 & (x > s13)) | (is3 & (s1 > x3)) | ((is1 | is2) & (x3 > s1));
        const I second = (is1 & (y > s23)) | (is3 & (s2 > y3)) | ((is0 | is2) & (y3 > s2));
        const I third = (is2 & (z > s33)) | (is3 & (s3 > z3)) | ((is0 | is1) & (z3 > s3));
        const I secondFirst = second & ~first;
        const I thirdFirst = third & ~(first | second);
        const I k2 = 3 + first + first + first + secondFirst + secondFirst + thirdFirst;
        return octant + (k1 << 3) + (k2 << 5);
    }

    // clampChannel(keyerTruncate(v)) on lanes: NaN and everything below 1 give 0, everything from 65535 up 65535.
    static I clampTruncate(F v) {
        v = v > splat(65535.0f) ? splat(65535.0f) : v;
        v = v > splat(0.0f) ? v : splat(0.0f);
        return __builtin_convertvector(v, I);
    }

    // float(max(keyerTruncate(v), 0)) on lanes: whole floats from 2^24 up are kept (saturated at 2^31, INT_MAX as a
    // float), below that truncated toward zero; NaN and negatives give 0.
    static F spillChannel(F v) {
        v = v > splat(2147483648.0f) ? splat(2147483648.0f) : v;
        v = v > splat(0.0f) ? v : splat(0.0f);
        const F truncated = __builtin_convertvector(__builtin_convertvector(v, I), F);
        return v >= splat(16777216.0f) ? v : truncated;
    }

    // N pixels' red, green and blue, the triangle of each and whether it is the key colour.
    struct Lookup {
        I channels[3];
        I triangle;
        I centre;
    };

    static void lookUp(const KeyerPlan& plan, const pixeli* pixels, Lookup& lookup) {
        I source[4];
        L::load(pixels, source);
        const I dr = source[0] - int(plan.ci[0]), dg = source[1] - int(plan.ci[1]), db = source[2] - int(plan.ci[2]);
#pragma GCC unroll 8
        for (int c = 0; c < 3; ++c)
            lookup.channels[c] = source[c];
        lookup.triangle = segments(dr, dg, db);
        lookup.centre = (dr == 0) & (dg == 0) & (db == 0);
    }

    // N pixels from their lookup; blend pixels in.blendStep apart from `blend`.
    static void key(const KeyerPlan& plan, const Lookup& lookup, const pixeli* blend, const pixeli* mask,
                    const KeyerLaneInputs& in, pixeli* out, UInt8* triangles) {
        const I pr = lookup.channels[0], pg = lookup.channels[1], pb = lookup.channels[2];
        const I centre = lookup.centre;

        const KeyerLaneTriangle* tri[N];
#pragma GCC unroll 8
        for (int j = 0; j < N; ++j)
            tri[j] = &plan.lanes[lookup.triangle[j]];
        F a[4], inner[4];
        L::columns(tri, 3, a);
        L::columns(tri, 0, inner);

        const F fr = __builtin_convertvector(pr, F), fg = __builtin_convertvector(pg, F),
                fb = __builtin_convertvector(pb, F);
        const F zero = splat(0.0f), one = splat(1.0f);
        const auto ray = [&](const F* pl, F numerator, I& isZero) {
            const F denominator = (pl[0] * fr + pl[1] * fg + pl[2] * fb) - pl[3];
            isZero = denominator == zero;
            const F tau = numerator / denominator;
            return isZero ? zero : tau;
        };
        const I full = splat(65535);
        I blendPixels[4];
        F blendChannels[3];
        bool blendRead = false;
        const auto readBlend = [&] {
            if (blendRead)
                return;
            if (in.blendStep != 0)
                L::load(blend, blendPixels);
#pragma GCC unroll 8
            for (int c = 0; c < 3; ++c)
                blendChannels[c] =
                    in.blendStep == 0 ? splat(float((&blend->r)[c])) : __builtin_convertvector(blendPixels[c], F);
            blendRead = true;
        };

        // Most groups lie wholly on the backdrop or wholly on the subject: they skip what no lane of them needs.
        I innerZero, outerZero, middleZero;
        const F tauIn = ray(inner, a[0], innerZero);
        const I transparent = centre | (tauIn >= one);
        if (triangles != nullptr)
            L::storeBytes(lookup.triangle | (transparent & kKeyerRecordedTransparent), triangles);
        I result[3] = {splat(0), splat(0), splat(0)};
        I alpha = splat(0);
        if (!allLanes(transparent)) {
            F outer[4];
            L::columns(tri, 1, outer);
            const F tauOut = ray(outer, a[1], outerZero);
            const I opaque = ~transparent & (tauOut <= one);
            if (!allLanes(transparent | opaque)) {
                F middle[4];
                L::columns(tri, 2, middle);
                const F tauMid = ray(middle, a[2], middleZero);
                const F f = (one - tauIn) / (tauOut - tauIn);
                const I partial = middleZero | (tauMid > one);
                const F g = tauMid <= one ? one : (one - tauIn) / (tauMid - tauIn);
                alpha = partial ? clampTruncate(g * splat(65535.0f)) : full;
                const F channels[3] = {fr, fg, fb};
                if (!plan.noBlend)
                    readBlend();
#pragma GCC unroll 8
                for (int c = 0; c < 3; ++c) {
                    const F centreChannel = splat(plan.centre[c]);
                    const F v = centreChannel + tauOut * (channels[c] - centreChannel);
                    if (plan.noBlend)
                        result[c] = clampTruncate(v);
                    else
                        result[c] = clampTruncate((spillChannel(v) - blendChannels[c]) * f + blendChannels[c]);
                }
            }
            // A group of partly transparent pixels alone keeps what it computed.
            if (anyLane(transparent | opaque)) {
                const I pixelChannels[3] = {pr, pg, pb};
#pragma GCC unroll 8
                for (int c = 0; c < 3; ++c) {
                    result[c] = opaque ? pixelChannels[c] : result[c];
                    result[c] = transparent ? splat(0) : result[c];
                }
                alpha = opaque ? full : alpha;
                alpha = transparent ? splat(0) : alpha;
            }
        }
        if (in.applyMask) {
            I masks[4];
            L::load(mask, masks);
            const F kept = __builtin_convertvector(full - masks[1], F);
            alpha = __builtin_convertvector(__builtin_convertvector(alpha, F) * (kept / splat(65535.0f)), I);
        }
        if (in.fill) {
            const I clear = alpha == 0;
            if (anyLane(clear)) {
                readBlend();
#pragma GCC unroll 8
                for (int c = 0; c < 3; ++c)
                    result[c] = clear ? __builtin_convertvector(blendChannels[c], I) : result[c];
            }
        }
        const I keyed[4] = {result[0], result[1], result[2], alpha};
        L::store(keyed, out);
    }

    // Keys the whole groups of N pixels of [0, count) and answers how many pixels that is. The lookups of a run of
    // pixels come first, so that the keying of each group need not wait for its own; every group reads its pixels
    // and blend pixels before it writes them, so the output may be either input map.
    static long run(const KeyerPlan& plan, const pixeli* pixels, const KeyerLaneInputs& in, pixeli* out, long count) {
        constexpr long kRunGroups = 256 / N;
        Lookup lookups[kRunGroups];
        long starts[kRunGroups];
        long i = 0;
        while (i + N <= count) {
            const long left = (count - i) / N;
            const long groups = left < kRunGroups ? left : kRunGroups;
            long taken = 0;
            for (long k = 0; k < groups; ++k) {
                const long at = i + N * k;
                if (in.needs != nullptr) {
                    UInt8 needed = 0;
#pragma GCC unroll 8
                    for (int j = 0; j < N; ++j)
                        needed |= in.needs[in.triangles[at + j]];
                    if (needed == 0)
                        continue;
                }
                starts[taken] = at;
                lookUp(plan, pixels + at, lookups[taken++]);
            }
            for (long k = 0; k < taken; ++k) {
                const long at = starts[k];
                key(plan, lookups[k], in.blend + at * in.blendStep, in.mask + (in.applyMask ? at : 0), in, out + at,
                    in.triangles == nullptr ? nullptr : in.triangles + at);
            }
            i += groups * N;
        }
        return i;
    }
};

// The composite of N pixels at a time: keyed over background by the keyed alpha, doComposite's arithmetic on lanes
// (the alpha's fraction alpha / 65535, each channel truncated from keyed × fraction + background × (1 − fraction)),
// so the same bits. Each group's keyed alpha and mixed red, green and blue go to put(at, alpha, mixed); answers how
// many pixels of [0, count) it did, a whole number of groups.
template <class L, class Put>
long compositeGroups(const pixeli* keyed, const pixeli* background, long count, const Put& put) {
    using F = typename L::F;
    using I = typename L::I;
    constexpr int N = L::kLanes;
    const F one = KeyerLanes<L>::splat(1.0f), full = KeyerLanes<L>::splat(65535.0f);
    long i = 0;
    for (; i + N <= count; i += N) {
        I k[4], b[4];
        L::load(keyed + i, k);
        L::load(background + i, b);
        const F fraction = __builtin_convertvector(k[3], F) / full;
        const F rest = one - fraction;
        I mixed[3];
#pragma GCC unroll 8
        for (int c = 0; c < 3; ++c)
            mixed[c] = __builtin_convertvector(
                __builtin_convertvector(k[c], F) * fraction + __builtin_convertvector(b[c], F) * rest, I);
        put(i, k[3], mixed);
    }
    return i;
}

// Into the composite map, and the keyed alpha into the matte view's red, green and blue, the alpha of both kept.
template <class L>
long compositeLanes(const pixeli* keyed, const pixeli* background, pixeli* composite, pixeli* matte, long count) {
    using I = typename L::I;
    return compositeGroups<L>(keyed, background, count, [&](long at, I alpha, const I mixed[3]) {
        L::storeColour(mixed, composite + at);
        const I grey[3] = {alpha, alpha, alpha};
        L::storeColour(grey, matte + at);
    });
}

// Straight into 32-bit view pixels as copyMapToPixelView writes a composite map: bytes 0, then the high bytes of red,
// green and blue.
template <class L> long compositeLanesIntoView(const pixeli* keyed, const pixeli* background, UInt8* view, long count) {
    using I = typename L::I;
    return compositeGroups<L>(keyed, background, count, [&](long at, I, const I mixed[3]) {
        const I bytes = (mixed[0] & 0xFF00) | ((mixed[1] & 0xFF00) << 8) | ((mixed[2] & 0xFF00) << 16);
        std::memcpy(view + 4 * at, &bytes, sizeof bytes);
    });
}

// The eight-lane pass where the processor has AVX2 (KeyerPlanWide.cpp): keys the whole groups of eight of
// [0, count) and answers how many pixels that is; 0 without AVX2.
long runKeyerLanesWide(const KeyerPlan& plan, const pixeli* pixels, const KeyerLaneInputs& in, pixeli* out, long count);
long compositeLanesWide(const pixeli* keyed, const pixeli* background, pixeli* composite, pixeli* matte, long count);
long compositeLanesIntoViewWide(const pixeli* keyed, const pixeli* background, UInt8* view, long count);
// The four-lane composites (KeyerPlan.cpp).
long compositeLanesFour(const pixeli* keyed, const pixeli* background, pixeli* composite, pixeli* matte, long count);
long compositeLanesIntoViewFour(const pixeli* keyed, const pixeli* background, UInt8* view, long count);
bool keyerWideLanesAvailable();
