// The start-sitting settings: how a sitting's folder is made and named, where the pictures on a memory card are,
// whether and where pictures are copied (with the naming of every new picture file), what happens to the card
// afterwards and the two backup records the value carries. One record with its sub-records, its factory values,
// validation, legacy byte order and the stream object of the user-defaults value "startSittingPref2".
#pragma once

#include "foundation/NamingSettings.h"
#include "platform/carbon/MacTypes.h"
#include "platform/macapp/TObject.h"
#include "prefs/SettingsRecordLayout.h"

#include <cstddef>

#pragma pack(push, 2)

// How pictures are copied into a new sitting, 520 bytes. The base-name record the naming rules read is the
// foundation's (its 80 bytes of fields); the stored base-name record is 208 bytes, its fields then 128 reserved.
struct tCopyImagesPref {
    SInt16 createSubFolders;    // 'crsf': a new sitting folder gets the chosen sub-folders
    Str31 subFolderName[5];     // the five sub-folder names
    SInt16 subFolderOn[5];      // one flag per sub-folder
    SInt16 entoOption;          // 'ento': a direct-connect start goes on to take in the pictures
    SInt16 copyToSittingFolder; // 'copy'
    SInt16 unmountCard;         // 'unmt'
    SInt16 onlyNewPictures;     // 'cpnw'
    SInt16 askOption1;          // 'ask1' and 'ask2' of the custom file-name window, read for date-coded names
    SInt16 askOption2;
    tBaseNameStruct baseName;
    UInt8 baseNameReserved[128];
    UInt8 reserved[128];
};

// One backup destination, 422 bytes: two inside the start-sitting record, ten stored apart.
struct tBackupFilesStruct {
    SInt16 backupFlag; // stored and copied, not edited
    SInt16 folderVRefNum;
    SInt32 folderDirID;
    Str63 folderName;
    Str31 volumeName;
    SInt16 createDefaultFolder; // 'crdf'
    SInt16 showDestination;     // 'shdf'
    SInt16 useWhere;            // 'masu'
    Str31 subFolderTitle;       // the 'wher' choice 'rad2' names this folder
    SInt16 whereChoice;         // 'rad0' + n
    SInt16 overwriteFiles;      // 'ovef'
    SInt16 whatChoice;          // 'rad6' + n: 1 the pictures handed over, 0 the camera handler's saved files
    SInt16 rotationChoice;      // 'rad3' + n
    SInt16 fileType;            // pop-up 'type': 1 copies unchanged
    SInt16 cropToSize;          // 'crop'
    SInt16 matchOrientation;    // 'mtch'
    SInt16 fixOrientation;      // 'foor'
    SInt16 orientation;         // pop-up 'orie'
    SInt16 turnDirection;       // 2 (item 1 of 'rota') or 1
    SInt16 sizeV;               // 0 by 0 means 768 by 512
    SInt16 sizeH;
    UInt8 reserved[256];
};

// 2072 bytes; also the legacy 'Pref' 5047 "StartSitting Prefs", big-endian there.
struct tStartSittingPrefStruct {
    SInt16 sittingFolderMode;        // 'stsi' 1..5
    SInt16 sittingScheme;            // 'ssch' 1..3; validation always leaves 3
    Str31 cardVolumeName;            // 'vlnm'
    SInt32 cardFolderDirID;          // 2 = the volume's root
    Str31 cardFolderName;            // 'pfol'
    SInt16 askCardFolder;            // 'shod'
    SInt16 unmvOption;               // 'unmv': shown and stored, read by nothing else
    SInt16 deleteEmptySittingFolder; // 'dfol'
    Str31 customerNameText;
    SInt16 folderNameMode; // 0 customer text, 1 the custom name, 2 the date as digits
    SInt16 folderNameUseDate;
    SInt16 folderNameUseLocation; // validation clears it
    SInt16 folderNameUseText;
    Str31 folderNameText;
    Str255 cardFolderPath;
    SInt16 searchSubFolders;  // 'sesu'
    SInt16 numberFromOne;     // 'figa' of the custom file-name window
    SInt16 deleteCardImages;  // 'deim'
    SInt16 deleteCardFolders; // 'defo'
    tCopyImagesPref copyImages;
    tBackupFilesStruct backupSettings1; // stored, validated and copied, read by no sitting code
    tBackupFilesStruct backupSettings2;
    SInt16 wholeCard;          // 'unfp'
    SInt16 dontPromptForNames; // 'dnpr'
    SInt16 sittingSetNumber;   // 1..10, pop-up 'crst'
    Str31 sittingSetName;
    SInt32 backupChoice[11]; // word n (1..5) is 5500 + n when backup folder n is chosen
    UInt8 reserved[212];
};

#pragma pack(pop)

static_assert(sizeof(tCopyImagesPref) == 520 && offsetof(tCopyImagesPref, subFolderOn) == 162);
static_assert(offsetof(tCopyImagesPref, askOption1) == 180 && offsetof(tCopyImagesPref, baseName) == 184);
static_assert(offsetof(tCopyImagesPref, reserved) == 392);
static_assert(sizeof(tBackupFilesStruct) == 422 && offsetof(tBackupFilesStruct, volumeName) == 72);
static_assert(offsetof(tBackupFilesStruct, createDefaultFolder) == 104);
static_assert(offsetof(tBackupFilesStruct, whereChoice) == 142 && offsetof(tBackupFilesStruct, sizeH) == 164);
static_assert(sizeof(tStartSittingPrefStruct) == 2072);
static_assert(offsetof(tStartSittingPrefStruct, cardFolderDirID) == 36);
static_assert(offsetof(tStartSittingPrefStruct, customerNameText) == 78);
static_assert(offsetof(tStartSittingPrefStruct, cardFolderPath) == 150);
static_assert(offsetof(tStartSittingPrefStruct, numberFromOne) == 408);
static_assert(offsetof(tStartSittingPrefStruct, copyImages) == 414);
static_assert(offsetof(tStartSittingPrefStruct, backupSettings1) == 934);
static_assert(offsetof(tStartSittingPrefStruct, backupSettings2) == 1356);
static_assert(offsetof(tStartSittingPrefStruct, sittingSetName) == 1784);
static_assert(offsetof(tStartSittingPrefStruct, backupChoice) == 1816);
static_assert(offsetof(tStartSittingPrefStruct, reserved) == 1860);

// The current record, which is start-sitting set 1; sets 2 to 10 live in memory only and carry only their names.
tStartSittingPrefStruct* getMyStartSittingPrefs();
tStartSittingPrefStruct* getNewStartSittingPrefs(short n);
// The base-name record inside the current record.
tBaseNameStruct* getBaseNamePrefPtr();

// Factory values: all 2072 bytes cleared first; false for a null record. The sub-records' functions leave their
// reserved bytes alone, and the backup function does nothing for a null record.
bool setMyStartSittingPrefToFactoryDefaults(tStartSittingPrefStruct* record);
void setCopyImagePrefToFactoryDefaults(tCopyImagesPref* record);
void setBackupStructToFactoryDefaults(tBackupFilesStruct* record);

// Brings the naming options, the flags the input kind forces, the backup titles and choices and the set numbers
// and names into range; sittingScheme always becomes 3 and the location flags 0. Nothing for a null record.
void validateStartSittingPrefs(tStartSittingPrefStruct* record);

// The legacy form: every 16-bit and 32-bit number of the record and its sub-records reversed, strings and reserved
// bytes as they are. The swap_ forms after reading, the swapFromHost_ forms before writing.
void swap_MyStartSittingPrefStruct(tStartSittingPrefStruct& record, bool flag);
void swapFromHost_MyStartSittingPrefStruct(tStartSittingPrefStruct& record, bool flag);
void swap_MyCopyImagesPref(tCopyImagesPref& record, bool flag);
void swapFromHost_MyCopyImagesPref(tCopyImagesPref& record, bool flag);
void swap_MyBaseNameStruct(tBaseNameStruct& record, bool flag);
void swapFromHost_MyBaseNameStruct(tBaseNameStruct& record, bool flag);
void swap_MyBackupFilesStruct(tBackupFilesStruct& record, bool flag);
void swapFromHost_MyBackupFilesStruct(tBackupFilesStruct& record, bool flag);

// The fields in record order (the legacy form).
const RecordLayout& StartSittingPrefsLayout();
const RecordLayout& BackupFilesLayout();

// The stream object of "startSittingPref2". ReadFrom catches nothing: a value cut short raises the stream's error
// to the store, whose per-key read keeps the record as it was before the read.
class TStartSittingPrefObject : public MStreamable_AC {
public:
    void WriteTo(CStream_AC& stream) const;
    virtual void ReadFrom(CStream_AC& stream);

    // The sub-records; the backup pair also serves the ten stored backup folders. No state of the object is used.
    static void WriteMyBaseNameStruct(const tBaseNameStruct& record, CStream_AC& stream);
    static void ReadMyBaseNameStruct(tBaseNameStruct& record, CStream_AC& stream);
    static void WriteMyCopyImagesPref(const tCopyImagesPref& record, CStream_AC& stream);
    static void ReadMyCopyImagesPref(tCopyImagesPref& record, CStream_AC& stream);
    static void WriteMyBackupFilesStruct(const tBackupFilesStruct& record, CStream_AC& stream);
    static void ReadMyBackupFilesStruct(tBackupFilesStruct& record, CStream_AC& stream);
};
