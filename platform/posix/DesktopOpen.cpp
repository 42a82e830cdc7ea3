/*
 * Checks a path or an address, then starts the opener program with it as the single argument. Both
 * public calls refuse bad input first and then meet in Spawn, so a true answer means that the
 * opener was started, not that anything was opened. Refusals and failed starts go through Fail,
 * which stores the reason when the caller gave a place for it.
 */
#include "platform/posix/DesktopOpen.h"

#include "platform/posix/ProcessSpawn.h"

#include <algorithm>
#include <cctype>

namespace posix {

namespace {

bool Fail(std::string* error, std::string reason) {
    if (error != nullptr)
        *error = std::move(reason);
    return false;
}

// Starts the opener with its one argument, unwaited for; the opener may stay as long as the program it started,
// and its own success is the desktop's business.
bool Spawn(const std::string& opener, std::string argument, std::string* error) {
    SpawnRequest request;
    request.program = opener;
    request.arguments = {std::move(argument)};
    request.searchPath = true;
    SpawnFailure failure;
    if (SpawnDetached(request, &failure) < 0)
        return Fail(error, failure.message);
    return true;
}

} // namespace

bool OpenWithDesktop(const std::filesystem::path& path, std::string* error, const std::string& opener) {
    if (!path.is_absolute())
        return Fail(error, "\"" + path.string() + "\" is not an absolute path");
    std::error_code ec;
    // The error-code form does not throw, and it follows links: a link whose target is gone counts
    // as not there.
    if (!std::filesystem::exists(path, ec))
        return Fail(error, "\"" + path.string() + "\" does not exist");
    return Spawn(opener, path.string(), error);
}

bool IsOpenableURL(const std::string& url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return false;
    // For "mailto:x" the colon is at 6, so characters 1 to 5 are checked here; character 0 had to
    // be a letter above.
    for (std::size_t i = 1; i < colon; ++i)
        if (!std::isalnum(static_cast<unsigned char>(url[i])) && url[i] != '+' && url[i] != '-' && url[i] != '.')
            return false;
    // Compared as unsigned, so bytes of 0x80 and up (UTF-8 text) pass; as negative signed chars
    // they would fall under 0x20.
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
    });
}

bool OpenURLWithDesktop(const std::string& url, std::string* error, const std::string& opener) {
    if (!IsOpenableURL(url))
        return Fail(error, "\"" + url + "\" is not an address with a scheme");
    return Spawn(opener, url, error);
}

} // namespace posix
