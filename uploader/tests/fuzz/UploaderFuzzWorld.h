// What the uploader's fuzz targets share: the uploader's settings in a folder of their own, once per process (the
// factory defaults, a login, the source, mirror and originals folders), the console quiet, and a folder outside
// the picture folders whose one file no reply may bring to the service or move.
#pragma once

#include "cmake/TestPaths.h"
#include "platform/appkit/NSLog.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/testing/SamplePictures.h"
#include "platform/testing/SettingsFolderUntilExit.h"
#include "platform/testing/TempFolder.h"
#include "uploader/Preferences.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace uploaderfuzz {

namespace fs = std::filesystem;

constexpr const char* kPassword = "fuzz-Pa55";
constexpr const char* kOutsideBytes = "OUTSIDE THE PICTURE FOLDERS";
constexpr const char* kOK = "<reply><status>OK</status><message>Saved</message></reply>";

inline std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The picture folders are named outside Mac OS Roman: the folder watcher refuses them, so a reply that stops the
// round (and would install the watcher) starts no round by itself between two inputs.
struct World {
    fs::path root, source, mirror, problems, originals, outside;
};

inline const World& TheWorld() {
    static TempFolder folder;
    static const World world = [] {
        World w;
        w.root = fs::weakly_canonical(folder.path());
        w.source = w.root / "Source \xE5\x86\x99";
        w.mirror = w.root / "Mirror \xE5\x86\x99";
        w.problems = w.root / "Problem Folder";
        w.originals = w.root / "Originals \xE5\x86\x99";
        w.outside = w.root / "Outside";
        for (const fs::path& p : {w.source, w.mirror, w.originals / "Sitting 7", w.outside})
            fs::create_directories(p);
        std::ofstream(w.outside / "12345_009.jpg", std::ios::binary) << kOutsideBytes;
        testing_support::WriteBytes(w.originals / "Sitting 7/12345_001.jpg", testing_support::EncodeGrayJPEG(8, 8));
        fs::create_symlink(w.outside / "12345_009.jpg", w.originals / "Sitting 7/12345_002.jpg");
        cocoa::SetConsoleSink([](const std::string&) {});
        cocoa::SetExecutablePath(w.root / "Nelv-FTPUploader.app/Contents/MacOS/Nelv-FTPUploader");
        KeepSettingsInFolderUntilExit(w.root / "config");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        if (!setupFactoryDefaults(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-FTPUploader/FactoryDefault.plist"))
            std::abort();
        Preferences::setText(kPrefLocalSourceUploadFolder, w.source.string());
        Preferences::setText(kPrefLocalMasterMirrorSiteFolder, w.mirror.string());
        Preferences::setText(kPrefQelHiResAlternatePath1, w.originals.string());
        Preferences::setText(kUserLoginName, "anna");
        Preferences::setText(kUserEnteredEventName, "Spring Day");
        Preferences::setText(kPrefUploadHiResOrderFuseAction, "orders.upload");
        cocoa::NSUserDefaults::standardUserDefaults().setObject(true, kPrefAllowPlainHttpLogin);
        if (!Preferences::setCurUserLoginPassword(kPassword))
            std::abort();
        return w;
    }();
    return world;
}

// The outside folder as it was made: its one file, unchanged.
inline bool OutsideUntouched() {
    const World& w = TheWorld();
    std::size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(w.outside))
        (void)entry, ++count;
    return count == 1 && ReadFile(w.outside / "12345_009.jpg") == kOutsideBytes;
}

} // namespace uploaderfuzz
