// The Process Manager's place: which programs run, how one is brought to the front, and how one is launched.
// A program runs when it holds its single-instance lock, one lock file per program in the user's runtime folder
// ($XDG_RUNTIME_DIR/nelv-<program>.lock), taken at its start-up and let go by the kernel when it ends however it
// ends; the print center's is the single-copy lock it takes in its settings folder. A program is named by its
// bundle's name without ".app" ("Nelv-X", "Nelv-Barcode"), and a signature maps to one program. "Bring to front"
// is the reopen event ('aevt'/'rapp') on the program's command socket. Launching is by the bundle's path with
// posix_spawn, never through a shell.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <filesystem>
#include <string>
#include <vector>

// The Process Manager's and the Apple Event Manager's result codes the programs test.
enum : OSErr {
    procNotFound = -600,
    connectionInvalid = -609,
    errAEEventNotHandled = -1708,
    errAETimeout = -1712,
};

namespace processes {

// The print center has no signature of its own in the programs; the layer gives it this one.
inline constexpr OSType kPrintCenterSignature = FOUR_CHAR_CODE("HVKp");

// A signature as four characters when each is a letter or a digit, else as eight hexadecimal digits ("0000003F"):
// always usable in a file name.
std::string SignatureText(OSType signature);

// The program of a signature: the four programs and the helpers that have a name ('HVKz' "Nelv-X", 'HVKb'
// "Nelv-Processor", the print center's "Nelv-PrintCenter", 'barc' "Nelv-Barcode", 'FB3a' "TarnomyX"); any other
// signature is the program "sig-<SignatureText>", which is what a helper of that signature locks and serves.
std::string ProgramNameOfSignature(OSType signature);
// The program a bundle (or a bare executable) is: its file name without ".app".
std::string ProgramNameOfBundle(const std::filesystem::path& bundle);

// A program's single-instance lock file and its command socket; empty without a runtime folder.
std::filesystem::path InstanceLockPath(const std::string& programName);
std::filesystem::path CommandSocketOf(const std::string& programName);

// Whether a program holds its lock (this process included). A look that finds the lock free holds it for a
// moment; TakeInstanceLock allows for that.
bool IsProgramRunning(const std::string& programName);
// The names of the programs whose lock files in the runtime folder are held (order of the folder listing).
std::vector<std::string> RunningProgramNames();

// This process's own program: the one whose lock TakeInstanceLock asked for last (or the one set).
void SetOwnProgramName(const std::string& programName);
std::string OwnProgramName();

// Takes this process's single-instance lock for `programName` (the folders made private when missing) and holds
// it until the process ends; makes it this process's own program. True when it holds the lock (asking again is
// harmless). False with the reason when another copy holds it (`heldElsewhere`: retried for a quarter of a second,
// so that another program's look at the lock is never taken for a running copy) or it cannot be taken.
bool TakeInstanceLock(const std::string& programName, std::string* error = nullptr, bool* heldElsewhere = nullptr);
bool HoldsInstanceLock(const std::string& programName);
// Lets go of this process's lock (tests).
void ReleaseInstanceLock(const std::string& programName);

// Sends the program the reopen event on its command socket and waits at most `timeoutSeconds` for the answer.
// False with the reason when it does not serve or does not answer.
bool AskToComeToFront(const std::string& programName, double timeoutSeconds = 1.0, std::string* error = nullptr);

// The executable of a bundle: <bundle>/Contents/MacOS/<program name>; a path that is itself an executable file
// is its own executable.
std::filesystem::path BundleExecutable(const std::filesystem::path& bundle);

// The environment entry a program launched not to be shown finds set ("NELV_LAUNCHED_HIDDEN=1").
inline constexpr const char* kLaunchedHiddenVariable = "NELV_LAUNCHED_HIDDEN";

// Launches the program of a bundle, with `documents` (absolute paths) as its arguments: the documents it opens as
// it starts. When that program runs already no second copy is started (it is asked to the front when `show`; the
// documents are the caller's to send). fnfErr when there is no executable, memFullErr when the system has no room
// for a process, permErr when it may not be run, ioErr for any other failure; `detail` says why.
OSErr LaunchBundle(const std::filesystem::path& bundle, bool show, std::string* detail = nullptr,
                   const std::vector<std::string>& documents = {});

} // namespace processes
