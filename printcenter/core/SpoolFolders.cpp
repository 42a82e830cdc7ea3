// The job folders' names, and the free-name rule every move between them follows: a move never replaces a file,
// since the file in the way is another job, possibly one that was never printed.
#include "printcenter/core/SpoolFolders.h"

#include "platform/appkit/NSFileManager.h"
#include "printcenter/core/Preferences.h"

#include <cstdio>

const char* const sSpoolerJobsToBePrintedFolder = "Jobs To Be Printed";
const char* const sSpoolerJobsInSpoolFolder = "Jobs In Spool";
const char* const sSpoolerJobsPrintedFolder = "Jobs Printed";
const char* const sSpoolerJobsNotPrintedFolder = "Jobs Not Printed";
const char* const sSpoolerJobsNotValidFolder = "Jobs Not Valid";
const char* const sSpoolerJobsCanceledFolder = "Jobs Canceled";
const char* const sSpoolFolderLockFile = ".Nelv-PrintCenter.lock";

namespace {

constexpr int kMaxNumberedNames = 9999;

bool Taken(const std::string& folder, const std::string& name) {
    return cocoa::NSFileManager::defaultManager().attributesOfItemAtPath(folder + "/" + name, false).has_value();
}

// The name with its number, the base cut so that the whole fits.
std::string Numbered(const std::string& name, int n) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%04d", n);
    const std::size_t suffixLength = std::char_traits<char>::length(suffix);
    std::string base = name;
    if (base.size() + suffixLength > kMaxFileNameBytes) {
        base.resize(kMaxFileNameBytes - suffixLength);
        // Back to the start of a character: never leave half of a UTF-8 sequence.
        std::size_t end = base.size();
        while (end > 0 && (static_cast<unsigned char>(base[end - 1]) & 0xC0) == 0x80)
            --end;
        if (end > 0 && static_cast<unsigned char>(base[end - 1]) >= 0xC0)
            base.resize(end - 1);
    }
    return base + suffix;
}

} // namespace

std::string SpoolSubfolder(const char* folderName) {
    return Preferences::getSpoolFolder() + "/" + folderName;
}

std::string FreeNameIn(const std::string& folder, const std::string& name) {
    if (!Taken(folder, name))
        return name;
    for (int n = 1; n <= kMaxNumberedNames; ++n) {
        const std::string candidate = Numbered(name, n);
        if (!Taken(folder, candidate))
            return candidate;
    }
    return {};
}

bool MoveToFreeName(const std::string& source, const std::string& folder, const std::string& name,
                    std::string* movedName, std::string* error) {
    cocoa::NSFileManager& files = cocoa::NSFileManager::defaultManager();
    for (int n = 0; n <= kMaxNumberedNames; ++n) {
        const std::string candidate = n == 0 ? name : Numbered(name, n);
        if (Taken(folder, candidate))
            continue;
        std::string reason;
        if (files.moveItemAtPath(source, folder + "/" + candidate, &reason)) {
            if (movedName)
                *movedName = candidate;
            return true;
        }
        if (!Taken(folder, candidate)) { // not a name taken meanwhile: the move itself failed
            if (error)
                *error = reason;
            return false;
        }
    }
    if (error)
        *error = folder + ": no free name for " + name;
    return false;
}
