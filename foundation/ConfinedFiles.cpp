/*
 * Accepts an outside path only when its real location lies below an allowed folder, comparing both
 * after links are resolved.
 */
#include "foundation/ConfinedFiles.h"

namespace fs = std::filesystem;

std::optional<fs::path> ConfinedRegularFile(const std::string& utf8Path, const std::vector<fs::path>& roots) {
    std::error_code ec;
    const fs::path given(utf8Path);
    if (!given.is_absolute())
        return std::nullopt;
    const fs::path real = fs::canonical(given, ec);
    if (ec || !fs::is_regular_file(real, ec))
        return std::nullopt;
    for (const fs::path& root : roots) {
        const fs::path realRoot = fs::canonical(root, ec);
        if (ec)
            continue;
        // Below root /a/b, the file /a/b/c gives "c" and passes; /a/x gives "../x" and is refused.
        const fs::path relative = real.lexically_relative(realRoot);
        if (!relative.empty() && *relative.begin() != ".." && relative != ".")
            return real;
    }
    return std::nullopt;
}
