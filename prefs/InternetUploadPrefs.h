// The internet-upload settings: the upload folder, the station's location id and how pictures are prepared for
// upload. The record has no user-defaults value: the store gives it its factory values at every start, and only a
// legacy preference file and the upload folder's stored alias bring anything back.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CStr255_AC.h"

#include <cstddef>

#pragma pack(push, 2)

// 1224 bytes; also the legacy 'Pref' 5029 "Internet Upload Prefs", stored as it lies in memory (no byte swapping).
struct tInternetUploadPrefs {
    tFolderFSSpec uploadFolder; // alias id 4500; its first flag: start-up falls back to the station's own folder
    SInt16 spareWord;           // kept
    Str31 spareText;            // kept
    Str31 filePrefix;           // of upload copies; nothing reads it
    Str31 locationIDText;       // kept in step with locationID only by validation
    SInt16 locationID;          // the station's location id
    UInt8 resizeForUpload;      // 1 = a picture saved for upload is cut and scaled to uploadSize
    UInt8 pad1;
    Point uploadSize; // pixels: vertical, then horizontal
    UInt8 folderNameFromCustomName;
    UInt8 pad2;
    SInt16 spareWord2;
    UInt8 reserved[752];
};

#pragma pack(pop)

static_assert(sizeof(tInternetUploadPrefs) == 1224);
static_assert(offsetof(tInternetUploadPrefs, spareText) == 364 && offsetof(tInternetUploadPrefs, filePrefix) == 396);
static_assert(offsetof(tInternetUploadPrefs, locationIDText) == 428 &&
              offsetof(tInternetUploadPrefs, locationID) == 460);
static_assert(offsetof(tInternetUploadPrefs, resizeForUpload) == 462 &&
              offsetof(tInternetUploadPrefs, uploadSize) == 464);
static_assert(offsetof(tInternetUploadPrefs, folderNameFromCustomName) == 468);
static_assert(offsetof(tInternetUploadPrefs, reserved) == 472);

tInternetUploadPrefs* getMyInternetUploadPrefs();
// Every byte cleared, then the folder unset under alias id 4500 with its first flag on, the prefix "hvk", the
// location 9999 (as number and text) and the upload size 640 x 480. False for a null record.
bool setMyInternetUploadPrefToFactoryDefaults(tInternetUploadPrefs* record);
// A location id of 0 becomes 9999, its text "9999"; any other value, negative ones too, stays.
void validateInternetUploadPrefs(tInternetUploadPrefs* record);
// The location id printed "%04i", or "L%04i" for the prefixed form (31 characters at most).
CStr255_AC getLocationIDString(Boolean prefixed);
