// A file of our own in the system's temporary folder, for a page or a picture handed to another program: made new
// (never one that was there), private to this user, under a name no other call gets.
#pragma once

#include "platform/posix/FileError.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace posix {

// Makes an empty file named `prefix` and six characters of its own in $TMPDIR (else /tmp), mode 0600, and answers
// its path; the caller removes it. Nothing, with the reason, when the folder is missing or the file cannot be made.
std::optional<std::filesystem::path> MakeTemporaryFile(std::string_view prefix, FileError* error = nullptr);

} // namespace posix
