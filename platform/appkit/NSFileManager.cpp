// The file manager over POSIX calls. Moves use renameat2 with RENAME_NOREPLACE, so that a move never replaces what
// is at the destination, even when another process creates it at the same moment; a file system without that
// flag falls back to a check followed by rename.
#include "platform/appkit/NSFileManager.h"

#include "platform/posix/FreedesktopTrash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace cocoa {

namespace fs = std::filesystem;

namespace {

void SetError(std::string* error, const std::string& text) {
    if (error)
        *error = text;
}

double Seconds(const struct timespec& t) {
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Uses lstat, so a symbolic link whose target is gone still counts as an item: it can be moved,
// and it blocks a move onto its name.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Appends the entries below root / relative to out, depth first. A folder's names are sorted
// before any is written out, and each subfolder's content follows it directly: a folder "a"
// holding "b", beside "a.txt", gives "a", "a/b", "a.txt". A plain sort of the finished paths would
// put "a.txt" before "a/b".
void Walk(const fs::path& root, const fs::path& relative, std::vector<std::string>& out) {
    std::error_code ec;
    std::vector<std::pair<std::string, bool>> entries; // name, is a real folder (not a link)
    for (fs::directory_iterator it(root / relative, ec), end; !ec && it != end; it.increment(ec)) {
        // is_directory follows links, so the second test is needed to keep the walk from entering
        // a linked folder, which could lead out of the root or back up into it.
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

} // namespace

NSFileManager& NSFileManager::defaultManager() {
    static NSFileManager manager;
    return manager;
}

bool NSFileManager::fileExistsAtPath(const std::string& path, bool* isDirectory) const {
    struct stat st {};
    // On failure isDirectory is left as the caller set it.
    if (::stat(path.c_str(), &st) != 0)
        return false;
    if (isDirectory)
        *isDirectory = S_ISDIR(st.st_mode);
    return true;
}

bool NSFileManager::isReadableFileAtPath(const std::string& path) const {
    struct stat st {};
    // A folder is refused even when its permissions allow reading.
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

bool NSFileManager::isWritableFileAtPath(const std::string& path) const {
    // access judges by the process's real user id, not its effective one.
    return ::access(path.c_str(), W_OK) == 0;
}

std::string NSFileManager::resolvedPathOfItemAtPath(const std::string& path) const {
    // Given a null buffer, realpath allocates the result itself, so it must go back through free
    // once it has been copied.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return {};
    std::string result = resolved;
    std::free(resolved);
    return result;
}

NSFileAttributes FileAttributesFromStat(const struct ::stat& st) {
    NSFileAttributes attributes;
    attributes.isDirectory = S_ISDIR(st.st_mode);
    attributes.isRegularFile = S_ISREG(st.st_mode);
    attributes.isSymbolicLink = S_ISLNK(st.st_mode);
    attributes.size = UInt64(st.st_size);
    attributes.modificationDate = Seconds(st.st_mtim);
    attributes.statusChangeDate = Seconds(st.st_ctim);
    // Keeps the permission, set-id and sticky bits and drops the file type: a mode of 0100644
    // becomes 0644.
    attributes.posixPermissions = unsigned(st.st_mode & 07777);
    attributes.device = UInt64(st.st_dev);
    attributes.inode = UInt64(st.st_ino);
    return attributes;
}

std::optional<NSFileAttributes> NSFileManager::attributesOfItemAtPath(const std::string& path,
                                                                      bool traverseLink) const {
    struct stat st {};
    if ((traverseLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0)
        return std::nullopt;
    NSFileAttributes attributes = FileAttributesFromStat(st);
    struct statx birth {};
    // The stat structure has no birth time, so statx looks the path up again with the same choice
    // about links. The call can succeed without a birth time; the mask tells whether one was
    // filled in, and otherwise creationDate stays 0.
    if (::statx(AT_FDCWD, path.c_str(), traverseLink ? 0 : AT_SYMLINK_NOFOLLOW, STATX_BTIME, &birth) == 0 &&
        (birth.stx_mask & STATX_BTIME))
        attributes.creationDate = double(birth.stx_btime.tv_sec) + double(birth.stx_btime.tv_nsec) / 1e9;
    return attributes;
}

std::vector<std::string> NSFileManager::subpathsAtPath(const std::string& path) const {
    std::vector<std::string> result;
    std::error_code ec;
    // The starting path may itself be a link to a folder, as this test follows it; links found
    // below it are not entered.
    if (fs::is_directory(path, ec))
        Walk(path, {}, result);
    return result;
}

bool NSFileManager::removeEmptyDirectoryAtPath(const std::string& path, std::string* error) {
    if (::rmdir(path.c_str()) == 0)
        return true;
    if (error)
        *error = std::strerror(errno);
    return false;
}

bool NSFileManager::setPosixPermissionsOfItemAtPath(const std::string& path, unsigned permissions, std::string* error) {
    if (::chmod(path.c_str(), mode_t(permissions & 07777)) == 0)
        return true;
    SetError(error, path + ": " + posix::ErrnoText(errno));
    return false;
}

bool NSFileManager::createDirectoryAtPath(const std::string& path, bool withIntermediateDirectories,
                                          std::string* error) {
    std::error_code ec;
    if (withIntermediateDirectories) {
        fs::create_directories(path, ec);
        // A folder that is already there counts as success here, while the mkdir further down
        // fails on one. The second test refuses a path that ends in something other than a folder.
        if (!ec && fs::is_directory(path, ec))
            return true;
        SetError(error, path + ": " + (ec ? ec.message() : "not a folder"));
        return false;
    }
    // The process's umask takes its bits away from 0777.
    if (::mkdir(path.c_str(), 0777) == 0)
        return true;
    SetError(error, path + ": " + posix::ErrnoText(errno));
    return false;
}

// Tries three ways in turn: an atomic rename that refuses an existing destination, a plain rename
// where that flag is not supported, and a copy followed by removal when the two paths lie on
// different file systems.
bool NSFileManager::moveItemAtPath(const std::string& source, const std::string& destination, std::string* error) {
    if (!Exists(source)) {
        SetError(error, source + ": no such item");
        return false;
    }
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    int err = errno;
    // Either code can mean that the flag is not supported. EINVAL also comes from moving a folder
    // into itself; the plain rename then fails as well and its error is the one reported.
    if (err == EINVAL || err == ENOSYS) {
        // Needed because a plain rename would silently replace an existing file.
        if (Exists(destination)) {
            SetError(error, destination + ": " + posix::ErrnoText(EEXIST));
            return false;
        }
        if (::rename(source.c_str(), destination.c_str()) == 0)
            return true;
        // Takes over the plain rename's error, so that an EXDEV from it still leads to the copy
        // below.
        err = errno;
    }
    if (err == EXDEV) {
        // A recursive copy would merge into a folder already there, and the clean-up after a
        // failed copy would then delete that folder's own content too.
        if (Exists(destination)) {
            SetError(error, destination + ": " + posix::ErrnoText(EEXIST));
            return false;
        }
        std::error_code ec;
        // Links are copied as links; without copy_symlinks their targets would be copied in their
        // place.
        fs::copy(source, destination, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
        if (ec) {
            fs::remove_all(destination, ec);
            SetError(error, destination + ": could not be copied across file systems");
            return false;
        }
        fs::remove_all(source, ec);
        return true;
    }
    SetError(error, source + " -> " + destination + ": " + posix::ErrnoText(err));
    return false;
}

bool NSFileManager::removeItemAtPath(const std::string& path, std::string* error) {
    std::error_code ec;
    const auto removed = fs::remove_all(path, ec);
    // remove_all reports no error for a missing path, just a count of 0, which is treated as a
    // failure here. A link is removed itself, not what it points to.
    if (ec || removed == 0 || removed == static_cast<std::uintmax_t>(-1)) {
        SetError(error, path + ": " + (ec ? ec.message() : "no such item"));
        return false;
    }
    return true;
}

std::optional<std::string> NSFileManager::userTrashFolder(std::string* error) const {
    posix::FileError failure;
    const std::optional<fs::path> files = posix::TrashFilesFolder(&failure);
    if (!files) {
        SetError(error, failure.message);
        return std::nullopt;
    }
    return files->string();
}

bool NSFileManager::trashItemAtPath(const std::string& path, const std::string& nameInTrash, std::string* error) {
    posix::FileError failure;
    // posix::MoveToTrash gets this as its way to move, so trashing also refuses to replace an item
    // and can cross file systems. It must be called with a moveError that is not null, since a
    // failure writes its reason there.
    const auto move = [&](const fs::path& destination, posix::FileError* moveError) {
        std::string reason;
        if (moveItemAtPath(path, destination.string(), &reason))
            return true;
        moveError->message = reason;
        return false;
    };
    if (posix::MoveToTrash(path, nameInTrash, move, &failure))
        return true;
    SetError(error, failure.message);
    return false;
}

void SetUserTrashFolder(const fs::path& trashFolder) {
    posix::SetTrashFolder(trashFolder);
}

} // namespace cocoa
