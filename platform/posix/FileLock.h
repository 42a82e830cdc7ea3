// An exclusive advisory lock (flock) on a file, held while the object lives: the way a program makes sure it is the
// only one of its kind on a folder or for a user. The kernel lets go of the lock when the process ends, however it
// ends, so a crash or a kill never leaves a stale lock behind.
#pragma once

#include "platform/posix/FileError.h"

#include <chrono>
#include <filesystem>
#include <memory>

namespace posix {

class FileLock {
public:
    // Opens (making it, mode 0600, when missing) the file and takes its exclusive lock without waiting. Null when
    // the file cannot be opened or someone else holds the lock; `heldElsewhere` then tells which (true: another
    // holder, EWOULDBLOCK), and `error` says why.
    static std::unique_ptr<FileLock> TryLock(const std::filesystem::path& file, FileError* error = nullptr,
                                             bool* heldElsewhere = nullptr);
    // TryLock, tried again for up to `window` while someone else holds the lock: a program that only looks whether
    // another runs takes the lock for an instant, and a program starting in that instant must not take that for a
    // running copy.
    static std::unique_ptr<FileLock> TryLockFor(const std::filesystem::path& file, std::chrono::milliseconds window,
                                                FileError* error = nullptr, bool* heldElsewhere = nullptr);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    const std::filesystem::path& path() const { return fPath; }
    // Whether the file at the path is still the locked one (same device and inode): not when the file or a folder
    // above it was moved aside, removed or replaced, and a new one there could be locked by someone else.
    bool IsStillAtPath() const;

private:
    FileLock(std::filesystem::path path, int fd) : fPath(std::move(path)), fFd(fd) {}

    std::filesystem::path fPath;
    int fFd;
};

} // namespace posix
