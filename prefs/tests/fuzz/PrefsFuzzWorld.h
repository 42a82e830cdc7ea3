// What the preference store's fuzz targets share: the store's world once per process in a folder of its own (the
// application folder with its preferences folder, the user defaults, the resources of the station and the common
// ones), alerts answered by their default button, the console quiet, and the station's answers to the store's
// questions (no preview window open, the settings gate open).
#pragma once

#include "cmake/TestPaths.h"
#include "foundation/StationFolders.h"
#include "platform/appkit/NSLog.h"
#include "platform/carbon/Resources.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/TempFolder.h"
#include "prefs/CanvasCodec.h"
#include "prefs/OperatorPassword.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace prefsfuzz {

namespace fs = std::filesystem;

inline FSSpec FolderSpec(const fs::path& folder) {
    FSSpec spec{};
    SInt16 v = 0;
    SInt32 id = 0;
    if (!files::FolderID(folder, &v, &id))
        std::abort();
    spec.vRefNum = v;
    spec.parID = id;
    return spec;
}

// The spec of a file in a folder, by its name.
inline FSSpec FileSpec(const fs::path& folder, const std::string& name) {
    FSSpec inFolder = FolderSpec(folder);
    FSSpec spec{};
    Str255 pascal;
    pascal[0] = UInt8(name.size());
    std::memcpy(pascal + 1, name.data(), name.size());
    FSMakeFSSpec(inFolder.vRefNum, inFolder.parID, pascal, &spec);
    return spec;
}

inline void WriteBytes(const fs::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// The application folder of the world, made on first use.
inline const fs::path& Root() {
    static TempFolder folder;
    static ScopedScriptedAlerts alerts;
    static const fs::path root = [] {
        const fs::path tree = fs::canonical(folder.path());
        fs::create_directories(tree / "defaults");
        fs::create_directories(tree / "Templates");
        cocoa::SetConsoleSink([](const std::string&) {});
        cocoa::SetUserDefaultsFolder(tree / "defaults");
        cocoa::SetApplicationDomain("com.nelv.fuzz.prefs");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        SetResourcesFolders({fs::path(NELV_SOURCE_DIR) / "prefs/tests/data",
                             fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X",
                             fs::path(NELV_SOURCE_DIR) / "resources/common"});
        StationFolderReaders readers;
        // Looked up once: the store asks for the templates folder once per canvas.
        const FSSpec application = FolderSpec(tree);
        const FSSpec templates = FolderSpec(tree / "Templates");
        readers.applicationFolder = [application] { return application; };
        readers.templatesFolder = [templates] { return templates; };
        InstallStationFolderReaders(readers);
        SetPreviewWindowOpenQuery([] { return false; });
        SetSettingsReplaceGate([] { return true; });
        return tree;
    }();
    return root;
}

} // namespace prefsfuzz
