// Masks and alpha channels of 32-bit offscreen images: setting, clearing and filling alpha bytes, masks built
// from an overlay's alpha, overlays copied through such a mask or transparently, pixel-by-pixel copies (all
// pixels, or those of one key colour), and a mask's brightness moved into an image's alpha.
#pragma once

#include "foundation/OffscreenImages.h"

// The raw pixel at that column and row, as a 32-bit word loaded from memory; 0 when the record or its base
// address is missing, or the place lies outside the image.
UInt32 get4ByteRGBValue(const theGworldInfoStruct* info, SInt16 column, SInt16 row);

Boolean myClearOffscreen(GWorldPtr offscreen);
Boolean myFillOffscreen(GWorldPtr offscreen);
// Every alpha byte becomes 255 − itself: a file's alpha into an overlay byte, and back.
Boolean myInvertOffscreenAlpha(GWorldPtr offscreen);
// Every mask pixel becomes alpha 0 and red = green = blue = the source pixel's alpha.
Boolean myCreateMaskBits(GWorldPtr source, GWorldPtr mask);
// A mask of the source's size from its alpha (owned by the caller); null for a null source or when it cannot
// be made.
GWorldPtr myCreateMaskGWorld(GWorldPtr source);
// With the flag, the overlay is copied through a mask built from its alpha; without it, transparently (its
// white pixels leave the destination as it is). True when a copy was made or either offscreen is null.
Boolean myCopyOverlayWithMask(SInt16 useMask, GWorldPtr overlay, GWorldPtr destination, const Rect* sourceRect,
                              const Rect* destinationRect);
// Each image alpha becomes (alpha OR the mask pixel's luminance). Offscreens of different sizes are left as
// they are, and the answer is then false.
Boolean myCopyMaskGworldToAlphaChannel(GWorldPtr image, GWorldPtr mask);
Boolean myCopyGWorldToGWorldPixelByPixel(GWorldPtr source, GWorldPtr destination);
// Copies into the rectangle of the destination only the source pixels equal to the key colour as it is
// stored.
Boolean myCopyGWorldToGWorldPixelByPixel2(GWorldPtr source, GWorldPtr destination, const Rect* rect,
                                          const RGBColor* keyColor);
GWorldPtr myDuplicateGWorldWithMask(GWorldPtr offscreen);
