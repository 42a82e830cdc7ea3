// Day folders and processed-photo records.

#include "foundation/DayFolders.h"

#include "platform/carbon/DateTime.h"
#include "platform/files/Files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

// Seconds from 2001-01-01 (the property lists' dates) back to 1970-01-01, both UTC.
constexpr double kSeconds1970To2001 = 978307200.0;

// Writer and reader both build the key here, so they agree. Numbers are padded to two digits: 3
// gives "wrotePkg03", 12 gives "wrotePkg12".
std::string packageKey(SInt16 package) {
    char key[32];
    std::snprintf(key, sizeof key, "wrotePkg%02i", int(package));
    return key;
}

// The record of a picture: "ProcessedInfoFolder/<name without extension>.plist" beside it. Two pictures that differ
// only in their extension share one record; stored records rely on that.
fs::path recordFolder(const fs::path& picture) {
    return picture.parent_path() / kProcessedInfoFolderName;
}

// Only the last extension is dropped: "a.b.jpg" is recorded in "a.b.plist". A name without a dot
// is kept whole.
fs::path recordPath(const fs::path& picture) {
    std::string name = picture.filename().string();
    size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return recordFolder(picture) / (name + ".plist");
}

// Folds only the letters A to Z, independent of the locale. The lengths are compared first, which
// keeps the comparison from running past the end of the second string.
bool equalIgnoringCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace

// At 01:30 on 2 May a shift of 3 hours lands at 22:30 on 1 May, so the answer is still 1 May. Each
// output pointer may be null when that part is not wanted.
Boolean computeCurrentDaysFolderString(SInt16 shiftHours, SInt16 shiftMinutes, SInt16* month, SInt16* day,
                                       SInt16* year) {
    UInt32 now = 0;
    GetDateTime(&now);
    DateTimeRec d;
    // Elapsed time, not the wall clock's: on the nights the clocks change the two differ by an hour.
    SecondsToDate(LocalSecondsBefore(now, SInt32(shiftHours) * 3600 + SInt32(shiftMinutes) * 60), &d);
    if (month)
        *month = d.month;
    if (day)
        *day = d.day;
    if (year)
        *year = d.year;
    return true;
}

// Reads the record, adds one key and writes it back, so packages noted earlier stay in it.
Boolean updateProcessFile(SInt16 package, const char* picturePath) {
    if (picturePath == nullptr || *picturePath == 0)
        return false;
    fs::path picture(picturePath);
    fs::path folder = recordFolder(picture);
    if (!files::ItemExistsAtPath(folder))
        files::CreateFolderAtPath(folder);
    // Tested after the attempt to create it, which catches both a failed creation and a plain file
    // of that name.
    if (!files::IsFolderPath(folder))
        return false;
    fs::path record = recordPath(picture);
    cocoa::PlistDictionary dictionary;
    // A record that is absent or does not hold a dictionary counts as empty and is replaced by the
    // write below.
    if (auto existing = cocoa::PlistValue::fromFile(record); existing && existing->isDictionary())
        dictionary = existing->dictionary();
    dictionary["version"] = cocoa::PlistValue(kProcessedRecordVersion);
    dictionary[packageKey(package)] = cocoa::PlistValue(true);
    return cocoa::PlistValue(dictionary).writeToFile(record);
}

// Only the presence of the key counts, not the value stored under it.
Boolean processedPhotoFile(SInt16 package, const char* picturePath) {
    if (picturePath == nullptr || *picturePath == 0)
        return false;
    fs::path record = recordPath(fs::path(picturePath));
    if (!files::ItemExistsAtPath(record))
        return false;
    auto value = cocoa::PlistValue::fromFile(record);
    return value && value->find(packageKey(package)) != nullptr;
}

OSErr myChangeFileAttributes(const char* path, const char* attributeName, const cocoa::PlistValue* value) {
    if (path == nullptr || attributeName == nullptr || value == nullptr || !value->isDate())
        return paramErr;
    // Property-list dates count from 2001 and the file calls from 1970, so a date of 0 becomes
    // 978307200.
    double seconds = value->date().secondsSince2001 + kSeconds1970To2001;
    if (equalIgnoringCase(attributeName, NSFileCreationDate))
        return files::SetCreationDate(path, seconds);
    if (equalIgnoringCase(attributeName, NSFileModificationDate))
        return files::SetModificationDate(path, seconds);
    // An attribute name other than the two dates is refused like a missing argument.
    return paramErr;
}

Boolean changeFileAttributes(const char* path, const char* attributeName, const cocoa::PlistValue* value) {
    return myChangeFileAttributes(path, attributeName, value) == noErr;
}
