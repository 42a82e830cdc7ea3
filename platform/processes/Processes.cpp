// A look at another program's lock opens its lock file without making it and asks for a shared lock without
// waiting: refused means a holder has it. The locks this process holds are kept here by program, so a look at the
// own program never takes this process's own lock for another copy.
#include "platform/processes/Processes.h"

#include "platform/ipc/CommandInterface.h"
#include "platform/posix/FileLock.h"
#include "platform/posix/ProcessSpawn.h"
#include "platform/posix/XdgFolders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>

namespace processes {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrintCenterName = "Nelv-PrintCenter";
// The print center's single-copy lock is named after its settings domain, in its settings folder.
constexpr const char* kPrintCenterDomain = "com.nelv.printcenter";
// How long TakeInstanceLock keeps trying. LockFileIsHeld in another process holds a shared lock
// for an instant, which can refuse the taker, so a single failed try does not prove that a copy
// runs.
constexpr auto kHeldElsewhereRetry = std::chrono::milliseconds(250);

struct KnownProgram {
    OSType signature;
    const char* name;
};

// Each name has to equal what ProgramNameOfBundle gives for that program's bundle, since lock file
// and socket are both found by name. ProgramNameOfSignature returns the first match.
constexpr KnownProgram kKnownPrograms[] = {
    {FOUR_CHAR_CODE("HVKz"), "Nelv-X"},        {FOUR_CHAR_CODE("HVKb"), "Nelv-Processor"},
    {kPrintCenterSignature, kPrintCenterName}, {FOUR_CHAR_CODE("barc"), "Nelv-Barcode"},
    {FOUR_CHAR_CODE("FB3a"), "TarnomyX"},
};

// Guards gHeld and gOwnName. It is not recursive, so code holding it must not call
// HoldsInstanceLock, SetOwnProgramName or OwnProgramName, which lock it themselves.
std::mutex gLock;
std::map<std::string, std::unique_ptr<posix::FileLock>> gHeld;
std::string gOwnName;

// A program name is one file-name component.
bool IsValidProgramName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool Fail(std::string* error, std::string reason) {
    if (error)
        *error = std::move(reason);
    return false;
}

bool LockFileIsHeld(const fs::path& file) {
    // Close-on-exec keeps a program spawned meanwhile from inheriting the descriptor and with it
    // the shared lock. A symbolic link in the file's place is not followed: the open fails and the
    // answer is false.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false; // no lock file: nobody ever took it here
    int result = 0;
    // A shared request is compatible with other shared ones, so two processes looking at once do
    // not take each other for a holder. A signal only restarts the call.
    do
        result = ::flock(fd, LOCK_SH | LOCK_NB);
    while (result != 0 && errno == EINTR);
    // Read before close, which may change errno. EWOULDBLOCK alone means a conflicting lock; other
    // failures count as not held.
    const bool held = result != 0 && errno == EWOULDBLOCK;
    ::close(fd); // lets go of the shared lock, when it was taken
    return held;
}

} // namespace

std::string SignatureText(OSType signature) {
    std::string text;
    // Takes the bytes from the highest down, so 0x48564B7A gives "HVKz".
    for (int shift = 24; shift >= 0; shift -= 8)
        text += char((signature >> shift) & 0xFF);
    for (char c : text)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
            // One unsuitable byte discards the whole text for eight hex digits, highest first:
            // 0x41422F43 holds a slash and becomes "41422F43".
            static const char digits[] = "0123456789ABCDEF";
            text.clear();
            for (int shift = 28; shift >= 0; shift -= 4)
                text += digits[(signature >> shift) & 0xF];
            break;
        }
    return text;
}

std::string ProgramNameOfSignature(OSType signature) {
    for (const KnownProgram& program : kKnownPrograms)
        if (program.signature == signature)
            return program.name;
    return "sig-" + SignatureText(signature);
}

std::string ProgramNameOfBundle(const fs::path& bundle) {
    fs::path name = bundle.filename();
    if (name.empty())
        name = bundle.parent_path().filename(); // "…/Nelv-X.app/"
    return name.extension() == ".app" ? name.stem().string() : name.string();
}

fs::path InstanceLockPath(const std::string& programName) {
    if (!IsValidProgramName(programName))
        return {};
    if (programName == kPrintCenterName) {
        const fs::path settings = posix::ConfigHome();
        return settings.empty() ? settings : settings / (std::string(kPrintCenterDomain) + ".lock");
    }
    const fs::path runtime = posix::RuntimeFolder();
    return runtime.empty() ? runtime : runtime / ("nelv-" + programName + ".lock");
}

fs::path CommandSocketOf(const std::string& programName) {
    if (!IsValidProgramName(programName))
        return {};
    return ipc::CommandSocketPath(programName == kPrintCenterName ? kPrintCenterDomain : programName);
}

bool HoldsInstanceLock(const std::string& programName) {
    std::lock_guard lock(gLock);
    return gHeld.count(programName) != 0;
}

bool IsProgramRunning(const std::string& programName) {
    // gHeld answers for this process without opening the lock file; other programs are judged by
    // the lock on the file, as a file left behind by an ended program proves nothing.
    if (HoldsInstanceLock(programName))
        return true;
    const fs::path file = InstanceLockPath(programName);
    return !file.empty() && LockFileIsHeld(file);
}

std::vector<std::string> RunningProgramNames() {
    std::vector<std::string> names;
    const fs::path runtime = posix::RuntimeFolder();
    std::error_code ec;
    if (!runtime.empty())
        for (const fs::directory_entry& entry : fs::directory_iterator(runtime, ec)) {
            const std::string file = entry.path().filename().string();
            // The prefix and the suffix take five characters each, so more than ten leaves a name:
            // "nelv-Nelv-X.lock" has 16, and substr(5, 6) gives "Nelv-X".
            if (file.size() > 10 && file.compare(0, 5, "nelv-") == 0 && entry.path().extension() == ".lock") {
                const std::string name = file.substr(5, file.size() - 10);
                if (IsProgramRunning(name))
                    names.push_back(name);
            }
        }
    // The loop lists the runtime folder, while the print center's lock is in the settings folder,
    // so it is asked for by name.
    if (IsProgramRunning(kPrintCenterName))
        names.push_back(kPrintCenterName);
    return names;
}

void SetOwnProgramName(const std::string& programName) {
    std::lock_guard lock(gLock);
    gOwnName = programName;
}

std::string OwnProgramName() {
    std::lock_guard lock(gLock);
    return gOwnName;
}

bool TakeInstanceLock(const std::string& programName, std::string* error, bool* heldElsewhere) {
    if (heldElsewhere)
        *heldElsewhere = false;
    // Set before any attempt, so the name stays this process's own even when the lock is refused
    // below.
    SetOwnProgramName(programName);
    if (HoldsInstanceLock(programName))
        return true;
    const fs::path file = InstanceLockPath(programName);
    // InstanceLockPath returns an empty path for a bad name as well as for a missing folder; the
    // name is checked again to pick the message.
    if (file.empty())
        return Fail(error, IsValidProgramName(programName)
                               ? "no runtime folder ($XDG_RUNTIME_DIR) to hold the lock file in"
                               : "\"" + programName + "\" cannot name a lock file");
    posix::FileError failure;
    if (!posix::MakePrivateFolders(file.parent_path(), &failure))
        return Fail(error, failure.message);
    std::unique_ptr<posix::FileLock> held =
        posix::FileLock::TryLockFor(file, kHeldElsewhereRetry, &failure, heldElsewhere);
    if (!held)
        return Fail(error, failure.message);
    // Taken only now: calls above lock gLock themselves, and the retry can wait without blocking
    // other threads. The map owns the lock from here until ReleaseInstanceLock erases it or the
    // process ends.
    std::lock_guard lock(gLock);
    gHeld[programName] = std::move(held);
    return true;
}

void ReleaseInstanceLock(const std::string& programName) {
    std::lock_guard lock(gLock);
    gHeld.erase(programName);
}

bool AskToComeToFront(const std::string& programName, double timeoutSeconds, std::string* error) {
    const fs::path socket = CommandSocketOf(programName);
    std::error_code ec;
    if (socket.empty() || !fs::exists(socket, ec))
        return Fail(error, programName + " serves no command socket");
    const ipc::CommandResult result =
        ipc::SendCommand(socket, ipc::AppleEvent{"aevt", "rapp", std::nullopt}, timeoutSeconds);
    if (!result.delivered)
        return Fail(error, result.error);
    return true;
}

fs::path BundleExecutable(const fs::path& bundle) {
    std::error_code ec;
    // A bare executable stands for itself; otherwise "/apps/Nelv-X.app" gives
    // "/apps/Nelv-X.app/Contents/MacOS/Nelv-X".
    if (fs::is_regular_file(bundle, ec))
        return bundle;
    return bundle / "Contents" / "MacOS" / ProgramNameOfBundle(bundle);
}

OSErr LaunchBundle(const fs::path& bundle, bool show, std::string* detail, const std::vector<std::string>& documents) {
    const fs::path executable = BundleExecutable(bundle);
    std::error_code ec;
    if (bundle.empty() || !fs::is_regular_file(executable, ec)) {
        Fail(detail, "no program at \"" + executable.string() + "\"");
        return fnfErr;
    }
    const std::string name = ProgramNameOfBundle(bundle);
    // Checked after the executable, so a missing bundle gives fnfErr even while a program of that
    // name runs. The answer of AskToComeToFront does not change the result, though waiting for it
    // can delay the return.
    if (IsProgramRunning(name)) {
        // As the Process Manager did: a program that runs is not started twice.
        if (show)
            AskToComeToFront(name);
        return noErr;
    }
    posix::SpawnRequest request;
    request.program = fs::absolute(executable, ec);
    for (const std::string& document : documents) {
        if (!fs::path(document).is_absolute()) {
            // A relative path could be read as an option by the program.
            Fail(detail, "\"" + document + "\" is not an absolute path");
            return paramErr;
        }
        request.arguments.push_back(document);
    }
    if (!show)
        request.environment.push_back(std::string(kLaunchedHiddenVariable) + "=1");
    posix::SpawnFailure failure;
    if (posix::SpawnDetached(request, &failure) > 0)
        return noErr;
    Fail(detail, failure.message);
    // Several errno values share one result, for example ENOEXEC and EACCES both give permErr;
    // detail keeps the finer reason.
    switch (failure.errorCode) {
    case ENOENT:
    case ENOTDIR:
        return fnfErr;
    case ENOMEM:
    case EAGAIN:
        return memFullErr;
    case EACCES:
    case EPERM:
    case ENOEXEC:
        return permErr;
    default:
        return ioErr;
    }
}

} // namespace processes
