// Reshaping the three polyhedra from picked colours. The searches work on trial radii of one triangle's three axes
// and change the block only when they succeed, so a failing sample leaves the key as it was.
#include "station/keyer/KeyerShaping.h"

#include "station/keyer/KeyerMemory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// Degenerate geometry is a fault of the tables, not of the picture: it goes to the diagnostic stream and never to
// the operator. Each text is 32 bytes.
void reportAxisFault(int which) {
    // The array is indexed from 0, while callers pass the fault number from 1 to 3.
    static const char* const kTexts[3] = {
        "Error : Axis mis-definision (1)\n",
        "Error : Axis mis-definision (2)\n",
        "Error : Axis mis-definision (3)\n",
    };
    // Exactly the 32 text bytes go out, so a text of another length would be cut short or read
    // past its end.
    std::fwrite(kTexts[which - 1], 1, 32, stderr);
}

inline void centreOf(const fixcoef* block, float out[3]) {
    out[0] = block->center_r;
    out[1] = block->center_g;
    out[2] = block->center_b;
}

inline void pixelOf(const pixeli* pixel, float out[3]) {
    out[0] = float(pixel->r);
    out[1] = float(pixel->g);
    out[2] = float(pixel->b);
}

// |P − C| in float32.
float distanceFromCentre(const pixeli* pixel, const fixcoef* block) {
    float c[3], p[3];
    centreOf(block, c);
    pixelOf(pixel, p);
    const float d[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
    // In colour units of 0 to 65535, the scale the axis radii use, so the searches can store it as
    // a radius.
    return veclen(d);
}

// The first weight (in order 0, 1, 2) that puts the colour on its axis, or -1.
int nearAxis(const float weights[3]) {
    // The weights of a direction add up to 1, so at most one can pass this limit. 0.9995 counts as
    // on the axis; 0.998 goes through the plane search.
    for (int k = 0; k < 3; ++k)
        if (double(weights[k]) > 0.999)
            return k;
    return -1;
}

// The result of a sample loop that ran no step.
inline int countResult(long count) {
    // The sample loops return an int, so a larger count is held at 2147483647 instead of wrapping.
    return int(std::clamp(count, -2147483647L, 2147483647L));
}

// The sample's triangle and the current radii of its three axes.
void sampleRadii(const pixeli* sample, const float* radii, const fixcoef* block, int axes[3], float current[3]) {
    // The radii are copied in the order of `axes`; weights and trial radii use the same order, so
    // index k means one axis throughout.
    getgroup(getsegment(sample, block), axes);
    for (int k = 0; k < 3; ++k)
        current[k] = radii[axes[k]];
}

// Moves the radii's surface to the sample when the sample lies on `side` of it (1 outside, -1 inside): `plane` is
// swell_plane or push_plane, and `keep` keeps the larger or the smaller radius, so that the radii only grow or only
// shrink.
int moveSurfaceToSample(const pixeli* sample, float* radii, const fixcoef* block, int& result, int side,
                        int (*plane)(const pixeli*, const int[3], const float[3], float[3], const fixcoef*),
                        float (*keep)(float, float)) {
    int axes[3];
    float current[3];
    sampleRadii(sample, radii, block, axes, current);
    // A sample on the other side leaves `result` as it was. A loop's answer is therefore the code
    // of the last sample that got past this test, or its starting count when none did.
    if (iocondition(current, axes, sample, block) != side)
        return 0;
    float weights[3];
    result = getcontrib(sample, axes, weights, block);
    if (result != 1)
        return 0;
    // The plane functions change a single radius for a sample on an axis, so the other two must
    // already hold their current values.
    float changed[3] = {current[0], current[1], current[2]};
    result = plane(sample, axes, weights, changed, block);
    if (result != 1)
        return 0;
    // Reached only after success, so a failed sample leaves all radii alone. `keep` also stops an
    // on-axis result from moving a radius the wrong way.
    for (int k = 0; k < 3; ++k)
        radii[axes[k]] = keep(radii[axes[k]], changed[k]);
    return 1;
}

// Grows the radii around the sample when it lies outside their surface; the radii only grow.
int swellToSample(const pixeli* sample, float* radii, const fixcoef* block, int& result) {
    return moveSurfaceToSample(sample, radii, block, result, 1, swell_plane,
                               [](float a, float b) { return std::max(a, b); });
}

// Shrinks the radii inside the sample when it lies inside their surface; the radii only shrink.
int pushPastSample(const pixeli* sample, float* radii, const fixcoef* block, int& result) {
    return moveSurfaceToSample(sample, radii, block, result, -1, push_plane,
                               [](float a, float b) { return std::min(a, b); });
}

// Scales the three axes around the pixel in proportion to their weights. With factor 0.07 and
// weights 0.5, 0.3 and 0.2, the radii grow by 3.5%, 2.1% and 1.4%. A failing getcontrib passes its
// negative code on and changes nothing.
int scaleAround(const pixeli* pixel, float* radii, float factor, const fixcoef* block) {
    int axes[3];
    float weights[3];
    const int result = getcontrib(pixel, axes, weights, block);
    if (result != 1)
        return result;
    for (int k = 0; k < 3; ++k)
        radii[axes[k]] = radii[axes[k]] * (1.0f + factor * weights[k]);
    return 1;
}

constexpr float kLocalGrow = 0.07f;
// Not the inverse of the grow factor: a grow and a shrink leave a radius at 1.07 × 0.9346 of itself.
constexpr float kLocalShrink = -0.0654f;

inline UInt16 clampTruncate(double value) {
    // The range is tested before the conversion because converting an out-of-range floating value
    // to an integer is undefined in C++. Fractions are dropped: 1234.9 becomes 1234.
    if (value > 65535.0)
        return 65535;
    if (value < 0.0)
        return 0;
    return UInt16(value);
}

inline UInt16 clampTruncate(float value) {
    if (value > 65535.0f)
        return 65535;
    if (value < 0.0f)
        return 0;
    return UInt16(value);
}

} // namespace

// Weights

int getcontrib(const pixeli* pixel, int axes[3], float weights[3], const fixcoef* block) {
    // Must come before axtable is read below.
    gen_axtable();
    float c[3], p[3];
    centreOf(block, c);
    pixelOf(pixel, p);
    float u[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
    // Less than one unit from the centre the colour has no usable direction. `axes` and `weights`
    // are not written in this case.
    if (veclen(u) < 1.0f)
        return -1;

    getgroup(getsegment(pixel, block), axes);
    const float* a0 = axtable[axes[0]];
    const float* a1 = axtable[axes[1]];
    const float* a2 = axtable[axes[2]];
    // With u at unit length, the cross products below measure the angle to an axis, whatever the
    // colour's distance from the centre.
    unitvect(u);

    float cross[3];
    gaiseki(a1, u, cross);
    // A direction along an axis gets that axis's full weight at once. The A0 case must be caught
    // before the general solution, whose plane normal A0 × u would vanish there.
    if (veclen(cross) < 0.0001f) {
        weights[0] = 0.0f, weights[1] = 1.0f, weights[2] = 0.0f;
        return 1;
    }
    gaiseki(a2, u, cross);
    if (veclen(cross) < 0.0001f) {
        weights[0] = 0.0f, weights[1] = 0.0f, weights[2] = 1.0f;
        return 1;
    }
    gaiseki(a0, u, cross);
    if (veclen(cross) < 0.0001f) {
        weights[0] = 1.0f, weights[1] = 0.0f, weights[2] = 0.0f;
        return 1;
    }

    // The plane through A0 and the direction crosses the edge A1 A2 at Q = A1 − s·(A1 − A2) ...
    float normal[3];
    gaiseki(a0, u, normal);
    const float edge[3] = {a1[0] - a2[0], a1[1] - a2[1], a1[2] - a2[2]};
    const float normalEdge = naiseki(normal, edge);
    // The edge runs parallel to the plane, so there is no single crossing point and the division
    // below would blow up.
    if (std::fabs(normalEdge) < 0.0001f) {
        reportAxisFault(1);
        return -2;
    }
    // Q lies in the plane, so normal·(A1 − s·edge) = 0, which gives this quotient. s is 0 at A1
    // and 1 at A2.
    const float s = naiseki(normal, a1) / normalEdge;
    // The crossing lies off the edge, so the direction does not pass through this triangle. This
    // is answered by code alone, without a diagnostic text.
    if (s > 1.0f || s < 0.0f)
        return -3;
    const float q[3] = {a1[0] - s * edge[0], a1[1] - s * edge[1], a1[2] - s * edge[2]};
    // ... and the direction crosses A0 Q at A0 + q·(Q − A0).
    float m[3];
    // m is perpendicular to u within the plane of A0 and u, so m·X = 0 picks out the point of the
    // line A0 Q that lies on the direction.
    gaiseki(u, normal, m);
    if (veclen(m) < 0.00001f) {
        reportAxisFault(2);
        return -4;
    }
    const float f[3] = {a0[0] - q[0], a0[1] - q[1], a0[2] - q[2]};
    const float mf = naiseki(m, f);
    if (std::fabs(mf) < 0.00001f) {
        reportAxisFault(3);
        return -5;
    }
    // Solves m·(A0 − along·f) = 0. The clamp keeps the weights from going negative when the
    // solution falls outside A0 Q.
    float along = naiseki(m, a0) / mf;
    along = along < 0.0f ? 0.0f : along > 1.0f ? 1.0f : along;
    // The weights add up to 1. With s = 0.25 and along = 0.4 they are 0.6, 0.3 and 0.1.
    weights[0] = 1.0f - along;
    weights[1] = (1.0f - s) * along;
    weights[2] = s * along;
    return 1;
}

// The point at `radius` along an axis, measured from the key centre. It is not clamped, so it may
// lie outside the colour cube.
void getcd(int axis, float radius, float out[3], const fixcoef* block) {
    gen_axtable();
    out[0] = block->center_r + radius * axtable[axis][0];
    out[1] = block->center_g + radius * axtable[axis][1];
    out[2] = block->center_b + radius * axtable[axis][2];
}

// Answers -1 when the pixel is inside the plane through the three axis points, and 1 when it is
// outside.
int iocondition(const float radii[3], const int axes[3], const pixeli* pixel, const fixcoef* block) {
    triangle tri;
    for (int k = 0; k < 3; ++k)
        getcd(axes[k], radii[k], tri.p[k], block);
    plane pl;
    getplane(&tri, &pl);
    const float a = precalc1(&pl, block);
    const float b = precalc2(&pl, block);
    const float n[3] = {pl.k, pl.l, pl.m};
    float p[3];
    pixelOf(pixel, p);
    // A zero denominator and a ratio of exactly 1 both count as outside.
    const float denominator = naiseki(n, p) - b;
    if (denominator != 0.0f && a / denominator > 1.0f)
        return -1;
    return 1;
}

// Searches

int swell_plane(const pixeli* pixel, const int axes[3], const float weights[3], float radii[3], const fixcoef* block) {
    const int onAxis = nearAxis(weights);
    if (onAxis >= 0) {
        // One percent beyond the colour, so that it ends up inside the surface. The other two
        // radii stay.
        radii[onAxis] = float(double(distanceFromCentre(pixel, block)) * 1.01);
        return 1;
    }
    // Halving search. The first trial uses the full bound B; if the pixel is inside, the next
    // trials are at B/2 and then B/4 or 3B/4. After 18 trials the step is B/2^18.
    float scale = kShapingScaleBound, step = kShapingScaleBound;
    for (int i = 0; i < 18; ++i) {
        float trial[3];
        // Trial radii start from the current ones, so a small scale tests the existing surface and
        // never a smaller one.
        for (int k = 0; k < 3; ++k)
            trial[k] = std::max(scale * weights[k], radii[k]);
        const int result = iocondition(trial, axes, pixel, block);
        step = step / 2.0f;
        scale = result > 0 ? scale + step : scale - step;
        // If the pixel is outside even at the full bound, the first step leaves the range. The
        // search then fails with `radii` untouched.
        if (scale > kShapingScaleBound || scale < 0.0f)
            return -1;
    }
    for (int k = 0; k < 3; ++k)
        radii[k] = std::max(scale * weights[k], radii[k]);
    return 1;
}

// The counterpart of swell_plane: it looks for smaller radii that leave the pixel just outside.
int push_plane(const pixeli* pixel, const int axes[3], const float weights[3], float radii[3], const fixcoef* block) {
    const int onAxis = nearAxis(weights);
    if (onAxis >= 0) {
        radii[onAxis] = float(double(distanceFromCentre(pixel, block)) * 0.99);
        return 1;
    }
    // The radius varies inversely with scale, so a larger scale pulls the surface in. Weight 0.5
    // at scale 4 gives 32767.5, or the current radius if that is smaller. An axis of weight 0
    // keeps its radius, which also avoids dividing by zero.
    auto pushed = [&](float scale, int k) {
        return weights[k] > 0.0f ? std::min(65535.0f / (weights[k] * scale), radii[k]) : radii[k];
    };
    float scale = kShapingScaleBound, step = kShapingScaleBound;
    for (int i = 0; i < 21; ++i) {
        const float trial[3] = {pushed(scale, 0), pushed(scale, 1), pushed(scale, 2)};
        const int result = iocondition(trial, axes, pixel, block);
        step = step / 2.0f;
        // The direction is the reverse of swell_plane's: a pixel still inside needs a larger
        // scale. One that is inside even at the full bound makes the search fail on its first
        // step.
        scale = result <= 0 ? scale + step : scale - step;
        if (scale > kShapingScaleBound || scale < 0.0f)
            return -1;
    }
    const float final[3] = {pushed(scale, 0), pushed(scale, 1), pushed(scale, 2)};
    for (int k = 0; k < 3; ++k)
        radii[k] = final[k];
    return 1;
}

// Sample loops

int jut_in(const pixeli* samples, long count, fixcoef* block) {
    // An empty list answers 0. A list whose samples are all inside already answers its count,
    // since `result` is then never replaced.
    int result = countResult(count);
    // Each sample is tested against the radii its predecessors left, and a failing one does not
    // stop the loop.
    for (long i = 0; i < count; ++i)
        swellToSample(&samples[i], block->l_in, block, result);
    return result;
}

int jut_out(pixeli* samples, long count, fixcoef* block) {
    int result = countResult(count);
    // The 10% is taken in double around the centre. With centre 20000, a channel of 30000 becomes
    // 31000. Passing the same list again would move it on to 32100, because the samples are
    // overwritten.
    const double centre[3] = {block->center_r, block->center_g, block->center_b};
    for (long i = 0; i < count; ++i) {
        pixeli& sample = samples[i];
        // Decolouring reaches 10% beyond the picked colour; the caller sees the moved colour.
        sample.r = clampTruncate(centre[0] + (double(sample.r) - centre[0]) * 1.1);
        sample.g = clampTruncate(centre[1] + (double(sample.g) - centre[1]) * 1.1);
        sample.b = clampTruncate(centre[2] + (double(sample.b) - centre[2]) * 1.1);
        swellToSample(&sample, block->l_out, block, result);
    }
    return result;
}

// Only the outer radii shrink. They may drop below the middle or inner ones, and nesting is
// restored only by remove_inconsistence.
int dnt_out(const pixeli* samples, long count, fixcoef* block) {
    int result = countResult(count);
    for (long i = 0; i < count; ++i)
        pushPastSample(&samples[i], block->l_out, block, result);
    return result;
}

int dnt_mid(const pixeli* samples, long count, fixcoef* block) {
    int result = countResult(count);
    for (long i = 0; i < count; ++i)
        pushPastSample(&samples[i], block->l_mid, block, result);
    return result;
}

// Local moves

int ljut_in(const pixeli* pixel, fixcoef* block) {
    // The local moves touch just the three radii around the pixel and return getcontrib's code: 1
    // when done, negative when nothing changed.
    return scaleAround(pixel, block->l_in, kLocalGrow, block);
}
int ljut_mid(const pixeli* pixel, fixcoef* block) {
    return scaleAround(pixel, block->l_mid, kLocalGrow, block);
}
int ljut_out(const pixeli* pixel, fixcoef* block) {
    return scaleAround(pixel, block->l_out, kLocalGrow, block);
}
int ldnt_in(const pixeli* pixel, fixcoef* block) {
    // An axis of full weight shrinks to 0.9346 of its radius, one of weight 0.5 to 0.9673.
    return scaleAround(pixel, block->l_in, kLocalShrink, block);
}
int ldnt_mid(const pixeli* pixel, fixcoef* block) {
    return scaleAround(pixel, block->l_mid, kLocalShrink, block);
}
int ldnt_out(const pixeli* pixel, fixcoef* block) {
    return scaleAround(pixel, block->l_out, kLocalShrink, block);
}

// Nesting

void remove_inconsistence(int mode, fixcoef* block) {
    // Restores in ≤ mid ≤ out on each axis; `mode` names the polyhedron that stays fixed: 0 inner,
    // 1 middle, 2 outer. Radii of 500, 400 and 300 become all 500, all 400 or all 300.
    for (int i = 0; i < kKeyerAxisCount; ++i) {
        float& in = block->l_in[i];
        float& mid = block->l_mid[i];
        float& out = block->l_out[i];
        switch (mode) {
        case 0:
            // The middle goes first, because the outer radius must be compared with the corrected
            // middle one.
            mid = std::max(mid, in);
            out = std::max(out, mid);
            break;
        case 1:
            in = std::min(in, mid);
            out = std::max(out, mid);
            break;
        case 2:
            // Here the correction runs inwards, so the middle must be settled before the inner
            // radius is compared with it.
            mid = std::min(mid, out);
            in = std::min(in, mid);
            break;
        // An unknown mode leaves the block unchanged.
        default:
            return;
        }
    }
}

void makesphereshape(int radius, int which, fixcoef* block) {
    // Any value other than 0 or 1 selects the outer polyhedron.
    float* radii = which == 0 ? block->l_in : which == 1 ? block->l_mid : block->l_out;
    for (int i = 0; i < kKeyerAxisCount; ++i)
        radii[i] = float(radius);
}

// The radii are measured from this centre, so changing it moves all three polyhedra without
// reshaping them.
void setcentercolor(const pixeli* pixel, fixcoef* block) {
    block->center_r = float(pixel->r);
    block->center_g = float(pixel->g);
    block->center_b = float(pixel->b);
}

// Colours

void rgbtohsv(float r, float g, float b, float* h, float* s, float* v) {
    const float most = std::max(r, std::max(g, b));
    const float least = std::min(r, std::min(g, b));
    const float delta = most - least;
    *v = most;
    *s = most == 0.0f ? 0.0f : delta / most;
    // Greys and black have no hue; 0 is returned, and the divisions by delta below are avoided.
    if (*s == 0.0f || delta == 0.0f) {
        *h = 0.0f;
        return;
    }
    float hue;
    // Hue counts in sixths of the circle: red 0, green 2, blue 4. Red 1, green 0, blue 0.5 gives
    // -0.5, which wraps to 5.5.
    if (r == most)
        hue = (g - b) / delta;
    else if (g == most)
        hue = 2.0f + (b - r) / delta;
    else
        hue = 4.0f + (r - g) / delta;
    if (hue < 0.0f)
        hue += 6.0f;
    *h = hue;
}

void hsvtorgb(float h, float s, float v, float* r, float* g, float* b) {
    if (s < 0.00001f) {
        *r = *g = *b = v;
        return;
    }
    // Written as a negation so that NaN, for which every comparison is false, also becomes 0.
    if (!(std::fabs(h) < 1.0e6f)) // wrapping by sixes would not end
        h = 0.0f;
    while (h < 0.0f)
        h += 6.0f;
    // This follows the upward wrap because adding 6 to a tiny negative hue can round to exactly 6.
    while (h >= 6.0f)
        h -= 6.0f;
    if (s > 1.0f)
        s = 1.0f;
    const int sector = std::min(int(h), 5);
    const float f = h - float(sector);
    // p is the lowest channel, q falls across the sector and t rises. For h = 1.25, s = 0.5, v =
    // 0.8, the sector is 1 and the result is red 0.7, green 0.8, blue 0.4.
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
    case 0:
        *r = v, *g = t, *b = p;
        break;
    case 1:
        *r = q, *g = v, *b = p;
        break;
    case 2:
        *r = p, *g = v, *b = t;
        break;
    case 3:
        *r = p, *g = q, *b = v;
        break;
    case 4:
        *r = t, *g = p, *b = v;
        break;
    default:
        *r = v, *g = p, *b = q;
        break;
    }
}

int def_backcolor(float h, float s, float v) {
    // Below this saturation the hue says too little, so brightness alone decides. Exactly 0.1 is
    // already classed by hue.
    if (s < 0.1f)
        return v > 0.7f ? kBackWhite : v >= 0.3f ? kBackGrey : kBackBlack;
    if (h < 0.5f)
        return kBackRed;
    if (h < 1.5f)
        return kBackYellow;
    if (h < 2.5f)
        return kBackGreen;
    if (h < 3.5f)
        return kBackCyan;
    if (h < 4.5f)
        return kBackBlue;
    if (h < 5.5f)
        return kBackMagenta;
    // Hues from 5.5 up wrap round to red, which is thus centred on 0 like the other classes on
    // their whole numbers.
    return kBackRed;
}

long gen_art_color(int backClass, pixeli* list, const fixcoef* block, float offset) {
    float keyHue, keySaturation, keyValue;
    rgbtohsv(block->center_r / 65535.0f, block->center_g / 65535.0f, block->center_b / 65535.0f, &keyHue,
             &keySaturation, &keyValue);

    // Relies on the numeric order of the classes: the coloured ones must all lie above kBackGrey.
    if (backClass > kBackGrey) {
        // At least `offset` of full scale, and more only for a weak key colour when the offset is
        // below 0.1. An offset of 0.1 gives about 6553.5.
        const float redReduction = std::max(offset, 0.1f - keyValue * keySaturation) * 65535.0f;
        long index = 0;
        // Two grids of 50 × 100 make 10,000 records, as the sphere branch does; `list` must have
        // room for them. The second grid swaps green and blue.
        for (int grid = 0; grid < 2; ++grid) {
            for (int j = 25; j < 75; ++j) {
                // t runs from 25 to 49 and then from 24 down to 0, so each value occurs once; k
                // covers 0 to 99 in the same way.
                const int t = j < 50 ? j : 74 - j;
                for (int i = 50; i < 150; ++i) {
                    const int k = i < 100 ? i : 149 - i;
                    const float major = float(t) * 1337.449f; // t / 49 of full scale
                    const float minor = float(k) * 661.9697f; // k / 99 of full scale
                    pixeli& record = list[index++];
                    // Only half of the square is used, so that `major` stays the larger channel. t
                    // = 25, k = 50 gives about 33436 and 33098 and is kept; t = 24, k = 99 becomes
                    // white.
                    if (major >= minor) {
                        // Red stays the lowest channel, so these colours lie around cyan, hue 3,
                        // before the turn below.
                        record.r = UInt16(std::max(0, int(minor - redReduction)));
                        record.g = clampTruncate(grid == 0 ? minor : major);
                        record.b = clampTruncate(grid == 0 ? major : minor);
                    } else {
                        record.r = record.g = record.b = 65535;
                    }
                }
            }
        }
        // Turned by the key colour's hue, so that the colours lie around the hue opposite the backdrop.
        for (long i = 0; i < kSyntheticForegroundCount; ++i) {
            pixeli& record = list[i];
            float h, s, v;
            rgbtohsv(float(record.r) / 65535.0f, float(record.g) / 65535.0f, float(record.b) / 65535.0f, &h, &s, &v);
            float r, g, b;
            // The sum can reach almost 12; hsvtorgb wraps it. A green key at hue 2 turns the cyan
            // centre to 5, magenta. The white records have no saturation and stay white.
            hsvtorgb(h + keyHue, s, v, &r, &g, &b);
            record.r = clampTruncate(r * 65535.0f);
            record.g = clampTruncate(g * 65535.0f);
            record.b = clampTruncate(b * 65535.0f);
        }
    } else {
        // Black, grey or white backdrop: a sphere of colours around the key colour.
        constexpr double kPi = std::numbers::pi;
        // A quarter of full scale.
        constexpr float kSphereRadius = 16383.75f;
        long index = 0;
        for (int i = 0; i < 100; ++i) {
            // Latitude starts at the lower pole, where all 100 records of the ring coincide, and
            // stops one step short of the upper pole.
            const float latitude = float(double(i) * kPi / 100.0 - kPi / 2.0);
            const float cosLatitude = std::cos(latitude), sinLatitude = std::sin(latitude);
            for (int k = 0; k < 100; ++k) {
                // A hundred steps of 3.6 degrees, ending before the first longitude repeats.
                const float longitude = float(double(k) * kPi / 50.0);
                const float cosLongitude = std::cos(longitude), sinLongitude = std::sin(longitude);
                pixeli& record = list[index++];
                // Clamping flattens the sphere where it leaves the colour cube: a centre channel
                // of 5000 cannot go below 0.
                record.r = clampTruncate(block->center_r + cosLongitude * kSphereRadius * cosLatitude);
                record.g = clampTruncate(block->center_g + sinLongitude * kSphereRadius * cosLatitude);
                record.b = clampTruncate(block->center_b + kSphereRadius * sinLatitude);
            }
        }
    }
    return kSyntheticForegroundCount;
}

long generate_fakefg(pixeli** list, const fixcoef* block) {
    *list = static_cast<pixeli*>(keyerAllocate(sizeof(pixeli) * kSyntheticForegroundCount, true));
    // On failure *list is null and the count 0. On success the caller owns the list, which came
    // from keyerAllocate.
    if (*list == nullptr)
        return 0;
    float h, s, v;
    rgbtohsv(block->center_r / 65535.0f, block->center_g / 65535.0f, block->center_b / 65535.0f, &h, &s, &v);
    // The class comes from the key centre alone; the radii have no influence on the generated
    // colours.
    return gen_art_color(def_backcolor(h, s, v), *list, block, 0.1f);
}
