// The print-server settings: the spool folder through which the station hands background jobs to the print
// processor, its working folders, and the background-printing options. One record with its factory values,
// validation, legacy byte order and the stream object of the user-defaults value "printServerPref".
#pragma once

#include "foundation/FileLookup.h"
#include "platform/carbon/MacTypes.h"
#include "platform/macapp/TObject.h"
#include "prefs/SettingsRecordLayout.h"

#include <cstddef>

#pragma pack(push, 2)

// 350 bytes; also the legacy 'Pref' 5014 "Printserver Prefs", big-endian there. A folder is unset while its volume
// is -9999; the working folders lie on the spool folder's volume.
struct tPrintServerPrefs {
    SInt16 spoolVRefNum;
    SInt32 spoolDirID;
    SInt16 imagesVRefNum; // "IMAGES FOLDER ƒ" inside the spool folder
    SInt32 imagesDirID;
    SInt16 printJobsVRefNum;
    SInt32 printJobsDirID;
    SInt16 finishedJobsVRefNum;
    SInt32 finishedJobsDirID;
    SInt16 unknownJobsVRefNum;
    SInt32 unknownJobsDirID;
    SInt16 backgroundPrinting; // 'enbp': prints go through the processor
    SInt16 databaseVRefNum;
    SInt32 databaseDirID;
    SInt16 autoLaunchProcessor;      // 'autl': a written job starts the processor
    SInt16 autoStartProcessing;      // 'ausq': the processor's own
    SInt16 createMissingSpoolFolder; // 'crsf': start-up looks for a lost spool folder or creates the default one
    Str63 serverName;                // emptied by the factory values, read by nothing
    tmyFSSpec spoolFolderSpec;       // the spool folder's reference and its volume's name
    SInt16 blckOption;               // the processor panel's 'blck'
    SInt16 spareOption;
    SInt16 keepFinishedJobs; // the processor's 'dljf', inverted
    SInt16 dualMode;
    SInt16 rescanJobFolder;
    SInt16 hideStatusWindowInBackground;
    SInt16 dem5Option;
    UInt8 unused[126]; // copied with the record, never read
};

#pragma pack(pop)

static_assert(sizeof(tPrintServerPrefs) == 350);
static_assert(offsetof(tPrintServerPrefs, backgroundPrinting) == 30);
static_assert(offsetof(tPrintServerPrefs, databaseVRefNum) == 32);
static_assert(offsetof(tPrintServerPrefs, autoLaunchProcessor) == 38);
static_assert(offsetof(tPrintServerPrefs, serverName) == 44);
static_assert(offsetof(tPrintServerPrefs, spoolFolderSpec) == 108);
static_assert(offsetof(tPrintServerPrefs, blckOption) == 210);
static_assert(offsetof(tPrintServerPrefs, hideStatusWindowInBackground) == 220);
static_assert(offsetof(tPrintServerPrefs, unused) == 224);

// The print-server folder's volume is unset while it is this.
constexpr SInt16 kUnsetSpoolVolume = -9999;

tPrintServerPrefs* getMyPrintServerPrefs();
// The station's factory values: every folder unset, background printing off, the processor started by a written
// job, a missing spool folder looked for or created. False for a null record.
bool setMyPrintServerPrefToFactoryDefaults(tPrintServerPrefs* record);
// A kept-jobs switch that is neither 0 nor 1 becomes 1; nothing else is checked.
void validatePrintServerPrefs(tPrintServerPrefs* record);
// The legacy form: every number reversed when the flag is set (names and the unused tail stay); one conversion
// serves both directions.
void swap_MyPrintServerPrefs(tPrintServerPrefs& record, bool flag);
void swapFromHost_MyPrintServerPrefs(tPrintServerPrefs& record, bool flag);
// The fields in record order; the names are not in the user-defaults value (the spool folder is kept as the stored
// folder reference 4506 instead), so it is 64 bytes.
const RecordLayout& PrintServerPrefsLayout();
