// The keying loop over a map. Each step repeats key_npm's arithmetic in the same order on the plan's copy of the
// block, so a map keyed here and a pixel keyed by key_npm agree to the bit.
#include "station/keyer/KeyerPlan.h"

#include "station/keyer/KeyerDefocus.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

inline void planePlan(const plane& pl, float a, float b, KeyerPlanePlan* out) {
    out->nx = pl.k;
    out->ny = pl.l;
    out->nz = pl.m;
    out->b = b;
    out->a = a;
}

// Same as naiseki(n, P) − b, then a / that.
inline float rayParameter(const KeyerPlanePlan& pl, float pr, float pg, float pb, bool& zero) {
    const float denominator = (pl.nx * pr + pl.ny * pg + pl.nz * pb) - pl.b;
    zero = denominator == 0.0f;
    return zero ? 0.0f : pl.a / denominator;
}

inline int truncateToInt(float value) {
    return keyerTruncate(value);
}

inline UInt16 clampChannel(int value) {
    return value < 0 ? UInt16(0) : value > 65535 ? UInt16(65535) : UInt16(value);
}

} // namespace

void makeKeyerPlan(const fixcoef* block, KeyerPlan* plan) {
    plan->ci[0] = keyerTruncate(block->center_r);
    plan->ci[1] = keyerTruncate(block->center_g);
    plan->ci[2] = keyerTruncate(block->center_b);
    plan->centre[0] = block->center_r;
    plan->centre[1] = block->center_g;
    plan->centre[2] = block->center_b;
    plan->noBlend = (block->flag & kKeyFlagNoBlend) != 0;
    plan->useMask = (block->flag & kKeyFlagMaskMap) != 0;
    for (int t = 0; t < kKeyerTriangleCount; ++t) {
        planePlan(block->pl_in[t], block->a_in[t], block->b_in[t], &plan->tri[t].in);
        planePlan(block->pl_out[t], block->a_out[t], block->b_out[t], &plan->tri[t].out);
        planePlan(block->pl_mid[t], block->a_mid[t], block->b_mid[t], &plan->tri[t].mid);
    }
}

namespace {

// The reference loop, one pixel at a time; also the vector loop's start and end.
void runKeyerPlanScalar(const KeyerPlan& plan, const pixeli* pixels, const pixeli* blend, const pixeli* mask,
                        pixeli* out, long count, bool fillTransparent, bool fixedBlend) {
    const bool applyMask = plan.useMask && mask != nullptr;
    const bool fill = fillTransparent && !plan.noBlend && blend != nullptr;
    const float cr = plan.centre[0], cg = plan.centre[1], cb = plan.centre[2];
    const pixeli noBlend{0, 0, 0, 0};
    const long blendStep = blend == nullptr || fixedBlend ? 0 : 1;
    const pixeli* blendPixels = blend == nullptr ? &noBlend : blend;
    for (long i = 0; i < count; ++i) {
        const pixeli p = pixels[i];
        const pixeli bl = blendPixels[i * blendStep];
        pixeli o;
        const SInt64 dr = SInt64(p.r) - plan.ci[0], dg = SInt64(p.g) - plan.ci[1], db = SInt64(p.b) - plan.ci[2];
        if (dr == 0 && dg == 0 && db == 0) {
            o = pixeli{0, 0, 0, 0};
        } else {
            const KeyerTrianglePlan& tri = plan.tri[keyerSegment(dr, dg, db)];
            const float pr = float(p.r), pg = float(p.g), pb = float(p.b);
            bool zero;
            const float tauIn = rayParameter(tri.in, pr, pg, pb, zero);
            const float tauOut = rayParameter(tri.out, pr, pg, pb, zero);
            bool middleZero;
            const float tauMid = rayParameter(tri.mid, pr, pg, pb, middleZero);
            if (tauIn >= 1.0f) {
                o = pixeli{0, 0, 0, 0};
            } else if (tauOut <= 1.0f) {
                o = pixeli{p.r, p.g, p.b, 65535};
            } else {
                const float f = (1.0f - tauIn) / (tauOut - tauIn);
                const bool partial = middleZero || tauMid > 1.0f;
                const float g = tauMid <= 1.0f ? 1.0f : (1.0f - tauIn) / (tauMid - tauIn);
                o.a = partial ? clampChannel(truncateToInt(g * 65535.0f)) : UInt16(65535);
                const float vr = cr + tauOut * (pr - cr);
                const float vg = cg + tauOut * (pg - cg);
                const float vb = cb + tauOut * (pb - cb);
                if (plan.noBlend) {
                    o.r = clampChannel(truncateToInt(vr));
                    o.g = clampChannel(truncateToInt(vg));
                    o.b = clampChannel(truncateToInt(vb));
                } else {
                    int sr = truncateToInt(vr), sg = truncateToInt(vg), sb = truncateToInt(vb);
                    sr = sr < 0 ? 0 : sr;
                    sg = sg < 0 ? 0 : sg;
                    sb = sb < 0 ? 0 : sb;
                    o.r = clampChannel(truncateToInt((float(sr) - float(bl.r)) * f + float(bl.r)));
                    o.g = clampChannel(truncateToInt((float(sg) - float(bl.g)) * f + float(bl.g)));
                    o.b = clampChannel(truncateToInt((float(sb) - float(bl.b)) * f + float(bl.b)));
                }
            }
        }
        if (applyMask)
            o.a = UInt16(truncateToInt(float(o.a) * (float(65535 - int(mask[i].g)) / 65535.0f)));
        if (fill && o.a == 0) {
            o.r = bl.r;
            o.g = bl.g;
            o.b = bl.b;
        }
        out[i] = o;
    }
}

} // namespace

namespace {

// Four pixels at a time, one in each lane: the same float operations in the same order as the reference loop, with
// every branch taken by selection, so the same bits. The triangle lookup runs on 32-bit lanes, which holds the
// differences and their triples for key colours within ±kLaneKeyColourLimit; other (damaged) blocks key one pixel
// at a time.
typedef float v4f __attribute__((vector_size(16), __may_alias__));
typedef int v4i __attribute__((vector_size(16), __may_alias__));

constexpr SInt64 kLaneKeyColourLimit = 1 << 20;

// One triangle's planes as four rows of four: the inner, outer and middle normals with their b, then the three a.
struct alignas(16) LaneTriangle {
    float rows[4][4];
};

struct LaneTable {
    LaneTriangle tri[kKeyerTriangleCount];
};

void makeLaneTable(const KeyerPlan& plan, LaneTable* table) {
    for (int t = 0; t < kKeyerTriangleCount; ++t) {
        const KeyerPlanePlan* planes[3] = {&plan.tri[t].in, &plan.tri[t].out, &plan.tri[t].mid};
        float(*rows)[4] = table->tri[t].rows;
        for (int k = 0; k < 3; ++k) {
            rows[k][0] = planes[k]->nx;
            rows[k][1] = planes[k]->ny;
            rows[k][2] = planes[k]->nz;
            rows[k][3] = planes[k]->b;
            rows[3][k] = planes[k]->a;
        }
        rows[3][3] = 0.0f;
    }
}

inline v4f splat(float value) {
    return v4f{value, value, value, value};
}

inline v4i splat(int value) {
    return v4i{value, value, value, value};
}

// The triangle of each lane's difference, keyerSegment's comparisons on lanes. Of the first three comparisons at most
// one holds (two would need a negative magnitude), and each chain of tests takes the first that holds, so the
// choices are sums of masks (−1 where a test holds) instead of selections.
inline v4i laneSegments(v4i dr, v4i dg, v4i db) {
    const v4i zero = splat(0);
    const v4i positiveRed = dr > zero, positiveGreen = dg > zero, positiveBlue = db > zero;
    const v4i octant = (positiveRed & 1) | (positiveGreen & 2) | (positiveBlue & 4);
    const v4i red = dr < zero ? -dr : dr;
    const v4i blue = db < zero ? -db : db;
    const v4i x = dg < zero ? -dg : dg;
    // An odd number of positive differences swaps red and blue.
    const v4i swap = (red ^ blue) & (positiveRed ^ positiveGreen ^ positiveBlue);
    const v4i y = red ^ swap;
    const v4i z = blue ^ swap;
    const v4i s1 = y + z, s2 = x + z, s3 = x + y;
    const v4i x3 = x + x + x, y3 = y + y + y, z3 = z + z + z;
    const v4i s13 = s1 + s1 + s1, s23 = s2 + s2 + s2, s33 = s3 + s3 + s3;

    const v4i is0 = x > s1, is1 = y > s2, is2 = z > s3;
    const v4i is3 = ~(is0 | is1 | is2);
    const v4i k1 = 3 + is0 + is0 + is0 + is1 + is1 + is2;

    const v4i first = (is0 & (x > s13)) | (is3 & (s1 > x3)) | ((is1 | is2) & (x3 > s1));
    const v4i second = (is1 & (y > s23)) | (is3 & (s2 > y3)) | ((is0 | is2) & (y3 > s2));
    const v4i third = (is2 & (z > s33)) | (is3 & (s3 > z3)) | ((is0 | is1) & (z3 > s3));
    const v4i secondFirst = second & ~first;
    const v4i thirdFirst = third & ~(first | second);
    const v4i k2 = 3 + first + first + first + secondFirst + secondFirst + thirdFirst;
    return octant + (k1 << 3) + (k2 << 5);
}

// Rows a, b, c, d of four into columns: out[k] = {a[k], b[k], c[k], d[k]}.
inline void transpose(v4f a, v4f b, v4f c, v4f d, v4f out[4]) {
    const v4f ab0 = __builtin_shuffle(a, b, v4i{0, 4, 1, 5});
    const v4f ab1 = __builtin_shuffle(a, b, v4i{2, 6, 3, 7});
    const v4f cd0 = __builtin_shuffle(c, d, v4i{0, 4, 1, 5});
    const v4f cd1 = __builtin_shuffle(c, d, v4i{2, 6, 3, 7});
    out[0] = __builtin_shuffle(ab0, cd0, v4i{0, 1, 4, 5});
    out[1] = __builtin_shuffle(ab0, cd0, v4i{2, 3, 6, 7});
    out[2] = __builtin_shuffle(ab1, cd1, v4i{0, 1, 4, 5});
    out[3] = __builtin_shuffle(ab1, cd1, v4i{2, 3, 6, 7});
}

inline v4f loadRow(const float* row) {
    v4f value;
    std::memcpy(&value, row, sizeof value);
    return value;
}

// clampChannel(keyerTruncate(v)) on lanes: NaN and everything below 1 give 0, everything from 65535 up 65535.
inline v4i clampTruncate(v4f v) {
    v = v > splat(65535.0f) ? splat(65535.0f) : v;
    v = v > splat(0.0f) ? v : splat(0.0f);
    return __builtin_convertvector(v, v4i);
}

// float(max(keyerTruncate(v), 0)) on lanes: whole floats from 2^24 up are kept (saturated at 2^31, INT_MAX as a
// float), below that truncated toward zero; NaN and negatives give 0.
inline v4f spillChannel(v4f v) {
    v = v > splat(2147483648.0f) ? splat(2147483648.0f) : v;
    v = v > splat(0.0f) ? v : splat(0.0f);
    const v4f truncated = __builtin_convertvector(__builtin_convertvector(v, v4i), v4f);
    return v >= splat(16777216.0f) ? v : truncated;
}

// The channels of four pixels as lanes: red, green, blue and alpha of pixels 0 to 3.
inline void loadChannels(const pixeli* p, v4i out[4]) {
#if defined(__SSE2__)
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2));
    const __m128i low = _mm_unpacklo_epi16(first, second);  // r0 r2 g0 g2 b0 b2 a0 a2
    const __m128i high = _mm_unpackhi_epi16(first, second); // r1 r3 g1 g3 b1 b3 a1 a3
    const __m128i redGreen = _mm_unpacklo_epi16(low, high); // r0 r1 r2 r3 g0 g1 g2 g3
    const __m128i blueAlpha = _mm_unpackhi_epi16(low, high);
    const __m128i zero = _mm_setzero_si128();
    out[0] = v4i(_mm_unpacklo_epi16(redGreen, zero));
    out[1] = v4i(_mm_unpackhi_epi16(redGreen, zero));
    out[2] = v4i(_mm_unpacklo_epi16(blueAlpha, zero));
    out[3] = v4i(_mm_unpackhi_epi16(blueAlpha, zero));
#else
    for (int c = 0; c < 4; ++c)
        out[c] = v4i{(&p[0].r)[c], (&p[1].r)[c], (&p[2].r)[c], (&p[3].r)[c]};
#endif
}

// Four pixels from lanes of channels 0 to 65535.
inline void storeChannels(const v4i channels[4], pixeli* p) {
#if defined(__SSE2__)
    // Moved into the signed 16-bit range for the saturating pack, which then keeps every value, and back.
    const __m128i bias = _mm_set1_epi32(32768), flip = _mm_set1_epi16(-32768);
    const auto pack = [&](v4i a, v4i b) {
        return _mm_xor_si128(_mm_packs_epi32(__m128i(a - v4i(bias)), __m128i(b - v4i(bias))), flip);
    };
    const __m128i redGreen = pack(channels[0], channels[1]);            // r0 r1 r2 r3 g0 g1 g2 g3
    const __m128i blueAlpha = pack(channels[2], channels[3]);           // b0 b1 b2 b3 a0 a1 a2 a3
    const __m128i redBlue = _mm_unpacklo_epi16(redGreen, blueAlpha);    // r0 b0 r1 b1 r2 b2 r3 b3
    const __m128i greenAlpha = _mm_unpackhi_epi16(redGreen, blueAlpha); // g0 a0 g1 a1 g2 a2 g3 a3
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_unpacklo_epi16(redBlue, greenAlpha));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 2), _mm_unpackhi_epi16(redBlue, greenAlpha));
#else
    for (int j = 0; j < 4; ++j)
        p[j] = pixeli{UInt16(channels[0][j]), UInt16(channels[1][j]), UInt16(channels[2][j]), UInt16(channels[3][j])};
#endif
}

// Whether every lane, or any lane, of a comparison's result is set.
inline int laneBits(v4i mask) {
#if defined(__SSE2__)
    return _mm_movemask_ps(__m128(mask));
#else
    return (mask[0] ? 1 : 0) | (mask[1] ? 2 : 0) | (mask[2] ? 4 : 0) | (mask[3] ? 8 : 0);
#endif
}

inline bool allLanes(v4i mask) {
    return laneBits(mask) == 0xF;
}

inline bool anyLane(v4i mask) {
    return laneBits(mask) != 0;
}

// The triangle of each of four pixels and whether it is the key colour.
struct LaneLookup {
    v4i triangle;
    v4i centre;
};

inline LaneLookup lookUpFourPixels(const KeyerPlan& plan, const pixeli* pixels) {
    v4i source[4];
    loadChannels(pixels, source);
    const v4i dr = source[0] - int(plan.ci[0]), dg = source[1] - int(plan.ci[1]), db = source[2] - int(plan.ci[2]);
    return LaneLookup{laneSegments(dr, dg, db), (dr == 0) & (dg == 0) & (db == 0)};
}

// Four pixels from `pixels` with their lookup; blend pixels `blendStep` apart (0: one for all four).
inline void keyFourPixels(const KeyerPlan& plan, const LaneTable& table, const LaneLookup& lookup, const pixeli* pixels,
                          const pixeli* blend, long blendStep, const pixeli* mask, bool applyMask, bool fill,
                          pixeli* out) {
    v4i source[4];
    loadChannels(pixels, source);
    const v4i pr = source[0], pg = source[1], pb = source[2];
    const v4i centre = lookup.centre;
    const v4i t = lookup.triangle;

    const LaneTriangle* tri[4] = {&table.tri[t[0]], &table.tri[t[1]], &table.tri[t[2]], &table.tri[t[3]]};
    const auto planes = [&](int row, v4f columns[4]) {
        transpose(loadRow(tri[0]->rows[row]), loadRow(tri[1]->rows[row]), loadRow(tri[2]->rows[row]),
                  loadRow(tri[3]->rows[row]), columns);
    };
    v4f a[4], in[4];
    planes(3, a);
    planes(0, in);

    const v4f fr = __builtin_convertvector(pr, v4f), fg = __builtin_convertvector(pg, v4f),
              fb = __builtin_convertvector(pb, v4f);
    const v4f zero = splat(0.0f), one = splat(1.0f);
    const auto ray = [&](const v4f* pl, v4f numerator, v4i& isZero) {
        const v4f denominator = (pl[0] * fr + pl[1] * fg + pl[2] * fb) - pl[3];
        isZero = denominator == zero;
        const v4f tau = numerator / denominator;
        return isZero ? zero : tau;
    };
    const v4i full = splat(65535);
    v4i blendPixels[4];
    v4f blendChannels[3];
    bool blendRead = false;
    const auto readBlend = [&] {
        if (blendRead)
            return;
        if (blendStep != 0)
            loadChannels(blend, blendPixels);
        for (int c = 0; c < 3; ++c)
            blendChannels[c] =
                blendStep == 0 ? splat(float((&blend->r)[c])) : __builtin_convertvector(blendPixels[c], v4f);
        blendRead = true;
    };

    // Most groups lie wholly on the backdrop or wholly on the subject: they skip what no lane of them needs.
    v4i innerZero, outerZero, middleZero;
    const v4f tauIn = ray(in, a[0], innerZero);
    const v4i transparent = centre | (tauIn >= one);
    v4i result[3] = {splat(0), splat(0), splat(0)};
    v4i alpha = splat(0);
    if (!allLanes(transparent)) {
        v4f outer[4];
        planes(1, outer);
        const v4f tauOut = ray(outer, a[1], outerZero);
        const v4i opaque = ~transparent & (tauOut <= one);
        if (!allLanes(transparent | opaque)) {
            v4f mid[4];
            planes(2, mid);
            const v4f tauMid = ray(mid, a[2], middleZero);
            const v4f f = (one - tauIn) / (tauOut - tauIn);
            const v4i partial = middleZero | (tauMid > one);
            const v4f g = tauMid <= one ? one : (one - tauIn) / (tauMid - tauIn);
            alpha = partial ? clampTruncate(g * splat(65535.0f)) : full;
            const v4f channels[3] = {fr, fg, fb};
            if (!plan.noBlend)
                readBlend();
            for (int c = 0; c < 3; ++c) {
                const v4f centreChannel = splat(plan.centre[c]);
                const v4f v = centreChannel + tauOut * (channels[c] - centreChannel);
                if (plan.noBlend)
                    result[c] = clampTruncate(v);
                else
                    result[c] = clampTruncate((spillChannel(v) - blendChannels[c]) * f + blendChannels[c]);
            }
        }
        const v4i pixelChannels[3] = {pr, pg, pb};
        for (int c = 0; c < 3; ++c) {
            result[c] = opaque ? pixelChannels[c] : result[c];
            result[c] = transparent ? splat(0) : result[c];
        }
        alpha = opaque ? full : alpha;
        alpha = transparent ? splat(0) : alpha;
    }
    if (applyMask) {
        v4i masks[4];
        loadChannels(mask, masks);
        const v4f kept = __builtin_convertvector(full - masks[1], v4f);
        alpha = __builtin_convertvector(__builtin_convertvector(alpha, v4f) * (kept / splat(65535.0f)), v4i);
    }
    if (fill) {
        const v4i clear = alpha == 0;
        if (anyLane(clear)) {
            readBlend();
            for (int c = 0; c < 3; ++c)
                result[c] = clear ? __builtin_convertvector(blendChannels[c], v4i) : result[c];
        }
    }
    const v4i keyed[4] = {result[0], result[1], result[2], alpha};
    storeChannels(keyed, out);
}

bool laneKeyColour(const KeyerPlan& plan) {
    for (const SInt64 c : plan.ci)
        if (c < -kLaneKeyColourLimit || c > kLaneKeyColourLimit)
            return false;
    return true;
}

} // namespace

void runKeyerPlan(const KeyerPlan& plan, const pixeli* pixels, const pixeli* blend, const pixeli* mask, pixeli* out,
                  long count, bool fillTransparent, bool fixedBlend) {
    // A shared blend colour is the one there when the pass starts, even when it lies in the output map.
    pixeli shared{};
    if (fixedBlend && blend != nullptr) {
        shared = blend[0];
        blend = &shared;
    }
    if (!keyerVectorPath() || count < 4 || !laneKeyColour(plan)) {
        runKeyerPlanScalar(plan, pixels, blend, mask, out, count, fillTransparent, fixedBlend);
        return;
    }
    LaneTable table;
    makeLaneTable(plan, &table);
    const bool applyMask = plan.useMask && mask != nullptr;
    const bool fill = fillTransparent && !plan.noBlend && blend != nullptr;
    const pixeli noBlend{0, 0, 0, 0};
    const long blendStep = blend == nullptr || fixedBlend ? 0 : 1;
    const pixeli* blendPixels = blend == nullptr ? &noBlend : blend;
    // The lookups of a run of pixels first, so that the keying of each group need not wait for its own; every
    // group reads its pixels and blend pixels before it writes them, so the output may be either input map.
    constexpr long kRunGroups = 64;
    LaneLookup lookups[kRunGroups];
    long i = 0;
    while (i + 4 <= count) {
        const long groups = std::min(kRunGroups, (count - i) / 4);
        for (long k = 0; k < groups; ++k)
            lookups[k] = lookUpFourPixels(plan, pixels + i + 4 * k);
        for (long k = 0; k < groups; ++k, i += 4)
            keyFourPixels(plan, table, lookups[k], pixels + i, blendPixels + i * blendStep, blendStep,
                          mask + (applyMask ? i : 0), applyMask, fill, out + i);
    }
    if (i < count)
        runKeyerPlanScalar(plan, pixels + i, blend == nullptr ? nullptr : blend + i * blendStep,
                           mask == nullptr ? nullptr : mask + i, out + i, count - i, fillTransparent, fixedBlend);
}
