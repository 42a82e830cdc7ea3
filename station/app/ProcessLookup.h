// Finding other running programs, bringing them to the front and launching them: a second copy of the station
// (refused at start-up), the print processor, the helper programs, the camera helpers and the point-of-sale
// application beside the bundle, the Finder and the operation manual. A program is identified by its signature and
// process type; every application is looked up with the type 'APPL' (the Finder with 'FNDR').
//
// On this system a program runs when it holds its single-instance lock (platform/processes): the station takes its
// own at start-up with TakeStationInstanceLock, and a second copy finds it taken. The first copy holds the lock, so
// it never sees a second copy, which ends at once; only the second copy sees two.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"

#include <string>

// Names a running process: both words 0 means none. The layer's numbers name a program by its signature.
struct ProcessSerialNumber {
    UInt32 highLongOfPSN;
    UInt32 lowLongOfPSN;
};

inline constexpr OSType kStationSignature = FOUR_CHAR_CODE("HVKz");
inline constexpr OSType kProcessorSignature = FOUR_CHAR_CODE("HVKb");
inline constexpr OSType kCameraHelperSignature = FOUR_CHAR_CODE("HVKc");
inline constexpr OSType kFinderSignature = FOUR_CHAR_CODE("MACS");
inline constexpr OSType kApplicationProcessType = FOUR_CHAR_CODE("APPL");
inline constexpr OSType kFinderProcessType = FOUR_CHAR_CODE("FNDR");

// Start-up: takes the station's single-instance lock and holds it until the program ends. True when this copy
// holds it; false when another copy of the station runs (`heldElsewhere`, start-up then refuses this copy) or the
// lock cannot be taken (`error` says why; without a runtime folder no copy can be found either way).
bool TakeStationInstanceLock(std::string* error = nullptr, bool* heldElsewhere = nullptr);
// Asks the copy of the station that holds the lock to come to the front (its reopen event over its command socket);
// false with the reason when none answers.
bool BringRunningStationForward(std::string* error = nullptr);

// Look-ups
// How many applications of `signature` run, this process counted when it is that program.
SInt16 isAppRunning(OSType signature);
// Whether another copy of the station runs besides the asking one.
Boolean isNelvRunning();
// 1 when a program of that name (ignoring case) runs, else 0.
SInt16 isAppRunningByName(ConstStr255Param name);
Boolean isDataBurnAppRunning();
// The first process of `type` and `signature` in `psn`, 0; procNotFound (-600) and a cleared number when none.
OSErr MyFindProcessNew(OSType signature, OSType type, ProcessSerialNumber* psn);
OSErr MyFindProcess(OSType signature, OSType type, ProcessSerialNumber* psn);
// Brings the process to the front (over its command socket); beeps when there is none. The look-up's result.
SInt16 MyBringApplicationToFront(OSType signature, OSType type);
SInt16 MyBringFinderToFront();

// Launching
// Nothing when a program of `signature` runs; else launches it from the application folder, failures reported.
void LaunchApplication(OSType signature);
// Launches the application file (a bundle, or a program file); `show` false starts it without taking the front.
// Errors other than opWrErr (-49) are reported when `reportErrors`. The launch error.
OSErr LaunchApplicationByFSSpec(FSSpec app, bool reportErrors, bool show);
// The message alert of a launch failure: memory, file not found (resNotFound too when asked), else the error number.
void ReportLaunchFailure(OSErr err, bool resourceMissingIsFileMissing);

// The applications that lie beside the station's bundle.
enum eNelvRelatedAppType : SInt16 {
    kNelvCameraForNikon = 33,
    kNelvCameraForNikon2 = 34,
    kNelvCameraForCanon = 35,
    kNelvCameraForCanon2 = 36,
    kTarnomyX = 39,
};
// The bundle a value opens (empty for any other value).
const char* NelvRelatedAppBundleName(eNelvRelatedAppType type);
// Nothing while the camera helper ('HVKc') runs or when the bundle is missing; the result is only logged.
void LaunchNelvRelatedApp(eNelvRelatedAppType type);
void LaunchNelvCameraForCanon();

// The operation manual "NELV Manual.pdf" of the folder "NELV Operations Manual" in the application folder, handed
// to the Finder; true when it was.
Boolean LaunchNelvOperationManual();
