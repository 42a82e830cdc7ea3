// The backup window's record: the states of its four check boxes and two flags kept beside them. The preference
// store reads and writes it with the general settings of the legacy preference file, validating it each time.
#pragma once

#include "platform/carbon/MacTypes.h"

// Six one-byte flags, each 0 or 1: bytes 0 to 3 the check boxes 'aut1' to 'aut4'; bytes 4 and 5 are kept and
// validated but not used by the window.
struct tBackupWindowPrefs {
    UInt8 flags[6];
};
static_assert(sizeof(tBackupWindowPrefs) == 6);

extern tBackupWindowPrefs gBackupWindowPrefs;
tBackupWindowPrefs* getBackupWindowPrefs();
// Every byte that is not exactly 1 becomes 0; a null record is ignored.
void validateBackupWindowPrefs(tBackupWindowPrefs* prefs);
