// The child gets a copy of the caller's environment with the request's entries put in; descriptors other than the
// three standard ones are not passed on (the layer opens everything O_CLOEXEC).
#include "platform/posix/ProcessSpawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

// Builds a child's arguments, environment, file actions and attributes in one object, starts it
// with posix_spawn or posix_spawnp, and collects its end with waitpid. The two starting functions
// share that object and add their own redirections and flags before calling spawn(), which reads
// them. One hands the child to a detached waiting thread; the other reads its output through a
// pipe until it ends or the deadline passes. A separate check judges a program file by its
// metadata and starts nothing.
extern char** environ;

namespace posix {

namespace {

// Answers -1 so that a function returning a pid can report and return in one statement; a null
// `failure` drops the reason.
pid_t Fail(SpawnFailure* failure, int code, std::string message) {
    if (failure != nullptr) {
        failure->errorCode = code;
        failure->message = std::move(message);
    }
    return -1;
}

// The caller's environment with each "NAME=value" of `extra` replacing an entry of the same name or added.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> merged;
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string text(*entry);
        bool replaced = false;
        // Whole names are compared, not prefixes: with "LANG=C" in `extra`, the caller's "LANG=de"
        // is left out but "LANGUAGE=de" stays.
        for (const std::string& added : extra)
            replaced = replaced || nameOf(added) == nameOf(text);
        if (!replaced)
            merged.push_back(text);
    }
    merged.insert(merged.end(), extra.begin(), extra.end());
    return merged;
}

// Owns everything the spawn call points to. The pointer arrays refer to the strings held beside
// them, hence no copying, and the request is kept by reference, so it must outlive this object.
class Spawner {
public:
    explicit Spawner(const SpawnRequest& request) : fRequest(request) {
        fProgram = request.program.string();
        fArgs.push_back(fProgram);
        fArgs.insert(fArgs.end(), request.arguments.begin(), request.arguments.end());
        // Pointers are taken only once fArgs is complete: a later push_back could move the strings
        // and leave them dangling. The same order holds for fEnv below.
        for (std::string& arg : fArgs)
            fArgv.push_back(arg.data());
        fArgv.push_back(nullptr);
        fEnv = MergedEnvironment(request.environment);
        for (std::string& entry : fEnv)
            fEnvp.push_back(entry.data());
        fEnvp.push_back(nullptr);
        posix_spawn_file_actions_init(&fActions);
        posix_spawnattr_init(&fAttributes);
        // File actions run in the child in the order they were added, so the folder changes before
        // the redirections; the caller's own working folder is untouched.
        if (!request.workingFolder.empty())
            posix_spawn_file_actions_addchdir_np(&fActions, request.workingFolder.c_str());
        posix_spawn_file_actions_addopen(&fActions, 0, "/dev/null", O_RDONLY, 0);
    }
    ~Spawner() {
        posix_spawn_file_actions_destroy(&fActions);
        posix_spawnattr_destroy(&fAttributes);
    }
    Spawner(const Spawner&) = delete;
    Spawner& operator=(const Spawner&) = delete;

    posix_spawn_file_actions_t* actions() { return &fActions; }
    posix_spawnattr_t* attributes() { return &fAttributes; }

    pid_t spawn(SpawnFailure* failure) {
        if (fProgram.empty())
            return Fail(failure, EINVAL, "no program to start");
        if (!fRequest.searchPath && !fRequest.program.is_absolute())
            return Fail(failure, EINVAL, "\"" + fProgram + "\" is not an absolute path");
        pid_t pid = 0;
        // Both calls return the error number instead of setting errno, so rc is what gets
        // reported.
        const int rc = fRequest.searchPath
                           ? posix_spawnp(&pid, fProgram.c_str(), &fActions, &fAttributes, fArgv.data(), fEnvp.data())
                           : posix_spawn(&pid, fProgram.c_str(), &fActions, &fAttributes, fArgv.data(), fEnvp.data());
        if (rc != 0)
            return Fail(failure, rc, "cannot start " + fProgram + " (" + std::strerror(rc) + ")");
        return pid;
    }

private:
    const SpawnRequest& fRequest;
    std::string fProgram;
    std::vector<std::string> fArgs;
    std::vector<char*> fArgv;
    std::vector<std::string> fEnv;
    std::vector<char*> fEnvp;
    posix_spawn_file_actions_t fActions;
    posix_spawnattr_t fAttributes;
};

// True only when this call collected the child. With WNOHANG, waitpid answers 0 while the child
// still runs, which gives false; an interrupted wait is repeated.
bool Reap(pid_t pid, int options, int* status) {
    pid_t done = 0;
    do
        done = ::waitpid(pid, status, options);
    while (done < 0 && errno == EINTR);
    return done == pid;
}

} // namespace

pid_t SpawnDetached(const SpawnRequest& request, SpawnFailure* failure) {
    Spawner spawner(request);
    posix_spawn_file_actions_addopen(spawner.actions(), 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(spawner.actions(), 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_setflags(spawner.attributes(), POSIX_SPAWN_SETSID);
    const pid_t pid = spawner.spawn(failure);
    if (pid > 0) {
        // The program may run longer than the caller: it is waited for on a thread of its own, so no zombie is
        // left behind.
        std::thread([pid] {
            int status = 0;
            Reap(pid, 0, &status);
        }).detach();
    }
    return pid;
}

// Runs in three stages: start the child with its output on a pipe, alternate between reading and
// checking for its end, then drain what is left in the pipe. `status` is decoded only after a Reap
// call.
BoundedRunResult RunBounded(const SpawnRequest& request, double timeoutSeconds, std::size_t maxOutput) {
    BoundedRunResult result;
    int pipeFds[2] = {-1, -1};
    // Close-on-exec keeps the pipe's original descriptors out of the program; the copies dup2
    // makes at 1 and 2 do not carry the flag.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        Fail(&result.failure, errno, std::string("cannot make a pipe (") + std::strerror(errno) + ")");
        return result;
    }
    pid_t pid = -1;
    {
        Spawner spawner(request);
        posix_spawn_file_actions_adddup2(spawner.actions(), pipeFds[1], 1);
        if (request.discardErrorOutput)
            posix_spawn_file_actions_addopen(spawner.actions(), 2, "/dev/null", O_WRONLY, 0);
        else
            posix_spawn_file_actions_adddup2(spawner.actions(), pipeFds[1], 2);
        posix_spawnattr_setflags(spawner.attributes(), POSIX_SPAWN_SETPGROUP);
        // Group 0 means a new group numbered like the child's pid, which is what lets kill(-pid)
        // below reach the child and its descendants in that group.
        posix_spawnattr_setpgroup(spawner.attributes(), 0);
        pid = spawner.spawn(&result.failure);
    }
    ::close(pipeFds[1]);
    // The caller's write end is closed by now, on failure too. Were it still open, read would
    // never report the end of the output.
    if (pid <= 0) {
        ::close(pipeFds[0]);
        return result;
    }
    result.started = true;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(timeoutSeconds > 0 ? timeoutSeconds : 0));
    int status = 0;
    bool ended = false;
    bool outputOpen = true;
    char buffer[4096];
    // Keeps what fits and notes the rest as cut: with maxOutput 10 and 8 bytes held, a read of 5
    // appends 2 and sets outputCut. Reading goes on past the limit, so a talkative program does
    // not block on a full pipe.
    auto keep = [&](std::size_t n) {
        const std::size_t room = maxOutput > result.output.size() ? maxOutput - result.output.size() : 0;
        result.output.append(buffer, std::min(room, n));
        result.outputCut = result.outputCut || n > room;
    };
    while (!ended) {
        if (outputOpen) {
            pollfd poller{pipeFds[0], POLLIN, 0};
            // The 20 ms limit makes the loop look at the child and the clock even when nothing is
            // written. A closed write end also wakes poll, and read then answers 0.
            if (::poll(&poller, 1, 20) > 0) {
                const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
                if (n > 0)
                    keep(std::size_t(n));
                else if (n == 0 || errno != EINTR) {
                    outputOpen = false;
                }
            }
        } else {
            // A program may close its output and run on; polling the ended pipe would return at
            // once and spin.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The end is checked before the deadline, so a program found finished here is not marked
        // as timed out.
        ended = Reap(pid, WNOHANG, &status);
        if (!ended && Clock::now() >= deadline) {
            result.timedOut = true;
            ::kill(-pid, SIGTERM);
            const auto grace = Clock::now() + std::chrono::seconds(1);
            while (!(ended = Reap(pid, WNOHANG, &status)) && Clock::now() < grace)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!ended) {
                ::kill(-pid, SIGKILL);
                // SIGKILL cannot be caught or ignored, so this wait may block.
                ended = Reap(pid, 0, &status);
            }
        }
    }
    // What the program wrote just before it ended; whatever it left running in the background is not waited for.
    if (outputOpen) {
        ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
        // Without O_NONBLOCK, a background process still holding the write end would keep read
        // waiting; now an empty pipe gives -1 and ends the loop.
        ssize_t n = 0;
        while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
            keep(std::size_t(n));
    }
    ::close(pipeFds[0]);
    if (WIFEXITED(status))
        result.exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

std::optional<std::string> RefusalToRun(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return "it is not there";
    if (!S_ISREG(info.st_mode))
        return "it is not a regular file";
    if (info.st_uid != ::geteuid())
        return "it is owned by user " + std::to_string(info.st_uid) + ", not by this user";
    // Mode 0755 passes here, while 0775 is refused for its group write bit.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return "the group or others may change it";
    if ((info.st_mode & S_IXUSR) == 0)
        return "it is not executable";
    struct stat folder {};
    // Unlike the file, a linked folder is followed. A bare name has an empty parent path, for
    // which stat fails, so it is refused too.
    if (::stat(path.parent_path().c_str(), &folder) != 0 || (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return "its folder may be changed by the group or others";
    return std::nullopt;
}

} // namespace posix
