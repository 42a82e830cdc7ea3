// The parameter block: a coefficient block with the three matte values the pipeline hands to the matte pass, and
// one method per keyer operation on that block, so that a manager drives the key without knowing the keyer's
// functions.
#pragma once

#include "station/keyer/KeyerCore.h"

class KeyerSoftenedBackground;
class KeyerKeptKey;
struct KeyerPixelView;

class PBSetup {
public:
    // The geometry tables, then the factory state.
    PBSetup();

    // Factory state: the coefficient block's factory values, spill mode 0, "PIXEL trans" mid grey, matte values 0.
    void pb_init();
    // 0: the spill-corrected foreground alone (flag 0x10); 1: "PIXEL trans" as blend colour (0x2, 0x10 cleared);
    // 2: neither. Other modes leave the flags as they are.
    void pb_spillproc(int mode);
    void set(const fixcoef* block);
    void get(fixcoef* block) const;
    // Planes from radii.
    void translate();

    // Reshaping around samples
    // A new key colour: a small inner and a wide middle and outer polyhedron, the outer one pushed in past the
    // synthetic foreground colours of that key colour. -1 when those colours cannot be had (the key colour and
    // radii are set all the same), else 1.
    int pb_select_bg(const pixeli* pixel);
    int pb_clean_bg(const pixeli* pixels, long count);
    int pb_clean_fg(const pixeli* pixels, long count);
    int pb_spill_minus(const pixeli* pixel);
    int pb_spill_plus(const pixeli* pixel);
    int pb_matte_minus(const pixeli* pixel);
    int pb_matte_plus(const pixeli* pixel);
    int pb_detail_minus(const pixeli* pixel);
    int pb_detail_plus(const pixeli* pixel);

    // Options and matte values
    // 1 sets flag 0x4 (the mask map scales the alpha), anything else clears it.
    void extmsk(int on);
    void defocus(SInt32 radius) { fDefocusRadius = radius; }
    void shrink_val(float shrink) { fShrink = shrink; }
    void inward_flag(SInt32 inward) { fInward = inward; }
    SInt32 defocusRadius() const { return fDefocusRadius; }
    float shrinkValue() const { return fShrink; }
    SInt32 inwardFlag() const { return fInward; }

    // Passes over whole maps (the softened background kept in `softened` when given: see doPrimProc)
    int pixelproc(const pixeli* foreground, pixeli* out, const pixeli* background, const pixeli* mask, int width,
                  int height, KeyerSoftenedBackground* softened = nullptr);
    int maskpp(pixeli* map, int width, int height);
    // Whether maskpp leaves a map as it is with the matte values as they stand.
    bool maskppChangesNothing() const;
    // pixelproc, then composite, in one pass (doPrimProcAndComposite); for when maskpp changes nothing.
    int pixelprocAndComposite(const pixeli* foreground, pixeli* keyed, const pixeli* background, const pixeli* mask,
                              pixeli* out, pixeli* matte, int width, int height,
                              KeyerSoftenedBackground* softened = nullptr);
    // pixelproc, then the composite straight into a view (doPrimProcIntoView); for when maskpp changes nothing.
    int pixelprocIntoView(const pixeli* foreground, pixeli* keyed, const pixeli* background, const pixeli* mask,
                          const KeyerPixelView& view, int width, int height,
                          KeyerSoftenedBackground* softened = nullptr, KeyerKeptKey* kept = nullptr);
    int composite(const pixeli* keyed, const pixeli* background, pixeli* out, pixeli* matte, int width, int height);

    const fixcoef& coefficients() const { return fCoef; }

private:
    fixcoef fCoef;
    SInt32 fDefocusRadius = 0;
    float fShrink = 0.0f;
    SInt32 fInward = 0;
};
