// O_APPEND moves to the end and writes in one step, for every writer of the file; one write() per record is what
// keeps two processes' records apart.
#include "platform/posix/AppendFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

bool AppendRecordToFile(const std::filesystem::path& file, const void* bytes, std::size_t count) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ssize_t written;
    do {
        written = ::write(fd, bytes, count);
    } while (written < 0 && errno == EINTR);
    ::close(fd);
    return written == ssize_t(count);
}
