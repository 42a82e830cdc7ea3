// The processor's legacy preference file: its five 'Pref' resources stored as the records lie in memory, read back
// over the records (a resource larger than its record leaves the record alone), and the preference behaviour of
// the class registry that creates the file in "Nelv Preferences" on first use and reads it afterwards.
#include "processor/app/TBackgroundPrintingPrefs.h"

#include "platform/carbon/MacMemory.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/files/ResourceHandles.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/testing/TempFolder.h"
#include "prefs/PrintServerPrefs.h"
#include "prefs/PrintToFilePrefs.h"
#include "prefs/ResourceRecords.h"
#include "processor/app/PrintToFileSets.h"
#include "processor/app/ProcessedJobsPrefs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<UInt8>;

class LegacyPreferences : public testing::Test {
protected:
    void SetUp() override {
        cocoa::SetUserDefaultsFolder(fTemp.path() / "defaults"); // the Preferences folder
        fs::create_directories(fTemp.path() / "defaults");
        processor::RegisterLegacyPreferenceClasses();
        processor::TBackgroundPrintingPrefs().IBackgroundPrintingPrefs();
    }
    void TearDown() override {
        processor::TBackgroundPrintingPrefs().IBackgroundPrintingPrefs();
        cocoa::SetUserDefaultsFolder({});
    }
    fs::path legacyFile() const { return fTemp.path() / "defaults" / "Nelv Preferences" / "NELV-PROCESSOR v14 Prefs"; }
    // A resource file of its own, current while the test stores into it.
    SInt16 openScratchFile() {
        FSSpec folder{};
        SInt16 v = 0;
        SInt32 dir = 0;
        EXPECT_TRUE(files::FolderID(fTemp.path(), &v, &dir));
        Str255 name = "\x07scratch";
        FSMakeFSSpec(v, dir, name, &folder);
        FSpCreate(&folder, FOUR_CHAR_CODE("HVKb"), FOUR_CHAR_CODE("pref"), smSystemScript);
        FSpCreateResFile(&folder, FOUR_CHAR_CODE("HVKb"), FOUR_CHAR_CODE("pref"), smSystemScript);
        return FSpOpenResFile(&folder, fsRdWrPerm);
    }
    // The raw bytes and name of 'Pref' id of the current file.
    static std::pair<Bytes, std::string> resource(SInt16 id) {
        Handle h = Get1Resource(FOUR_CHAR_CODE("Pref"), id);
        if (h == nullptr)
            return {};
        Bytes bytes(reinterpret_cast<const UInt8*>(*h), reinterpret_cast<const UInt8*>(*h) + GetHandleSize(h));
        SInt16 resID = 0;
        ResType type = 0;
        Str255 name{};
        GetResInfo(h, &resID, &type, name);
        ReleaseResource(h);
        return {bytes, std::string(reinterpret_cast<const char*>(name + 1), name[0])};
    }
    template <class Record> static Bytes bytesOf(const Record* record, size_t size = sizeof(Record)) {
        const auto* p = reinterpret_cast<const UInt8*>(record);
        return Bytes(p, p + size);
    }

    TempFolder fTemp;
};

// Each record becomes its resource, byte for byte as it lies in memory, under its id and name; reading them back
// restores what changed since.
TEST_F(LegacyPreferences, TheFiveRecordsAreStoredAsTheyLieInMemoryAndReadBack) {
    getMyPrintServerPrefs()->spoolDirID = 0x01020304;
    getMyPrintServerPrefs()->keepFinishedJobs = 7; // validated to 1 before it is stored
    getMyPrintToFilePrefs()->folder.aliasID = 4599;
    getMyProcessedJobsPrefs()->reserved[0] = 0x5A;
    getMyPrintToFileSetPrefs(3)->fileFormat = 9;
    getMyPrintToCDSetPrefs()->reserved[0] = 0x33;
    const SInt16 file = openScratchFile();
    ASSERT_NE(file, -1);
    processor::WritePrefs();
    EXPECT_EQ(getMyPrintServerPrefs()->keepFinishedJobs, 1);

    const struct {
        SInt16 id;
        const char* name;
        Bytes bytes;
    } expected[] = {
        {1000, "Printserver Prefs", bytesOf(getMyPrintServerPrefs())},
        {1001, "PrintToFile Prefs", bytesOf(getMyPrintToFilePrefs())},
        {1002, "Processed Job Prefs", bytesOf(getMyProcessedJobsPrefs())},
        {1003, "printofile set Prefs", bytesOf(getMyPrintToFileSetPrefsAll(), 2904)},
        {1004, "printocd set Prefs", bytesOf(getMyPrintToCDSetPrefs())},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.id);
        const auto [bytes, name] = resource(e.id);
        EXPECT_EQ(name, e.name);
        EXPECT_EQ(bytes, e.bytes);
    }
    // The host's order: the spool folder's id lies as the processor holds it.
    SInt32 spool = 0;
    std::memcpy(&spool, expected[0].bytes.data() + offsetof(tPrintServerPrefs, spoolDirID), 4);
    EXPECT_EQ(spool, 0x01020304);

    processor::TBackgroundPrintingPrefs().IBackgroundPrintingPrefs();
    processor::ReadPrefs();
    EXPECT_EQ(SInt32(getMyPrintServerPrefs()->spoolDirID), 0x01020304);
    EXPECT_EQ(getMyPrintToFilePrefs()->folder.aliasID, 4599);
    EXPECT_EQ(getMyProcessedJobsPrefs()->reserved[0], 0x5A);
    EXPECT_EQ(getMyPrintToFileSetPrefs(3)->fileFormat, 9);
    EXPECT_EQ(getMyPrintToCDSetPrefs()->reserved[0], 0x33);
    CloseResFile(file);
}

// A resource larger than its record, an empty one or none leaves the record as it was; the sets always start from
// their factory values.
TEST_F(LegacyPreferences, AResourceThatDoesNotFitLeavesItsRecordAlone) {
    const SInt16 file = openScratchFile();
    ASSERT_NE(file, -1);
    const UInt8 kName[] = "\x01x";
    const Bytes tooLarge(351, 0xEE);
    SaveStruct(tooLarge.data(), 1000, kName, long(tooLarge.size()), FOUR_CHAR_CODE("Pref"));
    const Bytes shorter(2, 0x11); // fills the start of the print-to-file record
    SaveStruct(shorter.data(), 1001, kName, long(shorter.size()), FOUR_CHAR_CODE("Pref"));
    getMyPrintServerPrefs()->spoolDirID = 42;
    getMyPrintToFilePrefs()->folder.parID = 77;
    getMyPrintToFileSetPrefs(2)->fileFormat = 9;
    const Bytes processedBefore = bytesOf(getMyProcessedJobsPrefs());
    processor::ReadPrefs();
    EXPECT_EQ(SInt32(getMyPrintServerPrefs()->spoolDirID), 42);
    EXPECT_EQ(getMyPrintToFilePrefs()->folder.vRefNum, SInt16(0x1111));
    EXPECT_EQ(SInt32(getMyPrintToFilePrefs()->folder.parID), 77);
    EXPECT_EQ(getMyPrintToFileSetPrefs(2)->fileFormat, 3); // factory
    EXPECT_EQ(bytesOf(getMyProcessedJobsPrefs()), processedBefore);
    CloseResFile(file);
}

// The behaviour is made by name, as the framework makes it: the first one creates the file ('pref', 'HVKb') with
// the factory records; a later one reads the file, so what was stored comes back over changed records.
TEST_F(LegacyPreferences, TheBehaviourCreatesTheFileOnceAndReadsItAfterwards) {
    ASSERT_TRUE(CClassRegistration_AC::IsRegistered("TPrintBGPrefBehavior"));
    ASSERT_TRUE(CClassRegistration_AC::IsRegistered("TBackgroundPrintingPrefs"));
    getMyPrintServerPrefs()->spoolDirID = 1234; // made the factory value again by the new file's initial state
    {
        std::unique_ptr<MStreamable_AC> made(CClassRegistration_AC::CreateObject("TPrintBGPrefBehavior"));
        auto* behavior = dynamic_cast<processor::TPrintBGPrefBehavior*>(made.get());
        ASSERT_NE(behavior, nullptr);
        EXPECT_EQ(processor::GetPreferenceManager(), behavior);
        EXPECT_EQ(behavior->GetIdentifier(), FOUR_CHAR_CODE("pref"));
        ASSERT_NE(behavior->GetPreferenceDocument(), nullptr);
        EXPECT_NE(behavior->GetPreferences(), nullptr);
        EXPECT_EQ(behavior->GetPreferenceDocument()->GetChangeCount(), 1);
        ASSERT_TRUE(fs::exists(legacyFile()));
        FSSpec spec{};
        ASSERT_TRUE(behavior->GetPreferenceDocument()->GetFile() != nullptr);
        behavior->GetPreferenceDocument()->GetFile()->GetFileSpec(spec);
        FInfo info{};
        ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
        EXPECT_EQ(info.fdType, FOUR_CHAR_CODE("pref"));
        EXPECT_EQ(info.fdCreator, FOUR_CHAR_CODE("HVKb"));
        EXPECT_NE(SInt32(getMyPrintServerPrefs()->spoolDirID), 1234);
        // Stored now, as the document saves its set.
        getMyPrintServerPrefs()->spoolDirID = 5678;
        behavior->GetPreferenceDocument()->SaveDocument(cSave);
    }
    EXPECT_EQ(processor::GetPreferenceManager(), nullptr);
    getMyPrintServerPrefs()->spoolDirID = 1;
    std::unique_ptr<MStreamable_AC> again(CClassRegistration_AC::CreateObject("TPrintBGPrefBehavior"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(SInt32(getMyPrintServerPrefs()->spoolDirID), 5678);
}

} // namespace
