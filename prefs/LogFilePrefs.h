// The print-log settings: whether a line is written for every print, into which folder, and under which location
// name (the station's name in the day's file name). One record with its factory values, the stream object of the
// user-defaults value "logFilePrefs", and the name and place of the day's log file.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TObject.h"
#include "prefs/SettingsRecordLayout.h"

#include <cstddef>

#pragma pack(push, 2)

// 908 bytes; also the legacy 'Pref' 5085 "Log File Prefs", stored as it lies in memory (no byte swapping).
struct tLogFilePrefs {
    tFolderFSSpec logFolder; // alias id 4515
    Str31 locationName;      // 'lcnm'
    SInt16 printLogEnabled;  // 'enlo': 1 = a line is written for every print
    UInt8 reserved[512];     // kept and streamed, never read
};

#pragma pack(pop)

static_assert(sizeof(tFolderFSSpec) == 362);
static_assert(sizeof(tLogFilePrefs) == 908);
static_assert(offsetof(tLogFilePrefs, locationName) == 362 && offsetof(tLogFilePrefs, printLogEnabled) == 394);
static_assert(offsetof(tLogFilePrefs, reserved) == 396);

tLogFilePrefs* getMyLogFilePrefs();
// Every byte cleared, then the folder at volume and directory 0 under alias id 4515, the location "Location 1" and
// the log off. False for a null record.
bool setMyLogFilePrefToFactoryDefaults(tLogFilePrefs* record);
// Changes nothing: every stored value is usable.
void validateLogFilePrefs(tLogFilePrefs* record);
// The fields in record order, which is also the stream order.
const RecordLayout& LogFilePrefsLayout();

// The day's file name: "<location>_<date>.log", or "<date>.log" for an empty location; the date as MM-DD-YYYY.
CStr255_AC PrintLogFileName(const CStr255_AC& location, const CStr255_AC& date);
// The day's log file inside the log folder (found again through its stored alias), named after the record's
// location and today's date. The name is one component of the folder, whatever the operator typed: a '/' in the
// location lands as ':' on disk and never reaches another folder. False while the log is off, when the folder
// cannot be found or when the name is refused.
bool GetPrintLogFileFSSpec(FSSpec* file);

class TLogFilePrefObject : public MStreamable_AC {
public:
    void WriteTo(CStream_AC& stream) const;
    virtual void ReadFrom(CStream_AC& stream);
};
