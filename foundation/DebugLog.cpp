// The file is opened and closed for every entry, so nothing stays open between resizes and two programs can
// append to it at the same time.
#include "foundation/DebugLog.h"

#include "foundation/TimeStrings.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/posix/AppendFile.h"
#include "platform/posix/XdgFolders.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char* kDebugLogName = "NelvProcessorLog.txt";

// A program runs from a bundle when its executable lies in <name>.app/Contents/MacOS.
bool runsFromABundle() {
    const std::filesystem::path executable = cocoa::ExecutablePath();
    const std::filesystem::path contents = cocoa::BundleContentsFolder();
    return executable.parent_path().filename() == "MacOS" && contents.filename() == "Contents" &&
           contents.parent_path().extension() == ".app";
}

} // namespace

std::filesystem::path debugLogFilePath() {
    if (runsFromABundle())
        return cocoa::ApplicationFolder() / kDebugLogName;
    // Outside a bundle "three levels up" can be any folder, even the root: the user's state folder instead.
    const std::filesystem::path state = posix::StateHome();
    return state.empty() ? state : state / kDebugLogName;
}

void writeToDebugLogFile(const char* message) {
    // The bundle's own name ("Nelv-X.app"), as the other programs' logs name their writer.
    const std::string bundleName = UTF8ToMacRoman(cocoa::BundleContentsFolder().parent_path().filename().string());
    char when[80];
    getStdCDateTime(when, "%a %b %e %H:%M:%S %Y"); // asctime's form, without its line feed
    char entry[kDebugLogEntryBytes];
    // snprintf cuts what does not fit; the line feed then takes the place of the terminating zero.
    const int length = std::snprintf(entry, sizeof entry, "[%s %s] ==> %s", bundleName.c_str(), when,
                                     message != nullptr ? message : "");
    if (length < 0)
        return;
    std::size_t used = std::size_t(length) < sizeof entry - 1 ? std::size_t(length) : sizeof entry - 1;
    entry[used++] = '\n';
    const std::filesystem::path file = debugLogFilePath();
    if (file.empty())
        return;
    if (!runsFromABundle() && !posix::MakePrivateFolders(file.parent_path()))
        return;
    AppendRecordToFile(file, entry, used);
}
