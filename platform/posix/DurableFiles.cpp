/*
 * Opens the file afresh for each call and lets WriteAll put the bytes in it. AppendDurably flushes
 * the file itself, while WriteNewFile does not, and names reach the disk through SyncFolder.
 */
#include "platform/posix/DurableFiles.h"

#include "platform/posix/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace posix {

bool AppendDurably(const std::filesystem::path& file, const void* bytes, std::size_t length, unsigned newFileMode) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, mode_t(newFileMode & 07777));
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, bytes, length) == 0 && ::fsync(fd) == 0;
    // The close comes first in the condition so that it runs even when the write or the flush
    // failed; behind the && it would be skipped and the descriptor would leak.
    ok = ::close(fd) == 0 && ok;
    return ok;
}

int WriteNewFile(const std::filesystem::path& file, const void* bytes, std::size_t length, unsigned newFileMode) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(newFileMode & 07777));
    if (fd < 0)
        return errno;
    int err = WriteAll(fd, bytes, length);
    if (::close(fd) != 0 && err == 0)
        err = errno;
    return err;
}

void SyncFolder(const std::filesystem::path& folder) {
    if (const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace posix
