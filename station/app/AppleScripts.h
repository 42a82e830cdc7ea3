// The scripts the station runs to drive outside programs: the installation puts them into the scripts folder of the
// folder tree (gScriptFolder) as executable programs named as the station names them, and one script text, which
// opens the point-of-sale application, is built in.
//
// A script runs by its path (posix_spawn, never a shell) and only when it is a regular file owned by the user and
// not writable by the group or others: anyone else's program could otherwise be run with the station's rights. A
// run is bounded in time; its exit status and output go to the debug console. What a script does is the
// installation's business, so its failures are logged and not shown to the operator.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CFSSpec_AC.h"

#include <string>

// The scripts of the scripts folder the station knows.
inline constexpr const char kQuitBackupAppScript[] = "Quit Backup App Script";
inline constexpr const char kLaunchBackupAppScript[] = "Launch Backup App Script";
inline constexpr const char kWriteToCDScript[] = "Write To CD Script";
inline constexpr const char kWriteToCDScriptVelmoToast[] = "Write To CD Script VelmoToast";
inline constexpr const char kToggleChooserScript[] = "toggleChooserScript";

// The longest a script may run before it and what it started are ended (60 s unless set; tests set less).
inline constexpr double kScriptTimeLimitSeconds = 60;
void SetScriptTimeLimitSeconds(double seconds);

// The script of that name in gScriptFolder.
CFSSpec_AC ScriptFileSpec(const char* scriptName);
// Whether the scripts folder holds the script (a missing one is logged once per name).
bool ScriptExists(const char* scriptName);

// Queues the script to start when the event loop next takes commands; it then runs on the scripts' own thread, after
// the scripts queued before it, and the event loop goes on meanwhile. A missing script does nothing (logged once);
// one that may not be run shows "Unble to execute script sucessfully!" and nothing is queued.
void ExecuteScript(CFSSpec_AC file);
// Waits at most `seconds` until every script handed to the scripts' thread has ended; true when they have (tests).
bool WaitForQueuedScripts(double seconds);
// Runs the script at once and returns when it has ended (or was ended at the time limit): noErr when it exited
// with status 0, fnfErr when it is missing, permErr when it may not be run, else ioErr. Only logged.
OSErr RunScriptAndWait(const CFSSpec_AC& file);
// After a print of the system printer: runs "toggleChooserScript" when the system-print settings ask for it.
void doScript_ToggleDeskTopPrinters();

// The built-in script that opens the point-of-sale application and its start file, five lines ended by line feeds.
std::string BuiltInPointOfSaleScript();
// Runs the built-in script on the scripts' thread, after the scripts queued before it, and returns at once; the
// result goes to the debug console only.
void testCocoaScript1();
// The program that runs script texts ("osascript" on PATH unless set; tests set their own).
void SetScriptTextRunner(const std::string& runner);
