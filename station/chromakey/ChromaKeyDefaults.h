// The station's default keying: the chroma-key settings record kept under the user-defaults key
// "chromaKeySettings" in its raw stored form (big-endian, with the coefficient block's 16-bit option and wipe
// words), read into a coefficient block and the process-wide matte and exclusion-mask values, and stored from them.
#pragma once

#include "records/ChromaKeySettingsRecord.h"
#include "station/keyer/KeyerCore.h"

// Stored (big-endian) to host order and back, in place; nothing on a big-endian processor. The first and fourth
// of the four further mask records and the reserved bytes are never turned.
void swapChromaKeySettings(tChromaKeySettings* record);
void swapFromHostChromaKeySettings(tChromaKeySettings* record);

// The default record into the block and the process-wide values (exclusion mask, defocus, inward, shrink and the
// exclusion points); true when a default was stored. Without one, or with a value too short to be a record,
// nothing changes.
bool readDefaultChromaKeySettings(fixcoef* block);
// The whole default record, nothing else; true when it was stored.
bool readDefaultChromaKeySettings(tChromaKeySettings* record);
// As readDefaultChromaKeySettings(block): false, with the block untouched, when no default is stored.
bool getDefaultChromaKeySettings(fixcoef* block);
// Stores the record (host order) as the default and writes the user defaults to disk.
void writeDefaultChromaKeySettings(const tChromaKeySettings& record);
// A record of the block and the process-wide values stored as the default; unless quiet, alert 1004 asks first and
// its item 1 stores nothing. 0.
OSErr setDefaultChromaKeySettings(const fixcoef& block, bool quiet);

constexpr SInt16 kReplaceDefaultKeyAlertID = 1004;
