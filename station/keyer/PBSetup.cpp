/*
 * Holds one coefficient block and three matte values and runs the keyer's free functions on them.
 * The sampling calls change the block's radii, and translate then rebuilds the planes from those,
 * so it belongs between reshaping and a pass over pixels. remove_inconsistence gets the index of
 * the polyhedron just changed: 0 inner, 1 middle, 2 outer. The matte values act only through
 * maskpp, whose place is between pixelproc and composite.
 */
#include "station/keyer/PBSetup.h"

#include "station/keyer/KeyerMemory.h"
#include "station/keyer/KeyerPostProcessing.h"
#include "station/keyer/KeyerShaping.h"

#include <cstring>

namespace {

// Radii of a freshly chosen key colour: a point-sized inner polyhedron and middle and outer ones reaching far
// beyond any colour (twice the channel range), which the synthetic foreground colours then push in.
constexpr int kSelectInnerRadius = 1;
// Two colours are at most 65535 × √3, about 113510, apart, so this radius reaches past every
// colour from any key colour.
constexpr int kSelectOuterRadius = 130560;
constexpr UInt16 kTransGrey = 32767;

} // namespace

// The braces zero the whole block, because initialize_data leaves the planes, the a and b values
// and the file names as it finds them.
PBSetup::PBSetup() : fCoef{} {
    gen_axtable();
    pb_init();
}

// initialize_data has to come first: it sets the flags and the trans colour to 0 and would wipe
// out the spill mode and the grey. The planes keep their old content until translate runs.
void PBSetup::pb_init() {
    initialize_data(&fCoef);
    pb_spillproc(0);
    fCoef.trans.r = kTransGrey;
    fCoef.trans.g = kTransGrey;
    fCoef.trans.b = kTransGrey;
    fDefocusRadius = 0;
    fShrink = 0.0f;
    fInward = 0;
}

// Mode 0 leaves the trans bit alone, so mode 1 followed by mode 0 ends with both bits set, 0x12.
void PBSetup::pb_spillproc(int mode) {
    switch (mode) {
    case 0:
        fCoef.flag |= kKeyFlagNoBlend;
        break;
    case 1:
        fCoef.flag &= ~kKeyFlagNoBlend;
        fCoef.flag |= kKeyFlagTransColour;
        break;
    case 2:
        fCoef.flag &= ~(kKeyFlagNoBlend | kKeyFlagTransColour);
        break;
    default:
        break;
    }
}

void PBSetup::set(const fixcoef* block) {
    std::memcpy(&fCoef, block, sizeof(fixcoef));
}

void PBSetup::get(fixcoef* block) const {
    std::memcpy(block, &fCoef, sizeof(fixcoef));
}

void PBSetup::translate() {
    primcoef(&fCoef);
}

// The centre and radii must stand before generate_fakefg, which works from the block. The array it
// hands back is owned here and freed once dnt_out has used it. On -1 the radii stay at 1, 130560
// and 130560.
int PBSetup::pb_select_bg(const pixeli* pixel) {
    setcentercolor(pixel, &fCoef);
    makesphereshape(kSelectInnerRadius, 0, &fCoef);
    makesphereshape(kSelectOuterRadius, 1, &fCoef);
    makesphereshape(kSelectOuterRadius, 2, &fCoef);
    pixeli* synthetic = nullptr;
    const long count = generate_fakefg(&synthetic, &fCoef);
    if (synthetic == nullptr)
        return -1;
    dnt_out(synthetic, count, &fCoef);
    keyerFree(synthetic);
    remove_inconsistence(2, &fCoef);
    return 1;
}

int PBSetup::pb_clean_bg(const pixeli* pixels, long count) {
    const int result = jut_in(pixels, count, &fCoef);
    remove_inconsistence(0, &fCoef);
    return result;
}

int PBSetup::pb_clean_fg(const pixeli* pixels, long count) {
    const int result = dnt_out(pixels, count, &fCoef);
    remove_inconsistence(2, &fCoef);
    return result;
}

// No remove_inconsistence follows here or in pb_detail_plus, unlike in their counterparts
// pb_spill_plus and pb_detail_minus.
int PBSetup::pb_spill_minus(const pixeli* pixel) {
    return ljut_out(pixel, &fCoef);
}

int PBSetup::pb_spill_plus(const pixeli* pixel) {
    const int result = ldnt_out(pixel, &fCoef);
    remove_inconsistence(2, &fCoef);
    return result;
}

int PBSetup::pb_matte_minus(const pixeli* pixel) {
    const int result = ljut_mid(pixel, &fCoef);
    remove_inconsistence(1, &fCoef);
    return result;
}

int PBSetup::pb_matte_plus(const pixeli* pixel) {
    const int result = ldnt_mid(pixel, &fCoef);
    remove_inconsistence(1, &fCoef);
    return result;
}

int PBSetup::pb_detail_minus(const pixeli* pixel) {
    const int result = ljut_in(pixel, &fCoef);
    remove_inconsistence(0, &fCoef);
    return result;
}

int PBSetup::pb_detail_plus(const pixeli* pixel) {
    return ldnt_in(pixel, &fCoef);
}

void PBSetup::extmsk(int on) {
    if (on == 1)
        fCoef.flag |= kKeyFlagMaskMap;
    else
        fCoef.flag &= ~kKeyFlagMaskMap;
}

int PBSetup::pixelproc(const pixeli* foreground, pixeli* out, const pixeli* background, const pixeli* mask, int width,
                       int height, KeyerSoftenedBackground* softened) {
    return doPrimProc(foreground, out, background, mask, width, height, &fCoef, softened);
}

int PBSetup::maskpp(pixeli* map, int width, int height) {
    return doDefocusMask(map, width, height, int(fDefocusRadius), int(fInward), fShrink);
}

bool PBSetup::maskppChangesNothing() const {
    return defocusMaskChangesNothing(int(fDefocusRadius), fShrink);
}

// The matte values are not passed on, so a radius or shrink that maskpp would apply has no effect
// on this path.
int PBSetup::pixelprocAndComposite(const pixeli* foreground, pixeli* keyed, const pixeli* background,
                                   const pixeli* mask, pixeli* out, pixeli* matte, int width, int height,
                                   KeyerSoftenedBackground* softened) {
    return doPrimProcAndComposite(foreground, keyed, background, mask, out, matte, width, height, &fCoef, softened);
}

int PBSetup::pixelprocIntoView(const pixeli* foreground, pixeli* keyed, const pixeli* background, const pixeli* mask,
                               const KeyerPixelView& view, int width, int height, KeyerSoftenedBackground* softened,
                               KeyerKeptKey* kept) {
    return doPrimProcIntoView(foreground, keyed, background, mask, view, width, height, &fCoef, softened, kept);
}

int PBSetup::composite(const pixeli* keyed, const pixeli* background, pixeli* out, pixeli* matte, int width,
                       int height) {
    return doComposite(keyed, background, out, matte, width, height);
}
