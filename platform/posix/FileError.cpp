// Failure messages of the file helpers.
#include "platform/posix/FileError.h"

#include <system_error>

namespace posix {

std::string ErrnoText(int code) {
    return std::generic_category().message(code);
}

// The code arrives by value, so errno may change while the text is built.
bool Fail(FileError* error, const std::filesystem::path& path, int code) {
    return Fail(error, path, code, ErrnoText(code));
}

bool Fail(FileError* error, const std::filesystem::path& path, int code, std::string_view reason) {
    // The answer is false with or without an error object, and the reason is copied into the
    // message.
    if (error) {
        error->code = code;
        error->message = path.string() + ": " + std::string(reason);
    }
    return false;
}

} // namespace posix
