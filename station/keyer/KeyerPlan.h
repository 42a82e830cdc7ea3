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
// Kept keyings. A keying view keys the same picture again after every slider step, and a step changes the planes of
// a few triangles only: a pixel whose triangle kept its planes keys to the same bits. So a keying can record each
// pixel's triangle and whether it came out transparent (before the mask; that depends on the key colour and the
// triangle's inner plane alone), and the next keying with a plan that keys alike (keyerPlansKeyAlike) over the same
// pixels, blend colours and mask redo only the groups of pixels that contain one whose result can change.
//
// The recorded byte of a pixel: its triangle, with this bit when it came out transparent (the key colour or inside
// the inner polyhedron).
constexpr UInt8 kKeyerRecordedTransparent = 0x80;

// Whether the pass can record with this plan (the vectorised passes on and a key colour the lanes hold).
bool keyerPlanRecords(const KeyerPlan& plan);
// runKeyerPlan, writing each pixel's recorded byte into `triangles` (count bytes); with `needs` (indexed by a recorded
// byte, see keyerRecordedNeeds), the groups of pixels none of whose bytes is marked are neither keyed nor recorded
// again, and keep what `out` and `triangles` hold. False, with nothing done, where the pass cannot record.
bool runKeyerPlanRecorded(const KeyerPlan& plan, const pixeli* pixels, const pixeli* blend, const pixeli* mask,
                          pixeli* out, long count, bool fillTransparent, bool fixedBlend, UInt8* triangles,
                          const UInt8* needs);
// Whether pixels keyed with `before` key with `after` as their recorded bytes say: the same key colour and options.
bool keyerPlansKeyAlike(const KeyerPlan& before, const KeyerPlan& after);
// The recorded bytes whose pixel can key otherwise with `after` than with `before` (plans that key alike): a
// transparent one when its triangle's inner plane changed, any other when any of its triangle's planes did.
void keyerRecordedNeeds(const KeyerPlan& before, const KeyerPlan& after, UInt8 needs[256]);

// Eight pixels at a time where the processor has AVX2, unless switched off (to compare the two lane widths); the
// same bits either way.
void setKeyerWideLanes(bool on);
bool keyerWideLanes();
