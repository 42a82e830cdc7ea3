// What a failed file operation reports: the errno value and a message naming the file and the reason in the
// system's words ("Read-only file system", "No space left on device"), so a caller can log or show why.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace posix {

struct FileError {
    int code = 0;        // the errno value; 0 when nothing failed
    std::string message; // "<path>: <reason>"
};

// The system's text for an errno value.
std::string ErrnoText(int code);

// Records a failure of errno value `code` on `path` in `error` (when one is given) and answers false, so that a
// caller can end with `return Fail(error, path, errno);`.
bool Fail(FileError* error, const std::filesystem::path& path, int code);
// The same with a reason of the caller's own wording in place of the system's text.
bool Fail(FileError* error, const std::filesystem::path& path, int code, std::string_view reason);

} // namespace posix
