// The CD output of printer kind 22: the CD-write settings (the CD's name and, per canvas, in which format and
// under which name each picture is written), the file-naming record the flash-drive output shares, and the CD-burn
// settings with their two stored folders. The records with their factory values, validation, stored forms and the
// naming rule.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TObject.h"
#include "prefs/PrinterKinds.h"
#include "prefs/SettingsRecordLayout.h"

#include <cstddef>

#pragma pack(push, 2)

// The file format and naming of one canvas's output.
struct tSaveFilePref {
    SInt16 fileFormat; // 1 = the source image file is copied unchanged; else the image writer's format code
    SInt16 namingMode; // 1 base name, 2 canvas name, 3 input file name, 4 canvas "_" input, 5 date "_" time
    Str31 baseName;
    Str31 extension;
    SInt16 forceOrientation; // 1 = a page of the other orientation is turned by 90 degrees
    SInt16 orientation;      // 1 landscape, 2 portrait
    SInt16 rotateDirection;  // 2 or 1
    UInt8 reserved[256];
};

// 13818 bytes; the legacy 'Pref' 5049 "CD Write Prefs" is this image with the naming records' words big-endian.
struct tCDWritePrefs {
    Str31 cdName;
    tSaveFilePref entries[41]; // entry n belongs to canvas n of kind 22; entry 0 to none
    UInt8 reserved[256];
};

// 1236 bytes; also the legacy 'Pref' 5087 "CD Burn Prefs", stored as it lies in memory (no byte swapping). It has
// no user-defaults value: its folders come back through their stored aliases.
struct tCDBurnPrefs {
    tFolderFSSpec customerCDFolder; // alias id 4526
    tFolderFSSpec cdBurnFolder;     // alias id 4527
    UInt8 reserved[512];
};

#pragma pack(pop)

static_assert(sizeof(tSaveFilePref) == 330 && offsetof(tSaveFilePref, extension) == 36);
static_assert(offsetof(tSaveFilePref, forceOrientation) == 68 && offsetof(tSaveFilePref, reserved) == 74);
static_assert(sizeof(tCDWritePrefs) == 13818 && offsetof(tCDWritePrefs, entries) == 32);
static_assert(offsetof(tCDWritePrefs, reserved) == 13562);
static_assert(sizeof(tCDBurnPrefs) == 1236 && offsetof(tCDBurnPrefs, cdBurnFolder) == 362);

tCDWritePrefs* getMyCDWritePrefs();
// The first of its folders.
tCDBurnPrefs* getMyCDBurnPrefs();

// The seven fields to JPEG, mode 3, "Print", ".jpg", landscape turned in direction 2; the reserved bytes stay.
bool setMySaveFilePrefToFactoryDefaults(tSaveFilePref* record);
// Every byte cleared, then "Untitled CD" and the factory naming of all 41 entries. False for a null record.
bool setMyCDWritePrefToFactoryDefaults(tCDWritePrefs* record);
// An entry of format 0 gets 1 (run after a legacy read).
void validateCDWritePrefs(tCDWritePrefs* record);
// Every byte cleared, both folders unset under their alias ids with their labels and the second flag on.
bool setMyCDBurnPrefsToFactoryDefaults(tCDBurnPrefs* record);
// The fields in record order, which is also the stream order; the legacy form swaps its numbers.
const RecordLayout& CDWritePrefsLayout();

// The file name (without extension) of one output of the canvas; `inputFileName` is the current input file's
// name. At most 23 characters, so that the handlers' "_" counter and extension still fit.
CStr255_AC getCDWriteName(const tNewCanvasSizesVersion14* canvas, const tSaveFilePref* record,
                          const CStr255_AC& inputFileName);

// The CD's folder inside the miscellaneous folder, named after the CD. The typed name is one component of that
// folder whatever it holds: a '/' lands as ':' on disk, and "", "." and ".." are refused (-37, bad name).
OSErr GetCDWriteFolderFSSpec(SInt16 vRefNum, SInt32 miscellaneousDirID, FSSpec* folder);

class TCDWritePrefObject : public MStreamable_AC {
public:
    void WriteTo(CStream_AC& stream) const;
    virtual void ReadFrom(CStream_AC& stream);
};
