// Where the processor puts its printer-data files for the print center: normally the print center's "Jobs To Be
// Printed" folder. The record, its factory values (set at every start; the folder comes back through its alias).
#pragma once

#include "foundation/StoredRecords.h"

#include <cstddef>

constexpr SInt16 kProcessedJobsAliasID = 4502;

#pragma pack(push, 2)

// 618 bytes; the legacy 'Pref' 1002 "Processed Job Prefs".
struct tProcessedJobsPrefs {
    tFolderFSSpec folder; // its first flag: use the default folder when this one is missing
    UInt8 reserved[256];
};

#pragma pack(pop)

static_assert(sizeof(tProcessedJobsPrefs) == 618);
static_assert(offsetof(tProcessedJobsPrefs, reserved) == 362);

tProcessedJobsPrefs* getMyProcessedJobsPrefs();
// Every byte cleared, the folder unset (-9999) under alias 4502 with its default flag on. False for a null record.
bool setMyProcessedJobsPrefToFactoryDefaults(tProcessedJobsPrefs* record);
