// The keying loop over a map. Each step repeats key_npm's arithmetic in the same order on the plan's copy of the
// block, so a map keyed here and a pixel keyed by key_npm agree to the bit.
#include "station/keyer/KeyerPlan.h"

#include "station/keyer/KeyerDefocus.h"
#include "station/keyer/KeyerPlanLanes.h"

#include <algorithm>
#include <atomic>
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
    // The parameter scales the vector from the centre to the pixel: at 1 the plane passes through
    // the pixel, above 1 it lies beyond it. A zero denominator is answered as 0 with the flag set,
    // so nothing is divided by zero. The order of the additions is part of the bit-for-bit
    // agreement.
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

// Fills two layouts of the same numbers: tri, one record per plane, for the scalar loop, and
// lanes, a 4 by 4 table per triangle, for the vector loops. A change to one must be made to the
// other, or the two paths key differently.
void makeKeyerPlan(const fixcoef* block, KeyerPlan* plan) {
    // The integer copy serves the exact key colour test and the choice of triangle; the float
    // centre below stays unrounded for the ray arithmetic.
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
        const KeyerPlanePlan* planes[3] = {&plan->tri[t].in, &plan->tri[t].out, &plan->tri[t].mid};
        // Rows 0 to 2 hold nx, ny, nz and b of the inner, outer and middle planes; row 3 gathers
        // their three a values, with a zero to fill it. FourLanes::columns loads a whole row at
        // once.
        float(*rows)[4] = plan->lanes[t].rows;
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

namespace {

// The reference loop, one pixel at a time; also the vector loop's start and end.
void runKeyerPlanScalar(const KeyerPlan& plan, const pixeli* pixels, const pixeli* blend, const pixeli* mask,
                        pixeli* out, long count, bool fillTransparent, bool fixedBlend) {
    const bool applyMask = plan.useMask && mask != nullptr;
    const bool fill = fillTransparent && !plan.noBlend && blend != nullptr;
    const float cr = plan.centre[0], cg = plan.centre[1], cb = plan.centre[2];
    const pixeli noBlend{0, 0, 0, 0};
    // A step of 0 makes every pixel read the same blend record, either the fixed colour or the
    // black one that stands in for a null blend.
    const long blendStep = blend == nullptr || fixedBlend ? 0 : 1;
    const pixeli* blendPixels = blend == nullptr ? &noBlend : blend;
    for (long i = 0; i < count; ++i) {
        // Both inputs are copied before out[i] is written, so the output may be the same array as
        // the pixels or a per-pixel blend.
        const pixeli p = pixels[i];
        const pixeli bl = blendPixels[i * blendStep];
        pixeli o;
        const SInt64 dr = SInt64(p.r) - plan.ci[0], dg = SInt64(p.g) - plan.ci[1], db = SInt64(p.b) - plan.ci[2];
        // At the key colour itself the vector from the centre has no direction to choose a
        // triangle by, so the pixel is made transparent outright.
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
            // The order matters: once both tests have failed, tauIn is below 1 and tauOut above
            // it, so the divisor of f is positive and f lies between 0 and 1.
            if (tauIn >= 1.0f) {
                o = pixeli{0, 0, 0, 0};
            } else if (tauOut <= 1.0f) {
                o = pixeli{p.r, p.g, p.b, 65535};
            } else {
                // f is how far the pixel has come from the inner plane to the outer one, and g how
                // far to the middle one. With tauIn 0.5, tauMid 1.5 and tauOut 2.5, f is 0.5 / 2 =
                // 0.25 and g is 0.5 / 1 = 0.5, so alpha is about half of 65535 while the colour is
                // a quarter of the way from the blend.
                const float f = (1.0f - tauIn) / (tauOut - tauIn);
                const bool partial = middleZero || tauMid > 1.0f;
                const float g = tauMid <= 1.0f ? 1.0f : (1.0f - tauIn) / (tauMid - tauIn);
                o.a = partial ? clampChannel(truncateToInt(g * 65535.0f)) : UInt16(65535);
                // The colour is taken where the ray from the centre through the pixel meets the
                // outer plane.
                const float vr = cr + tauOut * (pr - cr);
                const float vg = cg + tauOut * (pg - cg);
                const float vb = cb + tauOut * (pb - cb);
                if (plan.noBlend) {
                    o.r = clampChannel(truncateToInt(vr));
                    o.g = clampChannel(truncateToInt(vg));
                    o.b = clampChannel(truncateToInt(vb));
                } else {
                    // Only the low end is clamped before the mix. A value of 70000 goes in as it
                    // is: with f 0.5 over a blend of 0 it gives 35000, where clamping first would
                    // give 32767.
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
        // The mask's green works inverted: 0 keeps alpha and 65535 clears it. The factor stays
        // within 0 to 1, so no clamp is needed, and the colour channels are left alone.
        if (applyMask)
            o.a = UInt16(truncateToInt(float(o.a) * (float(65535 - int(mask[i].g)) / 65535.0f)));
        // This comes after the mask, so a pixel the mask has cleared takes the blend colour as
        // well.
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

// Four pixels at a time in 16-byte vectors.
typedef float v4f __attribute__((vector_size(16), __may_alias__));
typedef int v4i __attribute__((vector_size(16), __may_alias__));

// The four-lane type that the lane templates are instantiated with. Each operation has an SSE2
// form and a plain one, and both must give the same values for the inputs the templates pass.
struct FourLanes {
    using F = v4f;
    using I = v4i;
    static constexpr int kLanes = 4;
    static constexpr int kAllLanes = 0xF;

    // Turns four pixel records into one vector per channel, in the order red, green, blue, alpha.
    // Widening with zeros keeps 65535 positive in the 32-bit lanes.
    static void load(const pixeli* p, v4i out[4]) {
#if defined(__SSE2__)
        __m128i redGreen, blueAlpha;
        keyerChannelsOfFour(p, redGreen, blueAlpha);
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

#if defined(__SSE2__)
    // Four pixels from lanes of channels 0 to 65535, as pixels 0, 1 and 2, 3.
    static void pack(const v4i channels[4], __m128i& first, __m128i& second) {
        // Moved into the signed 16-bit range for the saturating pack, which then keeps every value, and back.
        const __m128i bias = _mm_set1_epi32(32768), flip = _mm_set1_epi16(-32768);
        // For example, 65535 becomes 32767, passes the pack unchanged and is flipped back to
        // 0xFFFF; without the bias, 40000 would already saturate to 32767.
        const auto packTwo = [&](v4i a, v4i b) {
            return _mm_xor_si128(_mm_packs_epi32(__m128i(a - v4i(bias)), __m128i(b - v4i(bias))), flip);
        };
        const __m128i redGreen = packTwo(channels[0], channels[1]);         // r0 r1 r2 r3 g0 g1 g2 g3
        const __m128i blueAlpha = packTwo(channels[2], channels[3]);        // b0 b1 b2 b3 a0 a1 a2 a3
        const __m128i redBlue = _mm_unpacklo_epi16(redGreen, blueAlpha);    // r0 b0 r1 b1 r2 b2 r3 b3
        const __m128i greenAlpha = _mm_unpackhi_epi16(redGreen, blueAlpha); // g0 a0 g1 a1 g2 a2 g3 a3
        first = _mm_unpacklo_epi16(redBlue, greenAlpha);
        second = _mm_unpackhi_epi16(redBlue, greenAlpha);
    }
#endif

    static void store(const v4i channels[4], pixeli* p) {
#if defined(__SSE2__)
        __m128i first, second;
        pack(channels, first, second);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), first);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 2), second);
#else
        for (int j = 0; j < 4; ++j)
            p[j] =
                pixeli{UInt16(channels[0][j]), UInt16(channels[1][j]), UInt16(channels[2][j]), UInt16(channels[3][j])};
#endif
    }

    // Writes red, green and blue and leaves the alpha already in memory: the colours are packed
    // with alpha 0, then the old alpha is read back and combined in.
    static void storeColour(const v4i channels[3], pixeli* p) {
#if defined(__SSE2__)
        const v4i withoutAlpha[4] = {channels[0], channels[1], channels[2], v4i{}};
        __m128i first, second;
        pack(withoutAlpha, first, second);
        // The arguments run from the highest word down, so the set words are 3 and 7, the alphas
        // of the two pixels in a register.
        const __m128i alphas = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
        auto* at = reinterpret_cast<__m128i*>(p);
        _mm_storeu_si128(at, _mm_or_si128(first, _mm_and_si128(_mm_loadu_si128(at), alphas)));
        _mm_storeu_si128(at + 1, _mm_or_si128(second, _mm_and_si128(_mm_loadu_si128(at + 1), alphas)));
#else
        for (int j = 0; j < 4; ++j) {
            p[j].r = UInt16(channels[0][j]);
            p[j].g = UInt16(channels[1][j]);
            p[j].b = UInt16(channels[2][j]);
        }
#endif
    }

    // Values must lie within 0 to 255 for the two forms to agree: 300 would saturate to 255 in the
    // packs but wrap to 44 in the plain loop.
    static void storeBytes(v4i values, UInt8* p) {
#if defined(__SSE2__)
        const __m128i words = _mm_packs_epi32(__m128i(values), __m128i(values));
        const int four = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
        std::memcpy(p, &four, sizeof four);
#else
        for (int j = 0; j < 4; ++j)
            p[j] = UInt8(values[j]);
#endif
    }

    // One bit per lane, lane 0 lowest, so lanes 0 and 2 set give 5 and all four give kAllLanes.
    // The lanes must be comparison results, all ones or all zeros, as one form reads the sign and
    // the other tests for non-zero.
    static int bits(v4i mask) {
#if defined(__SSE2__)
        return _mm_movemask_ps(__m128(mask));
#else
        return (mask[0] ? 1 : 0) | (mask[1] ? 2 : 0) | (mask[2] ? 4 : 0) | (mask[3] ? 8 : 0);
#endif
    }

    // Rows of the four triangles into columns: out[k] = {row[k] of lane 0, …, row[k] of lane 3}.
    static void columns(const KeyerLaneTriangle* const tri[4], int row, v4f out[4]) {
        const auto rowOf = [&](int j) {
            v4f value;
            std::memcpy(&value, tri[j]->rows[row], sizeof value);
            return value;
        };
        const v4f r[4] = {rowOf(0), rowOf(1), rowOf(2), rowOf(3)};
        // A 4 by 4 transpose in two rounds; shuffle indices from 4 up pick from the second
        // operand. The first round pairs lanes, ab0 being a0 b0 a1 b1, and the second joins the
        // pairs, so out[0] is a0 b0 c0 d0.
        const v4f ab0 = __builtin_shuffle(r[0], r[1], v4i{0, 4, 1, 5});
        const v4f ab1 = __builtin_shuffle(r[0], r[1], v4i{2, 6, 3, 7});
        const v4f cd0 = __builtin_shuffle(r[2], r[3], v4i{0, 4, 1, 5});
        const v4f cd1 = __builtin_shuffle(r[2], r[3], v4i{2, 6, 3, 7});
        out[0] = __builtin_shuffle(ab0, cd0, v4i{0, 1, 4, 5});
        out[1] = __builtin_shuffle(ab0, cd0, v4i{2, 3, 6, 7});
        out[2] = __builtin_shuffle(ab1, cd1, v4i{0, 1, 4, 5});
        out[3] = __builtin_shuffle(ab1, cd1, v4i{2, 3, 6, 7});
    }
};

// The limits themselves are allowed. A key colour outside them goes to the scalar loop, which
// takes its differences in 64 bits.
bool laneKeyColour(const KeyerPlan& plan) {
    for (const SInt64 c : plan.ci)
        if (c < -kKeyerLaneKeyColourLimit || c > kKeyerLaneKeyColourLimit)
            return false;
    return true;
}

// A preference only: keyerWideLanes also asks whether wide lanes are available. It is atomic so
// that it can be switched while other threads key.
std::atomic<bool> gWideLanes{true};

} // namespace

// This and the next function instantiate the shared templates here because FourLanes is private to
// this file.
long compositeLanesFour(const pixeli* keyed, const pixeli* background, pixeli* composite, pixeli* matte, long count) {
    return compositeLanes<FourLanes>(keyed, background, composite, matte, count);
}

long compositeLanesIntoViewFour(const pixeli* keyed, const pixeli* background, UInt8* view, long count) {
    return compositeLanesIntoView<FourLanes>(keyed, background, view, count);
}

void setKeyerWideLanes(bool on) {
    gWideLanes.store(on);
}

bool keyerWideLanes() {
    return gWideLanes.load() && keyerWideLanesAvailable();
}

namespace {

// Records the scalar loop's pixels as the lanes record theirs: the triangle, and whether the pixel is the key colour
// or its inner ray parameter is 1 or more (the same operations as the reference loop's).
void recordScalar(const KeyerPlan& plan, const pixeli* pixels, long count, UInt8* triangles) {
    // A record byte holds the triangle in its low seven bits, with the transparent flag added. The
    // callers run this after the scalar loop has written its output, so the pixels must not share
    // memory with that output when a record is wanted.
    for (long i = 0; i < count; ++i) {
        const pixeli p = pixels[i];
        const SInt64 dr = SInt64(p.r) - plan.ci[0], dg = SInt64(p.g) - plan.ci[1], db = SInt64(p.b) - plan.ci[2];
        const int t = keyerSegment(dr, dg, db);
        bool zero;
        const bool transparent = (dr == 0 && dg == 0 && db == 0) ||
                                 rayParameter(plan.tri[t].in, float(p.r), float(p.g), float(p.b), zero) >= 1.0f;
        triangles[i] = UInt8(t | (transparent ? kKeyerRecordedTransparent : 0));
    }
}

// runKeyerPlan, recording into `triangles` and keying only what `needs` marks when they are given (the lanes only).
void runKeyerPlanWith(const KeyerPlan& plan, const pixeli* pixels, const pixeli* blend, const pixeli* mask, pixeli* out,
                      long count, bool fillTransparent, bool fixedBlend, UInt8* triangles, const UInt8* needs) {
    // A shared blend colour is the one there when the pass starts, even when it lies in the output map.
    pixeli shared{};
    if (fixedBlend && blend != nullptr) {
        shared = blend[0];
        blend = &shared;
    }
    // This branch writes no record; runKeyerPlanRecorded checks the same conditions before it asks
    // for one.
    if (!keyerVectorPath() || count < 4 || !laneKeyColour(plan)) {
        runKeyerPlanScalar(plan, pixels, blend, mask, out, count, fillTransparent, fixedBlend);
        return;
    }
    const pixeli noBlend{0, 0, 0, 0};
    const long blendStep = blend == nullptr || fixedBlend ? 0 : 1;
    const KeyerLaneInputs in{blend == nullptr ? &noBlend : blend,
                             blendStep,
                             mask,
                             plan.useMask && mask != nullptr,
                             fillTransparent && !plan.noBlend && blend != nullptr,
                             triangles,
                             needs};
    // i counts the pixels done so far, and each loop takes up where the last one stopped. If the
    // wide lanes key 16 of 23 pixels, the four-lane loop can key 4 more and the scalar loop the
    // last 3.
    long i = keyerWideLanes() ? runKeyerLanesWide(plan, pixels, in, out, count) : 0;
    if (i < count) {
        // The per-pixel pointers move on by i, and a fixed blend stays put because its step is 0.
        // The needs table does not move, as it is indexed by record byte rather than by pixel.
        const KeyerLaneInputs rest{in.blend + i * in.blendStep,
                                   in.blendStep,
                                   in.applyMask ? mask + i : mask,
                                   in.applyMask,
                                   in.fill,
                                   triangles == nullptr ? nullptr : triangles + i,
                                   needs};
        i += KeyerLanes<FourLanes>::run(plan, pixels + i, rest, out + i, count - i);
    }
    if (i < count) {
        // The last few pixels are keyed whatever is marked.
        runKeyerPlanScalar(plan, pixels + i, blend == nullptr ? nullptr : blend + i * blendStep,
                           mask == nullptr ? nullptr : mask + i, out + i, count - i, fillTransparent, fixedBlend);
        // The scalar loop keeps no record of its own, so the tail's bytes are worked out
        // separately.
        if (triangles != nullptr)
            recordScalar(plan, pixels + i, count - i, triangles + i);
    }
}

} // namespace

void runKeyerPlan(const KeyerPlan& plan, const pixeli* pixels, const pixeli* blend, const pixeli* mask, pixeli* out,
                  long count, bool fillTransparent, bool fixedBlend) {
    runKeyerPlanWith(plan, pixels, blend, mask, out, count, fillTransparent, fixedBlend, nullptr, nullptr);
}

bool keyerPlanRecords(const KeyerPlan& plan) {
    return keyerVectorPath() && laneKeyColour(plan);
}

// Returns false before anything is written when no record can be made, so the caller must then key
// the pixels another way. On true, the output and the record cover all count pixels, except that
// pixels which needs leaves unmarked may not be keyed.
bool runKeyerPlanRecorded(const KeyerPlan& plan, const pixeli* pixels, const pixeli* blend, const pixeli* mask,
                          pixeli* out, long count, bool fillTransparent, bool fixedBlend, UInt8* triangles,
                          const UInt8* needs) {
    if (!keyerPlanRecords(plan) || triangles == nullptr)
        return false;
    // runKeyerPlanWith would send so short a run to the scalar loop without recording it. It is
    // keyed in full, whatever needs says.
    if (count < 4) {
        runKeyerPlan(plan, pixels, blend, mask, out, count, fillTransparent, fixedBlend);
        recordScalar(plan, pixels, count, triangles);
        return true;
    }
    runKeyerPlanWith(plan, pixels, blend, mask, out, count, fillTransparent, fixedBlend, triangles, needs);
    return true;
}

// Builds the table that tells, for each possible record byte, whether a pixel so recorded must be
// keyed again under the new plan. It compares planes only, so it holds only when
// keyerPlansKeyAlike is true for the same two plans.
void keyerRecordedNeeds(const KeyerPlan& before, const KeyerPlan& after, UInt8 needs[256]) {
    for (int byte = 0; byte < 256; ++byte) {
        const int t = byte & 0x7F;
        // A transparent pixel was settled by its inner plane alone, so changes to the other two
        // cannot affect it. If only the outer plane of triangle 2 changes, pixels recorded as 2
        // are marked, but those recorded as 2 with the transparent flag are not. Comparing bytes
        // treats 0.0 and -0.0 as a change, which costs only an extra keying.
        const bool innerChanged = std::memcmp(&before.tri[t].in, &after.tri[t].in, sizeof(KeyerPlanePlan)) != 0;
        const bool anyChanged = std::memcmp(&before.tri[t], &after.tri[t], sizeof(KeyerTrianglePlan)) != 0;
        needs[byte] = (byte & kKeyerRecordedTransparent) != 0 ? innerChanged : anyChanged;
    }
}

// Compares what all triangles share, which the record bytes cannot express; the planes are left to
// keyerRecordedNeeds. The float centre is compared as well as the integer one, since two centres
// may share integers and still give different colours.
bool keyerPlansKeyAlike(const KeyerPlan& before, const KeyerPlan& after) {
    return std::memcmp(before.ci, after.ci, sizeof before.ci) == 0 &&
           std::memcmp(before.centre, after.centre, sizeof before.centre) == 0 && before.noBlend == after.noBlend &&
           before.useMask == after.useMask;
}
