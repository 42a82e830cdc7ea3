/*
 * Keeps the 20 predefined strings, their labels and text styles in the user defaults, one
 * fixed-size record per key, and copies plain texts to and from files. A handler fills its records
 * with defaults, lays the stored values over them, and writes all 20 back when destroyed unless
 * saving was switched off. The one-call accessors each build such a handler for a single use. Each
 * handler holds its own copy, so two alive at once do not see each other's changes.
 */
#include "widgets/PredefinedStrings.h"

#include "foundation/MenuHelpers.h"
#include "platform/carbon/Menus.h"
#include "platform/files/ResourceHandles.h"
#include "platform/macapp/CException_AC.h"
#include "platform/posix/AtomicFile.h"
#include "prefs/PrefValueStore.h"
#include "prefs/PreferenceDocument.h"
#include "prefs/PreferenceKeys.h"

#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

namespace {

bool inRange(int n) {
    return n >= 1 && n <= kPredefinedStringCount;
}

// The field must be a full 256 bytes. Clearing it first keeps the tail of a longer earlier text
// out of the stored record; then the length byte and the characters are copied, so "ab" moves 3
// bytes and 255 characters fill the field exactly.
void copyText(Str255 field, const CStr255_AC& text) {
    std::memset(field, 0, sizeof(Str255));
    std::memcpy(field, text.Ptr(), size_t(text.Length()) + 1);
}

// The seven style numbers, in order, as the stored value holds them (little-endian).
void putStyle(std::uint8_t* at, const tTextInfo& style) {
    const UInt16 numbers[] = {style.red,
                              style.green,
                              style.blue,
                              UInt16(style.size),
                              UInt16(style.font),
                              UInt16(style.style),
                              UInt16(style.justification)};
    // Low byte first whatever the host's byte order: 300 is stored as 2C 01.
    for (UInt16 n : numbers) {
        *at++ = std::uint8_t(n);
        *at++ = std::uint8_t(n >> 8);
    }
}

tTextInfo takeStyle(const std::uint8_t* at) {
    UInt16 n[7];
    for (UInt16& v : n) {
        v = UInt16(at[0] | (at[1] << 8));
        at += 2;
    }
    // The last four numbers are signed: FF FF is read as 65535 and the cast turns it back into -1.
    return tTextInfo{n[0], n[1], n[2], SInt16(n[3]), SInt16(n[4]), SInt16(n[5]), SInt16(n[6])};
}

// Two 256-byte texts come first, so this is 512, and the 14 style bytes after it make up the 526
// of the whole record.
constexpr size_t kStyleOffset = offsetof(tPredefinedStrings, textInfo);

} // namespace

// The index counts from 0 while the texts count from 1: index 0 gives "Label 1" and "String 1".
void InitializeStringToDefault(tPredefinedStrings& record, int index) {
    copyText(record.label, CStr255_AC("Label " + std::to_string(index + 1)));
    copyText(record.string, CStr255_AC("String " + std::to_string(index + 1)));
    record.textInfo = tTextInfo{0, 0, 0, 12, 3, 0, 0};
}

void readPredefinedStringsSettings(tPredefinedStrings& record, int n) {
    std::optional<cocoa::PlistValue> value = ReadFromMyUserDefaults(EditableTextKey(SInt16(n)));
    if (!value || !value->isData())
        return;
    const cocoa::PlistData& bytes = value->data();
    // A value too short for the whole record would leave part of it unread: keep the defaults instead.
    if (bytes.size() < sizeof(tPredefinedStrings))
        return;
    std::memcpy(record.label, bytes.data(), sizeof(Str255));
    std::memcpy(record.string, bytes.data() + sizeof(Str255), sizeof(Str255));
    record.textInfo = takeStyle(bytes.data() + kStyleOffset);
}

// The style goes through putStyle rather than a plain copy of the struct, so its byte order
// matches what takeStyle expects.
void writePredefinedStringsSettings(const tPredefinedStrings& record, int n) {
    cocoa::PlistData bytes(sizeof(tPredefinedStrings));
    std::memcpy(bytes.data(), record.label, sizeof(Str255));
    std::memcpy(bytes.data() + sizeof(Str255), record.string, sizeof(Str255));
    putStyle(bytes.data() + kStyleOffset, record.textInfo);
    WriteToMyUserDefaults(cocoa::PlistValue(std::move(bytes)), EditableTextKey(SInt16(n)), true);
}

// Defaults have to come before the read, because a missing or short value leaves its record
// untouched.
TPredefinedStringHandler::TPredefinedStringHandler() {
    for (int k = 1; k <= kPredefinedStringCount; ++k)
        InitializeStringToDefault(fStrings[size_t(k - 1)], k - 1);
    ReadStringsFromResource();
}

TPredefinedStringHandler::~TPredefinedStringHandler() {
    if (!fSaveOnDelete)
        return;
    WriteStringsToResource();
    FSSpec file{};
    if (GetPreferenceFile(&file)) {
        const SInt16 refNum = GetPreferenceFileRefNum();
        if (refNum != -1)
            UpdateResFile(refNum);
    }
}

// Calling this again discards unsaved edits only for records that have a usable stored value; the
// others keep what they hold.
void TPredefinedStringHandler::ReadStringsFromResource() {
    for (int k = 1; k <= kPredefinedStringCount; ++k)
        readPredefinedStringsSettings(fStrings[size_t(k - 1)], k);
}

void TPredefinedStringHandler::WriteStringsToResource() {
    for (int k = 1; k <= kPredefinedStringCount; ++k)
        writePredefinedStringsSettings(fStrings[size_t(k - 1)], k);
}

void TPredefinedStringHandler::GetString(int n, CStr255_AC& out) const {
    out = inRange(n) ? CStr255_AC(ConstStr255Param(fStrings[size_t(n - 1)].string)) : CStr255_AC();
}

void TPredefinedStringHandler::GetLabel(int n, CStr255_AC& out) const {
    out = inRange(n) ? CStr255_AC(ConstStr255Param(fStrings[size_t(n - 1)].label)) : CStr255_AC();
}

void TPredefinedStringHandler::SetString(int n, const CStr255_AC& text) {
    if (inRange(n))
        copyText(fStrings[size_t(n - 1)].string, text);
}

void TPredefinedStringHandler::SetLabel(int n, const CStr255_AC& text) {
    if (inRange(n))
        copyText(fStrings[size_t(n - 1)].label, text);
}

void TPredefinedStringHandler::CreatePopupMenuFromLabels(SInt16 menuID) const {
    MenuHandle menu = GetMenuHandle(menuID);
    if (menu == nullptr)
        FailMissingResource("menu " + std::to_string(menuID));
    // Item 1 is removed each time because the items behind it move up.
    while (CountMenuItems(menu) > 0)
        DeleteMenuItem(menu, 1);
    for (const tPredefinedStrings& record : fStrings)
        myAppendMenu(menu, CStr255_AC(ConstStr255Param(record.label)), false);
}

CStr255_AC getPredefinedString(int n) {
    TPredefinedStringHandler handler;
    // This is only a read; without this line the destructor would store all 20 records again.
    handler.SetSaveOnDelete(false);
    CStr255_AC text;
    handler.GetString(n, text);
    return text;
}

void getPredefinedLabel(int n, CStr255_AC& out) {
    TPredefinedStringHandler handler;
    handler.SetSaveOnDelete(false);
    handler.GetLabel(n, out);
}

void setPredefinedString(int n, const CStr255_AC& text) {
    TPredefinedStringHandler handler;
    handler.SetString(n, text);
    // Nothing changed for an index outside 1 to 20, so nothing is written either.
    handler.SetSaveOnDelete(n >= 1 && n <= kPredefinedStringCount);
}

OSErr WritePredefinedTextFile(const FSSpec& file, OSType fileType, const PredefinedTexts& texts) {
    std::vector<std::uint8_t> bytes(texts.size() * sizeof(Str255), 0);
    for (size_t k = 0; k < texts.size(); ++k)
        copyText(reinterpret_cast<StringPtr>(bytes.data() + k * sizeof(Str255)), texts[k]);
    const std::optional<std::filesystem::path> path = files::SpecPath(file);
    if (!path)
        return dirNFErr;
    // The old file gives way only to a new one written whole: a failed write leaves it as it was.
    posix::FileError failure;
    if (!posix::WriteFileAtomically(*path, bytes.data(), bytes.size(), 0666, &failure))
        return failure.code != 0 ? files::ErrnoToOSErr(failure.code) : OSErr(ioErr);
    // The file's present Finder info is fetched first so that only type and creator change. An
    // error from FSpSetFInfo is returned although the new contents are already in place.
    FInfo info{};
    FSpGetFInfo(&file, &info);
    info.fdType = fileType;
    info.fdCreator = kPredefinedFileCreator;
    return FSpSetFInfo(&file, &info);
}

OSErr ReadPredefinedTextFile(const FSSpec& file, PredefinedTexts& texts) {
    SInt16 refNum = 0;
    OSErr error = FSpOpenDF(&file, fsRdPerm, &refNum);
    if (error != noErr)
        return error;
    for (CStr255_AC& text : texts) {
        Str255 entry{};
        long count = sizeof entry;
        const OSErr readError = FSRead(refNum, &count, entry);
        // FSRead has put the number of bytes really read into count. With 5 bytes read and a
        // length byte of 10, only 4 characters arrived, so the length becomes 4; with nothing read
        // the entry is empty.
        if (count < 1)
            entry[0] = 0;
        else if (long(entry[0]) > count - 1)
            entry[0] = UInt8(count - 1); // a cut entry keeps the characters it holds
        text = CStr255_AC(ConstStr255Param(entry));
        // End of file does not stop the loop, so the remaining texts are set to empty too. Another
        // error stops it, and the texts after this one keep what the caller passed in.
        if (readError != noErr && readError != eofErr) {
            error = readError;
            break;
        }
    }
    FSClose(refNum);
    return error;
}
