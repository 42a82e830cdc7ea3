// The value store as a whole: every record kept here written, read back by a fresh process and written again gives
// the same bytes; the user-defaults file reads back the same with plistutil and Python's plistlib; a value cut
// short is reported and leaves the other records as stored; a save that cannot reach the disk says so once.
#include "prefs/CanvasCodec.h"
#include "prefs/FolderReferences.h"
#include "prefs/PrefValueStore.h"
#include "prefs/PrintPackages.h"
#include "prefs/tests/PrefsTestSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

using namespace prefstest;

// Takes the process-wide preference records through the defaults store and back, using values
// chosen so that a lost, swapped or shortened field shows. Write calls copy the global tables into
// the store, synchronizing puts the store on disk as a property list, and read calls fill the same
// globals again. The tests therefore overwrite the globals between a write and a read. To change
// folders, a test names the new one first and then resets the shared defaults object.
void fillRecords() {
    for (tPrinterType kind = 1; kind <= kMaxPrinterType; ++kind) {
        tNewCanvasSizesVersion14* list = getThePrinterCanvas(kind);
        if (list == nullptr)
            continue;
        for (int slot = 0; slot < kCanvasesPerPrinter; ++slot) {
            tNewCanvasSizesVersion14& c = list[slot];
            // Zeroing must come before initializeCanvasStruct: the other way round it would wipe
            // the values set there.
            std::memset(&c, 0, sizeof c);
            initializeCanvasStruct(&c);
            c.inUse = UInt8(slot % 2);
            setPascal(c.name, "Kind " + std::to_string(kind) + " canvas " + std::to_string(slot + 1), 31);
            c.tone = SInt16(kind * 100 + slot);
            c.resolution = SInt16(150 + slot);
            // Kind 1 gives 0.333..., which has no exact binary form, so a trip through rounded
            // decimal text would change the bits.
            c.reserved88[0] = float(kind) / 3.0f;
            // Kind 47, slot 39 gives 47039, more than a signed 16-bit number holds, so an ID cut
            // to 16 bits would show.
            c.templateFile.parID = kind * 1000 + slot;
            setPascal(c.templateFile.name, "template " + std::to_string(slot), 63);
            // With inUse alternating, four slots give every pair of flags: slot 0 has repeat
            // alone, 1 inUse alone, 2 neither and 3 both.
            c.repeat = UInt8(slot % 3 == 0);
        }
    }
    for (int i = 0; i < kPrinterFlagCount; ++i)
        gUsePrinter[i] = UInt8(i % 5 == 0);
    // 29 and 7 differ from the 1 that clearRecords puts in both, so a read that changes nothing is
    // noticed.
    setMyPrinterType(29);
    setMyCanvasSize(7);
    for (SInt16 n = 1; n <= 3; ++n) {
        tPrintPackage p;
        std::memset(static_cast<void*>(&p), 0, sizeof p);
        setPascal(p.name, "Package " + std::to_string(n), 31);
        p.itemCount = n;
        // Package 3 gets kinds 5, 6 and 7 in slots 1, 2 and 3, six of each, at a price of 29.25.
        for (int i = 0; i < n; ++i) {
            p.items[i].kind = SInt16(5 + i);
            p.items[i].slot = SInt16(1 + i);
            p.items[i].quantity = SInt16(2 * n);
        }
        p.price = 9.75f * float(n);
        setPascal(p.upc, "40000000000" + std::to_string(n), 15);
        writePackage(p, n, true);
    }
}

// Leaves out the packages, which go to the store through writePackage; a full set needs both.
void writeRecords() {
    myWriteOutputCanvases(false);
    myWriteGeneralDefaultsPref(false);
    myWriteUsePrinterDefaultsPref(false);
}

// Wipes only the globals, not the store, so whatever they hold after a later read must have come
// from stored values.
void clearRecords() {
    for (tPrinterType kind = 1; kind <= kMaxPrinterType; ++kind)
        if (tNewCanvasSizesVersion14* list = getThePrinterCanvas(kind))
            std::memset(list, 0, sizeof(tNewCanvasSizesVersion14) * kCanvasesPerPrinter);
    std::memset(gUsePrinter, 0, sizeof gUsePrinter);
    setMyPrinterType(1);
    setMyCanvasSize(1);
}

// The file is named after the application domain set in PrefsTest::SetUp; the two must change
// together.
fs::path defaultsFile(const fs::path& folder) {
    return folder / "com.nelv.tests.prefs.plist";
}

class PrefsRoundTrip : public PrefsTest {};

// Run by the test below in a process of its own: reads every record from the folder given, then writes them all
// into the other folder.
TEST_F(PrefsRoundTrip, Child) {
    // In an ordinary run of the whole binary these variables are unset and the test skips itself;
    // the parent test supplies both.
    const char* from = std::getenv("NELV_PREFS_ROUNDTRIP_FROM");
    const char* to = std::getenv("NELV_PREFS_ROUNDTRIP_TO");
    if (from == nullptr || to == nullptr)
        GTEST_SKIP() << "run by WrittenRecordsReadByAFreshProcessGiveTheSameBytes";
    // SetUp has already pointed the defaults at this process's own tree, so the folder is replaced
    // and the shared object reset before anything is read.
    cocoa::SetUserDefaultsFolder(from);
    cocoa::NSUserDefaults::resetStandardUserDefaults();
    clearRecords();
    ASSERT_TRUE(myReadOutputCanvases());
    ASSERT_EQ(myReadGeneralDefaultsPref(), PrefReadResult::kRead);
    ASSERT_EQ(myReadUsePrinterDefaultsPref(), PrefReadResult::kRead);
    // Packages are held in this local list because GetPackage reads from the current defaults:
    // they must all be fetched before the folder changes below. Package numbers start at 1, so
    // index 0 holds package 1.
    std::vector<tPrintPackage> packages(static_cast<size_t>(GetNumberOfPackages()));
    for (size_t i = 0; i < packages.size(); ++i)
        ASSERT_TRUE(GetPackage(SInt16(i + 1), packages[i]));
    cocoa::SetUserDefaultsFolder(to);
    cocoa::NSUserDefaults::resetStandardUserDefaults();
    writeRecords();
    for (size_t i = 0; i < packages.size(); ++i)
        ASSERT_TRUE(writePackage(packages[i], SInt16(i + 1), true));
    ASSERT_TRUE(SynchronizeMyUserDefaults());
}

TEST_F(PrefsRoundTrip, WrittenRecordsReadByAFreshProcessGiveTheSameBytes) {
    fs::create_directories(tree() / "first");
    fs::create_directories(tree() / "second");
    cocoa::SetUserDefaultsFolder(tree() / "first");
    cocoa::NSUserDefaults::resetStandardUserDefaults();
    fillRecords();
    writeRecords();
    ASSERT_TRUE(SynchronizeMyUserDefaults());

    // The filter must match the name of the test above. A separate process shares no globals and
    // no defaults object with this one, so the file is the only way for the values to reach it.
    ASSERT_TRUE(RunInFreshProcess("PrefsRoundTrip.Child", {"NELV_PREFS_ROUNDTRIP_FROM=" + (tree() / "first").string(),
                                                           "NELV_PREFS_ROUNDTRIP_TO=" + (tree() / "second").string()}));

    std::string first = readFile(defaultsFile(tree() / "first"));
    std::string second = readFile(defaultsFile(tree() / "second"));
    // A floor of 47 * 40 * 100 = 188,000 bytes, so that two nearly empty files cannot pass as
    // equal.
    EXPECT_GT(first.size(), 47u * 40 * 100);
    // Compared inside EXPECT_TRUE so that a failure prints the short message and not both files.
    EXPECT_TRUE(first == second) << "the settings written again differ";
}

TEST_F(PrefsRoundTrip, RealToolsReadTheDefaultsFileBackAlike) {
    fillRecords();
    writeRecords();
    ASSERT_TRUE(SynchronizeMyUserDefaults());
    fs::path file = defaultsFile(tree() / "defaults");
    std::optional<cocoa::PlistValue> ours = cocoa::PlistValue::fromFile(file);
    ASSERT_TRUE(ours);
    // Either tool is enough; the test is skipped only if both blocks were passed over.
    bool ran = false;
    if (std::system("command -v plistutil >/dev/null 2>&1") == 0) {
        ran = true;
        fs::path binary = tree() / "converted.bplist";
        std::string command = "plistutil -i '" + file.string() + "' -f bin -o '" + binary.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::optional<cocoa::PlistValue> converted = cocoa::PlistValue::fromFile(binary);
        ASSERT_TRUE(converted);
        // Values are compared, not bytes, since the tool wrote a different format from the file it
        // was given.
        EXPECT_TRUE(*converted == *ours);
    }
    if (std::system("python3 -c 'import plistlib' >/dev/null 2>&1") == 0) {
        ran = true;
        // plistlib writes a binary list of what it read; the same keys and values must come back.
        fs::path binary = tree() / "python.bplist";
        std::string command = "python3 -c 'import plistlib,sys; d=plistlib.load(open(sys.argv[1],\"rb\")); "
                              "plistlib.dump(d, open(sys.argv[2],\"wb\"), fmt=plistlib.FMT_BINARY)' '" +
                              file.string() + "' '" + binary.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::optional<cocoa::PlistValue> converted = cocoa::PlistValue::fromFile(binary);
        ASSERT_TRUE(converted);
        EXPECT_TRUE(*converted == *ours);
    }
    if (!ran)
        GTEST_SKIP() << "neither plistutil nor python3 is installed";
}

TEST_F(PrefsRoundTrip, AValueCutShortIsReportedAndTheOtherRecordsStayAsStored) {
    fillRecords();
    writeRecords();
    cocoa::PlistData general = ReadFromMyUserDefaults("generalDefaultsPref")->data();
    // Two bytes keep the printer type and lose the canvas size that follows it.
    general.resize(2);
    WriteToMyUserDefaults(cocoa::PlistValue(general), "generalDefaultsPref", false);
    cocoa::PlistData flags = ReadFromMyUserDefaults("usePrinterDefaultsPref")->data();
    flags.resize(50);
    WriteToMyUserDefaults(cocoa::PlistValue(flags), "usePrinterDefaultsPref", false);
    // Clearing comes before the two marker values, which it would otherwise overwrite. The markers
    // differ from what was stored: canvas size 4 against 7, flag 7 against 0.
    clearRecords();
    setMyCanvasSize(4);
    gUsePrinter[3] = 7;

    EXPECT_EQ(myReadGeneralDefaultsPref(), PrefReadResult::kShort);
    EXPECT_EQ(getMyPrinterType(), 29); // read before the cut
    EXPECT_EQ(getMyCanvasSize(), 4);   // as before
    EXPECT_EQ(myReadUsePrinterDefaultsPref(), PrefReadResult::kShort);
    EXPECT_EQ(gUsePrinter[3], 7); // the table is not half replaced
    EXPECT_TRUE(myReadOutputCanvases());
    // The last slot of kind 47: 150 + 39 = 189.
    EXPECT_EQ(getThePrinterCanvas(47)[39].resolution, 189);
    EXPECT_EQ(GetMyPackageName(3).ToString(), "Package 3");
}

TEST_F(PrefsRoundTrip, TheStoreKeepsValuesInMemoryAndASaveThatFailsSaysSoOnce) {
    WriteToMyUserDefaults(cocoa::PlistValue(cocoa::PlistData{1}), "resizePrefs", false);
    EXPECT_EQ(ReadFromMyUserDefaults("resizePrefs")->data(), cocoa::PlistData{1});
    EXPECT_FALSE(fs::exists(defaultsFile(tree() / "defaults")));
    // A null value is ignored and does not remove the key: the 1 stored above is still there
    // afterwards.
    WriteToMyUserDefaults(nullptr, "resizePrefs", false);
    WriteToMyUserDefaults(cocoa::PlistValue(cocoa::PlistData{2}), "", false);
    EXPECT_EQ(ReadFromMyUserDefaults("resizePrefs")->data(), cocoa::PlistData{1});
    EXPECT_FALSE(ReadFromMyUserDefaults(""));
    EXPECT_EQ(MakePrefValue(4, [](CStream_AC& s) { s.WriteInteger(1); }).size(), 4u);

    // A folder the defaults cannot be written to: the save fails, is shown once and is tried again next time.
    writeFile(tree() / "blocked", "a file where the folder should be");
    cocoa::SetUserDefaultsFolder(tree() / "blocked" / "defaults");
    cocoa::NSUserDefaults::resetStandardUserDefaults();
    WriteToMyUserDefaults(cocoa::PlistValue(cocoa::PlistData{3}), "resizePrefs", true);
    EXPECT_FALSE(SynchronizeMyUserDefaults());
    WriteToMyUserDefaults(cocoa::PlistValue(cocoa::PlistData{4}), "resizePrefs", true);
    // Two writes that ask for a save and the synchronize between them all met the blocked folder,
    // yet one alert was recorded.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].rfind("The settings could not be saved: ", 0), 0u) << messages()[0];
    EXPECT_EQ(ReadFromMyUserDefaults("resizePrefs")->data(), cocoa::PlistData{4});
    // Points the defaults back at a usable folder before TearDown runs.
    cocoa::SetUserDefaultsFolder(tree() / "defaults");
    cocoa::NSUserDefaults::resetStandardUserDefaults();
}

} // namespace
