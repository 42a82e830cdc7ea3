#include "platform/posix/TemporaryFile.h"

#include <fcntl.h>

#include <cerrno>
#include <string>
#include <unistd.h>

namespace posix {

std::optional<std::filesystem::path> MakeTemporaryFile(std::string_view prefix, FileError* error) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    if (ec) {
        Fail(error, "the temporary folder ($TMPDIR, else /tmp)", ec.value());
        return std::nullopt;
    }
    std::string pattern = (folder / (std::string(prefix) + "XXXXXX")).string();
    // mkstemp opens the name it makes with O_EXCL and mode 0600, so the file is ours alone.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd == -1) {
        Fail(error, pattern, errno);
        return std::nullopt;
    }
    ::close(fd);
    return std::filesystem::path(pattern);
}

} // namespace posix
