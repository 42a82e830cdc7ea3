#include "platform/appkit/NSWorkspace.h"

#include "platform/posix/DesktopOpen.h"

#include <filesystem>

namespace cocoa {

NSWorkspace& NSWorkspace::sharedWorkspace() {
    static NSWorkspace workspace;
    return workspace;
}

bool NSWorkspace::openFile(const std::string& path, std::string* error) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (path.empty() || ec) {
        if (error != nullptr)
            *error = "\"" + path + "\" does not exist";
        return false;
    }
    return posix::OpenWithDesktop(absolute, error, fOpener);
}

} // namespace cocoa
