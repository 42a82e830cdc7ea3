// The process-wide keying values that a picture's chroma-key properties set before it is keyed: the matte
// softening (defocus), its pull-in and shrink, whether the matte pass runs at all, and the resolution the stored
// defocus values are meant for.
#pragma once

#include "platform/carbon/MacTypes.h"

// FIXME: the chroma-key settings record and its defaults are not built yet; they load these from the user
// defaults and from each picture's properties. Until then they keep the factory values below.
extern SInt16 gDefocusValue;        // 0 to 50
extern SInt16 gInwardFlag;          // non-zero: the matte is pulled in after softening
extern Float32 gShrinkValue;        // 0 to 1
extern Boolean gUseDefocus;         // false: the matte pass runs with radius, pull-in and shrink 0
extern SInt16 gDefaultCKTempateDPI; // the resolution chroma-key templates and their defocus values are made for
