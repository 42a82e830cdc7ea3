// The start-sitting settings: where sittings start and how their pictures are named.
#pragma once

#include "foundation/NamingSettings.h"
#include "platform/carbon/MacTypes.h"

#include <cstddef>

#pragma pack(push, 2)

// FIXME: only the fields the foundation and the custom file-name window read and write, at their stored offsets;
// the other fields of the 2072-byte record (the sitting folder rules, the rest of the copy-images part, the backup
// parts, the sitting sets), its factory defaults, byte-order conversions and field-by-field stream object are not
// built yet, so the bytes between are kept as they were read.
// FIXME: the custom-copy settings window is not built: its button 'stbn' is to open the custom file-name window
// (GoToCustomFileNameWindow, in the widgets above this library, so reached through an opener they install) and
// then show the naming options anew.
struct tStartSittingPrefStruct {
    UInt8 reserved0[4];
    Str31 folderVolumeName; // the volume of the memory card's picture folder
    UInt8 reserved36[372];
    SInt16 numberFromOne; // 'figa': a camera picture is numbered from 1, not from the list count plus 1
    UInt8 reserved410[184];
    SInt16 askOption1; // 'ask1' and 'ask2' of the custom file-name window, read when date-coded names are formed
    SInt16 askOption2;
    tBaseNameStruct baseName;
    UInt8 baseNameReserved[128]; // the stored base-name record is 208 bytes: its fields, then these
    UInt8 reserved806[1266];
};

#pragma pack(pop)

static_assert(sizeof(tStartSittingPrefStruct) == 2072);
static_assert(offsetof(tStartSittingPrefStruct, folderVolumeName) == 4);
static_assert(offsetof(tStartSittingPrefStruct, numberFromOne) == 408);
static_assert(offsetof(tStartSittingPrefStruct, askOption1) == 594);
static_assert(offsetof(tStartSittingPrefStruct, askOption2) == 596);
static_assert(offsetof(tStartSittingPrefStruct, baseName) == 598);

tStartSittingPrefStruct* getMyStartSittingPrefs();
// The base-name record inside the start-sitting settings.
tBaseNameStruct* getBaseNamePrefPtr();
