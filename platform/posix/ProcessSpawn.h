// Starting other programs: always by path (or a name looked up on PATH) with posix_spawn, never through a shell,
// so no character of a path or an argument means anything but itself. A program started to run on is reaped on a
// thread of its own when it ends; a program whose end is waited for is bounded in time and its output collected.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace posix {

struct SpawnRequest {
    std::filesystem::path program;        // the file to run; a bare name is looked up on PATH when searchPath
    std::vector<std::string> arguments;   // after argv[0], which is the program's path
    std::vector<std::string> environment; // "NAME=value" entries added to (or replacing in) the caller's own
    bool searchPath = false;
    std::filesystem::path workingFolder; // empty: the caller's
    bool discardErrorOutput = false;     // RunBounded: standard error goes to /dev/null, not into the output
};

struct SpawnFailure {
    int errorCode = 0; // the errno value of the failure
    std::string message;
};

// Starts the program on its own (standard input and output on /dev/null, its own session so that a terminal's
// signals to the caller do not reach it) and returns without waiting; the process is reaped when it ends. The
// process id, or -1 with the reason.
pid_t SpawnDetached(const SpawnRequest& request, SpawnFailure* failure = nullptr);

struct BoundedRunResult {
    bool started = false;
    SpawnFailure failure;  // when not started
    bool timedOut = false; // the program (and its process group) was killed at the time-out
    int exitStatus = -1;   // its exit status, when it exited
    int signal = 0;        // the signal that ended it, when one did
    std::string output;    // standard output and error together, at most maxOutput bytes
    bool outputCut = false;
};

// Runs the program in a process group of its own, standard input on /dev/null, and waits at most `timeoutSeconds`
// (real time) for it to end; at the time-out the whole group gets SIGTERM, then SIGKILL a second later.
BoundedRunResult RunBounded(const SpawnRequest& request, double timeoutSeconds, std::size_t maxOutput = 64 * 1024);

// Why a program file of the user's own may not be run, or nothing when it may: it must be a regular file (a link
// is not followed), owned by this user, executable by them, and writable by nobody else, in a folder nobody else
// may change. The reason reads after "is not run: " ("it is not executable").
std::optional<std::string> RefusalToRun(const std::filesystem::path& path);

} // namespace posix
