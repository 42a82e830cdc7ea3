// The file outputs' destination as the processor fills it from its settings when a job is taken.
#include "processor/program/OutputHooks.h"

#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/testing/TempFolder.h"
#include "prefs/FolderReferences.h"
#include "processor/app/PrintToFileSets.h"
#include "processor/output/PrintToFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class OutputHooks : public testing::Test {
protected:
    void SetUp() override {
        cocoa::SetUserDefaultsFolder(fTemp.path() / "defaults");
        cocoa::SetApplicationDomain("com.nelv.tests.processoroutputhooks");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        setAllPrintToFileSetPrefsToFactoryDefault();
    }
    void TearDown() override {
        setAllPrintToFileSetPrefsToFactoryDefault();
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
    }
    TempFolder fTemp;
};

TEST_F(OutputHooks, ASetsFolderIsFoundThroughItsAliasWhenTheJobIsTaken) {
    fs::create_directories(fTemp.path() / "Set One");
    SInt16 volume = 0;
    SInt32 parent = 0;
    ASSERT_TRUE(files::FolderID(fTemp.path(), &volume, &parent));
    FSSpec item{};
    ASSERT_EQ(FSMakeFSSpec(volume, parent, CStr255_AC("Set One"), &item), noErr);
    SaveFSSpecAsAliasHandle(item, SInt16(kPrintToFileSetAliasBase + 1));
    getMyPrintToFileSetPrefs(1)->fileFormat = 9;

    processor::SetPrintToFileDestinationFromSettings();
    const processor::tPrintToFileDestination& to = processor::GetPrintToFileDestination();
    ASSERT_TRUE(to.setOfNumber && to.customerNameOf && to.writeImageRecords && to.setStatus && to.showPage &&
                to.showMessage);
    tSpecialPrintToFilePref record{};
    FSSpec folder{};
    ASSERT_TRUE(to.setOfNumber(1, record, folder));
    EXPECT_EQ(record.fileFormat, 9);
    EXPECT_EQ(files::FolderPath(folder.vRefNum, folder.parID), fTemp.path() / "Set One");
    // A set without a stored folder, and a number that names no set, have no folder.
    EXPECT_FALSE(to.setOfNumber(2, record, folder));
    EXPECT_FALSE(to.setOfNumber(5, record, folder));
    EXPECT_EQ(to.customerNameOf(CStr255_AC("Smith_0001.jpg")).ToString(), "Smith");

    // A folder pointed elsewhere since is the one the next job takes.
    fs::create_directories(fTemp.path() / "Set One Moved");
    ASSERT_EQ(FSMakeFSSpec(volume, parent, CStr255_AC("Set One Moved"), &item), noErr);
    SaveFSSpecAsAliasHandle(item, SInt16(kPrintToFileSetAliasBase + 1));
    processor::SetPrintToFileDestinationFromSettings();
    ASSERT_TRUE(processor::GetPrintToFileDestination().setOfNumber(1, record, folder));
    EXPECT_EQ(files::FolderPath(folder.vRefNum, folder.parID), fTemp.path() / "Set One Moved");
}

} // namespace
