// The print-server (spool) folder through which the station hands background jobs to the print processor: its
// working folders, the check made before every print, and the start of the processor.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"
#include "prefs/PrintServerPrefs.h"

#include <functional>

// The working folders' names (Mac OS Roman; 0xC4 is the folder mark).
inline constexpr const char* kImagesFolderName = "IMAGES FOLDER \xC4";
inline constexpr const char* kPrintJobsFolderName = "PRINT JOBS FOLDER \xC4";
inline constexpr const char* kFinishedJobsFolderName = "FINISHED JOBS FOLDER \xC4";
inline constexpr const char* kUnknownJobsFolderName = "UNKNOWN JOBS FOLDER \xC4";
inline constexpr const char* kDatabaseFolderName = "DATABASE FOLDER \xC4";
inline constexpr const char* kSpoolGraphicsFolderName = "NELV GRAPHICS FOLDER \xC4";

// The directory ID of the folder of that name (case ignored) directly inside the folder; 0 when there is none.
// A file of that name is not a folder and gives 0.
SInt32 FindFolderByName(SInt16 vRefNum, SInt32 dirID, const CStr255_AC& name);

// Finds or creates the working folders inside the spool folder and stores their IDs, then gives the five
// working folders the spool folder's volume. A folder that cannot be made, or a name taken by a file, is reported
// and its field left as it was. noErr when every folder is there, else the first failure.
OSErr createImageAndJobFolders();

// True when the spool folder exists, or its stored folder reference finds it again (its fields and the working
// folders are then brought up to date).
bool validateSpoolerFolder();

// The processor's bundle in the application folder.
inline constexpr const char* kProcessorBundleName = "Nelv-Processor.app";

// What the launch needs of the application shell, installed by the station's start-up.
struct PrintServerLaunchCalls {
    // Whether a process with the processor's signature runs.
    std::function<bool()> processorRunning;
    // Launches the application file (its errors shown when `reportErrors`, in front when `show`); the error.
    std::function<OSErr(const FSSpec& application, bool reportErrors, bool show)> launchApplication;
};
void InstallPrintServerLaunchCalls(const PrintServerLaunchCalls& calls);
// Whether a process with the processor's signature runs; true when the station cannot tell.
bool IsProcessorRunning();
void ResetPrintServerLaunchCalls();

// Starts the processor behind the station unless it runs; with `fromJob` only while the launch option is on. Only
// the bundle of the application folder is started: no other copy, on whatever volume, is looked for. A failure is
// reported with its error number; the lack of memory by window 1209, unless its check box silenced it earlier in
// this run (gDontWarnAgain).
void LaunchSpoolerApp(bool fromJob);
// The out-of-memory warning of the processor's start is not shown again in this run; false at start, never stored.
extern bool gDontWarnAgain;
