// The per-pixel key run over whole maps: the triangle lookup, and a plan built once per pass from a coefficient
// block (the truncated key colour, the option bits and each triangle's three planes side by side) so that the loop
// over the pixels touches one small table. It gives the same bits as key_npm pixel by pixel.
#pragma once

#include "station/keyer/KeyerCore.h"

#include <cstdlib>

// The triangle (0 to 127) holding the direction (dr, dg, db) from the truncated key colour, by exact integer
// comparisons; the triangle numbering of every stored block depends on it.
inline int keyerSegment(SInt64 dr, SInt64 dg, SInt64 db) {
    const int octant = (dr > 0 ? 1 : 0) + (dg > 0 ? 2 : 0) + (db > 0 ? 4 : 0);
    const SInt64 red = dr < 0 ? -dr : dr;
    const SInt64 green = dg < 0 ? -dg : dg;
    const SInt64 blue = db < 0 ? -db : db;
    // An odd number of positive differences mirrors the triangle order within the octant.
    const bool odd = octant == 1 || octant == 2 || octant == 4 || octant == 7;
    const SInt64 x = green;
    const SInt64 y = odd ? blue : red;
    const SInt64 z = odd ? red : blue;
    const SInt64 s1 = y + z, s2 = x + z, s3 = x + y;

    int k1, k2;
    if (x > s1)
        k1 = 0;
    else if (y > s2)
        k1 = 1;
    else if (z > s3)
        k1 = 2;
    else
        k1 = 3;

    switch (k1) {
    case 0:
        k2 = x > 3 * s1 ? 0 : 3 * y > s2 ? 1 : 3 * z > s3 ? 2 : 3;
        break;
    case 1:
        k2 = 3 * x > s1 ? 0 : y > 3 * s2 ? 1 : 3 * z > s3 ? 2 : 3;
        break;
    case 2:
        k2 = 3 * x > s1 ? 0 : 3 * y > s2 ? 1 : z > 3 * s3 ? 2 : 3;
        break;
    default:
        k2 = s1 > 3 * x ? 0 : s2 > 3 * y ? 1 : s3 > 3 * z ? 2 : 3;
        break;
    }
    return octant + 8 * k1 + 32 * k2;
}

// One polyhedron's plane of one triangle: normal, b = n·C and a = −(n·C + d).
struct KeyerPlanePlan {
    float nx, ny, nz, b, a;
};

struct KeyerTrianglePlan {
    KeyerPlanePlan in, out, mid;
};

// One triangle's planes as the vectorised passes read them: four rows of four, the inner, outer and middle normals
// with their b, then the three a.
struct alignas(16) KeyerLaneTriangle {
    float rows[4][4];
};

struct KeyerPlan {
    SInt64 ci[3];    // key colour truncated toward zero
    float centre[3]; // key colour as float
    bool noBlend;    // flag 0x10
    bool useMask;    // flag 0x4
    KeyerTrianglePlan tri[kKeyerTriangleCount];
    KeyerLaneTriangle lanes[kKeyerTriangleCount];
};

void makeKeyerPlan(const fixcoef* block, KeyerPlan* plan);

// Keys count pixels. The mask scales the alpha when the plan uses it and a mask is given. With fillTransparent
// (and without flag 0x10) a result whose alpha is 0 takes the red, green and blue of its blend pixel. With
// fixedBlend every pixel's blend colour is blend[0] as it is when the pass starts. The blend map may be the output
// map: each blend pixel is read before its result is written. Four pixels at a time where the vectorised passes are
// on (setKeyerVectorPath), eight where the processor allows, with the same bits as one at a time.
void runKeyerPlan(const KeyerPlan& plan, const pixeli* pixels, const pixeli* blend, const pixeli* mask, pixeli* out,
                  long count, bool fillTransparent, bool fixedBlend);
// Eight pixels at a time where the processor has AVX2, unless switched off (to compare the two lane widths); the
// same bits either way.
void setKeyerWideLanes(bool on);
bool keyerWideLanes();
