// The input settings: where the station's pictures come from (a source kind, a source of that kind and a mode, from
// which one input type 1 to 18 is derived) and what happens to each new picture, with the hot-folder options, the
// memory-card flag and the school-photography switch. One record with its factory values, validation, legacy byte
// order and the stream object of the user-defaults value "inputPref".
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/TObject.h"
#include "prefs/SettingsRecordLayout.h"

#include <cstddef>

constexpr OSType kFileSourceKind = FOUR_CHAR_CODE("file");
constexpr OSType kCameraSourceKind = FOUR_CHAR_CODE("came");

#pragma pack(push, 2)

// One source: the item of the source pop-up, the item of the mode pop-up, and the 'uspc' flag (for the Kodak source
// the camera's memory card).
struct tSource {
    SInt16 source;
    SInt16 mode;
    SInt16 option;
};

// 166 bytes; also the legacy 'Pref' 5012 "Input Prefs", big-endian there. Flags are 0 or 1.
struct tInputPrefs {
    SInt16 inputType;     // 1..18
    SInt16 rotation;      // new pictures: 1 = 270 degrees, 2 = 90, 3 = none, 4 = 180
    SInt16 useThumbnails; // 'usth'
    OSType sourceKind;    // 'file' or 'came'
    tSource cameraSource;
    tSource fileSource;
    SInt16 confirmNewImages;      // 'cnfr'
    SInt16 acqpOption;            // 'acqp': shown and stored, read by nothing else
    SInt16 renameNewImages;       // 'ptor'
    SInt16 askPackageQuantity;    // 'mupo'
    SInt16 fgapOption;            // 'fgap': shown and stored, read by nothing else
    Str31 cameraName;             // 'cnam'
    SInt16 autoPreview;           // 'hotA'
    SInt16 launchCameraApp;       // 'alca'
    Str31 cameraAppName;          // 'app '
    SInt16 cameraAppInFront;      // 'frnt'
    SInt16 clearHotFolderAtStart; // 'strt'
    SInt16 clearHotFolderAtEnd;   // 'rtrn'
    SInt16 keepImageProperties;   // 'atlo': per-image property records kept in the image files
    SInt16 schoolPhotography;     // 'como'
    SInt16 restartAfter30;        // 'drng'
    SInt16 kodakCameraOrder;      // 4 ('proc') or 5 ('dcsc')
    SInt16 acceptAllFiles;        // 'alws'
    SInt16 autoMark;              // 'auma'
    Float32 hotFolderDelay;       // seconds, 0 to 99.99
    SInt16 memoryCardInput;       // the camera source is the memory card (source 8)
    SInt16 previewOnExternal;     // 'pext'
    SInt16 inputSetNumber;        // 1..10, pop-up 'crst'
    Str31 inputSetName;           // not part of the stored value
    SInt16 rotateByMetadata;      // 'meta'
    SInt16 deleteAfterTakeIn;     // 'diim'
    SInt16 reserved;
};

#pragma pack(pop)

static_assert(sizeof(tSource) == 6);
static_assert(sizeof(tInputPrefs) == 166 && offsetof(tInputPrefs, sourceKind) == 6);
static_assert(offsetof(tInputPrefs, cameraSource) == 10 && offsetof(tInputPrefs, fileSource) == 16);
static_assert(offsetof(tInputPrefs, cameraName) == 32 && offsetof(tInputPrefs, autoPreview) == 64);
static_assert(offsetof(tInputPrefs, cameraAppName) == 68 && offsetof(tInputPrefs, cameraAppInFront) == 100);
static_assert(offsetof(tInputPrefs, keepImageProperties) == 106 && offsetof(tInputPrefs, schoolPhotography) == 108);
static_assert(offsetof(tInputPrefs, hotFolderDelay) == 118 && offsetof(tInputPrefs, memoryCardInput) == 122);
static_assert(offsetof(tInputPrefs, inputSetName) == 128 && offsetof(tInputPrefs, rotateByMetadata) == 160);
static_assert(offsetof(tInputPrefs, reserved) == 164);

// The current record, which is input set 1; sets 2 to 10 live in memory only and carry only their names.
tInputPrefs* getMyInputPrefs();
tInputPrefs* getNewInputPrefs(short n);

// Clears all 166 bytes and sets the factory values; false for a null record.
bool setMyInputPrefToFactoryDefaults(tInputPrefs* record);
// Repairs an empty camera name, an input type outside 1..18, the retired types 11 and 12, camera mode 4, the
// automatic preview flag, the order, the restart flag and the set number and names, and validates the current
// start-sitting record. Nothing for a null record.
void validateInputPrefs(tInputPrefs* record);

// The legacy form: every number reversed (the two sources, the four-character kind and the float included), the
// strings and the reserved word as they are.
void swap_MyInputPrefs(tInputPrefs& record, bool flag);
void swapFromHost_MyInputPrefs(tInputPrefs& record, bool flag);
void swap_MytSource(tSource& source, bool flag);
void swapFromHost_MytSource(tSource& source, bool flag);
// The fields in record order.
const RecordLayout& InputPrefsLayout();

// The input type of a source of each kind, -1 for a source outside the lists. The camera form sets the current
// record's memory-card flag for source 8 (the memory card).
SInt16 translateFileSourceToInput(const tSource* source);
SInt16 translateCameraSourceToInput(const tSource* source);

// School-photography mode: the current record's flag is not 0.
bool IsSchoolPhotographyMode();
// The current record becomes the direct-connect Kodak camera (type 7), and every setting is saved.
void setInputToKodakDirectConnect();

// The 'atlo' flag of the current record: the per-image property records are kept in the image files.
SInt16 getInputKeepImageProperties();
void setInputKeepImageProperties(SInt16 flag);

// The stream object of "inputPref". The set name and the reserved word are not written; a value cut short ends the
// read quietly, the fields not yet read keeping what they held.
class TInputPrefs : public MStreamable_AC {
public:
    void WriteTo(CStream_AC& stream) const;
    virtual void ReadFrom(CStream_AC& stream);
};
