// The process's standard descriptors and the private files a program logs into. A descriptor 0, 1 or 2 left closed
// is taken by the next file or socket the program opens, and what is then written to standard error lands in it:
// so they are never left closed, and standard error is moved onto a log file in one step (dup2), never closed first.
#pragma once

#include "platform/posix/FileError.h"

#include <filesystem>

namespace posix {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed.
void KeepStandardDescriptorsOpen();

// Sends standard error, appending, to `file`: the folders above it are made (private) when missing, the file is
// made when missing and is readable by its owner only (0600, an existing file too). When anything fails standard
// error stays where it was (never closed) and the answer is false with the reason.
bool RedirectStandardErrorToFile(const std::filesystem::path& file, FileError* error = nullptr);

// Makes `file` when missing and leaves it readable and writable by its owner only (0600), so that a log opened on it
// afterwards never shows its lines to other users. False with the reason.
bool MakePrivateFile(const std::filesystem::path& file, FileError* error = nullptr);

} // namespace posix
