// The whole-picture passes around the per-pixel key: the keying pass with its blend colours, the softening of a
// background or a matte, the composite over the background and the final mix that restores the camera picture
// inside the junk-mask shapes. All maps are row-major pixeli arrays of width × height records owned by the caller.
// Each pass checks its own working buffers and answers -1 when one cannot be had, leaving its output unwritten.
#pragma once

#include "station/keyer/KeyerCore.h"

constexpr int kBackgroundBlurRadius = 30;

// Keys the foreground into the keyed map. The blend colour of a pixel is, unless flag 0x10 is set: with flag 0x2
// the "PIXEL trans" colour; else the background softened with radius 30; without a background map, black (every
// caller passes one). Without a mask map flag 0x4 is ignored. Pixels keyed fully transparent take their blend
// colour (flag 0x10 clear). 0, or -1 for a missing map, a negative size or a failed allocation.
int doPrimProc(const pixeli* foreground, pixeli* keyed, const pixeli* background, const pixeli* mask, int width,
               int height, const fixcoef* block);

// Softens red, green and blue in place; alpha is kept. Nothing for a null map or a radius of 0 or less.
int doDefocus(pixeli* map, int width, int height, int radius);

// Softens the alpha in place, then pulls it in (inward non-zero) and shrinks it (shrink non-zero); colour is kept.
// Nothing for a null map, or for radius 0 with shrink 0.
int doDefocusMask(pixeli* map, int width, int height, int radius, int inward, float shrink);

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
