// A queued script is a framework command, so it is started in the order it was queued, after the caller has gone
// back to the event loop; the command hands it to the one script thread, which runs the scripts one after the
// other. A script may take up to its time limit (a minute), and the event loop must not wait for it meanwhile: the
// operator's windows stay live in front of the customers. The file is checked when it is queued and again just
// before it runs; its folder must be writable by nobody but its owner too, so that nobody else can put another file
// in its place between the check and the start.
#include "station/app/AppleScripts.h"

#include "foundation/Messages.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TCommand.h"
#include "platform/multiprocessing/Multiprocessing.h"
#include "platform/posix/ProcessSpawn.h"
#include "prefs/ChooserPrefs.h"
#include "station/app/DebugConsole.h"
#include "station/app/StationFolderTree.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>

namespace fs = std::filesystem;

namespace {

constexpr const char kLoadFailedMessage[] = "Unble to execute script sucessfully!";

std::mutex gLock;
std::set<std::string> gMissingLogged;
std::string gScriptTextRunner = "osascript";
double gScriptTimeLimit = kScriptTimeLimitSeconds;

double ScriptTimeLimit() {
    std::lock_guard lock(gLock);
    return gScriptTimeLimit;
}

std::string ScriptNameOf(const FSSpec& file) {
    return MacRomanToUTF8(PascalToString(file.name));
}

void LogMissingOnce(const std::string& name, const std::string& where) {
    {
        std::lock_guard lock(gLock);
        if (!gMissingLogged.insert(where).second)
            return;
    }
    WriteToDebugConsole("Script \"" + name + "\" is not in the scripts folder (" + where + ")");
}

// Why the file may not be run, or nothing when it may: the scripts folder runs only the user's own programs.
std::optional<std::string> RefusalOf(const fs::path& path) {
    return posix::RefusalToRun(path);
}

enum class Check { kMayRun, kMissing, kRefused };

Check CheckScript(const FSSpec& file, fs::path* path) {
    const std::optional<fs::path> found = files::SpecPath(file);
    std::error_code ec;
    if (!found || !fs::exists(fs::symlink_status(*found, ec))) {
        LogMissingOnce(ScriptNameOf(file), found ? found->string() : "no scripts folder");
        return Check::kMissing;
    }
    if (std::optional<std::string> why = RefusalOf(*found)) {
        WriteToDebugConsole("Script \"" + found->string() + "\" is not run: " + *why);
        return Check::kRefused;
    }
    *path = *found;
    return Check::kMayRun;
}

OSErr RunChecked(const fs::path& path) {
    // Checked again at the last moment: a queued script may have been replaced meanwhile.
    if (std::optional<std::string> why = RefusalOf(path)) {
        WriteToDebugConsole("Script \"" + path.string() + "\" is not run: " + *why);
        return permErr;
    }
    posix::SpawnRequest request;
    request.program = path;
    request.workingFolder = path.parent_path();
    const double limit = ScriptTimeLimit();
    const posix::BoundedRunResult run = posix::RunBounded(request, limit);
    std::string line = "Script \"" + path.string() + "\" ";
    if (!run.started)
        line += "could not be started: " + run.failure.message;
    else if (run.timedOut)
        line += "ran longer than " + std::to_string(limit) + " s and was ended";
    else if (run.signal != 0)
        line += "was ended by signal " + std::to_string(run.signal);
    else
        line += "exited with status " + std::to_string(run.exitStatus);
    if (!run.output.empty())
        line += "; its output:\n" + run.output + (run.outputCut ? "\n(output cut)" : "");
    WriteToDebugConsole(line);
    if (!run.started)
        return run.failure.errorCode == ENOENT ? fnfErr : permErr;
    return run.exitStatus == 0 ? noErr : ioErr;
}

// The scripts' own thread: the runs handed to it, one at a time in the order handed. It is made at the first run
// and lives to the end of the process, which never waits for a script still running (the script's time limit ends
// it and what it started).
class ScriptThread {
public:
    static ScriptThread& Get() {
        static ScriptThread* const thread = new ScriptThread; // never destroyed: its thread may still be running
        return *thread;
    }
    void Run(std::function<void()> run) {
        std::lock_guard lock(fLock);
        fRuns.push_back(std::move(run));
        ++fHanded;
        if (!fStarted) {
            // A task of the platform's; when none can be started, the run waits for the next script's turn.
            fStarted = MPCreateTask(&ScriptThread::ServeTask, this, 0, nullptr, nullptr, nullptr, 0, nullptr) == noErr;
            if (!fStarted)
                WriteToDebugConsole("The scripts' thread could not be started; the script waits for the next one");
        }
        fChanged.notify_all();
    }
    bool WaitUntilIdle(double seconds) {
        std::unique_lock lock(fLock);
        return fChanged.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return fDone == fHanded; });
    }

private:
    static OSStatus ServeTask(void* thread) {
        static_cast<ScriptThread*>(thread)->Serve();
        return noErr;
    }
    void Serve() {
        std::unique_lock lock(fLock);
        for (;;) {
            fChanged.wait(lock, [this] { return !fRuns.empty(); });
            std::function<void()> run = std::move(fRuns.front());
            fRuns.pop_front();
            lock.unlock();
            run();
            lock.lock();
            ++fDone;
            fChanged.notify_all();
        }
    }

    std::mutex fLock;
    std::condition_variable fChanged;
    std::deque<std::function<void()>> fRuns;
    unsigned long fHanded = 0;
    unsigned long fDone = 0;
    bool fStarted = false;
};

class TExecuteScriptCommand : public TCommand {
public:
    explicit TExecuteScriptCommand(fs::path path) : TCommand(cNoCommand), fPath(std::move(path)) {}
    void DoIt() override {
        ScriptThread::Get().Run([path = fPath] { RunChecked(path); });
    }

private:
    fs::path fPath;
};

} // namespace

CFSSpec_AC ScriptFileSpec(const char* scriptName) {
    return CFSSpec_AC(gScriptFolder.vRefNum, gScriptFolder.parID, CStr255_AC(scriptName));
}

bool ScriptExists(const char* scriptName) {
    const CFSSpec_AC file = ScriptFileSpec(scriptName);
    const std::optional<fs::path> path = files::SpecPath(file);
    std::error_code ec;
    if (path && fs::exists(fs::symlink_status(*path, ec)))
        return true;
    LogMissingOnce(scriptName, path ? path->string() : "no scripts folder");
    return false;
}

void ExecuteScript(CFSSpec_AC file) {
    fs::path path;
    switch (CheckScript(file, &path)) {
    case Check::kMissing:
        return;
    case Check::kRefused:
        DisplayNormalMessage(kLoadFailedMessage);
        return;
    case Check::kMayRun:
        break;
    }
    if (gApplication != nullptr)
        gApplication->PostCommand(new TExecuteScriptCommand(path));
    else
        ScriptThread::Get().Run([path] { RunChecked(path); }); // no event loop (a tool): at once
}

bool WaitForQueuedScripts(double seconds) {
    return ScriptThread::Get().WaitUntilIdle(seconds);
}

OSErr RunScriptAndWait(const CFSSpec_AC& file) {
    fs::path path;
    switch (CheckScript(file, &path)) {
    case Check::kMissing:
        return fnfErr;
    case Check::kRefused:
        return permErr;
    case Check::kMayRun:
        break;
    }
    return RunChecked(path);
}

void doScript_ToggleDeskTopPrinters() {
    const tChooserPreferences* prefs = getMyChooserPrefs();
    if (prefs != nullptr && prefs->toggleDesktopPrinters != 0)
        ExecuteScript(ScriptFileSpec(kToggleChooserScript));
}

std::string BuiltInPointOfSaleScript() {
    return "tell application \"TarnomyX\"\n"
           "activate\n"
           "open file \"_Start TarnomyX\"\n"
           "activate\n"
           "end tell\n";
}

void SetScriptTimeLimitSeconds(double seconds) {
    std::lock_guard lock(gLock);
    gScriptTimeLimit = seconds > 0 ? seconds : kScriptTimeLimitSeconds;
}

void SetScriptTextRunner(const std::string& runner) {
    std::lock_guard lock(gLock);
    gScriptTextRunner = runner.empty() ? "osascript" : runner;
}

namespace {

void RunBuiltInPointOfSaleScript() {
    posix::SpawnRequest request;
    {
        std::lock_guard lock(gLock);
        request.program = gScriptTextRunner;
    }
    request.searchPath = true;
    request.arguments = {"-e", BuiltInPointOfSaleScript()};
    const posix::BoundedRunResult run = posix::RunBounded(request, ScriptTimeLimit());
    if (!run.started)
        WriteToDebugConsole("testCocoaScript1: error: " + run.failure.message);
    else if (run.timedOut || run.exitStatus != 0)
        WriteToDebugConsole(
            "testCocoaScript1: error: " +
            (run.timedOut ? std::string("the script ran too long") : "status " + std::to_string(run.exitStatus)) +
            (run.output.empty() ? std::string() : ": " + run.output));
    else
        WriteToDebugConsole("testCocoaScript1: result: " + run.output);
}

} // namespace

void testCocoaScript1() {
    // The caller gets no result and the outcome is only logged, so the caller does not wait for the run either.
    ScriptThread::Get().Run(RunBuiltInPointOfSaleScript);
}
