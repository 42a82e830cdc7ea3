// The main images folder the preview's file dialogs start in follows its stored alias: a folder the operator moved
// or renamed moves the sitting-folder settings with it, before anything else of the command; without an alias that
// still finds it the settings stay as stored.
#include "cmake/TestPaths.h"
#include "foundation/FileLookup.h"
#include "platform/carbon/Resources.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/testing/TempFolder.h"
#include "prefs/FolderReferences.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "station/app/PreviewEntryPoints.h"
#include "station/app/StationClasses.h"
#include "station/app/TNelv2000Application.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

namespace fs = std::filesystem;

class MainImagesAlias : public testing::Test {
protected:
    MainImagesAlias() {
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        cocoa::SetUserDefaultsFolder(fTemp.path() / "defaults");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        fSaved = *getMySittingDirectoryPrefs();
        fs::create_directories(fTemp.path() / "Main Images");
        fs::create_directories(fTemp.path() / "Other");
    }
    ~MainImagesAlias() override {
        *getMySittingDirectoryPrefs() = fSaved;
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        SetResourcesFolders({});
    }
    // The settings name the folder by its volume, own directory and file reference, and its alias is stored.
    void StoreMainImagesFolder(const fs::path& folder, bool withAlias) {
        tSittingDirectoryStruct& record = *getMySittingDirectoryPrefs();
        ASSERT_TRUE(files::FolderID(folder, &record.mainVRefNum, &record.mainDirID));
        FSSpec spec{};
        ASSERT_EQ(GetFolderFSSpec(record.mainVRefNum, record.mainDirID, &spec), noErr);
        record.mainImagesFolder.spec = spec;
        if (withAlias)
            SaveFSSpecAsAliasHandle(spec, kMainImagesFolderAliasID);
    }
    static fs::path StoredPath() {
        const tSittingDirectoryStruct& record = *getMySittingDirectoryPrefs();
        FSSpec folder{};
        if (GetFolderFSSpec(record.mainVRefNum, record.mainDirID, &folder) != noErr)
            return {};
        std::optional<fs::path> byDirectory = files::SpecPath(folder);
        std::optional<fs::path> bySpec = files::SpecPath(record.mainImagesFolder.spec);
        EXPECT_EQ(byDirectory, bySpec) << "the directory and the file reference name one folder";
        return byDirectory ? *byDirectory : fs::path();
    }

    TempFolder fTemp;
    files::ScopedFolderRegistry fRegistry{fTemp.path() / "registry"};
    tSittingDirectoryStruct fSaved{};
};

TEST_F(MainImagesAlias, AMovedFolderIsFollowedAndOtherwiseTheStoredOneStays) {
    // Renamed after its alias was stored: the settings follow it.
    StoreMainImagesFolder(fTemp.path() / "Main Images", true);
    fs::rename(fTemp.path() / "Main Images", fTemp.path() / "Main Images 2026");
    ResolveMainImagesFolderAlias();
    EXPECT_EQ(StoredPath(), fTemp.path() / "Main Images 2026");

    // The alias names a folder that is gone: the settings stay as stored.
    StoreMainImagesFolder(fTemp.path() / "Other", false);
    fs::remove_all(fTemp.path() / "Main Images 2026");
    ResolveMainImagesFolderAlias();
    EXPECT_EQ(StoredPath(), fTemp.path() / "Other");
}

// Every command that starts in the main images folder follows the alias first: the preview's entry points and the
// batch jobs.
TEST_F(MainImagesAlias, ThePreviewAndTheBatchJobsFollowTheAliasFirst) {
    RegisterMacAppClasses();
    auto application = std::make_unique<TNelv2000Application>();
    const struct {
        const char* what;
        std::function<void(TNelv2000Application&)> command;
    } cases[] = {
        {"preview", [](TNelv2000Application& a) { EXPECT_FALSE(a.DoNewPreviewImages(false)); }},
        {"preview with a base name", [](TNelv2000Application& a) { EXPECT_FALSE(a.DoPreviewImagesWithBaseName()); }},
        {"print all orders", [](TNelv2000Application& a) { a.PrintAllOrders(); }},
        {"customer info files", [](TNelv2000Application& a) { a.CreateCustomerInfoFiles(); }},
        {"canvas for a folder", [](TNelv2000Application& a) { a.PrintCanvasForAllFilesInFolder(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoreMainImagesFolder(fTemp.path() / "Main Images", true);
        StoreMainImagesFolder(fTemp.path() / "Other", false);
        // Without an input handler the command ends at once, but the settings have followed the alias already.
        c.command(*application);
        EXPECT_EQ(StoredPath(), fTemp.path() / "Main Images");
    }
}

} // namespace
