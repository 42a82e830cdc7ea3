// The process's settings kept in a folder of a test world that lives until the process ends (a function-local
// static TempFolder, as the fuzz targets' worlds keep theirs).
#pragma once

#include "platform/cocoa/NSUserDefaults.h"

#include <cstdlib>
#include <filesystem>

// The settings store is a global that outlives such a folder's owner, and its last save at exit would make the
// removed folder again and leave it behind. Saved and retired at exit instead, before the statics made earlier than
// this call (the folder's owner among them) are destroyed.
inline void KeepSettingsInFolderUntilExit(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    cocoa::SetUserDefaultsFolder(folder);
    std::atexit([] { cocoa::NSUserDefaults::resetStandardUserDefaults(); });
}
