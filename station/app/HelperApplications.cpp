// The Finder is the desktop: a file it is asked to open goes to the freedesktop opener, by path, never through a
// shell.
#include "station/app/HelperApplications.h"

#include "platform/posix/DesktopOpen.h"
#include "platform/processes/Processes.h"
#include "station/app/DebugConsole.h"

#include <mutex>
#include <optional>

namespace fs = std::filesystem;

namespace {

std::mutex gOpenerLock;
std::string gOpener = "xdg-open";

std::string DesktopOpener() {
    std::lock_guard lock(gOpenerLock);
    return gOpener;
}

} // namespace

void SetDesktopOpener(const std::string& opener) {
    std::lock_guard lock(gOpenerLock);
    gOpener = opener.empty() ? "xdg-open" : opener;
}

OSErr FinderLaunch(long count, const FSSpec* items) {
    if (count <= 0 || items == nullptr)
        return paramErr;
    OSErr first = noErr;
    for (long i = 0; i < count; ++i) {
        OSErr err = noErr;
        std::error_code ec;
        const std::optional<fs::path> path = files::SpecPath(items[i]);
        std::string why;
        if (!path || !fs::exists(*path, ec))
            err = fnfErr;
        else if (!posix::OpenWithDesktop(*path, &why, DesktopOpener()))
            err = connectionInvalid;
        if (err != noErr)
            WriteToDebugConsole("FinderLaunch: " + (path ? path->string() : std::string("?")) + " not opened (" +
                                (why.empty() ? std::to_string(err) : why) + ")");
        if (first == noErr)
            first = err;
    }
    return first;
}
