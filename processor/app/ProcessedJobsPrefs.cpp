/*
 * Keeps the one record of the processed-jobs folder and hands out its address, so callers change
 * the kept record itself; the defaults fill whichever record is passed.
 */
#include "processor/app/ProcessedJobsPrefs.h"

#include <cstring>

namespace {
tProcessedJobsPrefs gProcessedJobsPrefs;
}

tProcessedJobsPrefs* getMyProcessedJobsPrefs() {
    return &gProcessedJobsPrefs;
}

bool setMyProcessedJobsPrefToFactoryDefaults(tProcessedJobsPrefs* record) {
    if (record == nullptr)
        return false;
    std::memset(record, 0, sizeof *record);
    record->folder.vRefNum = -9999;
    record->folder.parID = -9999;
    record->folder.aliasID = kProcessedJobsAliasID;
    record->folder.optionFlag1 = 1;
    return true;
}
