// The one-up settings: among others the name of the one-up template sub-folder inside the templates folder.
#pragma once

#include "platform/carbon/MacTypes.h"

// FIXME: only the field the foundation reads; the whole stored record, its factory defaults, validation,
// byte-order conversions and stream object are not built yet.
struct tNewOneUpPrefStruct {
    Str31 oneUpTemplateFolderName;
};

tNewOneUpPrefStruct* getMyNewOneUpPrefs();
