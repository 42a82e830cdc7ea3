// The keyer's geometry, plane equations and per-pixel key. Every float operation is written in the order the
// stored keys were made with; the print processor keys with this same code, so do not reorder the arithmetic.
#include "station/keyer/KeyerCore.h"

#include "station/keyer/KeyerBands.h"
#include "station/keyer/KeyerPlan.h"

#include <cmath>
#include <mutex>

// Both tables are filled by fillAxisTables and then only read by the code here. An axis number
// picks a row of axtable and also a radius in l_in, l_mid and l_out; surax turns a triangle number
// into three axis numbers. Renumbering either would make stored radii or planes describe other
// directions.
float axtable[kKeyerAxisCount][3];
int surax[kKeyerTriangleCount][3];

namespace {

// Axis directions in quarters of a flat octahedron face: the six axis directions, the midpoints of the 12 edges,
// then the midpoints of the 48 edges of that level. Normalised once in gen_axtable.
constexpr int kAxisDirections[kKeyerAxisCount][3] = {
    {4, 0, 0},   {0, 4, 0},   {0, 0, 4},   {-4, 0, 0},   {0, -4, 0},   {0, 0, -4},   // 0
    {2, 2, 0},   {0, 2, -2},  {-2, 2, 0},  {0, 2, 2},    {2, 0, -2},   {-2, 0, -2},  // 6
    {-2, 0, 2},  {2, 0, 2},   {2, -2, 0},  {0, -2, -2},  {-2, -2, 0},  {0, -2, 2},   // 12
    {1, 3, 0},   {3, 1, 0},   {0, 3, -1},  {0, 1, -3},   {-1, 3, 0},   {-3, 1, 0},   // 18
    {0, 3, 1},   {0, 1, 3},   {3, 0, -1},  {1, 0, -3},   {-1, 0, -3},  {-3, 0, -1},  // 24
    {-3, 0, 1},  {-1, 0, 3},  {1, 0, 3},   {3, 0, 1},    {3, -1, 0},   {1, -3, 0},   // 30
    {0, -1, -3}, {0, -3, -1}, {-3, -1, 0}, {-1, -3, 0},  {0, -1, 3},   {0, -3, 1},   // 36
    {1, 1, -2},  {1, 2, -1},  {2, 1, -1},  {-2, 1, -1},  {-1, 2, -1},  {-1, 1, -2},  // 42
    {-1, 1, 2},  {-1, 2, 1},  {-2, 1, 1},  {2, 1, 1},    {1, 2, 1},    {1, 1, 2},    // 48
    {2, -1, -1}, {1, -2, -1}, {1, -1, -2}, {-1, -1, -2}, {-1, -2, -1}, {-2, -1, -1}, // 54
    {-2, -1, 1}, {-1, -2, 1}, {-1, -1, 2}, {1, -1, 2},   {1, -2, 1},   {2, -1, 1},   // 60
};

// The triangles by the number the lookup gives them (octant + 8·k1 + 32·k2); the per-triangle arrays of every
// stored coefficient block follow this numbering.
constexpr int kTriangleAxes[kKeyerTriangleCount][3] = {
    {39, 37, 4},  {37, 35, 4},  {1, 20, 22},  {1, 18, 20},  {41, 39, 4},  {35, 41, 4},  {1, 22, 24},  {1, 24, 18},
    {38, 59, 16}, {36, 56, 15}, {7, 21, 47},  {6, 19, 44},  {40, 62, 17}, {34, 65, 14}, {8, 23, 50},  {9, 25, 53},
    {57, 36, 15}, {54, 34, 14}, {8, 45, 23},  {7, 42, 21},  {60, 38, 16}, {63, 40, 17}, {9, 48, 25},  {6, 51, 19},
    {11, 57, 59}, {10, 54, 56}, {45, 47, 11}, {42, 44, 10}, {12, 60, 62}, {13, 63, 65}, {48, 50, 12}, {51, 53, 13},
    {16, 58, 39}, {15, 55, 37}, {20, 7, 46},  {18, 6, 43},  {17, 61, 41}, {14, 64, 35}, {22, 8, 49},  {24, 9, 52},
    {3, 29, 38},  {5, 27, 36},  {21, 5, 28},  {19, 0, 26},  {2, 31, 40},  {0, 33, 34},  {23, 3, 30},  {25, 2, 32},
    {11, 28, 57}, {10, 26, 54}, {45, 11, 29}, {42, 10, 27}, {12, 30, 60}, {13, 32, 63}, {48, 12, 31}, {51, 13, 33},
    {57, 15, 58}, {54, 14, 55}, {8, 46, 45},  {7, 43, 42},  {60, 16, 61}, {63, 17, 64}, {9, 49, 48},  {6, 52, 51},
    {58, 15, 37}, {55, 14, 35}, {22, 46, 8},  {20, 43, 7},  {61, 16, 39}, {64, 17, 41}, {24, 49, 9},  {18, 52, 6},
    {29, 11, 59}, {27, 10, 56}, {47, 28, 11}, {44, 26, 10}, {31, 12, 62}, {33, 13, 65}, {50, 30, 12}, {53, 32, 13},
    {28, 5, 36},  {26, 0, 34},  {23, 29, 3},  {21, 27, 5},  {30, 3, 38},  {32, 2, 40},  {25, 31, 2},  {19, 33, 0},
    {59, 58, 16}, {56, 55, 15}, {46, 7, 47},  {43, 6, 44},  {62, 61, 17}, {65, 64, 14}, {49, 8, 50},  {52, 9, 53},
    {58, 37, 39}, {55, 35, 37}, {22, 20, 46}, {20, 18, 43}, {61, 39, 41}, {64, 41, 35}, {24, 22, 49}, {18, 24, 52},
    {29, 59, 38}, {27, 56, 36}, {47, 21, 28}, {44, 19, 26}, {31, 62, 40}, {33, 65, 34}, {50, 23, 30}, {53, 25, 32},
    {28, 36, 57}, {26, 34, 54}, {23, 45, 29}, {21, 42, 27}, {30, 38, 60}, {32, 40, 63}, {25, 48, 31}, {19, 51, 33},
    {59, 57, 58}, {56, 54, 55}, {46, 47, 45}, {43, 44, 42}, {62, 60, 61}, {65, 63, 64}, {49, 50, 48}, {52, 53, 51},
};

// Guards the fill for its two callers here, the static initialiser below and primcoef. A once_flag
// is constant-initialised, so it is usable however early gen_axtable runs.
std::once_flag gAxisTableOnce;

// Scales each integer direction to length 1, so that a radius is a true distance from the key
// colour. Row 6, {2, 2, 0}, has length 2.8284 and becomes (0.7071, 0.7071, 0).
void fillAxisTables() {
    for (int i = 0; i < kKeyerAxisCount; ++i) {
        float v[3] = {float(kAxisDirections[i][0]), float(kAxisDirections[i][1]), float(kAxisDirections[i][2])};
        unitvect(v);
        for (int c = 0; c < 3; ++c)
            axtable[i][c] = v[c];
    }
    // The corner order is copied as it stands, because the sign of every normal follows from it.
    for (int t = 0; t < kKeyerTriangleCount; ++t)
        for (int k = 0; k < 3; ++k)
            surax[t][k] = kTriangleAxes[t][k];
}

// The tables are valid from start-up on, so that code that keys before any parameter block exists (and code on
// other threads) never reads an empty table.
[[maybe_unused]] const bool gAxisTablesReady = (gen_axtable(), true);

// Gives the key colour with its fraction, as the plane equations need it; getsegment and iscenter
// work from the truncated colour instead.
inline void centreOf(const fixcoef* block, float out[3]) {
    out[0] = block->center_r;
    out[1] = block->center_g;
    out[2] = block->center_b;
}

// Saturates before narrowing, since a bare cast would wrap: 65536 would become 0 and -1 would
// become 65535.
inline UInt16 clampChannel(int value) {
    if (value < 0)
        return 0;
    if (value > 65535)
        return 65535;
    return UInt16(value);
}

} // namespace

// Vector helpers

float veclen(const float v[3]) {
    // Squares, sum and root are all formed in double, and the result is rounded to float once, at
    // the return. Working in float would change the low bits of the axes.
    double x = v[0], y = v[1], z = v[2];
    return float(std::sqrt(x * x + y * y + z * z));
}

void unitvect(float v[3]) {
    // The vector must not be zero, or the divisions yield NaN. Every row of kAxisDirections has a
    // nonzero component.
    float length = veclen(v);
    v[0] = v[0] / length;
    v[1] = v[1] / length;
    v[2] = v[2] / length;
}

float naiseki(const float a[3], const float b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void gaiseki(const float a[3], const float b[3], float out[3]) {
    // The products go into locals first, so out may be the same array as a or b.
    float x = a[1] * b[2] - a[2] * b[1];
    float y = a[2] * b[0] - a[0] * b[2];
    float z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

// Geometry

void gen_axtable() {
    std::call_once(gAxisTableOnce, fillAxisTables);
}

int getsegment(const pixeli* pixel, const fixcoef* block) {
    // The differences are taken in 64 bits because a truncated key colour can be saturated at
    // either end of int. 65535 minus -2147483648 is 2147549183, which an int cannot hold.
    return keyerSegment(SInt64(pixel->r) - keyerTruncate(block->center_r),
                        SInt64(pixel->g) - keyerTruncate(block->center_g),
                        SInt64(pixel->b) - keyerTruncate(block->center_b));
}

void getgroup(int t, int out[3]) {
    out[0] = surax[t][0];
    out[1] = surax[t][1];
    out[2] = surax[t][2];
}

void getcoord(const float radii[kKeyerAxisCount], int axis, float out[3], const float centre[3]) {
    float r = radii[axis];
    out[0] = centre[0] + r * axtable[axis][0];
    out[1] = centre[1] + r * axtable[axis][1];
    out[2] = centre[2] + r * axtable[axis][2];
}

void gettripoint(triangle* out, int t, const float radii[kKeyerAxisCount], const float centre[3]) {
    for (int k = 0; k < 3; ++k)
        getcoord(radii, surax[t][k], out->p[k], centre);
}

void getnormal(const triangle* tri, float out[3]) {
    float e2[3], e1[3];
    // Both edges start at corner 0, and the cross product takes e2 before e1. Swapping them would
    // flip the sign of the stored plane and of its a and b values.
    for (int c = 0; c < 3; ++c) {
        e2[c] = tri->p[2][c] - tri->p[0][c];
        e1[c] = tri->p[1][c] - tri->p[0][c];
    }
    gaiseki(e2, e1, out);
}

void getplane(const triangle* tri, plane* out) {
    float n[3];
    getnormal(tri, n);
    // The normal is left unnormalised. Its length scales a and the denominator in rayParameter
    // alike, so it cancels out of the quotient.
    out->k = n[0];
    out->l = n[1];
    out->m = n[2];
    // Chosen so that corner 0 satisfies the plane equation, n·P0 + d = 0.
    out->n = -naiseki(n, tri->p[0]);
}

// The result equals n·(P0 − C), the numerator of the ray parameter. For normal (1, 0, 0), a corner
// at red 300 and a key colour at red 100, d is -300 and the result is 200.
float precalc1(const plane* pl, const fixcoef* block) {
    float n[3] = {pl->k, pl->l, pl->m};
    float c[3];
    centreOf(block, c);
    return -(naiseki(n, c) + pl->n);
}

float precalc2(const plane* pl, const fixcoef* block) {
    float n[3] = {pl->k, pl->l, pl->m};
    float c[3];
    centreOf(block, c);
    return naiseki(n, c);
}

// Must run after any change to the key colour, the radii or the two flags read below, because
// crosspoint uses only the stored planes, a and b and never looks at the radii.
int primcoef(fixcoef* block) {
    gen_axtable();
    float centre[3];
    centreOf(block, centre);
    // With a hard key the three planes of a triangle are identical, so the inner and outer
    // parameters are equal. key_npm then always leaves by one of its early returns for finite
    // values: transparent from 1 upward, opaque below, with no soft edge.
    const bool hard = (block->flag & kKeyFlagHardKey) != 0;
    // Here the outer and middle parameters coincide, so in the soft zone key_npm uses the same
    // fraction for colour and alpha.
    const bool outerFromMiddle = (block->flag & kKeyFlagOuterFromMiddle) != 0;
    const float* innerRadii = hard ? block->l_mid : block->l_in;
    const float* middleRadii = block->l_mid;
    const float* outerRadii = (hard || outerFromMiddle) ? block->l_mid : block->l_out;

    for (int t = 0; t < kKeyerTriangleCount; ++t) {
        triangle tri;
        gettripoint(&tri, t, innerRadii, centre);
        // The plane has to be stored first, as precalc1 and precalc2 read it back from the block.
        getplane(&tri, &block->pl_in[t]);
        block->a_in[t] = precalc1(&block->pl_in[t], block);
        block->b_in[t] = precalc2(&block->pl_in[t], block);

        gettripoint(&tri, t, middleRadii, centre);
        getplane(&tri, &block->pl_mid[t]);
        block->a_mid[t] = precalc1(&block->pl_mid[t], block);
        block->b_mid[t] = precalc2(&block->pl_mid[t], block);

        gettripoint(&tri, t, outerRadii, centre);
        getplane(&tri, &block->pl_out[t]);
        block->a_out[t] = precalc1(&block->pl_out[t], block);
        block->b_out[t] = precalc2(&block->pl_out[t], block);
    }
    return 1;
}

// Keying

int iscenter(const pixeli* pixel, const fixcoef* block) {
    // The comparison uses the truncated key colour, so a centre of 100.7 matches a channel of 100.
    // Such a pixel has no direction from the centre, which is why key_npm tests this before asking
    // for a triangle.
    return int(pixel->r) == keyerTruncate(block->center_r) && int(pixel->g) == keyerTruncate(block->center_g) &&
                   int(pixel->b) == keyerTruncate(block->center_b)
               ? 1
               : 0;
}

namespace {

// τ = a / (n·P − b), the value of s where C + s·(P − C) meets the plane; 0 when the denominator is 0, and then
// zero is set.
inline float rayParameter(const plane& pl, float a, float b, const float p[3], bool& zero) {
    float n[3] = {pl.k, pl.l, pl.m};
    // This is n·(P − C), which is 0 when the ray runs parallel to the plane or the triangle has
    // collapsed. With a = 200 and b = 100 as in a plane at red 300 around a centre at red 100, a
    // pixel at red 200 gives 200 / (200 − 100) = 2: the plane is twice as far away as the pixel.
    float denominator = naiseki(n, p) - b;
    zero = denominator == 0.0f;
    return zero ? 0.0f : a / denominator;
}

} // namespace

void crosspoint(const pixeli* pixel, float tau[3], int* flag, int t, const fixcoef* block) {
    const float p[3] = {float(pixel->r), float(pixel->g), float(pixel->b)};
    bool innerZero = false, outerZero = false, middleZero = false;
    // The results are ordered inner, outer, middle, unlike the block's fields, which run inner,
    // middle, outer.
    tau[0] = rayParameter(block->pl_in[t], block->a_in[t], block->b_in[t], p, innerZero);
    tau[1] = rayParameter(block->pl_out[t], block->a_out[t], block->b_out[t], p, outerZero);
    tau[2] = rayParameter(block->pl_mid[t], block->a_mid[t], block->b_mid[t], p, middleZero);
    *flag = (middleZero || tau[2] > 1.0f) ? 1 : 0;
}

// Finds the pixel's triangle, compares the pixel with the three planes along its ray, and sorts it
// into transparent, opaque or soft edge. The output is written only after the inputs have been
// read, so out may be the pixel or the blend pixel itself.
void key_npm(const pixeli* pixel, const pixeli* blend, pixeli* out, const fixcoef* block) {
    if (iscenter(pixel, block)) {
        *out = pixeli{0, 0, 0, 0};
        return;
    }
    const int t = getsegment(pixel, block);
    float tau[3];
    int flag = 0;
    crosspoint(pixel, tau, &flag, t, block);
    const float tauIn = tau[0], tauOut = tau[1], tauMid = tau[2];
    // A parameter of 1 or more puts the inner plane at or beyond the pixel, so the pixel is
    // backdrop.
    if (tauIn >= 1.0f) {
        *out = pixeli{0, 0, 0, 0};
        return;
    }
    // The outer plane is at or before the pixel, so its colour passes through untouched. A zero
    // denominator also lands here, since its parameter is 0.
    if (tauOut <= 1.0f) {
        *out = pixeli{pixel->r, pixel->g, pixel->b, 65535};
        return;
    }
    // For finite values tauIn < 1 < tauOut holds here, so the divisor is positive. The fraction
    // runs from 0 at the inner surface to 1 at the outer one; tauIn 0.5 and tauOut 2 give 0.5 /
    // 1.5, about 0.333.
    const float f = (1.0f - tauIn) / (tauOut - tauIn);
    // Alpha ramps only as far as the middle surface. With tauIn 0.5 and tauMid 1.25, g is 0.667
    // and alpha 43690. The test also avoids dividing by zero when tauMid equals tauIn.
    const float g = tauMid <= 1.0f ? 1.0f : (1.0f - tauIn) / (tauMid - tauIn);
    const UInt16 alpha = flag == 1 ? clampChannel(keyerTruncate(g * 65535.0f)) : UInt16(65535);

    const float centre[3] = {block->center_r, block->center_g, block->center_b};
    const UInt16 channels[3] = {pixel->r, pixel->g, pixel->b};
    UInt16 result[3];
    for (int c = 0; c < 3; ++c) {
        // The point where the ray from the key colour through the pixel leaves the outer polyhedron.
        const float v = centre[c] + tauOut * (float(channels[c]) - centre[c]);
        if (block->flag & kKeyFlagNoBlend) {
            result[c] = clampChannel(keyerTruncate(v));
        } else {
            // Only the lower end is clamped before the mix. A spill of 80000 at f = 0.5 over black
            // gives 40000, whereas clamping to 65535 first would give 32767.
            int spill = keyerTruncate(v);
            if (spill < 0)
                spill = 0;
            // Without blend pixels the blend colour is black.
            const UInt16 bc = blend == nullptr ? UInt16(0) : c == 0 ? blend->r : c == 1 ? blend->g : blend->b;
            // Mixes from the blend colour at f = 0 to the corrected foreground at f = 1.
            result[c] = clampChannel(keyerTruncate((float(spill) - float(bc)) * f + float(bc)));
        }
    }
    *out = pixeli{result[0], result[1], result[2], alpha};
}

int primproc(const pixeli* pixels, const pixeli* blend, const pixeli* mask, pixeli* out, long count,
             const fixcoef* block) {
    // The plan is built once from the block and then shared by the whole run of pixels.
    KeyerPlan plan;
    makeKeyerPlan(block, &plan);
    runKeyerPlanInBands(plan, pixels, blend, mask, out, count, false, false);
    return 1;
}

// Factory state

void init_KEYp(fixcoef* block) {
    block->center_r = 0.0f;
    block->center_g = 0.0f;
    block->center_b = 0.0f;
    block->flag = 0;
    block->FGdefocuslevel = 0;
    block->BGdefocuslevel = 5;
    // The alpha of "PIXEL trans" is left as it was: stored blocks carry whatever it held.
    block->trans.r = 0;
    block->trans.g = 0;
    block->trans.b = 0;
    // Once primcoef has run on zero radii, all planes are degenerate, and key_npm keeps every
    // pixel except the key colour opaque.
    for (int i = 0; i < kKeyerAxisCount; ++i) {
        block->l_in[i] = 0.0f;
        block->l_mid[i] = 0.0f;
        block->l_out[i] = 0.0f;
    }
}

void init_garbwipe(fixcoef* block) {
    block->g1xs = block->g1ys = block->g1xe = block->g1ye = -1;
    block->g2xs = block->g2ys = -1;
    block->g2xe = block->g2ye = 999999;
    block->f1xs = block->f1ys = block->f1xe = block->f1ye = -1;
}

void init_fg_col(fixcoef* block) {
    block->huefg = 0.0f;
    block->lumfg = 1.0f;
    block->satfg = 1.0f;
    block->redpedfg = block->grnpedfg = block->blupedfg = 0.0f;
    block->redvalfg = block->grnvalfg = block->bluvalfg = 1.0f;
    block->redgamfg = block->grngamfg = block->blugamfg = 1.0f;
}

// Same defaults as init_fg_col but in separate fields, so a change to one set does not reach the
// other.
void init_bg_col(fixcoef* block) {
    block->huebg = 0.0f;
    block->lumbg = 1.0f;
    block->satbg = 1.0f;
    block->redpedbg = block->grnpedbg = block->blupedbg = 0.0f;
    block->redvalbg = block->grnvalbg = block->bluvalbg = 1.0f;
    block->redgambg = block->grngambg = block->blugambg = 1.0f;
}

// The file names, trans.a, planes and a and b values keep their old contents, so primcoef must
// follow before the block is used for keying.
void initialize_data(fixcoef* block) {
    init_KEYp(block);
    init_garbwipe(block);
    init_fg_col(block);
    init_bg_col(block);
}
