/*
 * Holds the program's single internet-upload record and gives it its factory values, its repair
 * after a read and its location id as text; callers work on the record itself through the returned
 * pointer.
 */
#include "prefs/InternetUploadPrefs.h"

#include "foundation/ImageFileNames.h"
#include "prefs/FolderReferences.h"

#include <cstring>

namespace {

tInternetUploadPrefs gInternetUploadPrefs{};

constexpr SInt16 kUnsetLocationID = 9999;

// Writes a Pascal string: the length byte, then the characters without a closing zero, so "hvk"
// becomes 3 and three letters. The text must fit the field, 31 characters for a Str31.
void putText(StringPtr field, const char* text) {
    field[0] = UInt8(std::strlen(text));
    std::memcpy(field + 1, text, std::strlen(text));
}

} // namespace

tInternetUploadPrefs* getMyInternetUploadPrefs() {
    return &gInternetUploadPrefs;
}

bool setMyInternetUploadPrefToFactoryDefaults(tInternetUploadPrefs* record) {
    if (record == nullptr)
        return false;
    std::memset(record, 0, sizeof *record);
    record->uploadFolder.vRefNum = kUnsetFolderValue;
    record->uploadFolder.parID = kUnsetFolderValue;
    record->uploadFolder.aliasID = kUploadFolderAliasID;
    record->uploadFolder.optionFlag1 = 1;
    putText(record->filePrefix, "hvk");
    putText(record->locationIDText, "9999");
    record->locationID = kUnsetLocationID;
    record->uploadSize.v = 480;
    record->uploadSize.h = 640;
    return true;
}

void validateInternetUploadPrefs(tInternetUploadPrefs* record) {
    if (record == nullptr || record->locationID != 0)
        return;
    record->locationID = kUnsetLocationID;
    // Clears the whole field first, so no characters of an older, longer text stay behind the new
    // one.
    std::memset(record->locationIDText, 0, sizeof record->locationIDText);
    putText(record->locationIDText, "9999");
}

CStr255_AC getLocationIDString(Boolean prefixed) {
    return formLocationIDString(gInternetUploadPrefs.locationID, prefixed);
}
