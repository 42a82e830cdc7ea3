/*
 * Keeps the four print-to-file sets and the print-to-CD set as global records and hands out
 * pointers to them, so an edit through a pointer changes the kept record itself. Factory defaults
 * rebuild a record from zero, validation repairs the file type alone, and TPrintToFileSetObject
 * moves one set to or from a stream. The stream carries no field names, so WriteTo and ReadFrom
 * must list the same fields in the same order and widths. ReadFrom does not validate; that is a
 * separate call to make after loading.
 */
#include "processor/app/PrintToFileSets.h"

#include "foundation/StringUtils.h"

#include <cstring>

namespace {

tSpecialPrintToFilePref gPrintToFileSets[kPrintToFileSetCount];
tPrintToCDPref gPrintToCDSet;

constexpr SInt16 kUnsetFolder = -9999;
constexpr SInt16 kJPEGFileType = 3;

// Marks the folder as not chosen, leaving the alias id as the way to find it. The second flag and
// the label are not touched here; both callers clear the whole record first.
void unsetFolder(tFolderFSSpec& folder, SInt16 aliasID) {
    folder.vRefNum = kUnsetFolder;
    folder.parID = kUnsetFolder;
    folder.name[0] = 0;
    folder.volumeName[0] = 0;
    folder.aliasID = aliasID;
    folder.optionFlag1 = 1;
}

// No field size is passed on, so the text must be known to fit, as the short literals used here
// do.
void setText(StringPtr field, const char* text) {
    ctopStrcpy(field, text);
}

// A text whose length byte is beyond its field (a damaged record) is written cut to the field.
void writeText(CStream_AC& stream, ConstStr255Param field, size_t capacity) {
    Str255 text;
    // The capacity includes the length byte: a 32-byte field holds 31 characters, so a length byte
    // of 200 is written as 31. Without the cut the copy would run into the fields that follow.
    const size_t length = std::min<size_t>(field[0], capacity - 1);
    text[0] = UInt8(length);
    std::memcpy(text + 1, field + 1, length);
    stream.WriteString(text);
}

} // namespace

// Sets count from 1 and the array from 0: set 1 is element 0, set 4 is element 3, and 0 or 5 gives
// null.
tSpecialPrintToFilePref* getMyPrintToFileSetPrefs(SInt16 set) {
    return set >= 1 && set <= kPrintToFileSetCount ? &gPrintToFileSets[set - 1] : nullptr;
}

tSpecialPrintToFilePref* getMyPrintToFileSetPrefsAll() {
    return gPrintToFileSets;
}

// Works on the record passed in, which need not be one of the kept ones. The set number only forms
// the alias id, 4510 + 3 = 4513 for set 3, and is not checked against the number of sets.
bool setMyPrintToFileSetPrefsToFactoryDefaults(tSpecialPrintToFilePref* record, SInt16 set) {
    if (record == nullptr)
        return false;
    // Clears the reserved bytes and unused text as well, so nothing of the former settings
    // survives into the stored form.
    std::memset(record, 0, sizeof *record);
    unsetFolder(record->folder, SInt16(kPrintToFileSetAliasBase + set));
    record->wantedOrientation = 1;
    record->rotateDirection = 2;
    record->fileFormat = kJPEGFileType;
    setText(record->outputName, "Print");
    setText(record->extension, ".jpg");
    record->forceOrientation = 0;
    record->reserved554 = 0;
    record->method = 1;
    record->reserved684 = 0;
    return true;
}

void setAllPrintToFileSetPrefsToFactoryDefault() {
    for (SInt16 set = 1; set <= kPrintToFileSetCount; ++set)
        setMyPrintToFileSetPrefsToFactoryDefaults(getMyPrintToFileSetPrefs(set), set);
}

// Only low values are changed: 0, as in a cleared record, or 1 becomes 3, while 2 and anything
// above 3 pass as they are.
void validatePrintToFileSetPrefs(tSpecialPrintToFilePref* record) {
    if (record != nullptr && record->fileFormat <= 1)
        record->fileFormat = kJPEGFileType;
}

void validateAllPrintToFileSetPrefs() {
    for (SInt16 set = 1; set <= kPrintToFileSetCount; ++set)
        validatePrintToFileSetPrefs(getMyPrintToFileSetPrefs(set));
}

tPrintToCDPref* getMyPrintToCDSetPrefs() {
    return &gPrintToCDSet;
}

bool setMyPrintToCDSetPrefsToFactoryDefaults(tPrintToCDPref* record) {
    if (record == nullptr)
        return false;
    std::memset(record, 0, sizeof *record);
    // Each folder has its own alias id, outside the 4511 to 4514 of the print-to-file sets, so
    // that no two folders share one.
    unsetFolder(record->folder, 4529);
    unsetFolder(record->secondFolder, 4530);
    record->option1 = 1;
    record->option2 = 2;
    record->option3 = 3;
    setText(record->baseName, "Print");
    setText(record->extension, ".jpg");
    record->flag464 = 0;
    record->value466 = 3;
    return true;
}

// The order here is the stored format: moving, adding or resizing a field makes sets already
// stored unreadable unless ReadFrom can tell the two apart. An unknown set number writes nothing.
void TPrintToFileSetObject::WriteTo(CStream_AC& stream, SInt16 set) const {
    const tSpecialPrintToFilePref* r = getMyPrintToFileSetPrefs(set);
    if (r == nullptr)
        return;
    stream.WriteInteger(r->folder.vRefNum);
    stream.WriteLong(r->folder.parID);
    // Written as a fixed block with whatever follows the text, unlike the other names, which go
    // out as length and characters.
    stream.WriteBytes(r->folder.name, sizeof r->folder.name);
    writeText(stream, r->folder.volumeName, 32);
    stream.WriteInteger(r->folder.aliasID);
    stream.WriteInteger(r->folder.optionFlag1);
    stream.WriteInteger(r->folder.optionFlag2);
    writeText(stream, r->folder.label, 32);
    stream.WriteInteger(r->yearbookMode);
    writeText(stream, r->specialFolderName, 32);
    stream.WriteInteger(r->specialValue);
    stream.WriteInteger(r->wantedOrientation);
    stream.WriteInteger(r->rotateDirection);
    stream.WriteInteger(r->fileFormat);
    writeText(stream, r->outputName, 64);
    writeText(stream, r->extension, 32);
    stream.WriteInteger(r->forceOrientation);
    stream.WriteInteger(r->method);
    for (SInt16 value : r->databaseValues)
        stream.WriteInteger(value);
    // Nine bytes each: the length and up to eight characters.
    for (const auto& separator : r->labelParts)
        writeText(stream, separator, 9);
    stream.WriteInteger(r->reserved554);
    writeText(stream, r->sourceFolderPath, 64);
    writeText(stream, r->sourceFolderName, 64);
    stream.WriteInteger(r->reserved684);
    stream.WriteBytes(r->reserved686, sizeof r->reserved686);
}

// Fills the kept record directly, field by field, so holders of its pointer see the new values at
// once. An unknown set number takes nothing from the stream.
void TPrintToFileSetObject::ReadFrom(CStream_AC& stream, SInt16 set) {
    tSpecialPrintToFilePref* r = getMyPrintToFileSetPrefs(set);
    if (r == nullptr)
        return;
    r->folder.vRefNum = stream.ReadInteger();
    r->folder.parID = stream.ReadLong();
    stream.ReadBytes(r->folder.name, sizeof r->folder.name);
    // The room given for each text is the one WriteTo cut it to; the two numbers must be changed
    // together.
    stream.ReadString(r->folder.volumeName, 32);
    r->folder.aliasID = stream.ReadInteger();
    r->folder.optionFlag1 = stream.ReadInteger();
    r->folder.optionFlag2 = stream.ReadInteger();
    stream.ReadString(r->folder.label, 32);
    r->yearbookMode = stream.ReadInteger();
    stream.ReadString(r->specialFolderName, 32);
    r->specialValue = stream.ReadInteger();
    r->wantedOrientation = stream.ReadInteger();
    r->rotateDirection = stream.ReadInteger();
    r->fileFormat = stream.ReadInteger();
    stream.ReadString(r->outputName, 64);
    stream.ReadString(r->extension, 32);
    r->forceOrientation = stream.ReadInteger();
    r->method = stream.ReadInteger();
    for (SInt16& value : r->databaseValues)
        value = stream.ReadInteger();
    for (auto& separator : r->labelParts)
        stream.ReadString(separator, 9);
    r->reserved554 = stream.ReadInteger();
    stream.ReadString(r->sourceFolderPath, 64);
    stream.ReadString(r->sourceFolderName, 64);
    r->reserved684 = stream.ReadInteger();
    stream.ReadBytes(r->reserved686, sizeof r->reserved686);
}
