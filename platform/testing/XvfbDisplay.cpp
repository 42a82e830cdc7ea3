// Xvfb picks a free display itself (-displayfd) and writes its number to the pipe once it accepts connections,
// so two test programs never race for one display number.
#include "platform/testing/XvfbDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

extern char** environ;

namespace {

pid_t Spawn(const std::vector<std::string>& args, posix_spawn_file_actions_t* actions) {
    std::vector<char*> argv;
    // The pointers borrow the strings of args, which must stay alive until the spawn call returns.
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

} // namespace

bool ProgramOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    const std::string rest = path != nullptr ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= rest.size();) {
        // For the last entry find gives npos, which is cut to the string's length. With
        // "/usr/bin:/bin" the entries are 0 to 8 and 9 to 13, then start becomes 14 and the loop
        // ends. Empty entries are skipped.
        const size_t end = std::min(rest.find(':', start), rest.size());
        if (end > start && access((rest.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

pid_t SpawnProgram(const std::vector<std::string>& args) {
    return Spawn(args, nullptr);
}

XvfbDisplay::XvfbDisplay(const std::string& screen) {
    if (!ProgramOnPath("Xvfb") || !ProgramOnPath("xdotool")) {
        fSkipReason = "Xvfb or xdotool is not installed (scripts/setup installs both)";
        return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        fSkipReason = "no pipe for Xvfb";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child needs only the write end, whose descriptor number it gets as the -displayfd
    // argument.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    fServer =
        Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-noreset", "-nolisten", "tcp"},
              &actions);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy of the write end closed, a server that exits early ends the pipe, and
    // read returns 0 instead of leaving the loop to wait for the timeout.
    close(fds[1]);
    std::string number;
    pollfd waitFor{fds[0], POLLIN, 0};
    while (fServer > 0 && poll(&waitFor, 1, 60000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    // A failed spawn, a timeout and a pipe closed without a digit all end up here with no number.
    if (number.empty()) {
        fSkipReason = "Xvfb did not start";
        return;
    }
    // The number "99" becomes ":99", replacing any display inherited from the environment;
    // children started later inherit it too.
    setenv("DISPLAY", (":" + number).c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
}

XvfbDisplay::~XvfbDisplay() {
    // The pid is tested rather than running(), since a server that never reported a number may
    // still have a process to end. Waiting for it leaves no zombie behind.
    if (fServer > 0) {
        kill(fServer, SIGTERM);
        waitpid(fServer, nullptr, 0);
    }
}
