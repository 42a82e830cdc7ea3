/*
 * Hands addresses and files to the desktop by two routes: addresses are tested for their form and
 * go to the application's presenter, while paths are made absolute and go to the opener program.
 * The error text is optional in both.
 */
#include "platform/appkit/NSWorkspace.h"

#include "platform/appkit/NSApplication.h"
#include "platform/posix/DesktopOpen.h"

#include <filesystem>

namespace cocoa {

NSWorkspace& NSWorkspace::sharedWorkspace() {
    static NSWorkspace workspace;
    return workspace;
}

bool NSWorkspace::openURL(const std::string& url, std::string* error) {
    if (!posix::IsOpenableURL(url)) {
        if (error != nullptr)
            *error = "\"" + url + "\" is not an address with a scheme";
        return false;
    }
    return CurrentApplicationPresenter()->openURL(url, error);
}

bool NSWorkspace::openFile(const std::string& path, std::string* error) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // absolute() does not look whether the path exists, so a missing file gets past this test and
    // on to OpenWithDesktop.
    if (path.empty() || ec) {
        if (error != nullptr)
            *error = "\"" + path + "\" does not exist";
        return false;
    }
    return posix::OpenWithDesktop(absolute, error, fOpener);
}

} // namespace cocoa
