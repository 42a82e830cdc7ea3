// The file outputs' destination as the processor fills it from its settings when a job is taken.
#include "processor/program/OutputHooks.h"
#include "processor/program/ProcessorHooks.h"

#include "foundation/FileLookup.h"
#include "foundation/OffscreenImages.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/files/ResourceHandles.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/testing/TempFolder.h"
#include "prefs/FolderReferences.h"
#include "prefs/InputPrefs.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/ResourceRecords.h"
#include "processor/app/PrintToFileSets.h"
#include "processor/app/ProcessorFolders.h"
#include "processor/app/ProcessorPreferences.h"
#include "processor/output/OutputSettings.h"
#include "processor/output/PrintToFile.h"
#include "processor/render/ProcessorImageRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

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
    FSSpec folderItem(const char* name) {
        fs::create_directories(fTemp.path() / name);
        SInt16 volume = 0;
        SInt32 parent = 0;
        EXPECT_TRUE(files::FolderID(fTemp.path(), &volume, &parent));
        FSSpec item{};
        EXPECT_EQ(FSMakeFSSpec(volume, parent, CStr255_AC(name), &item), noErr);
        return item;
    }
    std::set<std::string> namesIn(const char* folder) const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(fTemp.path() / folder))
            if (entry.is_regular_file() && entry.path().filename().string().rfind("._", 0) != 0)
                names.insert(entry.path().filename().string());
        return names;
    }
    TempFolder fTemp;
};

// The print-to-file panel's 'sapc' (the record's copy-through word) decides whether kind-17 files go through the
// working folder; the folder's own second flag does not.
TEST_F(OutputHooks, TheCopyThroughFlagComesFromThePrintToFileRecord) {
    tPrintToFilePrefs& record = *getMyPrintToFilePrefs();
    setMyPrintToFilePrefToFactoryDefaults(&record);
    record.folder.optionFlag2 = 1;
    processor::SetPrintToFileDestinationFromSettings();
    EXPECT_FALSE(processor::GetPrintToFileDestination().copyThroughWorkingFolder);
    record.folder.optionFlag2 = 0;
    processor::CopyThroughWorkingFolderFlag(record) = 1;
    processor::SetPrintToFileDestinationFromSettings();
    EXPECT_TRUE(processor::GetPrintToFileDestination().copyThroughWorkingFolder);
    setMyPrintToFilePrefToFactoryDefaults(&record);
}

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

// A set job with the set's web-upload option on, through the destination the settings give: the set's file in the
// set's folder, the working file gone from the preferences folder, and one web-upload copy in the web-upload folder.
TEST_F(OutputHooks, ASetJobWritesItsFileAndItsWebUploadCopyWhereTheSettingsSay) {
    // The processor's own readers: its JPEG quality and colour settings from its settings store.
    InstallProcessorHooks();
    SaveFSSpecAsAliasHandle(folderItem("Set"), SInt16(kPrintToFileSetAliasBase + 1));
    processor::gNelvPrefsFSSpec = folderItem("Preferences");
    tSpecialPrintToFilePref& set = *getMyPrintToFileSetPrefs(1);
    set.fileFormat = 3;
    set.method = 1;
    set.outputName[0] = 5;
    std::memcpy(set.outputName + 1, "Smith", 5);
    set.reserved684 = 1;
    set.reserved554 = 1;
    processor::setMyOutputFilePrefToFactoryDefaults(processor::getMyOutputFilePrefs());
    processor::setMyWebUploadPrefsToFactoryDefaults(processor::getMyWebUploadPrefs());
    const FSSpec web = folderItem("Web");
    ASSERT_TRUE(
        processor::SetWebUploadFolder(*processor::getMyWebUploadPrefs(), FSSpec{web.vRefNum, GetFolderDirID(web), {}}));

    processor::SetPrintToFileDestinationFromSettings();
    processor::tPrintToFileJob job;
    job.printerKind = 25;
    job.setItem.targetSet = 1;
    job.currentImageName = "IMG";
    const Rect bounds{0, 0, 40, 60};
    GWorldPtr page = myNewGWorld(&bounds);
    fillPixelMap(page, 0x80406080);
    EXPECT_EQ(processor::DoNewPrintToFile(page, job), processor::kPrintToFileDone);
    EXPECT_EQ(namesIn("Set"), (std::set<std::string>{"Smith.jpg"}));
    EXPECT_TRUE(namesIn("Preferences").empty());
    EXPECT_EQ(namesIn("Web").size(), 1u);
    processor::SetWebUploadFolder(*processor::getMyWebUploadPrefs(), FSSpec{});
    processor::setMyWebUploadPrefsToFactoryDefaults(processor::getMyWebUploadPrefs());
    processor::gNelvPrefsFSSpec = FSSpec{};
}

// A set's last file gets the default per-image records, whatever the station's input and one-up settings say
// (the processor has none of its own): crop kind and mode 1 and both scales 1.0, the rest zero.
TEST_F(OutputHooks, TheDefaultImageRecordsAreWrittenWithTheStationsGatesOff) {
    const SInt16 keptInput = getInputKeepImageProperties();
    const SInt16 keptOneUp = getMyNewOneUpPrefs()->keepCKPropertiesInFiles;
    setInputKeepImageProperties(0);
    getMyNewOneUpPrefs()->keepCKPropertiesInFiles = 0;
    processor::SetPrintToFileDestinationFromSettings();
    FSSpec folder = folderItem("Out");
    const FSSpec file = FSSpec{folder.vRefNum, GetFolderDirID(folder),
                               "\x07"
                               "Out.jpg"};
    {
        SInt16 ref = 0;
        ASSERT_EQ(FSpCreate(&file, FOUR_CHAR_CODE("8BIM"), FOUR_CHAR_CODE("JPEG"), smSystemScript), noErr);
        ASSERT_EQ(FSpOpenDF(&file, fsRdWrPerm, &ref), noErr);
        FSClose(ref);
    }
    processor::GetPrintToFileDestination().writeImageRecords(file);
    tImageProperties properties{};
    ASSERT_TRUE(processor::loadPropertiesFromFile(file, &properties));
    EXPECT_EQ(properties.cropKind, 1);
    EXPECT_EQ(properties.mode, 1);
    EXPECT_EQ(properties.hScale, 1.0f);
    EXPECT_EQ(properties.vScale, 1.0f);
    EXPECT_EQ(properties.zoom, 0);
    const SInt16 fork = FSpOpenResFile(&file, fsRdPerm);
    ASSERT_NE(fork, -1);
    auto keyed = std::make_unique<tCKImageProperties>();
    EXPECT_EQ(ReadStruct2(keyed.get(), sizeof *keyed, FOUR_CHAR_CODE("Pref"), 5001), 0);
    CloseResFile(fork);
    swapCKImageProperties(keyed.get());
    EXPECT_EQ(keyed->head.cropKind, 1);
    EXPECT_EQ(keyed->head.hScale, 1.0f);
    setInputKeepImageProperties(keptInput);
    getMyNewOneUpPrefs()->keepCKPropertiesInFiles = keptOneUp;
}

} // namespace
