// The settings' defaults and stored forms, and the sheet's actions.
#include "printcenter/core/Preferences.h"

#include "platform/appkit/NSOpenPanel.h"
#include "printcenter/testsupport/PrintCenterTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Checks the settings from both sides: values put in the store are read through the static
// getters, and the sheet is driven by setting a control and then calling its click method.
// RecordingApplication keeps the calls the sheet makes to the application, and ScriptedPanel takes
// the place of the folder panel. Every fixture test starts from the store that PrintCenterWorld
// provides, so a test sets whatever else it needs.
class RecordingApplication : public PreferencesApplication {
public:
    void spoolFolderChanged() override { ++folderChanges; }
    void deleteItemsInJobsPrintedFolder(int mode) override { deleteModes.push_back(mode); }
    int folderChanges = 0;
    std::vector<int> deleteModes;
};

// Returns a prepared answer at once instead of waiting for a user, and keeps the request so that
// the test can inspect it.
class ScriptedPanel : public cocoa::NSOpenPanelPresenter {
public:
    std::optional<std::string> runModal(const cocoa::NSOpenPanelRequest& request) override {
        last = request;
        return answer;
    }
    // Left empty, it means that the user cancelled.
    std::optional<std::string> answer;
    cocoa::NSOpenPanelRequest last;
};

class PreferencesTest : public pctest::PrintCenterWorld {
protected:
    // Reads the raw number in the store, before a getter translates it.
    long stored(const std::string& key) { return Preferences::integerForKey(key); }
};

TEST_F(PreferencesTest, AnEmptyStoreGivesTheDefaults) {
    EXPECT_EQ(Preferences::getSpoolFolder(), spoolFolder().string());
    EXPECT_EQ(Preferences::getDeleteJobMode(), kDeleteOnPrint);
    EXPECT_EQ(Preferences::getSpoolJobMode(), kOnePerPrinter);
    EXPECT_TRUE(Preferences::supportDualBuffers());
    EXPECT_EQ(Preferences::getDoLockThread1(), kThreadLockUse);
    EXPECT_EQ(Preferences::getEnableNSLog(), 0);
    EXPECT_FALSE(Preferences::getDoNotUseDnpSettings());
    EXPECT_EQ(Preferences::getDeviceTimeOut(), 120.0);
}

TEST_F(PreferencesTest, StoredValuesAreTagPlusOne) {
    struct Case {
        const char* key;
        int stored;
        int deleteMode, spoolMode, lockMode;
        bool dual;
    };
    // A stored 0 counts as not set and gives the default. Dual buffers go off only for 1, so even
    // 7 leaves them on. The columns a case does not concern hold the defaults, which shows that
    // one key does not affect another's getter.
    for (const Case& c :
         {Case{"deleteJobMode", 1, kKeepJobs, 0, 0, true}, Case{"deleteJobMode", 0, kDeleteOnPrint, 0, 0, true},
          Case{"deleteJobMode", 3, kDeleteOnExit, 0, 0, true},
          Case{"spoolJobMode", 2, kDeleteOnPrint, kOneAtATime, 0, true},
          Case{"lockThreadMode1", 2, kDeleteOnPrint, 0, kUseThreadLockDontUse, true},
          Case{"dualBufferMode", 1, kDeleteOnPrint, 0, 0, false}, Case{"dualBufferMode", 2, kDeleteOnPrint, 0, 0, true},
          Case{"dualBufferMode", 0, kDeleteOnPrint, 0, 0, true},
          Case{"dualBufferMode", 7, kDeleteOnPrint, 0, 0, true}}) {
        // All four keys are cleared first. Otherwise the deleteJobMode of 3 would last into the
        // spoolJobMode case, which expects kDeleteOnPrint.
        cocoa::NSUserDefaults::standardUserDefaults().removeObjectForKey("deleteJobMode");
        cocoa::NSUserDefaults::standardUserDefaults().removeObjectForKey("spoolJobMode");
        cocoa::NSUserDefaults::standardUserDefaults().removeObjectForKey("lockThreadMode1");
        cocoa::NSUserDefaults::standardUserDefaults().removeObjectForKey("dualBufferMode");
        setDefault(c.key, c.stored);
        EXPECT_EQ(Preferences::getDeleteJobMode(), c.deleteMode) << c.key << "=" << c.stored;
        EXPECT_EQ(Preferences::getSpoolJobMode(), c.spoolMode) << c.key << "=" << c.stored;
        EXPECT_EQ(Preferences::getDoLockThread1(), c.lockMode) << c.key << "=" << c.stored;
        EXPECT_EQ(Preferences::supportDualBuffers(), c.dual) << c.key << "=" << c.stored;
    }
    setDefault("spool folder", "/somewhere/else");
    EXPECT_EQ(Preferences::getSpoolFolder(), "/somewhere/else");
    setDefault("prefs_doNotUseDnpSettings", true);
    EXPECT_TRUE(Preferences::getDoNotUseDnpSettings());
    // The timeout is stored as it is, without the added one: 15 reads back as 15.0.
    setDefault("deviceTimeOut", 15);
    EXPECT_EQ(Preferences::getDeviceTimeOut(), 15.0);
}

TEST_F(PreferencesTest, ASettingThatCannotBeSavedIsLoggedWithItsFile) {
    // The settings folder is a file, so nothing can be saved there.
    std::ofstream(fRoot / "blocked") << "x";
    // The settings path now names a regular file, so creating anything beneath it fails with "Not
    // a directory".
    cocoa::SetUserDefaultsFolder(fRoot / "blocked");
    cocoa::NSUserDefaults::resetStandardUserDefaults();
    pctest::CaughtConsole console;
    // No application is given, so this click has to work without one.
    Preferences sheet(nullptr);
    sheet.controls().deleteJobTag = 0;
    sheet.deleteJobButtonHit();
    EXPECT_TRUE(console.contains("The setting \"deleteJobMode\" could not be saved: " + (fRoot / "blocked").string() +
                                 ": Not a directory"))
        << ::testing::PrintToString(console.lines());
}

TEST_F(PreferencesTest, TheSheetWritesEachSettingWhenClicked) {
    RecordingApplication application;
    Preferences sheet(&application);
    // Opening fills the controls from the current settings, here the defaults of an empty store.
    sheet.openPreferences();
    EXPECT_TRUE(sheet.controls().sheetShown);
    EXPECT_EQ(sheet.controls().spoolFolder, spoolFolder().string());
    EXPECT_EQ(sheet.controls().deleteJobTag, kDeleteOnPrint);
    EXPECT_EQ(sheet.controls().dualBufferTag, 1);

    // The tag must be set before the click method runs, since that method reads the control. Tag 0
    // is stored as 1, which keeps a chosen first option apart from a missing key that reads as 0.
    sheet.controls().deleteJobTag = 0;
    sheet.deleteJobButtonHit();
    EXPECT_EQ(stored("deleteJobMode"), 1);
    EXPECT_EQ(Preferences::getDeleteJobMode(), kKeepJobs);
    sheet.controls().spoolJobTag = 1;
    sheet.spoolJobButtonHit();
    EXPECT_EQ(Preferences::getSpoolJobMode(), kOneAtATime);
    sheet.controls().dualBufferTag = 0;
    sheet.dualBufferButtonHit();
    EXPECT_FALSE(Preferences::supportDualBuffers());
    sheet.controls().lockThreadTag = 1;
    sheet.doLockThread1ButtonHit();
    EXPECT_EQ(Preferences::getDoLockThread1(), kUseThreadLockDontUse);
    sheet.controls().enableNSLogState = 1;
    sheet.enableNSLogButtonHit();
    EXPECT_EQ(Preferences::getEnableNSLog(), 1);
    // The mode passed is kDeleteOnExit, although the setting chosen above is kKeepJobs: this
    // button does not follow the stored choice.
    sheet.deleteAllJobsButtonHit();
    EXPECT_EQ(application.deleteModes, std::vector<int>{kDeleteOnExit});
    sheet.closeButtonHit(1);
    EXPECT_FALSE(sheet.controls().sheetShown);

    // Dropping the shared defaults object forces the next read to come from what was saved.
    cocoa::NSUserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(Preferences::getDeleteJobMode(), kKeepJobs) << "written through to the store";
}

TEST_F(PreferencesTest, ChoosingTheSpoolFolder) {
    RecordingApplication application;
    Preferences sheet(&application);
    auto panel = std::make_shared<ScriptedPanel>();
    // The presenter is shared by the whole process, so the earlier one is kept and put back at the
    // end.
    auto previous = cocoa::SetOpenPanelPresenter(panel);

    // The panel has no answer yet, so this first call is a cancelled choice that still records the
    // request.
    sheet.setHit();
    EXPECT_TRUE(panel->last.canChooseDirectories);
    EXPECT_FALSE(panel->last.canChooseFiles);
    EXPECT_EQ(panel->last.message, "Please Choose the Nelv-Print Center Folder");
    EXPECT_EQ(panel->last.prompt, "Choose");
    EXPECT_EQ(panel->last.nameFieldLabel, "Select");
    EXPECT_EQ(panel->last.directory, spoolFolder().string());
    ASSERT_TRUE(panel->last.promptForPath);
    // Only the last part of the path appears in the prompt.
    EXPECT_EQ(panel->last.promptForPath("/a/b/Spool Here"), "Choose \"Spool Here\"");
    EXPECT_EQ(application.folderChanges, 0) << "a cancelled choice changes nothing";

    panel->answer = spoolFolder().string();
    sheet.setHit();
    EXPECT_EQ(application.folderChanges, 1) << "the same folder confirmed is stored and set up again";
    EXPECT_EQ(Preferences::stringForKey("spool folder"), spoolFolder().string());
    // A different folder updates the control, the store and the application, bringing the count of
    // changes to two.
    panel->answer = (fRoot / "Other").string();
    sheet.setHit();
    EXPECT_EQ(sheet.controls().spoolFolder, (fRoot / "Other").string());
    EXPECT_EQ(Preferences::getSpoolFolder(), (fRoot / "Other").string());
    EXPECT_EQ(application.folderChanges, 2);
    cocoa::SetOpenPanelPresenter(previous);
}

} // namespace
