// The colour-space keyer: the coefficient block that describes a key, the fixed geometry of 66 axes and 128
// triangles around the key colour, the plane equations derived from the radii, and the per-pixel key. Plain
// functions over plain records; the station and the print processor must key a picture to the same bits, so the
// arithmetic below (float32, truncation toward zero, the integer triangle lookup) is part of the stored format.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <cstddef>
#include <limits>

// One pixel of a keyer map: four 16-bit channels, red, green, blue, alpha. In a key result alpha is the matte
// (0 backdrop, 65535 foreground). Maps are row-major arrays of it without padding.
struct pixeli {
    UInt16 r;
    UInt16 g;
    UInt16 b;
    UInt16 a;
};
static_assert(sizeof(pixeli) == 8);

// A plane n·X + d = 0: normal (k, l, m), offset n.
struct plane {
    float k;
    float l;
    float m;
    float n;
};
static_assert(sizeof(plane) == 16);

// Three corner points.
struct triangle {
    float p[3][3];
};

constexpr int kKeyerAxisCount = 66;
constexpr int kKeyerTriangleCount = 128;

// Bits of fixcoef::flag.
enum : SInt32 {
    kKeyFlagTransColour = 0x2,       // blend colour of a partly transparent pixel is "PIXEL trans"
    kKeyFlagMaskMap = 0x4,           // a mask map scales the alpha
    kKeyFlagNoBlend = 0x10,          // colour is the spill-corrected foreground alone
    kKeyFlagHardKey = 0x80,          // all three polyhedra from the middle radii
    kKeyFlagOuterFromMiddle = 0x100, // the outer polyhedron from the middle radii
};

// The coefficient block: everything the keyer knows. Stored in settings, picture resources, templates and print
// jobs, so its layout is fixed (10696 bytes, host order in memory).
struct fixcoef {
    float center_r;
    float center_g;
    float center_b;
    SInt32 flag;
    SInt32 FGdefocuslevel;   // carried, not used by the key
    SInt32 BGdefocuslevel;   // carried, not used by the key
    char maskfilename[256];  // carried
    char transfilename[256]; // carried
    pixeli trans;            // "PIXEL trans": the replacement colour of flag 0x2
    // Radii along each axis, distances from the key colour in channel units.
    float l_in[kKeyerAxisCount];
    float l_mid[kKeyerAxisCount];
    float l_out[kKeyerAxisCount];
    // Per triangle: a = −(n·C + d) and b = n·C of each polyhedron's plane.
    float a_in[kKeyerTriangleCount];
    float a_mid[kKeyerTriangleCount];
    float a_out[kKeyerTriangleCount];
    float b_in[kKeyerTriangleCount];
    float b_mid[kKeyerTriangleCount];
    float b_out[kKeyerTriangleCount];
    plane pl_in[kKeyerTriangleCount];
    plane pl_mid[kKeyerTriangleCount];
    plane pl_out[kKeyerTriangleCount];
    // Colour correction, carried, not used by the key.
    float huefg, lumfg, satfg;
    float redpedfg, grnpedfg, blupedfg;
    float redvalfg, grnvalfg, bluvalfg;
    float redgamfg, grngamfg, blugamfg;
    float huebg, lumbg, satbg;
    float redpedbg, grnpedbg, blupedbg;
    float redvalbg, grnvalbg, bluvalbg;
    float redgambg, grngambg, blugambg;
    // Two garbage wipes and one foreground wipe, carried, not used by the key.
    SInt32 g1xs, g1ys, g1xe, g1ye;
    SInt32 g2xs, g2ys, g2xe, g2ye;
    SInt32 f1xs, f1ys, f1xe, f1ye;
};
static_assert(sizeof(fixcoef) == 10696);
static_assert(offsetof(fixcoef, flag) == 12);
static_assert(offsetof(fixcoef, maskfilename) == 24);
static_assert(offsetof(fixcoef, transfilename) == 280);
static_assert(offsetof(fixcoef, trans) == 536);
static_assert(offsetof(fixcoef, l_in) == 544);
static_assert(offsetof(fixcoef, l_mid) == 808);
static_assert(offsetof(fixcoef, l_out) == 1072);
static_assert(offsetof(fixcoef, a_in) == 1336);
static_assert(offsetof(fixcoef, a_mid) == 1848);
static_assert(offsetof(fixcoef, a_out) == 2360);
static_assert(offsetof(fixcoef, b_in) == 2872);
static_assert(offsetof(fixcoef, b_mid) == 3384);
static_assert(offsetof(fixcoef, b_out) == 3896);
static_assert(offsetof(fixcoef, pl_in) == 4408);
static_assert(offsetof(fixcoef, pl_mid) == 6456);
static_assert(offsetof(fixcoef, pl_out) == 8504);
static_assert(offsetof(fixcoef, huefg) == 10552);
static_assert(offsetof(fixcoef, huebg) == 10600);
static_assert(offsetof(fixcoef, g1xs) == 10648);

// The process-wide geometry: 66 unit axes in (red, green, blue) and the three axes of each of 128 triangles. The
// triangle numbering is that of the per-triangle arrays of every stored block.
extern float axtable[kKeyerAxisCount][3];
extern int surax[kKeyerTriangleCount][3];

// Vector helpers
float veclen(const float v[3]); // length computed in double
void unitvect(float v[3]);      // divides by the length, in place
float naiseki(const float a[3], const float b[3]);
void gaiseki(const float a[3], const float b[3], float out[3]);

// Geometry
// Fills axtable and surax. Every call yields the same values; the tables are written once per process.
void gen_axtable();
// The triangle (0 to 127) holding the direction from the truncated key colour to the pixel.
int getsegment(const pixeli* pixel, const fixcoef* block);
void getgroup(int t, int out[3]);
// The surface point C + radii[axis]·axis.
void getcoord(const float radii[kKeyerAxisCount], int axis, float out[3], const float centre[3]);
void gettripoint(triangle* out, int t, const float radii[kKeyerAxisCount], const float centre[3]);
// n = (P2 − P0) × (P1 − P0).
void getnormal(const triangle* tri, float out[3]);
void getplane(const triangle* tri, plane* out);
float precalc1(const plane* pl, const fixcoef* block); // −(n·C + d)
float precalc2(const plane* pl, const fixcoef* block); // n·C
// Recomputes every plane and every a and b value from the radii; answers 1.
int primcoef(fixcoef* block);

// Keying
int iscenter(const pixeli* pixel, const fixcoef* block);
// Ray parameters of the pixel against triangle t's inner, outer and middle plane, in that order; flag 1 when the
// middle parameter is above 1 or its denominator is 0.
void crosspoint(const pixeli* pixel, float tau[3], int* flag, int t, const fixcoef* block);
// A null blend pixel counts as black; with flag 0x10 the blend pixel is not read.
void key_npm(const pixeli* pixel, const pixeli* blend, pixeli* out, const fixcoef* block);
// key_npm over count pixels; with flag 0x4 the mask map's green channel scales the alpha (a null mask is not
// read). Answers 1.
int primproc(const pixeli* pixels, const pixeli* blend, const pixeli* mask, pixeli* out, long count,
             const fixcoef* block);

// Factory state (initialize_data runs the four in order). Planes and a, b values are left for primcoef.
void init_KEYp(fixcoef* block);
void init_garbwipe(fixcoef* block);
void init_fg_col(fixcoef* block);
void init_bg_col(fixcoef* block);
void initialize_data(fixcoef* block);

// The key colour truncated toward zero, as the triangle lookup and the key-colour test use it. A value outside
// the int range (only from a damaged record) saturates instead of being undefined. Inline: the passes call it for
// every channel of every pixel.
inline int keyerTruncate(float value) {
    // Casting a float outside the int range is undefined; such values only come from a damaged record.
    if (!(value > -2147483648.0f))
        return value != value ? 0 : std::numeric_limits<int>::min();
    if (value >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    return int(value);
}
