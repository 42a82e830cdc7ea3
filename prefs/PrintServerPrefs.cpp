/*
 * Holds the one print-server settings record and gives it factory values, a validity check and
 * byte-order conversion. Both swap functions and PrintServerPrefsLayout share a single field
 * layout, so a change to the record has to be made in that layout too. The record starts zeroed,
 * which is not its factory state; setMyPrintServerPrefToFactoryDefaults has to run for that.
 */
#include "prefs/PrintServerPrefs.h"

#include <cstring>

namespace {

tPrintServerPrefs gPrintServerPrefs{};

const RecordLayout& recordLayout() {
    // Built at the first call and shared from then on. The entries follow the record's fields in
    // order and add up to 350 bytes; one missing or out of place would shift every field after it.
    static const RecordLayout layout = [] {
        RecordLayout l(sizeof(tPrintServerPrefs));
        for (int folder = 0; folder < 5; ++folder)
            l.Int16().Int32();
        l.Int16();                 // backgroundPrinting
        l.Int16().Int32();         // the database folder
        l.Int16().Int16().Int16(); // the three start options
        l.Unstreamed(sizeof(Str63));
        l.Int16().Int32().Unstreamed(64).Unstreamed(32); // spoolFolderSpec: volume, parent, name, volume name
        for (int option = 0; option < 7; ++option)
            l.Int16();
        return l.Unstreamed(126);
    }();
    return layout;
}

} // namespace

tPrintServerPrefs* getMyPrintServerPrefs() {
    return &gPrintServerPrefs;
}

bool setMyPrintServerPrefToFactoryDefaults(tPrintServerPrefs* record) {
    if (record == nullptr)
        return false;
    // The record is packed as stored: its fields are assigned by name, never through pointers.
    record->spoolVRefNum = record->imagesVRefNum = record->printJobsVRefNum = kUnsetSpoolVolume;
    record->finishedJobsVRefNum = record->unknownJobsVRefNum = record->databaseVRefNum = kUnsetSpoolVolume;
    // Directory 0 goes with the unset volume, so each of the six folders starts out as not chosen.
    record->spoolDirID = record->imagesDirID = record->printJobsDirID = 0;
    record->finishedJobsDirID = record->unknownJobsDirID = record->databaseDirID = 0;
    record->backgroundPrinting = 0;
    record->autoLaunchProcessor = 1;
    record->autoStartProcessing = 1;
    record->createMissingSpoolFolder = 1;
    std::memset(record->serverName, 0, sizeof record->serverName);
    std::memset(&record->spoolFolderSpec, 0, sizeof record->spoolFolderSpec);
    // Has to follow the clearing above, which would otherwise reset the volume to 0.
    record->spoolFolderSpec.spec.vRefNum = kUnsetSpoolVolume;
    record->blckOption = 0;
    record->spareOption = 5;
    record->keepFinishedJobs = 0;
    record->dualMode = 0;
    record->rescanJobFolder = 1;
    record->hideStatusWindowInBackground = 0;
    record->dem5Option = 1;
    std::memset(record->unused, 0, sizeof record->unused);
    return true;
}

void validatePrintServerPrefs(tPrintServerPrefs* record) {
    // Any value but 0 and 1 becomes 1, so 7 or -1 keeps finished jobs although the factory value
    // is 0. A null record is ignored.
    if (record && record->keepFinishedJobs != 0 && record->keepFinishedJobs != 1)
        record->keepFinishedJobs = 1;
}

void swap_MyPrintServerPrefs(tPrintServerPrefs& record, bool flag) {
    SwapRecordFieldsToHost(&record, recordLayout(), flag);
}

void swapFromHost_MyPrintServerPrefs(tPrintServerPrefs& record, bool flag) {
    SwapRecordFieldsFromHost(&record, recordLayout(), flag);
}

const RecordLayout& PrintServerPrefsLayout() {
    return recordLayout();
}
