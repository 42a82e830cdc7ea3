// Settings property-list files: which keys a load copies, the top key it needs, the creator warning, and the
// factory file found among the bundle's resources.
#include "prefs/SettingsFiles.h"
#include "cmake/TestPaths.h"
#include "platform/files/Files.h"
#include "prefs/PrefValueStore.h"
#include "prefs/tests/PrefsTestSupport.h"

namespace {

using namespace prefstest;

// Writes small property lists into the test's folder tree, loads them through the preference
// functions, then checks both the stored defaults and the messages raised on the way. Each file
// holds one dictionary under a top key, and one-byte data values make it plain whether a stored
// value came from the file or was there before. Setup points the resource lookup at a folder
// inside the tree as well as the source tree's common resources, so a test can install a factory
// file just by writing it there.
class SettingsFiles : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        fs::create_directories(tree() / "Resources");
        SetResourcesFolders({tree() / "Resources", fs::path(NELV_SOURCE_DIR) / "resources/common"});
    }

    fs::path settingsFile(const fs::path& path, const cocoa::PlistDictionary& keys,
                          const std::string& top = kSettingsDictionaryKey, OSType creator = kSettingsFileCreator) {
        // The root gets only this one key, so passing another top key yields a valid property list
        // with no settings dictionary in it.
        cocoa::PlistDictionary root{{top, cocoa::PlistValue(keys)}};
        // The checks here are EXPECT because gtest's ASSERT macros return without a value and
        // can't be used in a function that returns a path.
        EXPECT_TRUE(cocoa::PlistValue(root).writeToFile(path));
        FSRef ref;
        FSSpec spec;
        Boolean isFolder = false;
        EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, &isFolder), noErr);
        EXPECT_EQ(FSRefMakeFSSpec(&ref, &spec), noErr);
        // The creator is kept in the file's Finder info, not in the property list, so the file
        // must exist before it can be set. Reading the info first keeps its other fields as they
        // were.
        FInfo info{};
        EXPECT_EQ(FSpGetFInfo(&spec, &info), noErr);
        info.fdCreator = creator;
        EXPECT_EQ(FSpSetFInfo(&spec, &info), noErr);
        return path;
    }

    static cocoa::PlistValue data(std::initializer_list<UInt8> bytes) {
        return cocoa::PlistValue(cocoa::PlistData(bytes));
    }
};

TEST_F(SettingsFiles, ALoadWithoutForceAddsOnlyMissingKeysAndForceReplaces) {
    WriteToMyUserDefaults(data({1}), "resizePrefs", false);
    fs::path file = settingsFile(tree() / "set.plist", {{"resizePrefs", data({9})}, {"sepiaTonePref", data({8})}});
    // Without force the stored 1 survives the file's 9, while the missing sepiaTonePref is added
    // as 8.
    ASSERT_TRUE(LoadFromNewPreferencesFile2(&file, false));
    EXPECT_EQ(ReadFromMyUserDefaults("resizePrefs")->data(), cocoa::PlistData{1});
    EXPECT_EQ(ReadFromMyUserDefaults("sepiaTonePref")->data(), cocoa::PlistData{8});
    EXPECT_TRUE(messages().empty());
    ASSERT_TRUE(LoadFromNewPreferencesFile2(&file, "resizePrefs", true));
    EXPECT_EQ(ReadFromMyUserDefaults("resizePrefs")->data(), cocoa::PlistData{9});
    // A key the file lacks still counts as success and changes nothing.
    ASSERT_TRUE(LoadFromNewPreferencesFile2(&file, "printCountPref", true));
    EXPECT_FALSE(ReadFromMyUserDefaults("printCountPref"));
}

TEST_F(SettingsFiles, WhatALoadRefuses) {
    // Creator and format are right here; only the top key differs, so that alone must cause the
    // refusal.
    fs::path other = settingsFile(tree() / "other.plist", {{"resizePrefs", data({5})}}, kPackagesDictionaryKey);
    EXPECT_FALSE(LoadFromNewPreferencesFile2(&other, true));
    EXPECT_FALSE(LoadFromNewPreferencesFile2(nullptr, true));
    fs::path missing = tree() / "missing.plist";
    EXPECT_FALSE(LoadFromNewPreferencesFile2(&missing, true));
    writeFile(tree() / "text.plist", "not a property list");
    fs::path text = tree() / "text.plist";
    EXPECT_FALSE(LoadFromNewPreferencesFile2(&text, true));
    // Even with force on, the 5 in other.plist must not reach the defaults.
    EXPECT_FALSE(ReadFromMyUserDefaults("resizePrefs"));
}

TEST_F(SettingsFiles, AFileOfAnotherProgramIsLoadedAfterAWarning) {
    fs::path file = settingsFile(tree() / "foreign.plist", {{"resizePrefs", data({5})}}, kSettingsDictionaryKey,
                                 FOUR_CHAR_CODE("ttxt"));
    ASSERT_TRUE(LoadFromNewPreferencesFile2(&file, true));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "This Preference File Was NOT Created with this App???");
    EXPECT_EQ(ReadFromMyUserDefaults("resizePrefs")->data(), cocoa::PlistData{5});
}

TEST_F(SettingsFiles, TheFactoryFileIsFoundAmongTheBundlesResources) {
    // Both calls fail only as long as neither resource folder supplies a usable factory file.
    EXPECT_FALSE(LoadFromNELVXv14PreferencesFile());
    EXPECT_FALSE(CopyOneObjectFromFactoryDefaultToNSUserDefaults("resizePrefs"));
    // Installed with the program, the factory file carries no creator and is loaded without a warning.
    cocoa::PlistDictionary root{
        {kSettingsDictionaryKey, cocoa::PlistValue(cocoa::PlistDictionary{{"resizePrefs", data({7})}})}};
    ASSERT_TRUE(cocoa::PlistValue(root).writeToFile(tree() / "Resources" / kFactoryDefaultsFileName));
    fs::path found;
    ASSERT_TRUE(GetPathFromResourceFolderFromAppBundle(kFactoryDefaultsFileName, &found));
    EXPECT_EQ(found, tree() / "Resources" / kFactoryDefaultsFileName);
    WriteToMyUserDefaults(data({1}), "resizePrefs", false);
    // The full load keeps the stored 1, as a load without force does; copying the single key then
    // replaces it with the factory's 7.
    ASSERT_TRUE(LoadFromNELVXv14PreferencesFile());
    EXPECT_EQ(ReadFromMyUserDefaults("resizePrefs")->data(), cocoa::PlistData{1});
    ASSERT_TRUE(CopyOneObjectFromFactoryDefaultToNSUserDefaults("resizePrefs"));
    EXPECT_EQ(ReadFromMyUserDefaults("resizePrefs")->data(), cocoa::PlistData{7});
    EXPECT_TRUE(messages().empty());
    // Joined to the Resources folder, this name leads to its parent, which exists, so existence
    // alone must not count as finding a resource.
    EXPECT_FALSE(GetPathFromResourceFolderFromAppBundle("..", &found));
}

} // namespace
