// The process list of the Process Manager is the layer's list of programs holding their single-instance locks;
// the station itself is always in it, lock or not, as a process is in its own list. The Finder is the desktop's
// file manager, which is always there.
#include "station/app/ProcessLookup.h"

#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/StringUtils.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/processes/Processes.h"
#include "station/app/DebugConsole.h"
#include "station/app/HelperApplications.h"
#include "station/app/ShellGlobals.h"

#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr const char kManualFolderName[] = "NELV Operations Manual";
constexpr const char kManualFileName[] = "NELV Manual.pdf";

bool ProgramRuns(const std::string& name) {
    return processes::OwnProgramName() == name || processes::IsProgramRunning(name);
}

// The Finder's type is answered from the signature alone, with no lock looked up, so 'FNDR' finds
// 'MACS' and no other signature. With 'APPL' the signature is first turned into a program name;
// any other type finds nothing.
bool ProcessRuns(OSType signature, OSType type) {
    if (type == kFinderProcessType)
        return signature == kFinderSignature;
    return type == kApplicationProcessType && ProgramRuns(processes::ProgramNameOfSignature(signature));
}

// The folder that holds the station's bundle and its siblings.
fs::path ApplicationFolderPath() {
    // Both numbers at 0 count as not set. A folder that no longer resolves falls through as well,
    // so the bundle's own folder is the answer in both cases.
    if (appvRefNum != 0 || appDirID != 0)
        if (std::optional<fs::path> folder = files::FolderPath(appvRefNum, appDirID))
            return *folder;
    return cocoa::ApplicationFolder();
}

void TwoBeepsAndMessage(const char* text) {
    SysBeep(1);
    SysBeep(1);
    DisplayNormalMessage(text);
}

} // namespace

// Two kinds of failure have wording of their own and the rest show their number. A missing
// resource (resNotFound) reads as a missing file only when the caller asks for it:
// LaunchApplicationByFSSpec does, LaunchApplication does not and so shows the number.
void ReportLaunchFailure(OSErr err, bool resourceMissingIsFileMissing) {
    if (err == memFullErr) {
        DisplayNormalMessage("Not enough Memory Available to Start Application\xC9");
    } else if (err == fnfErr || (resourceMissingIsFileMissing && err == resNotFound)) {
        DisplayNormalMessage("Could not launch Application because file not found\xC9");
    } else {
        Str255 first;
        Str255 second;
        StringToPascal("Could not launch Application because an Error occurred   ", first);
        StringToPascal(std::to_string(err), second);
        DisplayNormalMessage(first, second);
    }
}

bool TakeStationInstanceLock(std::string* error, bool* heldElsewhere) {
    return processes::TakeInstanceLock(processes::ProgramNameOfSignature(kStationSignature), error, heldElsewhere);
}

bool BringRunningStationForward(std::string* error) {
    return processes::AskToComeToFront(processes::ProgramNameOfSignature(kStationSignature), 2.0, error);
}

// The asking process counts itself by name, and a lock held by another process adds one. In a
// second copy of the station that gives 1 + 1 = 2; in the copy that holds the lock the early
// return gives 1; for another program the result is 0 or 1, however many copies of it there are.
SInt16 isAppRunning(OSType signature) {
    const std::string name = processes::ProgramNameOfSignature(signature);
    const SInt16 self = processes::OwnProgramName() == name ? 1 : 0;
    // The lock is exclusive: while this process holds it no other copy can, and the holder is this process.
    if (processes::HoldsInstanceLock(name))
        return 1;
    return SInt16(self + (processes::IsProgramRunning(name) ? 1 : 0));
}

// More than one, because the asking copy is itself in the count.
Boolean isNelvRunning() {
    return isAppRunning(kStationSignature) > 1;
}

SInt16 isAppRunningByName(ConstStr255Param name) {
    if (name == nullptr)
        return 0;
    std::vector<std::string> running = processes::RunningProgramNames();
    // This process is added by hand, as it may hold no lock. If it is listed already the double
    // does no harm, because the first match ends the search.
    running.push_back(processes::OwnProgramName());
    for (const std::string& program : running) {
        Str255 programName;
        // Both sides of the comparison have to be Pascal strings in Mac Roman, hence the
        // conversion from UTF-8. Empty program names are passed over, so they cannot match an
        // empty `name`.
        StringToPascal(UTF8ToMacRoman(program), programName);
        if (!program.empty() && pstrcomp2(programName, name))
            return 1;
    }
    return 0;
}

Boolean isDataBurnAppRunning() {
    Str255 name;
    StringToPascal("Nelv-DataBurn", name);
    return isAppRunningByName(name) != 0;
}

// The number is cleared before the look-up, so a caller that ignores the result reads "none". A
// found process gets its type in the high word and its signature in the low one: 'FNDR' and 'MACS'
// for the Finder.
OSErr MyFindProcessNew(OSType signature, OSType type, ProcessSerialNumber* psn) {
    if (psn == nullptr)
        return paramErr;
    *psn = {0, 0};
    if (!ProcessRuns(signature, type))
        return procNotFound;
    *psn = {type, signature};
    return noErr;
}

OSErr MyFindProcess(OSType signature, OSType type, ProcessSerialNumber* psn) {
    return MyFindProcessNew(signature, type, psn);
}

// The result tells whether the process was found, not whether it came forward: a request that
// fails is written to the debug console and noErr is still returned.
SInt16 MyBringApplicationToFront(OSType signature, OSType type) {
    ProcessSerialNumber psn{};
    const OSErr err = MyFindProcessNew(signature, type, &psn);
    if (err != noErr) {
        SysBeep(1);
        return err;
    }
    if (type == kApplicationProcessType) {
        std::string why;
        const std::string name = processes::ProgramNameOfSignature(signature);
        if (!processes::AskToComeToFront(name, 1.0, &why))
            WriteToDebugConsole("MyBringApplicationToFront: " + name + " did not come to the front (" + why + ")");
    }
    return err;
}

SInt16 MyBringFinderToFront() {
    return MyBringApplicationToFront(kFinderSignature, kFinderProcessType);
}

void LaunchApplication(OSType signature) {
    const std::string name = processes::ProgramNameOfSignature(signature);
    if (ProgramRuns(name))
        return;
    std::string detail;
    const OSErr err = processes::LaunchBundle(ApplicationFolderPath() / (name + ".app"), true, &detail);
    if (err != noErr) {
        WriteToDebugConsole("LaunchApplication " + processes::SignatureText(signature) + ": " + detail);
        ReportLaunchFailure(err, false);
    }
}

OSErr LaunchApplicationByFSSpec(FSSpec app, bool reportErrors, bool show) {
    // Text and error for a spec that names no path; with a path the launch sets the error.
    std::string detail = "the application file names no path";
    OSErr err = fnfErr;
    if (std::optional<fs::path> path = files::SpecPath(app))
        err = processes::LaunchBundle(*path, show, &detail);
    if (err != noErr)
        WriteToDebugConsole("LaunchApplicationByFSSpec: " + detail);
    // opWrErr raises no alert but is still logged and returned.
    if (reportErrors && err != noErr && err != opWrErr)
        ReportLaunchFailure(err, true);
    return err;
}

const char* NelvRelatedAppBundleName(eNelvRelatedAppType type) {
    switch (type) {
    case kNelvCameraForNikon:
    case kNelvCameraForNikon2:
        return "Nelv-CameraForNikon.app";
    case kNelvCameraForCanon:
    case kNelvCameraForCanon2:
        return "Nelv-CameraForCanon.app";
    case kTarnomyX:
        return "TarnomyX.app";
    }
    // An empty text, not null: LaunchNelvRelatedApp builds a std::string from the result, which is
    // undefined for null.
    return "";
}

void LaunchNelvRelatedApp(eNelvRelatedAppType type) {
    if (ProgramRuns(processes::ProgramNameOfSignature(kCameraHelperSignature)))
        return;
    const std::string bundleName = NelvRelatedAppBundleName(type);
    if (bundleName.empty())
        return;
    const fs::path bundle = cocoa::ApplicationFolder() / bundleName;
    // With the error code the test does not throw; a path that cannot be examined counts as a
    // missing bundle.
    std::error_code ec;
    if (!fs::exists(bundle, ec))
        return;
    std::string detail;
    const OSErr err = processes::LaunchBundle(bundle, true, &detail);
    WriteToDebugConsole("LaunchNelvRelatedApp " + bundleName + ": " + std::to_string(err) +
                        (err == noErr ? std::string() : " (" + detail + ")"));
}

void LaunchNelvCameraForCanon() {
    LaunchNelvRelatedApp(kNelvCameraForCanon);
}

Boolean LaunchNelvOperationManual() {
    constexpr const char* kNotFound = "Sorry - Unable To Find:\r'~\\NELV Operations Manual\\NELV Manual.pdf'!";
    constexpr const char* kNotOpened = "Sorry - Problem with Opening:\r'~\\NELV Operations Manual\\NELV Manual.pdf'!";
    Str255 name;
    StringToPascal(kManualFolderName, name);
    FSSpec folder{};
    // Stays 0 when the folder is not found, which the test below treats as a missing manual. The
    // directory ID is needed because the folder's spec names it within its parent, while the
    // manual has to be looked up inside it.
    SInt32 folderID = 0;
    if (FSMakeFSSpec(appvRefNum, appDirID, name, &folder) == noErr)
        folderID = GetFolderDirID(folder);
    FSSpec manual{};
    StringToPascal(kManualFileName, name);
    if (folderID <= 0 || FSMakeFSSpec(folder.vRefNum, folderID, name, &manual) != noErr) {
        TwoBeepsAndMessage(kNotFound);
        return false;
    }
    if (FinderLaunch(1, &manual) != noErr) {
        TwoBeepsAndMessage(kNotOpened);
        return false;
    }
    return true;
}
