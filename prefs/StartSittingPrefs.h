// The start-sitting settings: where sittings start and how their pictures are named.
#pragma once

#include "foundation/NamingSettings.h"
#include "platform/carbon/MacTypes.h"

// FIXME: only the fields the foundation reads; the whole stored record (the base-name record lies at offset 598 of
// it), its factory defaults, validation, byte-order conversions and stream object are not built yet.
struct tStartSittingPrefStruct {
    Str31 folderVolumeName; // the volume of the start-sitting folder
    tBaseNameStruct baseName;
};

tStartSittingPrefStruct* getMyStartSittingPrefs();
// The base-name record inside the start-sitting settings.
tBaseNameStruct* getBaseNamePrefPtr();
