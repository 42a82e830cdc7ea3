// The process-wide keying values that a picture's chroma-key properties set before it is keyed: the matte
// softening (defocus), its pull-in and shrink, whether the matte pass runs at all, the resolution the stored
// defocus values are meant for, and the default exclusion mask with its points. The station's default keying
// (ChromaKeyDefaults.h) and each picture's stored properties load them; they start at the factory values below.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "records/ChromaKeySettingsRecord.h"

extern SInt16 gDefocusValue;              // 0 to 50
extern SInt16 gInwardFlag;                // non-zero: the matte is pulled in after softening
extern Float32 gShrinkValue;              // 0 to 1
extern Boolean gUseDefocus;               // false: the matte pass runs with radius, pull-in and shrink 0
extern SInt16 gDefaultCKTempateDPI;       // the resolution chroma-key templates and their defocus values are made for
extern tChromaKeyMask gExclusionMaskRect; // the default exclusion mask: a zero rectangle at start
extern Point exclusionMaskPoints[25];     // its points, zero at start
