// The lock is taken on its own open file description (O_CLOEXEC, so a launched program never inherits it), so two
// locks on one file in the same process exclude each other as two processes do.
#include "platform/posix/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace posix {

std::unique_ptr<FileLock> FileLock::TryLockFor(const std::filesystem::path& file, std::chrono::milliseconds window,
                                               FileError* error, bool* heldElsewhere) {
    const auto giveUp = std::chrono::steady_clock::now() + window;
    for (;;) {
        bool elsewhere = false;
        std::unique_ptr<FileLock> held = TryLock(file, error, &elsewhere);
        if (held || !elsewhere || std::chrono::steady_clock::now() >= giveUp) {
            if (heldElsewhere)
                *heldElsewhere = !held && elsewhere;
            return held;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

std::unique_ptr<FileLock> FileLock::TryLock(const std::filesystem::path& file, FileError* error, bool* heldElsewhere) {
    if (heldElsewhere)
        *heldElsewhere = false;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        Fail(error, file, errno);
        return nullptr;
    }
    int result = 0;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int code = errno;
        ::close(fd);
        if (heldElsewhere)
            *heldElsewhere = code == EWOULDBLOCK;
        Fail(error, file, code, code == EWOULDBLOCK ? "held by another program" : ErrnoText(code));
        return nullptr;
    }
    return std::unique_ptr<FileLock>(new FileLock(file, fd));
}

bool FileLock::IsStillAtPath() const {
    struct stat held {};
    struct stat there {};
    return ::fstat(fFd, &held) == 0 && ::lstat(fPath.c_str(), &there) == 0 && held.st_dev == there.st_dev &&
           held.st_ino == there.st_ino;
}

FileLock::~FileLock() {
    ::close(fFd); // closing the only descriptor of the description lets go of the lock
}

} // namespace posix
