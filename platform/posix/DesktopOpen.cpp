#include "platform/posix/DesktopOpen.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace posix {

namespace {

bool Fail(std::string* error, std::string reason) {
    if (error != nullptr)
        *error = std::move(reason);
    return false;
}

// Starts the opener with its one argument, unwaited for.
bool Spawn(const std::string& opener, std::string argument, std::string* error) {
    std::string program = opener;
    char* argv[] = {program.data(), argument.data(), nullptr};
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return Fail(error, "cannot start " + program);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return Fail(error, "cannot start " + program + " (" + std::strerror(rc) + ")");
    // The opener may stay as long as the program it started: it is waited for on a thread of its own, so no
    // zombie is left; the opener's own success is the desktop's business.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace

bool OpenWithDesktop(const std::filesystem::path& path, std::string* error, const std::string& opener) {
    if (!path.is_absolute())
        return Fail(error, "\"" + path.string() + "\" is not an absolute path");
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return Fail(error, "\"" + path.string() + "\" does not exist");
    return Spawn(opener, path.string(), error);
}

bool IsOpenableURL(const std::string& url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return false;
    for (std::size_t i = 1; i < colon; ++i)
        if (!std::isalnum(static_cast<unsigned char>(url[i])) && url[i] != '+' && url[i] != '-' && url[i] != '.')
            return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
    });
}

bool OpenURLWithDesktop(const std::string& url, std::string* error, const std::string& opener) {
    if (!IsOpenableURL(url))
        return Fail(error, "\"" + url + "\" is not an address with a scheme");
    return Spawn(opener, url, error);
}

} // namespace posix
