// The processor's stored settings: the read at start (factory values where a key is missing), the save of every
// stored area, the export and its import (only the export's own keys are taken from a file), and the export's
// saved alert, which never claims a file that was not written.
#include "processor/app/ProcessorPreferences.h"
#include "cmake/TestPaths.h"
#include "platform/appkit/NSOpenPanel.h"
#include "platform/appkit/NSSavePanel.h"
#include "platform/carbon/Resources.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/TempFolder.h"
#include "prefs/PrefValueStore.h"
#include "prefs/PrintServerPrefs.h"
#include "prefs/SettingsExport.h"
#include "processor/app/PrintToFileSets.h"
#include "processor/app/TBackgroundPrintApp.h"
#include "processor/output/OutputSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Answers both kinds of panel with the same fPath: a path is the operator's choice, nullopt a
// cancelled panel. Each request is kept, so a test can check afterwards how often a panel was
// shown and with which texts. fPath is public because one test changes the answer between two
// saves.
class ChosenPath : public cocoa::NSSavePanelPresenter, public cocoa::NSOpenPanelPresenter {
public:
    explicit ChosenPath(std::optional<std::string> path) : fPath(std::move(path)) {}
    std::optional<std::string> runModal(const cocoa::NSSavePanelRequest& request) override {
        fSaveRequests.push_back(request);
        return fPath;
    }
    std::optional<std::string> runModal(const cocoa::NSOpenPanelRequest& request) override {
        fOpenRequests.push_back(request);
        return fPath;
    }
    std::optional<std::string> fPath;
    std::vector<cocoa::NSSavePanelRequest> fSaveRequests;
    std::vector<cocoa::NSOpenPanelRequest> fOpenRequests;
};

class ProcessorPreferences : public testing::Test {
protected:
    // The folder and the domain are set before the reset, so the database read next is the one in
    // fTemp and not what an earlier test left in memory.
    void SetUp() override {
        cocoa::SetUserDefaultsFolder(fTemp.path() / "defaults");
        cocoa::SetApplicationDomain("com.nelv.tests.processorprefs");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        // The message alert is one of the programs' common resources.
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-Processor", fs::path(NELV_SOURCE_DIR) / "resources/common"});
    }
    // These settings belong to the whole process. They are undone here and not at the end of each
    // test, because a failed ASSERT leaves the test body early while TearDown still runs.
    void TearDown() override {
        SetResourcesFolders({});
        files::SetFaultHook(nullptr);
        cocoa::SetSavePanelPresenter(nullptr);
        cocoa::SetOpenPanelPresenter(nullptr);
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
    }
    // The texts of the alerts recorded since the test began or since the last fAlerts->clear(), in
    // the order of the requests.
    std::vector<std::string> messages() {
        std::vector<std::string> texts;
        for (const AlertRequest& r : fAlerts->requests())
            texts.push_back(r.message);
        return texts;
    }
    // A restart: the running records forgotten, the database read again from disk.
    static void Restart() {
        // Without this the records would still hold what the test put into them, and a value that
        // was never stored would seem to come back.
        processor::mySetAllDefaults();
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        processor::ReadPreferences();
    }

    TempFolder fTemp;
    ScopedScriptedAlerts fAlerts;
};

TEST_F(ProcessorPreferences, AFirstStartHasFactoryValuesAndItsSaveWritesEveryStoredKey) {
    processor::ReadPreferences();
    // The comparison below covers each byte of the record, so this one starts zeroed: a field the
    // factory function left alone would otherwise hold whatever was on the stack.
    tPrintServerPrefs factory{};
    setMyPrintServerPrefToFactoryDefaults(&factory);
    EXPECT_EQ(std::memcmp(getMyPrintServerPrefs(), &factory, sizeof factory), 0);
    ASSERT_TRUE(processor::SavePreferences());
    EXPECT_TRUE(ReadFromMyUserDefaults(processor::kPrintServerKey));
    // Written out instead of taken from the constants: a renamed key would no longer find the
    // settings already stored under the old name, and the literals make such a change fail here.
    for (const char* key : {"PrintToFileSet 1", "PrintToFileSet 2", "PrintToFileSet 3", "PrintToFileSet 4",
                            "outputFilesPref", "WebUploadPrefs"})
        EXPECT_TRUE(ReadFromMyUserDefaults(key)) << key;
}

TEST_F(ProcessorPreferences, SavedAreasComeBackAfterARestart) {
    processor::ReadPreferences();
    // The values differ from the factory ones (JPEG quality 90 against 50, upload format 9 against
    // 10), so a restart that merely fell back to the factory values would be noticed.
    getMyPrintServerPrefs()->autoStartProcessing = 0;
    getMyPrintToFileSetPrefs(3)->fileFormat = 5;
    processor::getMyOutputFilePrefs()->jpegQuality = 90;
    processor::getMyWebUploadPrefs()->fileFormat = 9;
    processor::getMyWebUploadPrefs()->reserved684 = 1;
    ASSERT_TRUE(processor::SavePreferences());
    Restart();
    EXPECT_EQ(getMyPrintServerPrefs()->autoStartProcessing, 0);
    EXPECT_EQ(getMyPrintToFileSetPrefs(3)->fileFormat, 5);
    // Set 2 was not changed and keeps its factory 3, so the 5 of set 3 was stored under its own
    // key and did not reach its neighbour.
    EXPECT_EQ(getMyPrintToFileSetPrefs(2)->fileFormat, 3);
    EXPECT_EQ(processor::getMyOutputFilePrefs()->jpegQuality, 90);
    EXPECT_EQ(processor::getMyWebUploadPrefs()->fileFormat, 9);
    EXPECT_EQ(processor::getMyWebUploadPrefs()->reserved684, 1);
    // The factory values come back for both records with the rest.
    processor::mySetAllDefaults();
    EXPECT_EQ(processor::getMyOutputFilePrefs()->jpegQuality, 50);
    EXPECT_EQ(processor::getMyWebUploadPrefs()->fileFormat, 10);
}

TEST_F(ProcessorPreferences, TheExportHoldsTheListedKeysAndNotTheOutputFileOptions) {
    processor::ReadPreferences();
    ASSERT_TRUE(processor::SavePreferences());
    // Overwrites a key the save has just written, so its absence from the export comes from the
    // choice of keys and not from a missing value. Of the two keys below, the first belongs to the
    // export and the second does not.
    WriteToMyUserDefaults(cocoa::PlistValue(cocoa::PlistData(4, 7)), processor::kOutputFilesKey, false);
    WriteToMyUserDefaults(cocoa::PlistValue(cocoa::PlistData(4, 8)), "AliasHandle 4506", false);
    WriteToMyUserDefaults(cocoa::PlistValue(cocoa::PlistData(4, 9)), "someOtherKey", false);
    std::optional<cocoa::PlistDictionary> root = processor::CopyUserPreferencesToDictionary();
    ASSERT_TRUE(root);
    // The settings lie one level down, under a single root key. An import recognises the file by
    // that key and refuses one with another root.
    ASSERT_EQ(root->size(), 1u);
    const cocoa::PlistDictionary& inner = root->at(processor::kExportDictionaryKey).dictionary();
    std::vector<std::string> keys;
    for (const auto& [key, value] : inner)
        keys.push_back(key);
    // Sorted by character code, capitals come before small letters, which is why "printServerPref"
    // stands last, after "WebUploadPrefs".
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"AliasHandle 4506", "PrintToFileSet 1", "PrintToFileSet 2", "PrintToFileSet 3",
                                        "PrintToFileSet 4", "WebUploadPrefs", "printServerPref"}));
}

TEST_F(ProcessorPreferences, AnExportImportedOnAnotherProcessorBringsItsSettings) {
    processor::ReadPreferences();
    getMyPrintToFileSetPrefs(1)->fileFormat = 7;
    getMyPrintServerPrefs()->autoStartProcessing = 0;
    // The export takes its values from the user defaults, so the two changes have to be saved
    // before the file is written.
    ASSERT_TRUE(processor::SavePreferences());
    const fs::path file = fTemp.path() / "export.plist";
    ASSERT_TRUE(processor::SaveToNewPreferencesFile(file));
    FSRef ref;
    FSSpec spec{};
    FInfo info{};
    // The file's creator is reached by way of path, FSRef and FSSpec. It has to be the
    // processor's, or the import below would begin with the wrong-creator warning.
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(file.c_str()), &ref, nullptr), noErr);
    ASSERT_EQ(FSRefMakeFSSpec(&ref, &spec), noErr);
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    EXPECT_EQ(info.fdCreator, kProcessorSignature);

    // Another processor: its own database, changed values.
    cocoa::SetApplicationDomain("com.nelv.tests.processorprefs.other");
    cocoa::NSUserDefaults::resetStandardUserDefaults();
    processor::ReadPreferences();
    // Fills the second domain with its own values, so the imported keys already exist there and
    // the import has to replace them, not just add them.
    ASSERT_TRUE(processor::SavePreferences());
    auto panel = std::make_shared<ChosenPath>(file.string());
    cocoa::SetOpenPanelPresenter(panel);
    ASSERT_TRUE(processor::LoadFromNewPreferencesFile());
    EXPECT_TRUE(messages().empty()); // the processor's own creator: no warning
    ASSERT_EQ(panel->fOpenRequests.size(), 1u);
    EXPECT_EQ(panel->fOpenRequests[0].message, kLoadSettingsMessage);
    Restart();
    EXPECT_EQ(getMyPrintToFileSetPrefs(1)->fileFormat, 7);
    EXPECT_EQ(getMyPrintServerPrefs()->autoStartProcessing, 0);
}

TEST_F(ProcessorPreferences, AnImportTakesOnlyTheExportsOwnKeys) {
    WriteToMyUserDefaults(cocoa::PlistValue(cocoa::PlistData(4, 1)), processor::kPrintServerKey, false);
    cocoa::PlistDictionary inner;
    inner.emplace(processor::kPrintServerKey, cocoa::PlistValue(cocoa::PlistData(4, 2)));
    // The key is one of the export's, but the value is a string where the stored settings are
    // data, so this entry is refused for its type. The next two are refused for their keys.
    inner.emplace("PrintToFileSet 2", cocoa::PlistValue(std::string("not a stored value")));
    inner.emplace("operatorPassword", cocoa::PlistValue(cocoa::PlistData(4, 3)));
    inner.emplace(processor::kOutputFilesKey, cocoa::PlistValue(cocoa::PlistData(4, 4)));
    cocoa::PlistDictionary root;
    root.emplace(processor::kExportDictionaryKey, cocoa::PlistValue(inner));
    const fs::path file = fTemp.path() / "foreign.plist";
    ASSERT_TRUE(cocoa::PlistValue(root).writeToFile(file));

    std::vector<std::string> skipped;
    // With force set, the file's value replaces the stored one: bytes of 1 become bytes of 2 under
    // the print-server key.
    ASSERT_TRUE(processor::LoadFromNewPreferencesFile2(&file, true, &skipped));
    // Not written by the processor: the warning, and the import goes on.
    EXPECT_EQ(messages(), (std::vector<std::string>{processor::kWrongCreatorText}));
    EXPECT_EQ(ReadFromMyUserDefaults(processor::kPrintServerKey)->data(), cocoa::PlistData(4, 2));
    EXPECT_FALSE(ReadFromMyUserDefaults("operatorPassword"));
    EXPECT_FALSE(ReadFromMyUserDefaults(processor::kOutputFilesKey));
    EXPECT_FALSE(ReadFromMyUserDefaults("PrintToFileSet 2"));
    std::sort(skipped.begin(), skipped.end());
    EXPECT_EQ(skipped, (std::vector<std::string>{"PrintToFileSet 2", "operatorPassword", "outputFilesPref"}));
    // Without force a key the user defaults hold stays.
    WriteToMyUserDefaults(cocoa::PlistValue(cocoa::PlistData(4, 1)), processor::kPrintServerKey, false);
    // The same file without force: the stored 1 outlasts the file's 2, and the call still returns
    // true although it left that key alone.
    ASSERT_TRUE(processor::LoadFromNewPreferencesFile2(&file, false));
    EXPECT_EQ(ReadFromMyUserDefaults(processor::kPrintServerKey)->data(), cocoa::PlistData(4, 1));
}

TEST_F(ProcessorPreferences, WhatAnImportRefusesWhole) {
    const fs::path station = fTemp.path() / "station.plist";
    cocoa::PlistDictionary stationRoot;
    // A readable dictionary, but its root key is the station's and not kExportDictionaryKey.
    stationRoot.emplace("Nelv-X v14 Prefs Dictionary", cocoa::PlistValue(cocoa::PlistDictionary{}));
    ASSERT_TRUE(cocoa::PlistValue(stationRoot).writeToFile(station));
    const fs::path array = fTemp.path() / "array.plist";
    ASSERT_TRUE(cocoa::PlistValue(cocoa::PlistArray{}).writeToFile(array));
    const fs::path missing = fTemp.path() / "missing.plist";
    const fs::path empty;
    // Only the first two paths lead to a file, and these two account for the two alerts counted
    // below; the missing file, the empty path and the null pointer are refused silently.
    for (const fs::path* path : {&station, &array, &missing, &empty, static_cast<const fs::path*>(nullptr)}) {
        SCOPED_TRACE(path != nullptr ? path->string() : "no path");
        EXPECT_FALSE(processor::LoadFromNewPreferencesFile2(path, true));
    }
    // The station's file and the array had the warning; nothing was stored.
    EXPECT_EQ(messages().size(), 2u);
    // A cancelled panel gives no path, and the import reports false.
    cocoa::SetOpenPanelPresenter(std::make_shared<ChosenPath>(std::nullopt));
    EXPECT_FALSE(processor::LoadFromNewPreferencesFile());
}

TEST_F(ProcessorPreferences, TheSavedAlertFollowsAWrittenFileAndAFailedWriteShowsItsError) {
    processor::ReadPreferences();
    ASSERT_TRUE(processor::SavePreferences());
    const fs::path chosen = fTemp.path() / "mine";
    auto panel = std::make_shared<ChosenPath>(chosen.string());
    cocoa::SetSavePanelPresenter(panel);
    ASSERT_TRUE(processor::SaveToNewPreferencesFile());
    // The chosen name "mine" has no extension; the save adds ".plist", and the alert names the
    // file as written, not as typed.
    EXPECT_EQ(messages(), (std::vector<std::string>{std::string(kFileSavedTitle) + "\n" + chosen.string() + ".plist"}));
    ASSERT_EQ(panel->fSaveRequests.size(), 1u);
    EXPECT_EQ(panel->fSaveRequests[0].title, kSaveSettingsTitle);
    EXPECT_EQ(panel->fSaveRequests[0].message, kSaveSettingsMessage);
    // rfind from position 0 finds the text only at the very start, so this checks the beginning of
    // the proposed name and leaves the rest open.
    EXPECT_EQ(panel->fSaveRequests[0].nameFieldStringValue.rfind("Nelv-Processor v14 Pref on ", 0), 0u);

    // Targets that cannot be written. The atomic writer does not go through the file layer's fault hook, so the
    // read-only folder is tried only where its permissions hold (not as root); the other two fail for anyone.
    fs::create_directories(fTemp.path() / "a folder.plist");
    { std::ofstream(fTemp.path() / "a file") << "x"; }
    fs::create_directories(fTemp.path() / "locked");
    // Without the write bit the folder can be listed and entered, but no file can be made in it.
    fs::permissions(fTemp.path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const struct {
        const char* what;
        fs::path path;
    } cases[] = {
        {"a read-only folder", fTemp.path() / "locked" / "x.plist"},
        {"a folder stands where the file goes", fTemp.path() / "a folder.plist"},
        {"the folder is a file", fTemp.path() / "a file" / "x.plist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.path.parent_path() == fTemp.path() / "locked" && geteuid() == 0)
            continue;
        // Starts the count afresh for this case. The single alert expected below covers both
        // saves: the one given a path hands back its reason in error, and the one through the
        // panel shows it.
        fAlerts->clear();
        std::string error;
        EXPECT_FALSE(processor::SaveToNewPreferencesFile(c.path, &error));
        EXPECT_FALSE(error.empty());
        // Each of these paths already ends in ".plist", so the panel's save has to use it
        // unchanged: with a second extension, "a folder.plist" would no longer meet the folder and
        // the write could succeed.
        panel->fPath = c.path.string();
        EXPECT_FALSE(processor::SaveToNewPreferencesFile());
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].find(kFileSavedTitle), std::string::npos);
        EXPECT_NE(messages()[0].find("could not be saved"), std::string::npos) << messages()[0];
        EXPECT_NE(messages()[0].find(error), std::string::npos) << messages()[0];
    }
    fs::permissions(fTemp.path() / "locked", fs::perms::owner_all);
}

} // namespace
