// The folder tree beside the applications: a fresh installation gets every folder under its exact name (UTF-8 on
// disk), an older database folder takes the current name, folders that exist are only looked up, and the application
// folder is the one that holds the bundle.
#include "station/app/StationFolderTree.h"

#include "foundation/testsupport/ImageFileTestReaders.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/testing/TempFolder.h"
#include "station/app/ShellGlobals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The stream is a temporary, closed at the end of the statement, so the file is complete on disk
// when the function returns. Binary mode keeps the bytes as given.
void writeFile(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// "ƒ" as it lies on disk.
const std::string kF = "\xC6\x92";

// Each test gets its own installation: a "Station" folder that holds a bundle and nothing else,
// with the folder IDs kept by a registry of its own.
class StationFolderTree : public testing::Test {
protected:
    // fRegistry is built from fTemp, so fTemp must stay declared before it; members are
    // initialised in the order of declaration and destroyed in reverse.
    StationFolderTree() : fRegistry(fTemp.path()) {
        fApplication = fTemp.path() / "Station";
        fs::create_directories(fApplication / "Nelv-X.app/Contents/MacOS");
        // The application folder is found from this path by going up from MacOS, Contents and
        // Nelv-X.app to "Station".
        cocoa::SetExecutablePath(fApplication / "Nelv-X.app/Contents/MacOS/Nelv-X");
    }
    ~StationFolderTree() override { cocoa::SetExecutablePath({}); }

    const ImageFileTestReaders fImageFiles; // the group-photo placeholders are JPEG files

    // The folder a global names: its own ID in the parent field, its name the Mac name of the folder.
    static fs::path folderOf(const FSSpec& ref) {
        // An ID that leads to no folder gives an empty path, which equals none of the expected
        // ones, so the comparison fails without a crash.
        std::optional<fs::path> path = files::FolderPath(ref.vRefNum, ref.parID);
        return path ? *path : fs::path();
    }
    static std::string nameOf(const FSSpec& ref) {
        // The name is a Pascal string: byte 0 holds the length and the characters start at byte 1,
        // with no zero at the end to rely on.
        return std::string(reinterpret_cast<const char*>(ref.name + 1), ref.name[0]);
    }

    TempFolder fTemp;
    files::ScopedFolderRegistry fRegistry;
    fs::path fApplication;
};

TEST_F(StationFolderTree, AFreshInstallationGetsTheWholeTree) {
    InitializeStationFolderTree(nullptr);

    EXPECT_EQ(files::FolderPath(appvRefNum, appDirID), fApplication);
    EXPECT_EQ(files::FolderPath(gPackAppvRefNum, gPackAppDirID), fApplication / "Nelv-X.app/Contents/MacOS");

    const fs::path misc = fApplication / ("NELV MISCELLANEOUS FOLDER " + kF);
    const fs::path graphics = fApplication / ("NELV GRAPHICS FOLDER " + kF);
    // Every global is paired with the folder it must name. gOverlayFilesFSSpec names the graphics
    // folder itself, and the two folders inside it have plain names without the "ƒ".
    const std::vector<std::pair<const FSSpec*, fs::path>> table = {
        {&gNodeFSSpec, fApplication / ("NODES FOLDER " + kF)},
        {&gTemplateFSSpec, fApplication / ("TEMPLATES FOLDER " + kF)},
        {&gTemplateFSSpec2, fApplication / ("CHROMAKEY TEMPLATES FOLDER " + kF)},
        {&gTestImagesFSSpec, fApplication / ("TEST IMAGES FOLDER " + kF)},
        {&gNelvPrefsFSSpec, fApplication / ("NELV PREFERENCES FOLDER " + kF)},
        {&gSchoolDbFolderFSSpec, fApplication / ("NELV DATABASE FOLDER " + kF)},
        {&gMiscellaneousFolder, misc},
        {&gImageEditorFolder, misc / ("NELV IMAGE EDITOR FOLDER " + kF)},
        {&gFirmwareFolder, misc / ("NELV FIRMWARE FOLDER " + kF)},
        {&gChromaKeyItemsFolder, misc / ("NELV CHROMAKEY FOLDER " + kF)},
        {&gBackupAppFolder, misc / ("NELV BACKUP APP FOLDER " + kF)},
        {&gScriptFolder, misc / ("NELV SCRIPTS FOLDER " + kF)},
        {&gExternalImageFolder, misc / ("NELV LOGOS FOLDER " + kF)},
        {&gCameraAppFSSpec, misc / ("NELV CAMERA APP FOLDER " + kF)},
        {&gOverlayFilesFSSpec, graphics},
        {&gCutOutFilesFSSpec, graphics / "CUT-OUT FILES"},
        {&gStaticFilesFSSpec, graphics / "GROUP PHOTO FILES"},
    };
    for (const auto& [global, path] : table) {
        SCOPED_TRACE(path.string());
        EXPECT_TRUE(fs::is_directory(path));
        EXPECT_EQ(folderOf(*global), path);
        // The global holds the Mac name, where "ƒ" is one byte, while the disk name has the two
        // bytes of kF, so the name is converted before it is compared.
        EXPECT_EQ(files::MacNameToDiskName(nameOf(*global)), path.filename().string());
    }
    // Counts the direct entries of a folder, files as well as folders, without going deeper.
    auto count = [](const fs::path& folder) {
        return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    };
    // The table can't notice a folder too many; these counts can. Seven rows lie under misc and
    // two under graphics.
    EXPECT_EQ(count(misc), 7);
    EXPECT_EQ(count(graphics), 2);
}

TEST_F(StationFolderTree, FoldersThatExistAreOnlyLookedUp) {
    InitializeStationFolderTree(nullptr);
    // The ID is copied because the next call fills the global again.
    const SInt32 nodes = gNodeFSSpec.parID;
    // A file inside one of the folders shows that the second run did not empty or replace it.
    const fs::path kept = folderOf(gScriptFolder) / "start.scpt";
    writeFile(kept, "script");

    InitializeStationFolderTree(nullptr);
    const SInt32 again = gNodeFSSpec.parID;
    EXPECT_EQ(again, nodes);
    EXPECT_TRUE(fs::exists(kept));
}

// The file in the old folder must turn up in the new one, which tells a rename from an empty new
// folder made beside the old.
TEST_F(StationFolderTree, TheOlderDatabaseFolderTakesTheCurrentName) {
    const fs::path old = fApplication / ("NELV-X SCHOOL DATABASE FOLDER " + kF);
    fs::create_directories(old);
    writeFile(old / "customers.txt", "a\tb\n");

    InitializeStationFolderTree(nullptr);

    const fs::path current = fApplication / ("NELV DATABASE FOLDER " + kF);
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(current / "customers.txt"));
    EXPECT_EQ(folderOf(gSchoolDbFolderFSSpec), current);
}

// With both names taken a rename would collide, so the old folder is left alone and the global
// points to the current one.
TEST_F(StationFolderTree, BothDatabaseFoldersStayWhenTheCurrentOneExists) {
    const fs::path old = fApplication / ("NELV-X SCHOOL DATABASE FOLDER " + kF);
    const fs::path current = fApplication / ("NELV DATABASE FOLDER " + kF);
    fs::create_directories(old);
    fs::create_directories(current);

    InitializeStationFolderTree(nullptr);

    EXPECT_TRUE(fs::is_directory(old));
    EXPECT_EQ(folderOf(gSchoolDbFolderFSSpec), current);
}

} // namespace

namespace {

// The start-up step makes the three group-photo placeholders in "GROUP PHOTO FILES" and keeps those that are there.
TEST_F(StationFolderTree, TheGroupPhotoPlaceholdersAreMadeWhenMissing) {
    // The folder is made before the start-up step, with one of the three files already in it and
    // no picture inside, so overwriting it would show.
    const fs::path photos = fApplication / ("NELV GRAPHICS FOLDER " + kF) / "GROUP PHOTO FILES";
    fs::create_directories(photos);
    writeFile(photos / "Group Photo 2", "the operator's");
    InitializeStationFolderTree(nullptr);
    for (const char* name : {"Group Photo 1", "Group Photo 3"}) {
        ASSERT_TRUE(fs::is_regular_file(photos / name)) << name;
        std::ifstream in(photos / name, std::ios::binary);
        // A JPEG file starts with the byte 0xFF. An empty file would give the end-of-file value,
        // which is negative, and fail here too.
        EXPECT_EQ(in.get(), 0xFF) << "a JPEG picture";
    }
    std::ifstream kept(photos / "Group Photo 2");
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "the operator's");
    // The step makes three placeholders and no more.
    EXPECT_FALSE(fs::exists(photos / "Group Photo 4"));
}

} // namespace
