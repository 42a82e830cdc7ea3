// Reshaping a key from colours the operator picks: the weights of a colour between the three axes of its triangle,
// the inside test against a trial surface, the bisection searches that swell a surface out to a colour or push it
// in past one, the sample loops built on them, the fixed-factor local moves, the rule that keeps the three
// polyhedra nested, and the synthetic foreground colours that bound the outer polyhedron when a key colour is
// chosen. Only the key colour and the radii change; primcoef rebuilds the planes before the next keying pass.
#pragma once

#include "station/keyer/KeyerCore.h"

// Bisection bound of the searches (3 × 65535).
constexpr float kShapingScaleBound = 196605.0f;
constexpr long kSyntheticForegroundCount = 10000;

// Backdrop colour classes of def_backcolor.
enum : int {
    kBackBlack = 0,
    kBackWhite = 1,
    kBackGrey = 2,
    kBackBlue = 3,
    kBackGreen = 4,
    kBackRed = 5,
    kBackCyan = 6,
    kBackMagenta = 7,
    kBackYellow = 8,
};

// Weights
// The triangle's three axes (as surax orders them) and the barycentric weights of the colour's direction on it.
// 1; -1 within distance 1 of the key colour (nothing written); -2 to -5 for degenerate geometry.
int getcontrib(const pixeli* pixel, int axes[3], float weights[3], const fixcoef* block);
void getcd(int axis, float radius, float out[3], const fixcoef* block);
// -1 when the pixel lies strictly inside the surface patch of the three trial radii, else 1.
int iocondition(const float radii[3], const int axes[3], const pixeli* pixel, const fixcoef* block);

// Searches
// Radii grown (never shrunk) so that the surface passes through or beyond the pixel: 1, or -1 when no scale up to
// the bound reaches it (radii unchanged).
int swell_plane(const pixeli* pixel, const int axes[3], const float weights[3], float radii[3], const fixcoef* block);
// Radii shrunk (never grown) so that the surface passes inside the pixel: 1, or -1 (radii unchanged).
int push_plane(const pixeli* pixel, const int axes[3], const float weights[3], float radii[3], const fixcoef* block);

// Sample loops (samples in order; a sample whose step fails is skipped). Each answers the result of the last
// weight or search step it ran, or the count when it ran none.
int jut_in(const pixeli* samples, long count, fixcoef* block);
// Moves each sample 10% further from the key colour (written back into the list), then swells the outer surface.
int jut_out(pixeli* samples, long count, fixcoef* block);
int dnt_out(const pixeli* samples, long count, fixcoef* block);
int dnt_mid(const pixeli* samples, long count, fixcoef* block);

// Local moves around one colour: 1, or the getcontrib error.
int ljut_in(const pixeli* pixel, fixcoef* block);
int ljut_mid(const pixeli* pixel, fixcoef* block);
int ljut_out(const pixeli* pixel, fixcoef* block);
int ldnt_in(const pixeli* pixel, fixcoef* block);
int ldnt_mid(const pixeli* pixel, fixcoef* block);
int ldnt_out(const pixeli* pixel, fixcoef* block);

// Nesting: mode 0 the inner radii win, 1 the middle, 2 the outer; other modes do nothing.
void remove_inconsistence(int mode, fixcoef* block);
// All 66 radii of one polyhedron (0 inner, 1 middle, other outer) set to the radius.
void makesphereshape(int radius, int which, fixcoef* block);
void setcentercolor(const pixeli* pixel, fixcoef* block);

// Colours
// Hexcone conversions on 0 to 1 values, hue in sixths of a turn (0 red, 2 green, 4 blue).
void rgbtohsv(float r, float g, float b, float* h, float* s, float* v);
void hsvtorgb(float h, float s, float v, float* r, float* g, float* b);
int def_backcolor(float h, float s, float v);
// Fills 10000 records (alpha not set) with foreground colours for a backdrop of the class; answers 10000.
long gen_art_color(int backClass, pixeli* list, const fixcoef* block, float offset);
// Allocates the 10000 synthetic foreground colours of the block's key colour into *list (free it with keyerFree);
// answers their count, or 0 with *list null when they cannot be allocated.
long generate_fakefg(pixeli** list, const fixcoef* block);
