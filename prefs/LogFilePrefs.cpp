/*
 * Holds the one print-log record and works out from it where today's log file goes. The stream
 * object has no data of its own: it reads and writes that shared record through one fixed layout,
 * so a load changes the settings in place for every holder of the pointer. The file lookup uses
 * what the record holds at that moment and resolves the folder on a copy.
 */
#include "prefs/LogFilePrefs.h"

#include "foundation/FileLookup.h"
#include "foundation/TimeStrings.h"
#include "prefs/FolderReferences.h"

#include <cstring>

namespace {

tLogFilePrefs gLogFilePrefs{};

const RecordLayout& recordLayout() {
    static const RecordLayout layout = [] {
        RecordLayout l(sizeof(tLogFilePrefs));
        // The folder: its file reference, volume name, alias id, two flags, label and reserved bytes.
        l.FileSpec().StringText(32).Int16().Int16().Int16().StringText(32).Bytes(222);
        // These follow the folder's 362 bytes: 362 + 32 + 2 + 512 = 908, the record size given to
        // the layout.
        return l.Bytes(32).Int16().Bytes(512);
    }();
    return layout;
}

} // namespace

tLogFilePrefs* getMyLogFilePrefs() {
    return &gLogFilePrefs;
}

bool setMyLogFilePrefToFactoryDefaults(tLogFilePrefs* record) {
    if (record == nullptr)
        return false;
    std::memset(record, 0, sizeof *record);
    record->logFolder.aliasID = kLogFolderAliasID;
    static const char kLocation[] = "Location 1";
    // A Pascal string: the length byte, here 10, comes first and the terminating zero is not
    // copied.
    record->locationName[0] = UInt8(sizeof kLocation - 1);
    std::memcpy(record->locationName + 1, kLocation, sizeof kLocation - 1);
    return true;
}

void validateLogFilePrefs(tLogFilePrefs*) {}

const RecordLayout& LogFilePrefsLayout() {
    return recordLayout();
}

CStr255_AC PrintLogFileName(const CStr255_AC& location, const CStr255_AC& date) {
    if (location.Length() == 0)
        return date + CStr255_AC(".log");
    return location + CStr255_AC("_") + date + CStr255_AC(".log");
}

bool GetPrintLogFileFSSpec(FSSpec* file) {
    const tLogFilePrefs& r = gLogFilePrefs;
    if (file == nullptr || r.printLogEnabled == 0)
        return false;
    // The folder's own file reference, as its alias finds it now (else as stored).
    tFolderFSSpec folder = r.logFolder;
    // Only the local copy is passed, so the file reference in the stored record stays as it was.
    validateIfAliasHandle(folder);
    FSSpec spec{};
    spec.vRefNum = folder.vRefNum;
    spec.parID = folder.parID;
    std::memcpy(spec.name, folder.name, sizeof spec.name);
    const SInt32 directory = GetFolderDirID(spec);
    if (directory == kUnsetFolderValue || !IsExistingDirectory(spec.vRefNum, directory))
        return false;
    const CStr255_AC name =
        PrintLogFileName(CStr255_AC(ConstStr255Param(r.locationName)), getCurrentDateString(kDateStyleMonthDayYear));
    const OSErr err = FSMakeFSSpec(spec.vRefNum, directory, ConstStr255Param(name), file);
    // fnfErr counts as success: before the first line of a day the file does not exist, yet the
    // spec is filled in and can be used to create it.
    return err == noErr || err == fnfErr;
}

void TLogFilePrefObject::WriteTo(CStream_AC& stream) const {
    WriteRecordFields(stream, getMyLogFilePrefs(), recordLayout());
}

void TLogFilePrefObject::ReadFrom(CStream_AC& stream) {
    ReadRecordFields(stream, getMyLogFilePrefs(), recordLayout());
}
