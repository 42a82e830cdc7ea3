// openat with O_NOFOLLOW at every step: a component that is a link fails with ELOOP (or ENOTDIR for a folder step)
// instead of being followed, so a link planted after the check cannot lead the open outside the checked folder.
#include "platform/posix/NoFollowFile.h"

#include <cerrno>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace posix {

namespace {

// Closes the descriptor it holds when it goes.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int value) : fd(value) {}
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    // A copy would close the same descriptor number a second time, perhaps after it was given to
    // another file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

} // namespace

// stat follows links, so a link answers with the device and inode of its target. Folders and
// devices have an identity here too; IdentityOfRegularFile gives nothing for them.
std::optional<FileIdentity> IdentityOfItem(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileIdentity{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
}

std::optional<FileIdentity> IdentityOfRegularFile(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileIdentity{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
}

std::optional<RegularFileFacts> FactsOfRegularFile(const std::filesystem::path& path) {
    struct stat st {};
    // lstat looks at the link itself, so a link gives nothing, even one that leads to a regular
    // file.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    // Seconds are widened to 64 bits before they are multiplied; 2 s and 5 ns give 2000000005.
    return RegularFileFacts{std::uintmax_t(st.st_size),
                            std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool IsSpecialFile(const std::filesystem::path& path) {
    struct stat st {};
    // A link counts as special as well; an item that is missing or cannot be examined does not.
    return ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

bool ReadRegularFileNoFollow(const std::filesystem::path& path, std::size_t maxBytes,
                             std::vector<std::uint8_t>& bytes) {
    // O_NONBLOCK keeps the open of a pipe without a writer from waiting; the fstat check then
    // refuses it. O_NOFOLLOW concerns the last component only, so links in the folders above are
    // still followed.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (file.fd < 0)
        return false;
    struct stat st {};
    // Asked of the open descriptor, so the answer is about the file that will be read. The size
    // limit comes before the resize, which it bounds.
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || std::uintmax_t(st.st_size) > maxBytes)
        return false;
    bytes.resize(std::size_t(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file before the expected size means that the file shrank; `done` then falls short
        // and the answer is false, with `bytes` already changed.
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    return done == bytes.size();
}

bool ReadRegularFileWithoutLinks(const std::filesystem::path& path, const std::optional<FileIdentity>& expected,
                                 std::vector<std::uint8_t>& bytes, FileError* error) {
    if (!path.is_absolute())
        return Fail(error, path, EINVAL, "not an absolute path");
    std::vector<std::string> parts;
    // relative_path leaves out the root. A trailing slash yields an empty last part, which the
    // check below refuses.
    for (const std::filesystem::path& part : path.relative_path())
        parts.push_back(part.string());
    if (parts.empty())
        return Fail(error, path, EISDIR, "names no file");
    for (const std::string& part : parts)
        if (part.empty() || part == "." || part == "..")
            return Fail(error, path, EINVAL, "a \".\" or \"..\" component");
    auto current = std::make_unique<Descriptor>(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (current->fd < 0)
        return Fail(error, "/", errno);
    // Stops before the last part: for /a/b/c it opens a and then b, and c is opened after the
    // loop. Each folder is opened relative to the descriptor of the one before, so renaming a
    // folder already passed does not redirect the walk.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        auto next = std::make_unique<Descriptor>(
            ::openat(current->fd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next->fd < 0)
            return Fail(error, path, errno,
                        errno == ENOTDIR || errno == ELOOP ? "\"" + parts[i] + "\" is a link or not a folder"
                                                           : ErrnoText(errno));
        // Closes the parent folder, which had to stay open until openat had used it.
        current = std::move(next);
    }
    Descriptor file(::openat(current->fd, parts.back().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.fd < 0)
        return Fail(error, path, errno, errno == ELOOP ? "the file is a link" : ErrnoText(errno));
    struct stat st {};
    if (::fstat(file.fd, &st) != 0)
        return Fail(error, path, errno);
    if (!S_ISREG(st.st_mode))
        return Fail(error, path, EINVAL, "not a regular file");
    // Compared on the open descriptor, so a file put at this path since the caller took the
    // identity is refused before a byte is read.
    if (expected && !(FileIdentity{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)} == *expected))
        return Fail(error, path, ESTALE, "not the file that was checked");
    bytes.clear();
    // The size is only a hint for the reservation: reading goes on to the end of the file, so one
    // that grew meanwhile is read with its new part. After a read error `bytes` holds what came
    // before it.
    bytes.reserve(std::size_t(st.st_size));
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Fail(error, path, errno);
        if (n == 0)
            return true;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
}

} // namespace posix
