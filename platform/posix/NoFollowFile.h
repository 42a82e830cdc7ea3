// Reading a file that a check has confined to a folder, without the race of checking one file by name and opening
// another: the path is walked from the root one component at a time, no link is followed on the way or at its end,
// and the file opened must be the very file (device and inode) the check looked at.
#pragma once

#include "platform/posix/FileError.h"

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

// The identity of the regular file at the path (links followed); nothing when there is none.
std::optional<FileIdentity> IdentityOfRegularFile(const std::filesystem::path& path);

// Reads the regular file at the absolute path whole, opening each folder on the way and the file itself without
// following a link ("." and ".." components refused), and, when `expected` is given, only when the opened file is
// that one. False with the reason (a link on the way, another file, not a regular file, a read error).
bool ReadRegularFileWithoutLinks(const std::filesystem::path& path, const std::optional<FileIdentity>& expected,
                                 std::vector<std::uint8_t>& bytes, FileError* error = nullptr);

} // namespace posix
