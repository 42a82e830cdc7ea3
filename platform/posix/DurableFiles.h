// Records that must be on the disk before the step they record is taken (an intake journal: a line per copy, made
// durable before the copy gets its final name), and the folder flush that puts a rename or a removal there too.
#pragma once

#include <cstddef>
#include <filesystem>

namespace posix {

// Appends the bytes to the file (made with the permission bits `newFileMode`, less the umask, when missing) and
// flushes the file to the disk before it answers. False when it cannot be opened, written whole or flushed.
bool AppendDurably(const std::filesystem::path& file, const void* bytes, std::size_t length,
                   unsigned newFileMode = 0600);

// Makes a new file (never one that is there: O_EXCL, mode `newFileMode` less the umask) holding the bytes. 0, or
// EEXIST when the name is taken, or the errno value of what failed (a file left cut short then).
int WriteNewFile(const std::filesystem::path& file, const void* bytes, std::size_t length, unsigned newFileMode = 0600);

// Flushes the folder, so that the names made, renamed or removed in it are on the disk. A folder that cannot be
// opened or flushed is passed over: the entries themselves were made.
void SyncFolder(const std::filesystem::path& folder);

} // namespace posix
