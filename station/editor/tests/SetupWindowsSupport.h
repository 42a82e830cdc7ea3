// What the tests of the canvas, package and overlay windows share: a station of their own in a temporary folder
// (its user defaults and its templates folder), folder references and Pascal texts.
#pragma once

#include "foundation/StationFolders.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace setupwindowstest {

// The station's way of naming a folder: its volume and its own ID in the parent field.
inline FSSpec FolderOf(const std::filesystem::path& folder) {
    FSSpec spec{};
    SInt32 id = 0;
    EXPECT_TRUE(files::FolderID(folder, &spec.vRefNum, &id)) << folder;
    spec.parID = id;
    return spec;
}

inline void SetPascal(unsigned char* field, const std::string& text) {
    field[0] = UInt8(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}

// The user defaults of a domain of its own and the templates folder "Templates", both in the temporary folder,
// while it lives.
class OwnStation {
public:
    OwnStation(const std::filesystem::path& root, const std::string& domain) : fRoot(root) {
        std::filesystem::create_directories(root / "defaults");
        std::filesystem::create_directories(root / "Templates");
        cocoa::SetUserDefaultsFolder(root / "defaults");
        cocoa::SetApplicationDomain(domain);
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        StationFolderReaders readers;
        readers.templatesFolder = [this] { return FolderOf(fRoot / "Templates"); };
        readers.applicationFolder = [this] { return FolderOf(fRoot); };
        InstallStationFolderReaders(readers);
    }
    ~OwnStation() {
        ResetStationFolderReaders();
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
    }
    OwnStation(const OwnStation&) = delete;
    OwnStation& operator=(const OwnStation&) = delete;

private:
    std::filesystem::path fRoot;
};

} // namespace setupwindowstest
