/*
 * Holds the backup window's single record and brings its flags back to 0 or 1.
 */
#include "prefs/BackupWindowPrefs.h"

tBackupWindowPrefs gBackupWindowPrefs{};

tBackupWindowPrefs* getBackupWindowPrefs() {
    return &gBackupWindowPrefs;
}

void validateBackupWindowPrefs(tBackupWindowPrefs* prefs) {
    if (prefs == nullptr)
        return;
    for (UInt8& flag : prefs->flags)
        flag = flag == 1 ? 1 : 0;
}
