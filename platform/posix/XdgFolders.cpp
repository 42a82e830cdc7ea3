// Home and XDG base folders from the environment and the user database.
#include "platform/posix/XdgFolders.h"

#include "platform/posix/Environment.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace posix {

namespace {

// The variable's value when it is an absolute path.
std::filesystem::path AbsoluteVariable(const char* name) {
    const std::string value = EnvironmentValue(name);
    return !value.empty() && value.front() == '/' ? std::filesystem::path(value) : std::filesystem::path();
}

// The variable wins when absolute; otherwise the folder is placed below home.
std::filesystem::path BaseFolder(const char* variable, const char* belowHome) {
    if (std::filesystem::path set = AbsoluteVariable(variable); !set.empty())
        return set;
    const std::filesystem::path home = HomeFolder();
    // An empty home is passed on as it is: joining would give a relative path such as ".config",
    // resolved against the current folder.
    return home.empty() ? home : home / belowHome;
}

} // namespace

std::filesystem::path HomeFolder() {
    if (std::filesystem::path home = AbsoluteVariable("HOME"); !home.empty())
        return home;
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when the system states no limit, hence the fallback size. The strings of
    // `entry` live in this buffer, so pw_dir is copied into the returned path before it goes.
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

std::filesystem::path RuntimeFolder() {
    return AbsoluteVariable("XDG_RUNTIME_DIR");
}

namespace {

// The value of `key` in the user-dirs file: a line KEY="$HOME/sub" or KEY="/absolute" (the only two forms the
// file allows); empty when the file, the line or a usable value is missing.
std::filesystem::path UserDirsEntry(const std::string& key) {
    const std::filesystem::path config = ConfigHome();
    if (config.empty())
        return {};
    std::ifstream file(config / "user-dirs.dirs");
    std::filesystem::path found;
    std::string line;
    while (std::getline(file, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        // The key must be followed directly by =" to match. For XDG_DESKTOP_DIR, 15 characters
        // long, 17 are compared and the value starts 17 after the first non-blank; a commented
        // line does not match.
        if (start == std::string::npos || line.compare(start, key.size() + 2, key + "=\"") != 0)
            continue;
        const std::size_t open = start + key.size() + 2;
        const std::size_t close = line.find('"', open);
        if (close == std::string::npos)
            continue;
        const std::string value = line.substr(open, close - open);
        // The character after $HOME must be a slash or nothing, so "$HOMEWORK/x" is not taken for
        // a folder below home.
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
            const std::filesystem::path home = HomeFolder();
            // Skipping 6 characters drops the slash too: "$HOME/Desk" gives "Desk". Joining
            // "/Desk" would discard home, since an absolute right-hand side replaces the left.
            found = home.empty() ? home : home / value.substr(value.size() > 5 ? 6 : 5);
        } else if (!value.empty() && value[0] == '/') {
            found = value;
        }
    }
    return found; // the last line wins, as when the file is sourced by a shell
}

} // namespace

std::filesystem::path DesktopFolder() {
    if (std::filesystem::path set = AbsoluteVariable("XDG_DESKTOP_DIR"); !set.empty())
        return set;
    if (std::filesystem::path listed = UserDirsEntry("XDG_DESKTOP_DIR"); !listed.empty())
        return listed;
    const std::filesystem::path home = HomeFolder();
    return home.empty() ? home : home / "Desktop";
}

// Walks from the top down, since mkdir makes one level at a time: "/a/b" is tried as "/", "/a",
// "/a/b". Folders made before a failure stay.
bool MakePrivateFolders(const std::filesystem::path& folder, FileError* error) {
    if (folder.empty())
        return Fail(error, folder, ENOENT, "no folder given");
    std::filesystem::path path;
    for (const std::filesystem::path& part : folder) {
        path /= part;
        // Trying mkdir first, instead of asking whether the folder exists, also copes with another
        // process making it meanwhile.
        if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) {
            struct stat st {};
            // EEXIST says only that the name is taken. stat follows links, so a link to a folder
            // is accepted, while a regular file gives ENOTDIR.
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
