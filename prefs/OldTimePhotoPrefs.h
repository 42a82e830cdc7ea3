// The old-time photo settings: the tint (as colour-adjust values) and the strength of the look a canvas of tone 98
// prints with, the toned page laid under a kept colour copy. One record with its factory values; the store writes
// and reads its user-defaults value "oldTimeColorPref" itself (the seven words little-endian, then the reserved
// bytes, of which the reader takes the words only). Its job form is the seven words big-endian.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"
#include "prefs/SettingsRecordLayout.h"

#include <cstddef>

#pragma pack(push, 2)

// 142 bytes.
struct tOldTimePhotoPrefs {
    myImageColorAdjustInfo tone; // 'red ', 'gree', 'blue', 'dark', 'ligh', 'gamm': handed to the tone conversion
    SInt16 opacity;              // 'opac': the strength of the look in percent
    UInt8 reserved[128];
};

#pragma pack(pop)

static_assert(sizeof(myImageColorAdjustInfo) == 12);
static_assert(sizeof(tOldTimePhotoPrefs) == 142 && offsetof(tOldTimePhotoPrefs, opacity) == 12);
static_assert(offsetof(tOldTimePhotoPrefs, reserved) == 14);

tOldTimePhotoPrefs* getMyOldTimePhotoPrefs();
// All 142 bytes zero, then red 43, green -9, blue -31 and opacity 20. False for a null record.
bool setMyOldTimePhotoPrefToFactoryDefaults(tOldTimePhotoPrefs* record);
// The seven words, then the reserved bytes.
const RecordLayout& OldTimePhotoPrefsLayout();
// The job form, in place: the seven words big-endian when the flag says so, the reserved bytes as they are.
void swapFromHost_MyOldTimePhotoPrefs(tOldTimePhotoPrefs& record, bool flag);
void swap_MyOldTimePhotoPrefs(tOldTimePhotoPrefs& record, bool flag);

// The share in percent of the kept colour copy's mask over the toned page: 100 - opacity, held to 0 to 100.
SInt16 OldTimeColourMaskPercent(const tOldTimePhotoPrefs& record);
