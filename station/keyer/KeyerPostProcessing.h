// The whole-picture passes around the per-pixel key: the keying pass with its blend colours, the softening of a
// background or a matte, the composite over the background and the final mix that restores the camera picture
// inside the junk-mask shapes. All maps are row-major pixeli arrays of width × height records owned by the caller.
// Each pass checks its own working buffers and answers -1 when one cannot be had, leaving its output unwritten.
#pragma once

#include "station/keyer/KeyerCore.h"
#include "station/keyer/KeyerPixelView.h"

struct KeyerPlan;

constexpr int kBackgroundBlurRadius = 30;

// The softened background of a picture that is keyed again and again (a keying view re-keys after every sample and
// slider step, and only the coefficients change), so that it is softened once instead of on every keying. It is
// kept from the second keying of the same background on: a picture keyed once (a print) needs no map more than
// before. The softened map belongs to one background map of one size at one radius; the owner of the background
// map calls BackgroundChanged whenever it writes new pixels into it, frees it or allocates it again.
class KeyerSoftenedBackground {
public:
    KeyerSoftenedBackground() = default;
    ~KeyerSoftenedBackground();
    KeyerSoftenedBackground(const KeyerSoftenedBackground&) = delete;
    KeyerSoftenedBackground& operator=(const KeyerSoftenedBackground&) = delete;

    void BackgroundChanged();
    // Whether a softened map is held (for tests).
    bool Holds() const { return fMap != nullptr; }

    // The softened map of that background, size and radius when it is held; else null. Once the same background has
    // been asked for twice (with no change between), a map is made, filled and kept; a failed allocation leaves
    // none and the caller softens on its own as before.
    const pixeli* Softened(const pixeli* background, int width, int height, int radius);

private:
    bool Describes(const pixeli* background, int width, int height, int radius) const;

    pixeli* fMap = nullptr;
    const pixeli* fBackground = nullptr;
    int fWidth = 0;
    int fHeight = 0;
    int fRadius = 0;
    bool fSeen = false;
};

// The last keying of a picture that is keyed again and again, kept so that the next keying redoes only the pixels
// the changed coefficients can change (see runKeyerPlanRecorded): each pixel's recorded byte and the plan the keyed
// map holds. It belongs to one keyed map keyed from one foreground and one mask map of one size with one blend
// source (none, a fixed colour, or a kept softened background); the owner calls Forget whenever any of these maps is
// written other than by a keying that keeps it, and the keying forgets when anything else differs.
class KeyerKeptKey {
public:
    KeyerKeptKey() = default;
    ~KeyerKeptKey();
    KeyerKeptKey(const KeyerKeptKey&) = delete;
    KeyerKeptKey& operator=(const KeyerKeptKey&) = delete;

    void Forget();
    // Whether a keying is kept (for tests).
    bool Holds() const { return fHeld; }

    // What a keying keyed from and into.
    struct Keying {
        const pixeli* foreground;
        const pixeli* keyed;
        const pixeli* mask;
        const pixeli* blend; // the blend map, or null
        pixeli fixedBlend;   // the shared blend colour when fixed
        bool fixed;
        bool fill;
        long count;
    };
    // The recorded bytes for a keying of `count` pixels, made when needed, and in *needs the bytes to redo when the
    // kept keying keys like this one, or null when every pixel must be keyed. Null (nothing to record) for the first
    // keying of these maps, as from the second keying on a keying is kept, and without memory.
    UInt8* Prepare(const Keying& keying, const KeyerPlan& plan, UInt8 needsTable[256], const UInt8** needs);
    // The keying was recorded whole (or redone where needed) with this plan.
    void Kept(const Keying& keying, const KeyerPlan& plan);

private:
    bool Describes(const Keying& keying) const;

    UInt8* fTriangles = nullptr;
    long fCapacity = 0;
    KeyerPlan* fPlan = nullptr;
    Keying fKeying{};
    bool fSeen = false; // fKeying was keyed once
    bool fHeld = false; // and recorded since
};

// Keys the foreground into the keyed map. The blend colour of a pixel is, unless flag 0x10 is set: with flag 0x2
// the "PIXEL trans" colour; else the background softened with radius 30 (taken from `softened` when given and it
// holds it); without a background map, black (every caller passes one). Without a mask map flag 0x4 is ignored.
// Pixels keyed fully transparent take their blend colour (flag 0x10 clear). 0, or -1 for a missing map, a negative
// size or a failed allocation.
int doPrimProc(const pixeli* foreground, pixeli* keyed, const pixeli* background, const pixeli* mask, int width,
               int height, const fixcoef* block, KeyerSoftenedBackground* softened = nullptr);

// doPrimProc, then doComposite of the keyed map over the background, in one pass: each piece of the picture is
// composited as soon as it is keyed, while it is still in cache. The same maps and the same answer as the two
// calls one after the other (which it makes when any two of the maps share memory).
int doPrimProcAndComposite(const pixeli* foreground, pixeli* keyed, const pixeli* background, const pixeli* mask,
                           pixeli* composite, pixeli* matte, int width, int height, const fixcoef* block,
                           KeyerSoftenedBackground* softened = nullptr);

// doPrimProc, then the composite of the keyed map over the background written straight into a view of 32-bit pixels,
// as copyMapToPixelView writes doComposite's composite map (over the rows and columns both cover), in one pass; no
// composite or matte map is written, so a caller that keeps those maps makes them later with doComposite from the
// same keyed map and background. The same answer as doPrimProc; a keyed map that shares memory with an input is
// keyed first and composited after.
// With `kept`, the keying keeps what it did there and redoes only what the kept keying cannot give.
int doPrimProcIntoView(const pixeli* foreground, pixeli* keyed, const pixeli* background, const pixeli* mask,
                       const KeyerPixelView& view, int width, int height, const fixcoef* block,
                       KeyerSoftenedBackground* softened = nullptr, KeyerKeptKey* kept = nullptr);

// Softens red, green and blue in place; alpha is kept. Nothing for a null map or a radius of 0 or less.
int doDefocus(pixeli* map, int width, int height, int radius);

// Softens the alpha in place, then pulls it in (inward non-zero) and shrinks it (shrink non-zero); colour is kept.
// Nothing for a null map, or for radius 0 (or below) with shrink 0: defocusMaskChangesNothing.
int doDefocusMask(pixeli* map, int width, int height, int radius, int inward, float shrink);
inline bool defocusMaskChangesNothing(int radius, float shrink) {
    return radius <= 0 && shrink == 0.0f;
}

// composite = keyed over background by the keyed alpha (composite alpha not written); the matte view's red, green
// and blue become the keyed alpha (its alpha not written). Answers the number of rows done.
int doComposite(const pixeli* keyed, const pixeli* background, pixeli* composite, pixeli* matte, int width, int height);

// The camera picture mixed back in by the junk mask in the foreground's alpha, at 8 bits per channel. 0, or -1 for
// a negative size or a missing map.
int doFinalComposite(const pixeli* foreground, const pixeli* composite, pixeli* out, int width, int height);

// The final mix over `count` pixels of the maps, as doFinalComposite gives them; initUInt8ToFloatTable first.
void finalMixPixels(const pixeli* foreground, const pixeli* composite, pixeli* out, long count);

// One pixel of the final mix: weight 255 gives the foreground, 0 the composite.
pixeli computePixelWithJunkMask(const pixeli* foreground, const pixeli* composite, UInt8 weight);

// i / 255 for the bytes 1 to 254, exactly 0 and 1 at the ends.
extern float gUInt8ToFloatTable[256];
void initUInt8ToFloatTable();
const float* getUInt8ToFloatTablePtr();
float convertUInt8ToFloat(UInt8 value);
