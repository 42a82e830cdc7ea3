// Every settings record built on the field layout, as one table: the layout covers the record, the stored value
// has the record's stored size, a value written is read back whole by a fresh process, the factory values are what
// the record's settings say, and validation clamps what it should and keeps what it should.
#include "prefs/ColorSyncPrefs.h"
#include "prefs/OutputPrefs.h"
#include "prefs/PreferenceKeys.h"
#include "prefs/SettingsRecordLayout.h"
#include "prefs/tests/PrefsTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

using namespace prefstest;

struct RecordCase {
    const char* key;
    size_t storedSize;
    const RecordLayout& (*layout)();
    size_t recordSize;
    UInt8* (*record)();
    bool (*factory)(void* record);
    void (*write)(bool synchronize);
    PrefReadResult (*read)();
    // The factory record, built from the record's settings independently of its factory function.
    std::function<std::vector<UInt8>()> factoryImage;
};

std::vector<RecordCase> Records() {
    return {
        {"colorsyncPrefs", 47550, ColorSyncPrefsLayout, sizeof(tColorSyncPrefs),
         [] { return reinterpret_cast<UInt8*>(getMyColorSyncPrefs()); },
         [](void* r) { return setMyColorSyncPrefToFactoryDefaults(static_cast<tColorSyncPrefs*>(r)); },
         myWriteColorSyncPref, myReadColorSyncPref, [] { return std::vector<UInt8>(47550, 0); }},
        {"outputFilesPref", 150, OutputPrefsLayout, sizeof(tOutputPrefStruct),
         [] { return reinterpret_cast<UInt8*>(getMyOutputPrefs()); },
         [](void* r) { return setMyOutputPrefToFactoryDefaults(static_cast<tOutputPrefStruct*>(r)); },
         myWriteOutputFilePref, myReadOutputFilePref,
         [] {
             // Little-endian words: 5, 1, quality 75, type 1, height 512, width 768, 0, 0, 1, 1, print to file 3.
             std::vector<UInt8> image(150, 0);
             const SInt16 words[] = {5, 1, 75, 1, 512, 768, 0, 0, 1, 1, 3};
             for (size_t i = 0; i < std::size(words); ++i) {
                 image[2 * i] = UInt8(words[i] & 0xFF);
                 image[2 * i + 1] = UInt8(UInt16(words[i]) >> 8);
             }
             return image;
         }},
    };
}

// A pattern every field can hold (no string of the record is streamed as its text, so any byte goes).
UInt8 patternByte(size_t caseIndex, size_t i) {
    return UInt8(caseIndex * 31 + i * 7 + 1);
}
void fillPattern(const RecordCase& c, size_t caseIndex) {
    for (size_t i = 0; i < c.recordSize; ++i)
        c.record()[i] = patternByte(caseIndex, i);
}

class SettingsRecordTable : public PrefsTest {};

TEST_F(SettingsRecordTable, EachLayoutCoversItsRecordAndTheValueHasTheStoredSize) {
    for (const RecordCase& c : Records()) {
        const RecordLayout& layout = c.layout();
        EXPECT_EQ(layout.Check(), "") << c.key;
        EXPECT_EQ(layout.RecordSize(), c.recordSize) << c.key;
        EXPECT_EQ(layout.StreamSize(), c.storedSize) << c.key;
        c.write(false);
        std::optional<cocoa::PlistValue> value = ReadFromMyUserDefaults(c.key);
        ASSERT_TRUE(value && value->isData()) << c.key;
        EXPECT_EQ(value->data().size(), c.storedSize) << c.key;
    }
}

TEST_F(SettingsRecordTable, FactoryValuesAreTheRecordsOwnAndANullRecordIsRefused) {
    for (const RecordCase& c : Records()) {
        std::memset(c.record(), 0xA5, c.recordSize);
        EXPECT_TRUE(c.factory(c.record())) << c.key;
        EXPECT_EQ(std::vector<UInt8>(c.record(), c.record() + c.recordSize), c.factoryImage()) << c.key;
        EXPECT_FALSE(c.factory(nullptr)) << c.key;
    }
}

// Run by the test below in a process of its own: reads every record from the store and compares it with the pattern.
TEST_F(SettingsRecordTable, Child) {
    const char* from = std::getenv("NELV_RECORDS_FROM");
    if (from == nullptr)
        GTEST_SKIP() << "run by AValueWrittenIsReadWholeByAFreshProcess";
    cocoa::SetUserDefaultsFolder(from);
    cocoa::NSUserDefaults::resetStandardUserDefaults();
    const std::vector<RecordCase> records = Records();
    for (size_t n = 0; n < records.size(); ++n) {
        const RecordCase& c = records[n];
        std::memset(c.record(), 0, c.recordSize);
        ASSERT_EQ(c.read(), PrefReadResult::kRead) << c.key;
        for (size_t i = 0; i < c.recordSize; ++i)
            ASSERT_EQ(c.record()[i], patternByte(n, i)) << c.key << " byte " << i;
    }
}

TEST_F(SettingsRecordTable, AValueWrittenIsReadWholeByAFreshProcess) {
    const std::vector<RecordCase> records = Records();
    for (size_t n = 0; n < records.size(); ++n) {
        fillPattern(records[n], n);
        records[n].write(true);
    }
    EXPECT_TRUE(
        RunInFreshProcess("SettingsRecordTable.Child", {"NELV_RECORDS_FROM=" + (tree() / "defaults").string()}));
}

TEST_F(SettingsRecordTable, ValidationClampsWhatItShouldAndKeepsTheRest) {
    struct Clamp {
        SInt16 applyEmbeddedProfiles, proofOnMonitor;
        SInt16 expectedEmbedded, expectedProof;
    };
    for (const Clamp& c : {Clamp{3, 3, 0, 3}, Clamp{1, 0, 1, 0}, Clamp{0, 1, 0, 1}, Clamp{-1, -2, 0, -2}}) {
        tColorSyncPrefs record{};
        record.applyEmbeddedProfiles = c.applyEmbeddedProfiles;
        record.proofOnMonitor = c.proofOnMonitor;
        record.useColorSync = 7; // no rule for the master switch
        validateColorSyncPrefs(&record);
        EXPECT_EQ(record.applyEmbeddedProfiles, c.expectedEmbedded) << c.applyEmbeddedProfiles;
        EXPECT_EQ(record.proofOnMonitor, c.expectedProof) << c.proofOnMonitor;
        EXPECT_EQ(record.useColorSync, 7);
    }
    validateColorSyncPrefs(nullptr);
}

// The colour record's stored forms, built from the offsets written out here.
TEST_F(SettingsRecordTable, TheColourRecordsValueIsItsFieldsLittleEndianAndItsLegacyFormBigEndian) {
    tColorSyncPrefs* r = getMyColorSyncPrefs();
    setMyColorSyncPrefToFactoryDefaults(r);
    r->useColorSync = 0x0102;
    r->inputProfile.vRefNum = -2;
    r->inputProfile.parID = 0x0A0B0C0D;
    r->inputProfile.name[0] = 3;
    std::memcpy(r->inputProfile.name + 1, "sRG", 3);
    r->printers[12].useProfile = 1;
    r->printers[12].carried = 0x2233;
    r->printers[12].outputProfile.parID = 0x11223344;
    r->printers[12].reserved[0] = 0x77;
    r->printerDescriptions[99][0] = 1;
    r->printerDescriptions[99][1] = 'P';
    r->proofOnMonitor = 3;
    r->reserved[1021] = 0x55;
    const tColorSyncPrefs image = *r;

    myWriteColorSyncPref(false);
    std::optional<cocoa::PlistValue> value = ReadFromMyUserDefaults("colorsyncPrefs");
    ASSERT_TRUE(value && value->isData());
    const cocoa::PlistData& v = value->data();
    ASSERT_EQ(v.size(), 47550u);
    auto at = [&](size_t o, std::initializer_list<UInt8> bytes) {
        return std::vector<UInt8>(v.begin() + long(o), v.begin() + long(o + bytes.size())) == std::vector<UInt8>(bytes);
    };
    EXPECT_TRUE(at(0, {0x02, 0x01}));
    EXPECT_TRUE(at(142, {0xFE, 0xFF, 0x0D, 0x0C, 0x0B, 0x0A, 3, 's', 'R', 'G'}));
    const size_t e = 212 + 202 * 12;
    EXPECT_TRUE(at(e, {1, 0, 0x33, 0x22}));
    EXPECT_TRUE(at(e + 6, {0x44, 0x33, 0x22, 0x11}));
    EXPECT_TRUE(at(e + 74, {0x77}));
    EXPECT_TRUE(at(20924 + 256 * 99, {1, 'P'}));
    EXPECT_TRUE(at(46526, {3, 0}));
    EXPECT_TRUE(at(47549, {0x55}));

    tColorSyncPrefs legacy = image;
    swapFromHost_MyColorSyncPrefs(legacy, true);
    const auto* b = reinterpret_cast<const UInt8*>(&legacy);
    EXPECT_EQ(b[0], 0x01);
    EXPECT_EQ(b[1], 0x02);
    EXPECT_EQ(b[142], 0xFF);
    EXPECT_EQ(b[143], 0xFE);
    EXPECT_EQ(b[144], 0x0A);
    EXPECT_EQ(b[147], 0x0D);
    EXPECT_EQ(b[148], 3); // names stay as they are
    EXPECT_EQ(b[e + 1], 1);
    EXPECT_EQ(b[e + 2], 0x22);
    EXPECT_EQ(b[e + 6], 0x11);
    EXPECT_EQ(b[e + 74], 0x77);
    EXPECT_EQ(b[46527], 3);
    EXPECT_EQ(b[47549], 0x55);
    // One entry alone swaps the same way.
    tPrinterColorSyncPrefs entry = image.printers[12];
    swapFromHost_MyPrinterColorSyncPrefs(entry, true);
    EXPECT_EQ(std::memcmp(&entry, b + e, sizeof entry), 0);
    swap_MyColorSyncPrefs(legacy, true);
    EXPECT_EQ(std::memcmp(&legacy, &image, sizeof image), 0);
    swap_MyPrinterColorSyncPrefs(entry, true);
    EXPECT_EQ(std::memcmp(&entry, &image.printers[12], sizeof entry), 0);
}

TEST_F(SettingsRecordTable, AValueCutShortIsAShortRead) {
    WriteToMyUserDefaults(cocoa::PlistValue(cocoa::PlistData(100, 1)), "colorsyncPrefs", false);
    EXPECT_EQ(myReadColorSyncPref(), PrefReadResult::kShort);
    EXPECT_EQ(getMyColorSyncPrefs()->useColorSync, 0x0101); // the fields read before keep their new values
}

// A profile reference keeps its 70-byte slot; its folder ID is the user's shared folder registry's, so another
// process (the print processor, reading it out of a job) resolves the same file.
TEST_F(SettingsRecordTable, Child2) {
    const char* from = std::getenv("NELV_RECORDS_PROFILE_FROM");
    const char* expected = std::getenv("NELV_RECORDS_PROFILE_PATH");
    const char* registry = std::getenv("NELV_RECORDS_REGISTRY");
    if (from == nullptr || expected == nullptr || registry == nullptr)
        GTEST_SKIP() << "run by AProfileReferenceResolvesInAnotherProcess";
    // The registry the other process wrote, as the user's processes share one.
    files::SetFolderRegistryFile(registry);
    cocoa::SetUserDefaultsFolder(from);
    cocoa::NSUserDefaults::resetStandardUserDefaults();
    ASSERT_EQ(myReadColorSyncPref(), PrefReadResult::kRead);
    std::optional<fs::path> path = files::SpecPath(getMyColorSyncPrefs()->printers[5].outputProfile);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(path->string(), expected);
}

TEST_F(SettingsRecordTable, AProfileReferenceResolvesInAnotherProcess) {
    fs::create_directories(tree() / "profiles");
    writeFile(tree() / "profiles" / "Printer.icc", "profile");
    fs::create_directories(tree() / "registry");
    files::ScopedFolderRegistry registry(tree() / "registry");
    setMyColorSyncPrefToFactoryDefaults(getMyColorSyncPrefs());
    FSSpec folder = folderSpec(tree() / "profiles");
    ASSERT_EQ(FSMakeFSSpec(folder.vRefNum, folder.parID, reinterpret_cast<ConstStr255Param>("\x0BPrinter.icc"),
                           &getMyColorSyncPrefs()->printers[5].outputProfile),
              noErr);
    myWriteColorSyncPref(true);
    EXPECT_TRUE(RunInFreshProcess("SettingsRecordTable.Child2",
                                  {"NELV_RECORDS_PROFILE_FROM=" + (tree() / "defaults").string(),
                                   "NELV_RECORDS_PROFILE_PATH=" + (tree() / "profiles" / "Printer.icc").string(),
                                   "NELV_RECORDS_REGISTRY=" + files::FolderRegistryFile().string()}));
}

} // namespace
