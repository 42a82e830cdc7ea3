// Reading a file that a check has confined to a folder, without the race of checking one file by name and opening
// another: the path is walked from the root one component at a time, no link is followed on the way or at its end,
// and the file opened must be the very file (device and inode) the check looked at.
#pragma once

#include "platform/posix/FileError.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace posix {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of whatever is at the path (links followed); nothing when nothing is there.
std::optional<FileIdentity> IdentityOfItem(const std::filesystem::path& path);
// The identity of the regular file at the path (links followed); nothing when there is none.
std::optional<FileIdentity> IdentityOfRegularFile(const std::filesystem::path& path);

// The size and modification time (nanoseconds since 1970) of the regular file at the path, a link at its end not
// followed (a link to a file is not a regular file); nothing for anything else.
struct RegularFileFacts {
    std::uintmax_t size = 0;
    std::int64_t modifiedNanos = 0;
};
std::optional<RegularFileFacts> FactsOfRegularFile(const std::filesystem::path& path);

// Whether something other than a regular file or a folder (a link, a FIFO, a socket, a device) is at the path.
bool IsSpecialFile(const std::filesystem::path& path);

// Reads the regular file at the path whole, a link at its end not followed and a FIFO put there not waited on.
// False for anything else, a file larger than `maxBytes` or a read that fails or ends early.
bool ReadRegularFileNoFollow(const std::filesystem::path& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes);

// Reads the regular file at the absolute path whole, opening each folder on the way and the file itself without
// following a link ("." and ".." components refused), and, when `expected` is given, only when the opened file is
// that one. False with the reason (a link on the way, another file, not a regular file, a read error).
bool ReadRegularFileWithoutLinks(const std::filesystem::path& path, const std::optional<FileIdentity>& expected,
                                 std::vector<std::uint8_t>& bytes, FileError* error = nullptr);

} // namespace posix
