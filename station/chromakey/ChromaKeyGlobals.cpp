/*
 * Defines the shared keying values; softening, pull-in and shrink start at zero.
 */
#include "station/chromakey/ChromaKeyGlobals.h"

SInt16 gDefocusValue = 0;
SInt16 gInwardFlag = 0;
Float32 gShrinkValue = 0.0f;
// Read at each new keying, whereas a manager copies the three values above when it is built.
Boolean gUseDefocus = true;
SInt16 gDefaultCKTempateDPI = 300;
tChromaKeyMask gExclusionMaskRect{};
Point exclusionMaskPoints[25]{};
