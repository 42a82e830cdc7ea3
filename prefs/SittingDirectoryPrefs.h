// The sitting-folders settings: the main images folder, where the sitting folders are made, and the special images
// folder into which the image commands can save pictures, with the two switches that tell start-up what to do when
// a folder cannot be found. One record with its factory values, validation, legacy byte order and the stream
// object of the user-defaults value "sittingFoldersPref".
#pragma once

#include <filesystem>
#include <vector>

#include "foundation/FileLookup.h"
#include "platform/carbon/MacTypes.h"
#include "platform/macapp/TObject.h"
#include "prefs/SettingsRecordLayout.h"

#include <cstddef>

#pragma pack(push, 2)

// 348 bytes; also the legacy 'Pref' 5002 "Sitting Dir Prefs", big-endian there. A folder is unset while its volume
// and directory are -9999.
struct tSittingDirectoryStruct {
    SInt16 specialVRefNum;
    SInt32 specialDirID;
    SInt16 mainVRefNum; // the volume of the sitting directory
    SInt32 mainDirID;
    tmyFSSpec mainImagesFolder; // its FSSpec, then the volume's name
    tmyFSSpec specialImagesFolder;
    SInt16 lookForMainFolder;    // 'crmf': start-up looks for a lost folder, else creates a default one
    SInt16 lookForSpecialFolder; // 'crsf'
    UInt8 reserved[128];         // kept and streamed, never read
};

#pragma pack(pop)

static_assert(sizeof(tSittingDirectoryStruct) == 348);
static_assert(offsetof(tSittingDirectoryStruct, mainVRefNum) == 6 && offsetof(tSittingDirectoryStruct, mainDirID) == 8);
static_assert(offsetof(tSittingDirectoryStruct, mainImagesFolder) == 12);
static_assert(offsetof(tSittingDirectoryStruct, specialImagesFolder) == 114);
static_assert(offsetof(tSittingDirectoryStruct, lookForMainFolder) == 216);
static_assert(offsetof(tSittingDirectoryStruct, reserved) == 220);

tSittingDirectoryStruct* getMySittingDirectoryPrefs();
// The main and the special images folders of the record, those that are set and found.
std::vector<std::filesystem::path> SittingImagesFolderPaths();
// Both folders unset, both switches on; the reserved bytes are left alone. False for a null record.
bool setMySittingDirectoryPrefToFactoryDefaults(tSittingDirectoryStruct* record);
// Changes nothing: every stored value is usable.
void validateSittingDirectoryPrefs(tSittingDirectoryStruct* record);
// The legacy form: the one conversion for both directions (reversing is its own inverse).
void swapFromHost_MySittingDirectoryStruct(tSittingDirectoryStruct& record, bool flag);
// The fields in record order, which is also the stream order.
const RecordLayout& SittingDirectoryPrefsLayout();

class TSittingDirectoryPrefObject : public MStreamable_AC {
public:
    void WriteTo(CStream_AC& stream) const;
    virtual void ReadFrom(CStream_AC& stream);
};
