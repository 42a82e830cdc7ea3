// O_APPEND moves to the end and writes in one step, for every writer of the file; one write() per record is what
// keeps two processes' records apart.
#include "platform/posix/AppendFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool AppendRecordToFile(const std::filesystem::path& file, const void* bytes, std::size_t count) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // Another user's file shared with us keeps its rights; only the owner can change them anyway.
    struct stat status {};
    if (::fstat(fd, &status) == 0 && status.st_uid == ::geteuid() && (status.st_mode & 077) != 0)
        ::fchmod(fd, status.st_mode & 0700);
    ssize_t written;
    do {
        written = ::write(fd, bytes, count);
    } while (written < 0 && errno == EINTR);
    ::close(fd);
    return written == ssize_t(count);
}
