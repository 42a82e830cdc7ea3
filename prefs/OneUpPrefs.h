// The one-up settings: among others the name of the one-up template sub-folder inside the templates folder.
#pragma once

#include "platform/carbon/MacTypes.h"

// FIXME: only the fields the foundation and the per-image records read, not at their stored offsets; the whole
// stored record, its factory defaults, validation, byte-order conversions and stream object are not built yet.
struct tNewOneUpPrefStruct {
    Str31 oneUpTemplateFolderName;
    // 'atlo': each picture's chroma-key properties are read from and written to its image file (factory 1).
    SInt16 keepCKPropertiesInFiles = 1;
    // 'nwca': the per-picture Core Image colour records are used; validation always sets it to 1.
    SInt16 newColorAdjust = 1;
};

tNewOneUpPrefStruct* getMyNewOneUpPrefs();
