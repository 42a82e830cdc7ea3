// The log files are opened with O_NOFOLLOW: a link planted at a log's name cannot make the program append to (or
// change the mode of) another file.
#include "platform/posix/StandardStreams.h"

#include "platform/posix/XdgFolders.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace posix {

namespace {

// The private file opened for appending, owner-only; -1 with the reason.
int openPrivate(const std::filesystem::path& file, FileError* error) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        Fail(error, file, errno);
        return -1;
    }
    if (::fchmod(fd, 0600) != 0) {
        Fail(error, file, errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

void KeepStandardDescriptorsOpen() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

bool RedirectStandardErrorToFile(const std::filesystem::path& file, FileError* error) {
    if (file.empty())
        return Fail(error, file, ENOENT, "no file given");
    if (file.has_parent_path() && !MakePrivateFolders(file.parent_path(), error))
        return false;
    const int fd = openPrivate(file, error);
    if (fd < 0)
        return false;
    if (::dup2(fd, STDERR_FILENO) < 0) {
        Fail(error, file, errno);
        ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

bool MakePrivateFile(const std::filesystem::path& file, FileError* error) {
    const int fd = openPrivate(file, error);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace posix
