// The keying loop over a map. Each step repeats key_npm's arithmetic in the same order on the plan's copy of the
// block, so a map keyed here and a pixel keyed by key_npm agree to the bit.
#include "station/keyer/KeyerPlan.h"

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

void runKeyerPlan(const KeyerPlan& plan, const pixeli* pixels, const pixeli* blend, const pixeli* mask, pixeli* out,
                  long count, bool fillTransparent, bool fixedBlend) {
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
