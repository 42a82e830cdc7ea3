/*
 * Keeps the backup-folder records in one static table and finds again the folder behind each of
 * them. Validation tries three sources in turn, the alias, the stored volume and directory, then a
 * default folder, and writes what it finds into the record it was handed. validateBackupFolders
 * runs this for the folders marked in the start-sitting record, so that record must hold its final
 * values before the call.
 */
#include "prefs/BackupFolderPrefs.h"

#include "foundation/FileLookup.h"
#include "foundation/StringUtils.h"
#include "prefs/FolderReferences.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
// Indexed directly by folder number, which leaves entry 0 outside both the factory reset and the
// validation loop.
std::array<tBackupFilesStruct, 11> gBackup{};
} // namespace

tBackupFilesStruct* getMyBackUpPrefs(SInt16 n) {
    return (n >= 0 && n <= 10) ? &gBackup[size_t(n)] : nullptr;
}

void setMyNewBackupPrefsToFactoryDefaults() {
    for (SInt16 n = 1; n <= 10; ++n)
        setBackupStructToFactoryDefaults(getMyBackUpPrefs(n));
}

// The range test comes first so that backupChoice is not indexed with an n outside 1 to 10. Folder
// 3 counts as chosen when word 3 holds 5503, and not when it holds another folder's number.
bool IsBackupFolderChosen(const tStartSittingPrefStruct& record, SInt16 n) {
    return n >= 1 && n <= 10 && record.backupChoice[n] == kBackupChoiceBase + n;
}

SInt16 getAliasIDforBackupFolder(SInt16 n) {
    return BackupFolderAliasID(n);
}

void getDefaultBackupFolderName(SInt16 n, Str255 name) {
    // The last character is the folder sign, 0xC4 in Mac OS Roman.
    const std::string text = (n >= 2 && n <= 5) ? "MASTER IMAGES FOLDER " + std::to_string(n) + " \xC4"
                                                : std::string("MASTER IMAGES FOLDER \xC4");
    ctopStrcpy(name, text.c_str());
}

void myNewValidateBackupFolder(tBackupFilesStruct* record, SInt16 n) {
    if (record == nullptr)
        return;
    FSSpec aliased{};
    if (validateIfAliasHandle(aliased, getAliasIDforBackupFolder(n))) {
        record->folderVRefNum = aliased.vRefNum;
        record->folderDirID = GetFolderDirID(aliased);
        // From here on volume and directory ID identify the folder, so a name left from an earlier
        // location must not stay beside them.
        std::memset(record->folderName, 0, sizeof record->folderName);
        return;
    }
    tmyFSSpec stored{};
    stored.spec.vRefNum = record->folderVRefNum;
    stored.spec.parID = record->folderDirID;
    std::memcpy(stored.spec.name, record->folderName, sizeof stored.spec.name);
    std::memcpy(stored.volumeName, record->volumeName, sizeof stored.volumeName);
    SInt32 dirID = record->folderDirID;
    // Starts as the stored volume, so a search that reports no other volume leaves the record
    // untouched.
    SInt16 found = record->folderVRefNum;
    if (AttemptToFindFolder(record->folderVRefNum, dirID, stored, found)) {
        if (found != record->folderVRefNum)
            record->folderVRefNum = found;
        return;
    }
    Str255 defaultName;
    getDefaultBackupFolderName(n, defaultName);
    char label[64];
    if (record->createDefaultFolder != 0)
        std::snprintf(label, sizeof label, "MASTER IMAGES FOLDER");
    else
        std::snprintf(label, sizeof label, " [Backup Folder %i]", int(n));
    Str255 description;
    ctopStrcpy(description, label);
    // Volume and directory go in as copies; the record takes them over only on success and
    // otherwise keeps its earlier location.
    SInt16 volume = record->folderVRefNum;
    dirID = record->folderDirID;
    if (AttemptToCreateDefaultFolder(record->createDefaultFolder != 0, volume, dirID, &stored, defaultName, description,
                                     nullptr)) {
        record->folderVRefNum = volume;
        record->folderDirID = dirID;
        std::memset(record->folderName, 0, sizeof record->folderName);
    }
}

void validateBackupFolders() {
    const tStartSittingPrefStruct& sitting = *getMyStartSittingPrefs();
    for (SInt16 n = 1; n <= 5; ++n)
        if (IsBackupFolderChosen(sitting, n))
            myNewValidateBackupFolder(getMyBackUpPrefs(n), n);
}
