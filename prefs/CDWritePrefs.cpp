/*
 * Holds the CD-write and CD-burn records, gives them their factory values and streams the CD-write
 * record through one layout used in both directions. From a naming record it derives the name of
 * an output file, and from the CD name in the global record the place of the CD's folder. Reading
 * does not validate, so a caller that needs format 0 corrected runs validateCDWritePrefs itself.
 */
#include "prefs/CDWritePrefs.h"

#include "foundation/ImageFileNames.h"
#include "prefs/FolderReferences.h"
#include "prefs/PrintToFilePrefs.h"

#include <algorithm>
#include <cstring>

namespace {

tCDWritePrefs gCDWritePrefs{};
tCDBurnPrefs gCDBurnPrefs{};

// The naming handlers add "_", a counter and the extension; the whole stays within 31 characters.
constexpr UInt8 kMaxCDWriteNameLength = 23;

const RecordLayout& recordLayout() {
    static const RecordLayout layout = [] {
        RecordLayout l(sizeof(tCDWritePrefs));
        l.StringText(32);
        // One round describes one tSaveFilePref: 2 + 2 + 32 + 32 + 6 + 256 = 330 bytes. With the
        // CD name in front and the reserved block behind, 32 + 41 * 330 + 256 = 13818, the size of
        // the record. A field added to the struct has to be added here at the same place.
        for (int n = 0; n < 41; ++n)
            l.Int16().Int16().StringText(32).StringText(32).Int16().Int16().Int16().Bytes(256);
        return l.Bytes(256);
    }();
    return layout;
}

// Stores a Pascal string, length byte first. The text must fit the field, as nothing is checked
// here, and bytes behind it are left alone, which is why the callers clear the field or the whole
// record beforehand.
void putText(StringPtr field, const char* text) {
    field[0] = UInt8(std::strlen(text));
    std::memcpy(field + 1, text, field[0]);
}

// Sets just these members and relies on the caller having zeroed the rest of the record.
void factoryFolder(tFolderFSSpec& folder, SInt16 aliasID, const char* label) {
    folder.vRefNum = kUnsetFolderValue;
    folder.parID = kUnsetFolderValue;
    folder.aliasID = aliasID;
    putText(folder.label, label);
    folder.optionFlag2 = 1;
}

} // namespace

tCDWritePrefs* getMyCDWritePrefs() {
    return &gCDWritePrefs;
}

tCDBurnPrefs* getMyCDBurnPrefs() {
    return &gCDBurnPrefs;
}

bool setMySaveFilePrefToFactoryDefaults(tSaveFilePref* record) {
    if (record == nullptr)
        return false;
    record->fileFormat = 3;
    record->namingMode = 3;
    std::memset(record->baseName, 0, sizeof record->baseName);
    putText(record->baseName, "Print");
    std::memset(record->extension, 0, sizeof record->extension);
    putText(record->extension, ".jpg");
    record->forceOrientation = 0;
    record->orientation = 1;
    record->rotateDirection = 2;
    return true;
}

bool setMyCDWritePrefToFactoryDefaults(tCDWritePrefs* record) {
    if (record == nullptr)
        return false;
    // Also clears the reserved bytes of the entries, which setMySaveFilePrefToFactoryDefaults
    // leaves as they are.
    std::memset(record, 0, sizeof *record);
    putText(record->cdName, "Untitled CD");
    for (tSaveFilePref& entry : record->entries)
        setMySaveFilePrefToFactoryDefaults(&entry);
    return true;
}

void validateCDWritePrefs(tCDWritePrefs* record) {
    if (record == nullptr)
        return;
    for (tSaveFilePref& entry : record->entries)
        if (entry.fileFormat == 0)
            entry.fileFormat = 1;
}

bool setMyCDBurnPrefsToFactoryDefaults(tCDBurnPrefs* record) {
    if (record == nullptr)
        return false;
    std::memset(record, 0, sizeof *record);
    factoryFolder(record->customerCDFolder, kCustomerCDFolderAliasID, "Customer CD Folder");
    factoryFolder(record->cdBurnFolder, kCDBurnFolderAliasID, "CD Burn Folder");
    return true;
}

const RecordLayout& CDWritePrefsLayout() {
    return recordLayout();
}

CStr255_AC getCDWriteName(const tNewCanvasSizesVersion14* canvas, const tSaveFilePref* record,
                          const CStr255_AC& inputFileName) {
    if (record == nullptr)
        return CStr255_AC();
    // Without a canvas this is empty: mode 2 then gives an empty name and mode 4 one that begins
    // with "_".
    const CStr255_AC canvasName = canvas != nullptr ? CStr255_AC(ConstStr255Param(canvas->name)) : CStr255_AC();
    // The base name serves mode 1 and also any mode outside 2 to 5, which falls to the default
    // branch.
    CStr255_AC name(ConstStr255Param(record->baseName));
    switch (record->namingMode) {
    case 2:
        name = canvasName;
        break;
    case 3:
        name = getBaseNameFromName(inputFileName);
        break;
    case 4:
        name = canvasName + CStr255_AC("_") + getBaseNameFromName(inputFileName);
        break;
    case 5:
        name = DateTimeFileName();
        break;
    default:
        break;
    }
    // The cut is made at the end, so in mode 4 the input name suffers first: a canvas name of 15
    // characters and the "_" leave 7 characters for it.
    if (name.Length() > kMaxCDWriteNameLength)
        name = CStr255_AC(std::string(name.View().substr(0, kMaxCDWriteNameLength)).c_str());
    return name;
}

OSErr GetCDWriteFolderFSSpec(SInt16 vRefNum, SInt32 miscellaneousDirID, FSSpec* folder) {
    if (folder == nullptr)
        return paramErr;
    // An empty name would name the miscellaneous folder itself.
    if (gCDWritePrefs.cdName[0] == 0)
        return bdNamErr;
    const OSErr err = FSMakeFSSpec(vRefNum, miscellaneousDirID, gCDWritePrefs.cdName, folder);
    // FSMakeFSSpec fills in the FSSpec even when nothing of that name exists yet, so fnfErr counts
    // as success and the caller can create the folder. Success therefore does not prove that the
    // folder is there.
    return err == fnfErr ? OSErr(noErr) : err;
}

void TCDWritePrefObject::WriteTo(CStream_AC& stream) const {
    WriteRecordFields(stream, getMyCDWritePrefs(), recordLayout());
}

void TCDWritePrefObject::ReadFrom(CStream_AC& stream) {
    ReadRecordFields(stream, getMyCDWritePrefs(), recordLayout());
}
