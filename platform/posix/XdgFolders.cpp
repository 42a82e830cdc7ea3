// Home and XDG base folders from the environment and the user database.
#include "platform/posix/XdgFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace posix {

namespace {

// The variable's value when it is an absolute path.
std::filesystem::path AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value == '/' ? std::filesystem::path(value) : std::filesystem::path();
}

std::filesystem::path BaseFolder(const char* variable, const char* belowHome) {
    if (std::filesystem::path set = AbsoluteVariable(variable); !set.empty())
        return set;
    const std::filesystem::path home = HomeFolder();
    return home.empty() ? home : home / belowHome;
}

} // namespace

std::filesystem::path HomeFolder() {
    if (std::filesystem::path home = AbsoluteVariable("HOME"); !home.empty())
        return home;
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? std::size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

std::filesystem::path ConfigHome() {
    return BaseFolder("XDG_CONFIG_HOME", ".config");
}

std::filesystem::path DataHome() {
    return BaseFolder("XDG_DATA_HOME", ".local/share");
}

std::filesystem::path StateHome() {
    return BaseFolder("XDG_STATE_HOME", ".local/state");
}

std::filesystem::path DocumentsFolder() {
    return BaseFolder("XDG_DOCUMENTS_DIR", "Documents");
}

bool MakePrivateFolders(const std::filesystem::path& folder, FileError* error) {
    if (folder.empty())
        return Fail(error, folder, ENOENT, "no folder given");
    std::filesystem::path path;
    for (const std::filesystem::path& part : folder) {
        path /= part;
        if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) {
            struct stat st {};
            if (::stat(path.c_str(), &st) != 0)
                return Fail(error, path, errno);
            if (!S_ISDIR(st.st_mode))
                return Fail(error, path, ENOTDIR);
            continue;
        }
        return Fail(error, path, errno);
    }
    return true;
}

} // namespace posix
