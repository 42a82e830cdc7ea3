// The one way this system replaces a file: a reader, a crash or a second writer never sees part of a file.
// Property lists, user defaults, AppleDouble sidecars and the folder-id registry are all written through it.
#pragma once

#include "platform/posix/FileError.h"

#include <cstddef>
#include <filesystem>

namespace posix {

// Writes the bytes to a temporary file in the same folder, under a name unique to this process and call (so two
// writers, in one process or in two, never share one), flushes it to the disk, renames it over `file` and then
// flushes the folder, so that the rename itself is on the disk. A file that does not exist yet gets the
// permission bits `newFileMode` (less the umask); a file that is replaced keeps its own, or with
// ExistingMode::kNarrowed only those of its bits that `newFileMode` allows too (a private file that someone made
// readable to others is made private again). False on failure, with the reason in `error`; the old file is then
// as it was and no temporary file is left.
enum class ExistingMode { kKept, kNarrowed };
bool WriteFileAtomically(const std::filesystem::path& file, const void* bytes, std::size_t length,
                         unsigned newFileMode = 0666, FileError* error = nullptr,
                         ExistingMode existing = ExistingMode::kKept);

// Writes every byte to the descriptor, going on after an interruption or a short write; 0, or the errno value of
// the write that failed.
int WriteAll(int fd, const void* bytes, std::size_t length);

} // namespace posix
