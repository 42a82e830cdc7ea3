// The atomic file writer over POSIX calls: open(O_EXCL) of a fresh temporary name, write, fsync, rename, fsync of
// the folder.
#include "platform/posix/AtomicFile.h"

#include "platform/posix/DurableFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <string>

namespace posix {

namespace {

std::atomic<unsigned> gTempCounter{0};

} // namespace

int WriteAll(int fd, const void* bytes, std::size_t length) {
    const auto* next = static_cast<const std::uint8_t*>(bytes);
    while (length > 0) {
        const ssize_t written = ::write(fd, next, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        next += written;
        length -= std::size_t(written);
    }
    return 0;
}

bool WriteFileAtomically(const std::filesystem::path& file, const void* bytes, std::size_t length, unsigned newFileMode,
                         FileError* error, ExistingMode existing) {
    if (file.filename().empty() || (!bytes && length > 0))
        return Fail(error, file, EINVAL, "not a file name to write");
    std::filesystem::path folder = file.parent_path();
    if (folder.empty())
        folder = ".";

    // The temporary name starts with a dot, so that listings pass over it, and is unique to this process and
    // call; O_EXCL makes sure that no other writer holds it (another process of the same number in another PID
    // namespace sharing the folder).
    std::filesystem::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder / ("." + file.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                         std::to_string(gTempCounter.fetch_add(1)));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(newFileMode & 07777));
        if (fd < 0 && errno != EEXIST)
            return Fail(error, file, errno);
    }
    if (fd < 0)
        return Fail(error, file, EEXIST, "no unused temporary name in its folder");

    int err = 0;
    // A file that is replaced keeps its permissions (or those of them its new mode allows).
    struct stat old {};
    if (::stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        mode_t mode = old.st_mode & 07777;
        if (existing == ExistingMode::kNarrowed)
            mode &= mode_t(newFileMode & 07777);
        if (::fchmod(fd, mode) != 0)
            err = errno;
    }
    if (err == 0)
        err = WriteAll(fd, bytes, length);
    // EINVAL: a file system that cannot flush this file; the rename still replaces it whole.
    if (err == 0 && ::fsync(fd) != 0 && errno != EINVAL)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && ::rename(temp.c_str(), file.c_str()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        return Fail(error, file, err);
    }
    // The rename reaches the disk with the folder. A folder that cannot be flushed is not a failure of the write.
    SyncFolder(folder);
    return true;
}

} // namespace posix
