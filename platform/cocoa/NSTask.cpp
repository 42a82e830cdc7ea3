/*
 * Runs one child process per call and blocks until it is reaped. Each run first clears the results
 * of the last, then spawns the child with empty input and a pipe as its output. The pipe is
 * drained before the wait, since a child blocked on a full pipe would never exit.
 */
#include "platform/cocoa/NSTask.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace cocoa {

bool NSTask::launchAndWait() {
    fStatus = -1;
    fOutput.clear();
    fError.clear();
    if (fLaunchPath.empty() || ::access(fLaunchPath.c_str(), X_OK) != 0) {
        fError = "not an executable: [" + fLaunchPath + "]";
        return false;
    }
    int out[2];
    // Close-on-exec keeps both pipe ends out of the child; the duplicate made as descriptor 1
    // lacks the flag and survives.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        fError = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    std::vector<std::string> copies;
    copies.push_back(fLaunchPath);
    copies.insert(copies.end(), fArguments.begin(), fArguments.end());
    std::vector<char*> argv;
    // These pointers reach into copies, which must not change until the spawn returns.
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, fLaunchPath.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // posix_spawn returns its error number, so errno is not consulted.
    if (rc != 0) {
        ::close(out[0]);
        fError = "cannot start [" + fLaunchPath + "]: " + std::strerror(rc);
        return false;
    }
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n > 0)
            fOutput.append(buffer, std::size_t(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            fError = std::string("waitpid: ") + std::strerror(errno);
            return false;
        }
    }
    // Exit code 3 gives 3; death by SIGKILL (9) gives 137.
    fStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

} // namespace cocoa
