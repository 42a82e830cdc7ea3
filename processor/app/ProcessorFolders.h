// The folders the processor works in, found or made at start-up: the application folder (the one that holds the
// bundle), the spool folder with its working folders, the print center's six job folders, the print-to-file and
// print-to-CD folders and the preferences folder. Names are Mac OS Roman; "\xC4" is the folder mark.
#pragma once

#include <string>

#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"

// The spool folder's default name, and the working folders inside it (the station's names: both sides of the spool
// folder must agree on them).
inline constexpr const char* kProcessorSpoolFolderName = "Nelv-Processor Folder \xC4";
inline constexpr const char* kProcessorImagesFolderName = "IMAGES FOLDER \xC4";
inline constexpr const char* kProcessorPrintJobsFolderName = "PRINT JOBS FOLDER \xC4";
inline constexpr const char* kProcessorFinishedJobsFolderName = "FINISHED JOBS FOLDER \xC4";
inline constexpr const char* kProcessorUnknownJobsFolderName = "UNKNOWN JOBS FOLDER \xC4";
inline constexpr const char* kProcessorDatabaseFolderName = "DATABASE FOLDER \xC4";
inline constexpr const char* kProcessorGraphicsFolderName = "NELV GRAPHICS FOLDER \xC4";
inline constexpr const char* kGroupPhotoFolderName = "GROUP PHOTO FILES";
// In the application folder.
inline constexpr const char* kProcessorPrintToFileFolderName = "PRINT TO FILE FOLDER \xC4";
inline constexpr const char* kPrintCenterFolderName = "Nelv-PrintCenter Folder";
inline constexpr const char* kPrintCenterJobFolderNames[] = {"Jobs In Spool", "Jobs Not Printed", "Jobs Printed",
                                                             "Jobs Canceled", "Jobs Not Valid",   "Jobs To Be Printed"};
inline constexpr const char* kProcessorPreferencesFolderName = "NELV PREFERENCES FOLDER \xC4";

namespace processor {

// The application folder: volume and the folder's own id.
extern SInt16 appvRefNum;
extern SInt32 appDirID;
// "NELV PREFERENCES FOLDER ƒ" in the application folder.
extern FSSpec gNelvPrefsFSSpec;

// The application folder from the bundle's place (three levels above the executable).
bool FindApplicationFolder();
// Finds or makes the working folders inside the spool folder and stores their ids in the print-server record; a
// folder that cannot be made is reported and its field left as it was. noErr, or the first failure.
OSErr createImageAndJobFolders();
// The spool folder as the start-up finds it: through its stored alias (then its working folders, and the name
// "Nelv-Processor Folder ƒ" when its name begins with "NELV", case ignored: a folder the operator named otherwise,
// which the station also holds, keeps its name), else, when the setting allows it, looked for or made in the
// application folder. True when the spool folder exists afterwards.
bool SetUpSpoolFolder();
// The print-to-file folder, the print center's folders (the processed-jobs folder then names "Jobs To Be Printed"),
// the four sets' and the print-to-CD set's folders, each made in the application folder only when its stored folder
// cannot be found and its default flag is set; and the preferences folder, always.
void SetUpPrintToFileFolder();
void SetUpPrintCenterFolders();
void SetUpPrintToFileSetFolders();
void SetUpPrintToCDSetFolder();
void SetUpPreferencesFolder();
// The web-upload folder found again through its stored alias; nothing is made when it cannot be found.
void SetUpWebUploadFolder();
// The processed-jobs, print-to-file, web-upload and spool folders found again through their stored aliases (nothing
// made or renamed), the spool folder's working folders with them.
void ResolveStoredFolders();
// Whether the print-server record's spool folder exists.
bool SpoolFolderExists();
// The printer-data files a run that ended left half written in the processed-jobs folder (their "Tempfile_nnnn"
// names keep the print center away for ever): removed. Run once the jobs that run handed on are finished. The
// number removed.
int RemoveLeftoverPrinterDataFiles();

// The lock of the spool folder in use: a file in the folder whose lock one copy of the processor holds while it
// works on the folder, whatever its user or runtime folder. Taken again only when the spool folder changed; the
// lock of the folder used before goes once the new one is held.
enum class SpoolFolderLock { kLocked, kHeldElsewhere, kFailed, kNoFolder };
inline constexpr const char* kSpoolFolderLockFile = ".Nelv-Processor.lock";
SpoolFolderLock LockSpoolFolder(std::string* why = nullptr);

} // namespace processor
