// File handles over POSIX descriptors; reads and writes are retried when a signal interrupts them.
#include "platform/appkit/NSFileHandle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cocoa {

std::unique_ptr<NSFileHandle> NSFileHandle::fileHandleForReadingAtPath(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<NSFileHandle>(new NSFileHandle(fd));
}

std::unique_ptr<NSFileHandle> NSFileHandle::fileHandleForReadingRegularFileAtPath(const std::string& path,
                                                                                  std::string* reason) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        // Saved at once, because building the reason's string could change errno.
        const int code = errno;
        if (reason)
            *reason = code == ELOOP ? "it is a symbolic link" : std::strerror(code);
        return nullptr;
    }
    std::unique_ptr<NSFileHandle> file(new NSFileHandle(fd));
    // This asks the open descriptor, not the path, so the answer holds for the file that was
    // opened even if the path names another by now. On the refusals below the unique_ptr closes
    // the descriptor.
    const std::optional<NSFileAttributes> attributes = file->attributes();
    if (!attributes || !attributes->isRegularFile) {
        if (reason)
            *reason = attributes ? (attributes->isDirectory ? "it is a folder" : "it is not a regular file")
                                 : std::strerror(errno);
        return nullptr;
    }
    // Reads of a regular file never wait anyway; the flag is cleared so the handle behaves as any other.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return file;
}

std::optional<NSFileAttributes> NSFileHandle::attributes() const {
    struct stat st {};
    if (fFD < 0 || ::fstat(fFD, &st) != 0)
        return std::nullopt;
    return FileAttributesFromStat(st);
}

std::unique_ptr<NSFileHandle> NSFileHandle::fileHandleForWritingAtPath(const std::string& path, bool truncate) {
    // The mode counts just when the file is created; an existing file keeps its permissions.
    // Without truncate, writing starts at offset 0 over the old bytes unless the caller seeks
    // first.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : 0), 0600);
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<NSFileHandle>(new NSFileHandle(fd));
}

NSFileHandle::~NSFileHandle() {
    closeFile();
}

std::size_t NSFileHandle::readData(void* buffer, std::size_t count) {
    std::size_t done = 0;
    auto* out = static_cast<char*>(buffer);
    while (fFD >= 0 && done < count) {
        // One read may bring less than was asked. With count 10 and a first read of 4, the next
        // asks for 6 bytes at out + 4; if that gives 0, the answer is 4.
        const ssize_t n = ::read(fFD, out + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        // The end of the file and a read error both stop the loop, so a short count can mean
        // either.
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    return done;
}

void NSFileHandle::seekToFileOffset(UInt64 offset) {
    if (fFD >= 0)
        ::lseek(fFD, off_t(offset), SEEK_SET);
}

UInt64 NSFileHandle::seekToEndOfFile() {
    if (fFD < 0)
        return 0;
    const off_t end = ::lseek(fFD, 0, SEEK_END);
    // A descriptor that cannot seek, such as a pipe, gives 0, the same as an empty file.
    return end < 0 ? 0 : UInt64(end);
}

bool NSFileHandle::writeData(const void* bytes, std::size_t count) {
    std::size_t done = 0;
    const auto* in = static_cast<const char*>(bytes);
    while (fFD >= 0 && done < count) {
        const ssize_t n = ::write(fFD, in + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing counts as a failure, as trying again could loop for ever.
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    // A closed handle skips the loop, so it answers false unless count is 0.
    return done == count;
}

void NSFileHandle::closeFile() {
    if (fFD >= 0) {
        ::close(fFD);
        // The destructor closes again after an explicit closeFile; without this mark it could
        // close a descriptor that has since been given the same number.
        fFD = -1;
    }
}

} // namespace cocoa
