/*
 * Keeps one settings record in memory, names the output files from it, and assembles the record
 * that travels with each background job. The naming functions read the settings directly, so a
 * change made through the pointer from getMyPrintToFilePrefs counts from the next name on. The
 * special method and the special record are separate state: a yearbook run sets both before
 * getMySpecialPrintToFilePrefs, which picks its branch by the first and copies from the second.
 * The stream object has no data of its own and works on the same settings record.
 */
#include "prefs/PrintToFilePrefs.h"

#include "foundation/ImageFileNames.h"
#include "foundation/TimeStrings.h"
#include "prefs/DatabasePrefs.h"
#include "prefs/FolderReferences.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// All zero until the factory values or a stream fill it; naming mode 0 then falls to the base
// name, which is still empty.
tPrintToFilePrefs gPrintToFilePrefs{};
SInt16 gSpecialPrintToFileMethod = kPrintToFileMethodOrdinary;
tSpecialPrintToFilePref gSpecialPrintToFilePref{};

// Built once, on the first call. The pieces must follow the struct and add up to it: the folder
// ends at 362, three words and two 32-byte names reach 432, five words and 128 bytes reach 570.
const RecordLayout& recordLayout() {
    static const RecordLayout layout = [] {
        RecordLayout l(sizeof(tPrintToFilePrefs));
        // The folder: its file reference, volume name, alias id, two flags, label and reserved bytes.
        l.FileSpec().StringText(32).Int16().Int16().Int16().StringText(32).Bytes(222);
        l.Int16().Int16().Int16().StringText(32).StringText(32);
        return l.Int16().Int16().Int16().Int16().Int16().Bytes(128);
    }();
    return layout;
}

// The capacity includes the length byte and must be at least 1: a 40-character text put into a
// 32-byte field is cut to 31. Bytes behind the text are not cleared, so both callers zero the
// whole record first.
void putField(StringPtr field, size_t capacity, const CStr255_AC& text) {
    const size_t length = std::min<size_t>(text.Length(), capacity - 1);
    field[0] = UInt8(length);
    std::memcpy(field + 1, ConstStr255Param(text) + 1, length);
}

CStr255_AC canvasName(const tNewCanvasSizesVersion14* canvas) {
    return canvas != nullptr ? CStr255_AC(ConstStr255Param(canvas->name)) : CStr255_AC();
}

} // namespace

tPrintToFilePrefs* getMyPrintToFilePrefs() {
    return &gPrintToFilePrefs;
}

bool setMyPrintToFilePrefToFactoryDefaults(tPrintToFilePrefs* record) {
    if (record == nullptr)
        return false;
    std::memset(record, 0, sizeof *record);
    record->folder.vRefNum = kUnsetFolderValue;
    record->folder.parID = kUnsetFolderValue;
    record->folder.aliasID = kPrintToFileFolderAliasID;
    record->folder.optionFlag1 = 1;
    record->wantedOrientation = 1;
    record->rotateDirection = 2;
    record->fileFormat = 3;
    putField(record->baseName, sizeof record->baseName, CStr255_AC("Print"));
    putField(record->extension, sizeof record->extension, CStr255_AC(".jpg"));
    record->namingMode = kPrintToFileNameBase;
    return true;
}

// Format 1 has no extension in getExtensionFromFileType, while 3 has ".jpg". The stored extension
// is left as it is.
void validatePrintToFilePrefs(tPrintToFilePrefs* record) {
    if (record != nullptr && record->fileFormat == 1)
        record->fileFormat = 3;
}

const RecordLayout& PrintToFilePrefsLayout() {
    return recordLayout();
}

CStr255_AC DateTimeFileName() {
    return getCurrentDateString(kDateStyleCompact) + CStr255_AC("_") + getCurrentTimeString();
}

// Codes 2 and 6 share an extension, as do 3 and 10, so a format cannot be recovered from its
// extension.
CStr255_AC getExtensionFromFileType(SInt16 fileFormat) {
    switch (fileFormat) {
    case 2:
    case 6:
        return CStr255_AC(".tif");
    case 3:
    case 10:
        return CStr255_AC(".jpg");
    case 4:
        return CStr255_AC(".pct");
    case 5:
        return CStr255_AC(".raw");
    case 7:
        return CStr255_AC(".tga");
    case 8:
        return CStr255_AC(".PSD");
    case 9:
        return CStr255_AC(".PNG");
    default:
        return CStr255_AC(".???");
    }
}

// The result carries no extension. Mode 4 and unknown modes fall to the base name along with mode
// 1.
CStr255_AC getPrintToFileName(const tNewCanvasSizesVersion14* canvas, const CStr255_AC& pictureName) {
    const tPrintToFilePrefs& r = gPrintToFilePrefs;
    switch (r.namingMode) {
    case kPrintToFileNameCanvas:
        return canvasName(canvas);
    case kPrintToFileNamePicture:
        return getBaseNameFromName(pictureName);
    case kPrintToFileNameDateTime:
        return DateTimeFileName();
    default:
        return CStr255_AC(ConstStr255Param(r.baseName));
    }
}

// Only the copy mode puts the number into the name: canvas "Wallet", number 3 and picture
// "Anna.jpg" give "Wallet_3_Anna". The default case calls the overload without a number, so there
// every number gives the same name.
CStr255_AC getPrintToFileName(const tNewCanvasSizesVersion14* canvas, SInt16 number, const CStr255_AC& pictureName) {
    const tPrintToFilePrefs& r = gPrintToFilePrefs;
    switch (r.namingMode) {
    case kPrintToFileNameCopyPicture:
        return canvasName(canvas) + CStr255_AC("_") + CStr255_AC(std::to_string(number).c_str()) + CStr255_AC("_") +
               getBaseNameFromName(pictureName);
    // The numbered files of the date mode share the base name: the handler's counter tells them apart.
    case kPrintToFileNameDateTime:
        return CStr255_AC(ConstStr255Param(r.baseName));
    default:
        return getPrintToFileName(canvas, pictureName);
    }
}

// The value is not checked here; getMySpecialPrintToFilePrefs treats everything but 2 and 3 as
// ordinary.
void setMySpecialPrintToFileMethod(SInt16 method) {
    gSpecialPrintToFileMethod = method;
}

SInt16 getMySpecialPrintToFileMethod() {
    return gSpecialPrintToFileMethod;
}

void setMySpecialPrintToFilePref(const tSpecialPrintToFilePref* record) {
    if (record != nullptr)
        gSpecialPrintToFilePref = *record;
}

void getMySpecialPrintToFilePrefs(tSpecialPrintToFilePref* record, const tNewCanvasSizesVersion14* canvas,
                                  const PrintToFileSource& source) {
    if (record == nullptr)
        return;
    const tPrintToFilePrefs& r = gPrintToFilePrefs;
    // Needed because the branches fill different fields: an ordinary job leaves the folder, the
    // yearbook values and the database values at zero.
    std::memset(record, 0, sizeof *record);
    putField(record->sourceFolderPath, sizeof record->sourceFolderPath, source.folderPath);
    putField(record->sourceFolderName, sizeof record->sourceFolderName, source.folderName);
    record->wantedOrientation = r.wantedOrientation;
    record->rotateDirection = r.rotateDirection;
    record->fileFormat = r.fileFormat;
    // Taken as stored, not derived from the format, so a change of format needs a matching change
    // of extension.
    std::memcpy(record->extension, r.extension, sizeof record->extension);
    record->forceOrientation = r.forceOrientation;
    const SInt16 method = gSpecialPrintToFileMethod;
    if (method == kPrintToFileMethodYearbookNext || method == kPrintToFileMethodYearbookFirst) {
        record->yearbookMode = gSpecialPrintToFilePref.yearbookMode;
        std::memcpy(record->specialFolderName, gSpecialPrintToFilePref.specialFolderName,
                    sizeof record->specialFolderName);
        record->specialValue = gSpecialPrintToFilePref.specialValue;
        record->folder = r.folder;
        // Yearbook pictures keep their own base name whatever the naming mode says.
        putField(record->outputName, sizeof record->outputName, getBaseNameFromName(source.pictureName));
        record->method = method;
        // The naming switch and the four field numbers, then the four texts around them.
        const tDatabasePrefs& database = *getMyDatabasePrefs();
        record->databaseValues[0] = database.nameByFields;
        for (int i = 0; i < 4; ++i)
            record->databaseValues[i + 1] = database.nameField[i];
        // The length comes from the destination, so namePart must be at least as large and laid
        // out alike.
        std::memcpy(record->labelParts, database.namePart, sizeof record->labelParts);
    } else {
        // This is the overload without a number, so naming mode 4 yields the base name here.
        putField(record->outputName, sizeof record->outputName, getPrintToFileName(canvas, source.pictureName));
        // Written as a constant, so a stray method such as 7 reaches the job as 1.
        record->method = kPrintToFileMethodOrdinary;
    }
}

void TPrintToFilePrefObject::WriteTo(CStream_AC& stream) const {
    WriteRecordFields(stream, getMyPrintToFilePrefs(), recordLayout());
}

void TPrintToFilePrefObject::ReadFrom(CStream_AC& stream) {
    ReadRecordFields(stream, getMyPrintToFilePrefs(), recordLayout());
}
