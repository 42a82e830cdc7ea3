// The ten stored backup folders of the copy-images settings: their records (entries 1 to 10; the copy-images window
// offers 1 to 5), the alias each keeps its folder under, their default folder names and their validation at start-up
// and before a backup.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "prefs/StartSittingPrefs.h"

// Entry 0 to 10 of the table (callers pass 1 to 10), or null.
tBackupFilesStruct* getMyBackUpPrefs(SInt16 n);
// The factory values on entries 1 to 10.
void setMyNewBackupPrefsToFactoryDefaults();

// Backup folder n is chosen for a sitting when word n of the start-sitting record's backupChoice holds 5500 + n.
constexpr SInt32 kBackupChoiceBase = 5500;
bool IsBackupFolderChosen(const tStartSittingPrefStruct& record, SInt16 n);

// The alias id (4551 for folder 1, 4552 to 4555 for 2 to 5) and the default folder name ("MASTER IMAGES FOLDER ƒ",
// "MASTER IMAGES FOLDER 2 ƒ" ... in Mac OS Roman) of backup folder n; any n other than 2 to 5 gives folder 1's.
SInt16 getAliasIDforBackupFolder(SInt16 n);
void getDefaultBackupFolderName(SInt16 n, Str255 name);

// Finds backup folder n again: through its alias, else by its stored volume and directory, else a default folder
// is created in the application folder (createDefaultFolder set) or the operator is told it cannot be found. The
// record is corrected in place.
void myNewValidateBackupFolder(tBackupFilesStruct* record, SInt16 n);
// The chosen folders among 1 to 5.
void validateBackupFolders();
