#include "platform/appkit/NSWorkspace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace cocoa {

NSWorkspace& NSWorkspace::sharedWorkspace() {
    static NSWorkspace workspace;
    return workspace;
}

bool NSWorkspace::openFile(const std::string& path, std::string* error) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (path.empty() || ec || !std::filesystem::exists(absolute, ec)) {
        if (error != nullptr)
            *error = "\"" + path + "\" does not exist";
        return false;
    }
    std::string program = fOpener;
    std::string argument = absolute.string();
    char* argv[] = {program.data(), argument.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        if (error != nullptr)
            *error = "cannot start " + program + " (" + std::strerror(rc) + ")";
        return false;
    }
    // Reaped when it ends, so no zombie is left; the opener's own success is the desktop's business.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace cocoa
