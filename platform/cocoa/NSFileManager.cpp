// The file manager over POSIX calls. Moves use renameat2 with RENAME_NOREPLACE, so that a move never replaces what
// is at the destination, even when another process creates it at the same moment; a file system without that
// flag falls back to a check followed by rename.
#include "platform/cocoa/NSFileManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <system_error>

namespace cocoa {

namespace fs = std::filesystem;

namespace {

// Answers questions about files, creates, moves and removes them, and puts items into the user's
// Trash. Failures come back as false or an empty optional, with a text in the caller's error
// string if one was passed. Trashing builds on the rest: it finds or makes the Trash folders,
// writes a record of where the item came from, then moves the item with the ordinary move. The
// only state shared between calls is the Trash override, which is guarded by this lock.
std::mutex gTrashLock;
fs::path gTrashOverride;

void SetError(std::string* error, const std::string& text) {
    if (error)
        *error = text;
}

std::string ErrnoText(int err) {
    return std::generic_category().message(err);
}

double Seconds(const struct timespec& t) {
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Uses lstat, so a link whose target is gone still counts as an item. A move can therefore take
// such a link as its source and will not overwrite one at its destination.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Lists each folder directly before its contents, with paths relative to root. Names are sorted
// within one folder, not as whole paths: a folder "a" holding "x" beside a file "a.txt" gives "a",
// "a/x", "a.txt", whereas sorting the full paths would put "a.txt" before "a/x". A folder that
// cannot be opened adds no entries of its own.
void Walk(const fs::path& root, const fs::path& relative, std::vector<std::string>& out) {
    std::error_code ec;
    std::vector<std::pair<std::string, bool>> entries; // name, is a real folder (not a link)
    for (fs::directory_iterator it(root / relative, ec), end; !ec && it != end; it.increment(ec)) {
        // is_directory follows links, so the second test is needed to keep the walk from entering
        // linked folders, which could lead out of the tree or round in a loop.
        const bool folder = it->is_directory(ec) && !it->is_symlink(ec);
        entries.emplace_back(it->path().filename().string(), folder);
    }
    std::sort(entries.begin(), entries.end());
    for (const auto& [name, folder] : entries) {
        const fs::path child = relative.empty() ? fs::path(name) : relative / name;
        out.push_back(child.string());
        if (folder)
            Walk(root, child, out);
    }
}

// The override wins, then XDG_DATA_HOME, then HOME. A variable that is not an absolute path is
// passed over, and an empty result means there is no place for a Trash.
fs::path TrashRoot() {
    {
        std::lock_guard lock(gTrashLock);
        if (!gTrashOverride.empty())
            return gTrashOverride;
    }
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return fs::path(data) / "Trash";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return fs::path(home) / ".local" / "share" / "Trash";
    return {};
}

std::string PercentEncoded(const std::string& path) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters for bytes from 0x80 up, which would otherwise give negative
    // indexes into kHex. A space (0x20) becomes "%20", and the two UTF-8 bytes of "é" become
    // "%C3%A9".
    for (unsigned char c : path) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || std::strchr("/-_.~", c))
            out += char(c);
        else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool MakePrivateFolder(const fs::path& folder, std::string* error) {
    std::error_code ec;
    // A folder that is already there keeps the permissions it has; only a newly made one is
    // narrowed to its owner.
    if (fs::is_directory(folder, ec))
        return true;
    fs::create_directories(folder, ec);
    if (ec) {
        SetError(error, folder.string() + ": " + ec.message());
        return false;
    }
    fs::permissions(folder, fs::perms::owner_all, ec);
    return true;
}

} // namespace

NSFileManager& NSFileManager::defaultManager() {
    static NSFileManager manager;
    return manager;
}

// Follows links, so a link with a missing target does not exist here. isDirectory is left
// untouched when the answer is false.
bool NSFileManager::fileExistsAtPath(const std::string& path, bool* isDirectory) const {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    if (isDirectory)
        *isDirectory = S_ISDIR(st.st_mode);
    return true;
}

bool NSFileManager::isReadableFileAtPath(const std::string& path) const {
    struct stat st {};
    // Folders are ruled out explicitly because access() would grant R_OK for a readable folder
    // too.
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

std::optional<NSFileAttributes> NSFileManager::attributesOfItemAtPath(const std::string& path,
                                                                      bool traverseLink) const {
    struct stat st {};
    if ((traverseLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0)
        return std::nullopt;
    NSFileAttributes attributes;
    attributes.isDirectory = S_ISDIR(st.st_mode);
    attributes.isRegularFile = S_ISREG(st.st_mode);
    // Can be true only without traverseLink, since stat reports on the target and never on the
    // link.
    attributes.isSymbolicLink = S_ISLNK(st.st_mode);
    attributes.size = UInt64(st.st_size);
    attributes.modificationDate = Seconds(st.st_mtim);
    attributes.statusChangeDate = Seconds(st.st_ctim);
    // Keeps the nine permission bits together with set-user-ID, set-group-ID and sticky; the file
    // type bits are dropped.
    attributes.posixPermissions = unsigned(st.st_mode & 07777);
    return attributes;
}

std::vector<std::string> NSFileManager::subpathsAtPath(const std::string& path) const {
    std::vector<std::string> result;
    std::error_code ec;
    if (fs::is_directory(path, ec))
        Walk(path, {}, result);
    return result;
}

bool NSFileManager::createDirectoryAtPath(const std::string& path, bool withIntermediateDirectories,
                                          std::string* error) {
    std::error_code ec;
    if (withIntermediateDirectories) {
        fs::create_directories(path, ec);
        // A folder that already exists counts as success on this branch, whereas the plain mkdir
        // below fails with EEXIST.
        if (!ec && fs::is_directory(path, ec))
            return true;
        SetError(error, path + ": " + (ec ? ec.message() : "not a folder"));
        return false;
    }
    if (::mkdir(path.c_str(), 0777) == 0)
        return true;
    SetError(error, path + ": " + ErrnoText(errno));
    return false;
}

bool NSFileManager::moveItemAtPath(const std::string& source, const std::string& destination, std::string* error) {
    if (!Exists(source)) {
        SetError(error, source + ": no such item");
        return false;
    }
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    int err = errno;
    // EINVAL comes from a file system that does not know the flag, ENOSYS from a kernel without
    // the call.
    if (err == EINVAL || err == ENOSYS) {
        if (Exists(destination)) {
            SetError(error, destination + ": " + ErrnoText(EEXIST));
            return false;
        }
        if (::rename(source.c_str(), destination.c_str()) == 0)
            return true;
        // Takes the error of the plain rename, so an EXDEV found only now still reaches the copy
        // below.
        err = errno;
    }
    if (err == EXDEV) {
        if (Exists(destination)) {
            SetError(error, destination + ": " + ErrnoText(EEXIST));
            return false;
        }
        std::error_code ec;
        // Between file systems the item is copied, then the source removed. Links are copied as
        // links, not as the files they point to.
        fs::copy(source, destination, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
        if (ec) {
            // Clears away the partial copy; the source has not been touched yet. This call
            // overwrites ec, so the message uses a fixed text.
            fs::remove_all(destination, ec);
            SetError(error, destination + ": could not be copied across file systems");
            return false;
        }
        fs::remove_all(source, ec);
        return true;
    }
    SetError(error, source + " -> " + destination + ": " + ErrnoText(err));
    return false;
}

bool NSFileManager::removeItemAtPath(const std::string& path, std::string* error) {
    std::error_code ec;
    const auto removed = fs::remove_all(path, ec);
    // remove_all reports a missing path as zero items removed and not as an error, so zero is
    // turned into a failure here.
    if (ec || removed == 0 || removed == static_cast<std::uintmax_t>(-1)) {
        SetError(error, path + ": " + (ec ? ec.message() : "no such item"));
        return false;
    }
    return true;
}

std::optional<std::string> NSFileManager::userTrashFolder(std::string* error) const {
    const fs::path root = TrashRoot();
    if (root.empty()) {
        SetError(error, "the user has no home folder");
        return std::nullopt;
    }
    if (!MakePrivateFolder(root / "files", error) || !MakePrivateFolder(root / "info", error))
        return std::nullopt;
    return (root / "files").string();
}

bool NSFileManager::trashItemAtPath(const std::string& path, const std::string& nameInTrash, std::string* error) {
    // The name must be a single path component, because it is joined to both "files" and "info".
    if (nameInTrash.empty() || nameInTrash == "." || nameInTrash == ".." ||
        nameInTrash.find('/') != std::string::npos) {
        SetError(error, "not a name for the Trash: " + nameInTrash);
        return false;
    }
    const std::optional<std::string> files = userTrashFolder(error);
    if (!files)
        return false;
    const fs::path info = fs::path(*files).parent_path() / "info" / (nameInTrash + ".trashinfo");
    // O_EXCL makes creating the record also claim the name: if "<name>.trashinfo" exists, the call
    // fails before the item is moved.
    const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        SetError(error, info.string() + ": " + ErrnoText(errno));
        return false;
    }
    std::error_code ec;
    // Made absolute without resolving links, so a trashed link is recorded under its own path and
    // not its target's.
    const fs::path absolute = fs::absolute(path, ec);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The formatted local time takes 19 characters and a terminator for a four-digit year.
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    const std::string record =
        "[Trash Info]\nPath=" + PercentEncoded(absolute.string()) + "\nDeletionDate=" + date + "\n";
    const bool written = ::write(fd, record.data(), record.size()) == ssize_t(record.size());
    ::close(fd);
    // The move runs only once the record is written in full. If either step fails, the record is
    // deleted, which frees the name again.
    if (!written || !moveItemAtPath(path, (fs::path(*files) / nameInTrash).string(), error)) {
        if (!written)
            SetError(error, info.string() + ": could not be written");
        ::unlink(info.c_str());
        return false;
    }
    return true;
}

// An empty path ends the override and brings back the lookup through the environment.
void SetUserTrashFolder(const fs::path& trashFolder) {
    std::lock_guard lock(gTrashLock);
    gTrashOverride = trashFolder;
}

} // namespace cocoa
