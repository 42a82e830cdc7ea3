// The processor's four print-to-file sets (printer kinds 25 to 28: each a destination with its own folder, file
// type, naming and orientation rules and web-upload option) and its print-to-CD set, which it keeps and stores but
// uses only for its default folder: the records, their factory values, validation and the stored form of a set.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/TObject.h"

#include <cstddef>

constexpr SInt16 kPrintToFileSetCount = 4;
// Alias id of set n is 4510 + n.
constexpr SInt16 kPrintToFileSetAliasBase = 4510;
// The default folder of all four sets and of the print-to-CD set, in the application folder.
inline constexpr const char* kPrintToFileSetFolderName = "PRINT TO FILE FOLDER SET A\xC4";
inline constexpr const char* kPrintToCDSetFolderName = "PRINT TO CD FOLDER SET A\xC4";

// The set record is the special print-to-file record every print-to-file job carries (tSpecialPrintToFilePref):
// its fields under the set's names are, by offset, withDatabaseRecords 362 (yearbookMode), yearbookFolderName 364,
// extraValue 396, orientation 398, rotationDirection 400, fileType 402, baseName 404, extension 468,
// rotateToOrientation 500, namingMode 502, renameFromDatabase and databaseField1 to 4 at 504 to 512, separator1 to 4
// at 514, noImageRecords 554, currentFolderName 556, parentFolderName 620, webUploadCopy 684.

#pragma pack(push, 2)

// 1086 bytes; the legacy resource 1004 "printocd set Prefs" as it lies in memory.
struct tPrintToCDPref {
    tFolderFSSpec folder;
    SInt16 option1;
    SInt16 option2;
    SInt16 option3;
    Str63 baseName;
    Str31 extension;
    UInt8 flag464;
    UInt8 pad465;
    SInt16 value466;
    tFolderFSSpec secondFolder;
    UInt8 reserved[256];
};

#pragma pack(pop)

static_assert(sizeof(tPrintToCDPref) == 1086);
static_assert(offsetof(tPrintToCDPref, option1) == 362 && offsetof(tPrintToCDPref, baseName) == 368);
static_assert(offsetof(tPrintToCDPref, extension) == 432 && offsetof(tPrintToCDPref, flag464) == 464);
static_assert(offsetof(tPrintToCDPref, value466) == 466 && offsetof(tPrintToCDPref, secondFolder) == 468);
static_assert(offsetof(tPrintToCDPref, reserved) == 830);

// Set n (1 to 4), null for another number; the whole array (2904 bytes, sets 1 to 4 in order).
tSpecialPrintToFilePref* getMyPrintToFileSetPrefs(SInt16 set);
tSpecialPrintToFilePref* getMyPrintToFileSetPrefsAll();
// Every byte cleared, then the folder unset under alias 4510 + set with its default flag on, landscape, turned in
// direction 2, JPEG, "Print", ".jpg", naming mode 1. False for a null record.
bool setMyPrintToFileSetPrefsToFactoryDefaults(tSpecialPrintToFilePref* record, SInt16 set);
void setAllPrintToFileSetPrefsToFactoryDefault();
// A file type of 1 or less becomes 3 (JPEG).
void validatePrintToFileSetPrefs(tSpecialPrintToFilePref* record);
void validateAllPrintToFileSetPrefs();

tPrintToCDPref* getMyPrintToCDSetPrefs();
// Every byte cleared, both folders unset under aliases 4529 and 4530 with their default flags on, options 1, 2, 3,
// "Print", ".jpg", the value at 466 3. False for a null record.
bool setMyPrintToCDSetPrefsToFactoryDefaults(tPrintToCDPref* record);

// The stored form of one set (user-defaults value "PrintToFileSet " and the set's number): the fields as a stream,
// texts as a length byte and their characters. A text longer than its room raises paramErr.
class TPrintToFileSetObject : public MStreamable_AC {
public:
    void WriteTo(CStream_AC& stream, SInt16 set) const;
    void ReadFrom(CStream_AC& stream, SInt16 set);
};
