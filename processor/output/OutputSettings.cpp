/*
 * Keeps two global settings records in memory and moves them to and from the user defaults. A read
 * passes through a streamable object that fills the global record field by field, and then through
 * a validator that runs whatever the result of the read. The field order of each write is repeated
 * in the matching read, so the two must be changed together. The web-upload folder is held as a
 * parent ID and a name; it is turned into the folder's own directory ID each time it is resolved.
 */
#include "processor/output/OutputSettings.h"

#include "foundation/FileLookup.h"
#include "foundation/StringUtils.h"
#include "prefs/PrefValueStore.h"

#include <algorithm>
#include <cstring>

namespace processor {

namespace {

// Starts with every byte zero, the quality included; the factory values are not set here. A read
// that finds nothing stored still validates the record, which raises a quality of 0 to 10.
tOutputFilePrefs gOutputFilePrefs;
tSpecialPrintToFilePref gWebUploadPrefs;

// Marks a folder as not chosen, in the volume and in the parent ID alike. FolderText in the
// web-upload panel compares both fields with the same number written out, so the two places must
// agree.
constexpr SInt16 kUnsetFolder = -9999;
constexpr SInt16 kWebUploadFileType = 10;

// Holds the length byte of a Pascal string within its field and leaves the characters alone. In a
// field of 64 bytes a length of 200 becomes 63, because byte 0 is the length itself. The capacity
// must be at least 1, or the subtraction wraps round.
void cutText(StringPtr field, size_t capacity) {
    if (field[0] > capacity - 1)
        field[0] = UInt8(capacity - 1);
}

} // namespace

tOutputFilePrefs* getMyOutputFilePrefs() {
    return &gOutputFilePrefs;
}

bool setMyOutputFilePrefToFactoryDefaults(tOutputFilePrefs* record) {
    if (record == nullptr)
        return false;
    // The reserved bytes are cleared as well, since WriteTo stores them with the record.
    std::memset(record, 0, sizeof *record);
    record->jpegQuality = 50;
    record->secondValue = 75;
    return true;
}

void validateOutputFilePrefs(tOutputFilePrefs* record) {
    if (record != nullptr)
        record->jpegQuality = std::clamp(record->jpegQuality, kMinOutputJpegQuality, kMaxOutputJpegQuality);
}

tSpecialPrintToFilePref* getMyWebUploadPrefs() {
    return &gWebUploadPrefs;
}

bool setMyWebUploadPrefsToFactoryDefaults(tSpecialPrintToFilePref* record) {
    if (record == nullptr)
        return false;
    // Clearing comes first because it would wipe the values set below; the fields not named there
    // stay zero or empty.
    std::memset(record, 0, sizeof *record);
    record->folder.vRefNum = kUnsetFolder;
    record->folder.parID = kUnsetFolder;
    record->folder.aliasID = kWebUploadFolderAliasID;
    record->folder.optionFlag1 = 1;
    record->wantedOrientation = 1;
    record->rotateDirection = 2;
    record->fileFormat = kWebUploadFileType;
    ctopStrcpy(record->outputName, "Print");
    ctopStrcpy(record->extension, ".jpg");
    record->method = 3;
    return true;
}

void validateWebUploadPrefs(tSpecialPrintToFilePref* record) {
    if (record == nullptr)
        return;
    cutText(record->folder.name, sizeof record->folder.name);
    cutText(record->folder.volumeName, sizeof record->folder.volumeName);
    cutText(record->outputName, sizeof record->outputName);
    cutText(record->extension, sizeof record->extension);
    // Types 0 and 1 are those for which writePage in the print-to-file code writes nothing;
    // negative values are replaced too.
    if (record->fileFormat <= 1)
        record->fileFormat = kWebUploadFileType;
}

std::optional<FSSpec> ResolveWebUploadFolder(const tSpecialPrintToFilePref& record) {
    if (record.folder.vRefNum == kUnsetFolder)
        return std::nullopt;
    FSSpec folder{};
    folder.vRefNum = record.folder.vRefNum;
    folder.parID = record.folder.parID;
    std::memcpy(folder.name, record.folder.name, sizeof folder.name);
    // With a name, parID is the parent and the folder's own ID has to be looked up; without one,
    // parID already is the folder's own ID.
    SInt32 own = folder.name[0] != 0 ? GetFolderDirID(folder) : folder.parID;
    if (own == 0 || own == kUnsetFolder || !IsExistingDirectory(folder.vRefNum, own))
        return std::nullopt;
    return FSSpec{folder.vRefNum, own, {}};
}

bool SetWebUploadFolder(tSpecialPrintToFilePref& record, const FSSpec& folder) {
    if (!IsExistingDirectory(folder.vRefNum, folder.parID))
        return false;
    // The chosen folder arrives by its own ID, but the record keeps parent and name. Both calls
    // that can fail come before the first assignment, so a refusal leaves the record as it was.
    FSSpec named{};
    if (GetFolderFSSpec(folder.vRefNum, folder.parID, &named) != noErr)
        return false;
    record.folder.vRefNum = named.vRefNum;
    record.folder.parID = named.parID;
    std::memcpy(record.folder.name, named.name, sizeof record.folder.name);
    return true;
}

void WriteSpecialPrintToFileRecord(CStream_AC& s, const tSpecialPrintToFilePref& r) {
    s.WriteInteger(r.folder.vRefNum);
    s.WriteLong(r.folder.parID);
    // The folder name goes out as its whole field, unlike the texts written with WritePrefString,
    // so the reader must take the same fixed number of bytes.
    s.WriteBytes(r.folder.name, sizeof r.folder.name);
    WritePrefString(s, r.folder.volumeName, sizeof r.folder.volumeName);
    s.WriteInteger(r.folder.aliasID);
    s.WriteInteger(r.folder.optionFlag1);
    s.WriteInteger(r.folder.optionFlag2);
    WritePrefString(s, r.folder.label, sizeof r.folder.label);
    s.WriteInteger(r.yearbookMode);
    WritePrefString(s, r.specialFolderName, sizeof r.specialFolderName);
    s.WriteInteger(r.specialValue);
    s.WriteInteger(r.wantedOrientation);
    s.WriteInteger(r.rotateDirection);
    s.WriteInteger(r.fileFormat);
    WritePrefString(s, r.outputName, sizeof r.outputName);
    WritePrefString(s, r.extension, sizeof r.extension);
    s.WriteInteger(r.forceOrientation);
    s.WriteInteger(r.method);
    for (SInt16 value : r.databaseValues)
        s.WriteInteger(value);
    // Each part has 9 bytes: the length and up to 8 characters.
    for (const auto& separator : r.labelParts)
        WritePrefString(s, separator, 9);
    s.WriteInteger(r.reserved554);
    WritePrefString(s, r.sourceFolderPath, sizeof r.sourceFolderPath);
    WritePrefString(s, r.sourceFolderName, sizeof r.sourceFolderName);
    s.WriteInteger(r.reserved684);
    s.WriteBytes(r.reserved686, sizeof r.reserved686);
}

void ReadSpecialPrintToFileRecord(CStream_AC& s, tSpecialPrintToFilePref& r) {
    r.folder.vRefNum = s.ReadInteger();
    r.folder.parID = s.ReadLong();
    s.ReadBytes(r.folder.name, sizeof r.folder.name);
    // ReadBytes takes the length byte as it was stored, so it is cut here before anything uses it
    // as a length.
    cutText(r.folder.name, sizeof r.folder.name);
    s.ReadString(r.folder.volumeName, sizeof r.folder.volumeName);
    r.folder.aliasID = s.ReadInteger();
    r.folder.optionFlag1 = s.ReadInteger();
    r.folder.optionFlag2 = s.ReadInteger();
    s.ReadString(r.folder.label, sizeof r.folder.label);
    r.yearbookMode = s.ReadInteger();
    s.ReadString(r.specialFolderName, sizeof r.specialFolderName);
    r.specialValue = s.ReadInteger();
    r.wantedOrientation = s.ReadInteger();
    r.rotateDirection = s.ReadInteger();
    r.fileFormat = s.ReadInteger();
    s.ReadString(r.outputName, sizeof r.outputName);
    s.ReadString(r.extension, sizeof r.extension);
    r.forceOrientation = s.ReadInteger();
    r.method = s.ReadInteger();
    for (SInt16& value : r.databaseValues)
        value = s.ReadInteger();
    for (auto& separator : r.labelParts)
        s.ReadString(separator, 9);
    r.reserved554 = s.ReadInteger();
    s.ReadString(r.sourceFolderPath, sizeof r.sourceFolderPath);
    s.ReadString(r.sourceFolderName, sizeof r.sourceFolderName);
    r.reserved684 = s.ReadInteger();
    s.ReadBytes(r.reserved686, sizeof r.reserved686);
}

// Works on the global record itself. The object has no fields, so the temporary ones made in the
// lambdas below are enough.
void TOutputFilePrefObject::WriteTo(CStream_AC& stream) const {
    stream.WriteInteger(gOutputFilePrefs.jpegQuality);
    stream.WriteInteger(gOutputFilePrefs.secondValue);
    stream.WriteBytes(gOutputFilePrefs.reserved, sizeof gOutputFilePrefs.reserved);
}

void TOutputFilePrefObject::ReadFrom(CStream_AC& stream) {
    gOutputFilePrefs.jpegQuality = stream.ReadInteger();
    gOutputFilePrefs.secondValue = stream.ReadInteger();
    stream.ReadBytes(gOutputFilePrefs.reserved, sizeof gOutputFilePrefs.reserved);
}

void TWebUploadObject::WriteTo(CStream_AC& stream) const {
    WriteSpecialPrintToFileRecord(stream, gWebUploadPrefs);
}

void TWebUploadObject::ReadFrom(CStream_AC& stream) {
    ReadSpecialPrintToFileRecord(stream, gWebUploadPrefs);
}

void myWriteOutputFilePrefs(bool synchronize) {
    WritePrefRecord(
        kOutputFilePrefsKey, sizeof(tOutputFilePrefs), [](CStream_AC& s) { TOutputFilePrefObject().WriteTo(s); },
        synchronize);
}

bool myReadOutputFilePrefs() {
    PrefReadResult result =
        ReadPrefRecord(kOutputFilePrefsKey, [](CStream_AC& s) { TOutputFilePrefObject().ReadFrom(s); });
    // Runs even when nothing was read or the value ended early, so the quality is within 10 to 100
    // on every return.
    validateOutputFilePrefs(&gOutputFilePrefs);
    return result == PrefReadResult::kRead;
}

void myWriteWebUploadPrefs(bool synchronize) {
    WritePrefRecord(
        kWebUploadPrefsKey, sizeof(tSpecialPrintToFilePref), [](CStream_AC& s) { TWebUploadObject().WriteTo(s); },
        synchronize);
}

bool myReadWebUploadPrefs() {
    PrefReadResult result = ReadPrefRecord(kWebUploadPrefsKey, [](CStream_AC& s) { TWebUploadObject().ReadFrom(s); });
    validateWebUploadPrefs(&gWebUploadPrefs);
    return result == PrefReadResult::kRead;
}

} // namespace processor
