// The printer settings records of the system print path and of the Sony, Fuji, Mitsubishi, Shinko and Kodak
// printers: their job-file and legacy forms and their user-defaults values cell by cell against the shared tables,
// their factory values, their validations and the odd stored forms earlier versions and the print center rely on.
#include "cmake/TestPaths.h"
#include "foundation/ByteOrder.h"
#include "prefs/AllPreferences.h"
#include "prefs/ChooserPrefs.h"
#include "prefs/FujiPrinterPrefs.h"
#include "prefs/KodakPrinterPrefs.h"
#include "prefs/MitsubishiPrinterPrefs.h"
#include "prefs/PrefValueStore.h"
#include "prefs/SettingsRecords.h"
#include "prefs/ShinkoPrinterPrefs.h"
#include "prefs/SonyPrinterPrefs.h"
#include "prefs/tests/PrefsTestSupport.h"
#include "prefs/tests/PrinterRecordTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using namespace printertables;

// Copies the record's whole object representation, reserved fields and any padding included.
// Comparing two such vectors therefore checks bytes that no field-by-field comparison would name,
// which is how the round-trip and factory tests notice a byte that was left over or wrongly
// changed.
template <class T> std::vector<UInt8> bytesOf(const T& record) {
    const auto* p = reinterpret_cast<const UInt8*>(&record);
    return std::vector<UInt8>(p, p + sizeof record);
}

tChooserPreferences chooserFixture() {
    tChooserPreferences r{};
    // The values go in host order onto the first 14 bytes, so the seven 16-bit fields must stay at
    // the front of the record in this order. Values such as 0x012C, 0x0203 and 0x0405 have two
    // different bytes, so a field that misses its swap, or is swapped twice, shows up in the table
    // check.
    const SInt16 fields[7] = {5, 0x012C, 1, 0, 1, 0x0203, 0x0405};
    std::memcpy(&r, fields, sizeof fields);
    // Marking the first and last reserved byte pins both ends of the 128-byte block: a block that
    // is shifted, shortened or swapped as if it held numbers would move or lose one of the marks.
    r.reserved[0] = 0x11;
    r.reserved[127] = 0x22;
    return r;
}
// Builds the expected cells from the record itself, each as offset, width, value and byte order.
// The same layout serves both forms of the record: the job-file case asks for big-endian fields
// and the user-defaults case for little-endian ones.
Table chooserTable(const tChooserPreferences& r, Order order) {
    const SInt16 fields[7] = {
        r.mirrorImage,       r.printResolution,       r.matchOrientation,           r.dialogOnlyOnce,
        r.dialogForPackages, r.toggleDesktopPrinters, r.alwaysPrintThroughProcessor};
    Table t;
    for (size_t i = 0; i < 7; ++i)
        t.push_back({2 * i, 2, fields[i], order});
    // The seven fields fill bytes 0 to 13, so reserved[0] lies at 14 and reserved[127] at 14 + 127
    // = 141, the last byte of the 142. Single bytes have no order, hence raw cells in either form.
    t.push_back({14, 1, r.reserved[0], Order::kRaw});
    t.push_back({141, 1, r.reserved[127], Order::kRaw});
    return t;
}

// One record's job-file (or legacy) form: the fixture turned by the writer's conversion lies as the table says, and
// the reader's conversion gives the fixture back.
struct StoredFormCase {
    const char* name;
    // Held as plain bytes so that records of different types can share one vector of cases; the
    // conversions view them as their own type again through as().
    std::vector<UInt8> fixture;
    // Takes the bytes by value and returns the converted copy, so the fixture stays untouched and
    // can still serve as the expected result of the way back.
    std::function<std::vector<UInt8>(std::vector<UInt8>)> toStored;
    std::function<void(std::vector<UInt8>&)> toHost; // null: the form cannot be read back (the Kodak job form)
    Table table;
};

// Views the vector's own storage as a record, without a copy, so a conversion applied to the
// result changes the vector in place. Nothing checks the length: the vector must already hold at
// least sizeof(T) bytes, as one made by bytesOf() from the same type does. Resizing or replacing
// the vector can end the life of the reference.
template <class T> T& as(std::vector<UInt8>& bytes) {
    return *reinterpret_cast<T*>(bytes.data());
}

// Pairs each record's writer conversion with its reader conversion and the table of the stored
// form. The Kodak options appear twice from the same fixture, because their legacy and job forms
// have different tables; the job form is built as a separate record and has no reader, so its
// toHost is null and only its layout is checked.
std::vector<StoredFormCase> storedFormCases() {
    const tChooserPreferences chooser = chooserFixture();
    const myUpdColorAdjustInfo2 colour = ColorAdjustInfo2Fixture();
    const KodakSettings kodak = KodakSettingsFixture();
    const myFujiColorAdjustInfo fuji = FujiFixture();
    const tMitsubishiSettings mitsubishi = MitsubishiFixture();
    const tShinkoPrinterSettings shinko = ShinkoFixture();
    return {
        {"system print", bytesOf(chooser),
         [](std::vector<UInt8> b) {
             swapFromHost_MyChooserPref(as<tChooserPreferences>(b), true);
             return b;
         },
         [](std::vector<UInt8>& b) { swap_MyChooserPref(as<tChooserPreferences>(b), true); },
         chooserTable(chooser, Order::kBig)},
        {"Sony and Kodak colour", bytesOf(colour),
         [](std::vector<UInt8> b) {
             swapFromHost_MyUpdColorAdjustInfo2(as<myUpdColorAdjustInfo2>(b), true);
             return b;
         },
         [](std::vector<UInt8>& b) { swapMyUpdColorAdjustInfo2(as<myUpdColorAdjustInfo2>(b), true); },
         ColorAdjustInfo2JobTable(colour)},
        {"Kodak options, legacy", bytesOf(kodak),
         [](std::vector<UInt8> b) {
             KodakSettingsToStored(as<KodakSettings>(b));
             return b;
         },
         [](std::vector<UInt8>& b) { KodakSettingsFromStored(as<KodakSettings>(b)); },
         KodakSettingsTable(kodak, false)},
        {"Kodak options, job", bytesOf(kodak),
         [](std::vector<UInt8> b) { return bytesOf(KodakSettingsForJob(as<KodakSettings>(b))); }, nullptr,
         KodakSettingsTable(kodak, true)},
        {"Fuji", bytesOf(fuji),
         [](std::vector<UInt8> b) {
             swapFromHost_myFujiColorAdjustInfo(as<myFujiColorAdjustInfo>(b), true);
             return b;
         },
         [](std::vector<UInt8>& b) { swapMyFujiColorAdjustInfo(as<myFujiColorAdjustInfo>(b), true); },
         FujiTable(fuji, Order::kBig)},
        {"Mitsubishi", bytesOf(mitsubishi),
         [](std::vector<UInt8> b) {
             swapFromHost_tMitsubishiSettings(as<tMitsubishiSettings>(b), true);
             return b;
         },
         [](std::vector<UInt8>& b) { swapMyMitsubishiSettings(as<tMitsubishiSettings>(b), true); },
         MitsubishiJobTable(mitsubishi)},
        {"Shinko", bytesOf(shinko),
         [](std::vector<UInt8> b) {
             ShinkoSettingsToStored(as<tShinkoPrinterSettings>(b));
             return b;
         },
         [](std::vector<UInt8>& b) { ShinkoSettingsFromStored(as<tShinkoPrinterSettings>(b)); },
         ShinkoJobTable(shinko)},
    };
}

TEST(PrinterSettingsRecords, JobAndLegacyFormsLieAsTheTablesSay) {
    for (const StoredFormCase& c : storedFormCases()) {
        SCOPED_TRACE(c.name);
        std::vector<UInt8> stored = c.toStored(c.fixture);
        // The size has to match before the cells are checked, and a mismatch ends the test here,
        // since both the table's offsets and the comparison after the way back rely on a stored
        // form as long as the record.
        ASSERT_EQ(stored.size(), c.fixture.size());
        EXPECT_EQ(CheckCells(stored.data(), stored.size(), c.table), "");
        // An empty std::function tests false, so a form without a reader stops after the table
        // check. Otherwise toHost turns the stored bytes back in place, and the whole vector must
        // equal the fixture, which also covers bytes that the table has no cell for.
        if (c.toHost) {
            c.toHost(stored);
            EXPECT_EQ(stored, c.fixture);
        }
    }
}

// One record's user-defaults value: the global record set to the fixture streams to the table's cells and size,
// and reads back into a cleared record as the fixture with the bytes the value leaves out cleared.
struct StreamCase {
    const char* name;
    // Length of the streamed value in bytes. It can be smaller than the record: the Sony value has
    // 126 bytes, and the record's bytes from 126 on are not in it.
    long size;
    std::vector<UInt8> fixture;
    // Gives the address of the global record that write and read work on. The three must name the
    // same record, by whatever kind or model number each call takes, or the test would fill one
    // record and stream another.
    std::function<UInt8*()> record;
    PrefWriter write;
    PrefReader read;
    Table table;
    // Turns a copy of the fixture into what the record should hold after the reading: whatever the
    // value does not carry becomes zero, because the test clears the record before it reads.
    // Records that are streamed whole use a function that does nothing.
    std::function<void(std::vector<UInt8>&)> clearUnstreamed;
};

// The tables here use the streamed layout, which can differ from the job-file layout of the same
// record. Mitsubishi is addressed in two ways: the getter takes model index 6 while the stream
// calls take printer kind 43, and both lead to the same record, as the accessor test confirms.
// Fuji uses kind 19 throughout.
std::vector<StreamCase> streamCases() {
    const tChooserPreferences chooser = chooserFixture();
    const myUpdColorAdjustInfo2 colour = ColorAdjustInfo2Fixture(5);
    const myFujiColorAdjustInfo fuji = FujiFixture();
    const tMitsubishiSettings mitsubishi = MitsubishiFixture();
    const tShinkoPrinterSettings shinko = ShinkoFixture();
    auto none = [](std::vector<UInt8>&) {};
    return {
        {"system print", 142, bytesOf(chooser), [] { return reinterpret_cast<UInt8*>(getMyChooserPrefs()); },
         [](CStream_AC& s) { TChooserPrefObject().WriteTo(s); },
         [](CStream_AC& s) { TChooserPrefObject().ReadFrom(s); }, chooserTable(chooser, Order::kLittle), none},
        {"Sony UP-DR200", 126, bytesOf(colour), [] { return reinterpret_cast<UInt8*>(&gCurUpdR200ColorAdjSettings); },
         [](CStream_AC& s) { TUpdColorAdjustObject().WriteTo(s, gCurUpdR200ColorAdjSettings); },
         [](CStream_AC& s) { TUpdColorAdjustObject().ReadFrom(s, gCurUpdR200ColorAdjSettings); },
         ColorAdjustInfo2StreamTable(colour), [](std::vector<UInt8>& b) { std::memset(b.data() + 126, 0, 50); }},
        {"Fuji NC600", 282, bytesOf(fuji), [] { return reinterpret_cast<UInt8*>(getMyFujiPrinterPrefs(19)); },
         [](CStream_AC& s) { TFujiPrinterPrefObject().WriteTo(s, 19); },
         [](CStream_AC& s) { TFujiPrinterPrefObject().ReadFrom(s, 19); }, FujiTable(fuji, Order::kLittle), none},
        {"Mitsubishi 9800", kMitsubishiStreamSize, bytesOf(mitsubishi),
         [] { return reinterpret_cast<UInt8*>(getMyMitsubishiPrinterPrefs(6)); },
         [](CStream_AC& s) { TMitsubishiPrinterPrefObj().WriteDataTo(s, 43); },
         [](CStream_AC& s) { TMitsubishiPrinterPrefObj().ReadDataFrom(s, 43); }, MitsubishiStreamTable(mitsubishi),
         [](std::vector<UInt8>& b) {
             // These two byte pairs of the record are not part of the value. Leaving out bytes 14
             // and 15 also moves what follows: the numbers that begin at byte 16 of the record
             // begin at byte 14 of the stream.
             b[14] = b[15] = 0;
             b[10294] = b[10295] = 0;
         }},
        {"Shinko CHC-S2145", kShinkoStreamSize, bytesOf(shinko),
         [] { return reinterpret_cast<UInt8*>(getMyShinko2145PrinterPrefs()); },
         [](CStream_AC& s) { TShinkoPrinterPrefObj().WriteDataTo(s, 40); },
         [](CStream_AC& s) { TShinkoPrinterPrefObj().ReadDataFrom(s, 40); }, ShinkoStreamTable(shinko),
         [](std::vector<UInt8>& b) {
             // So little of this record is streamed that the expected one is built up from zero
             // instead of being cleared in places: seven slot values, the print mode and the matte
             // level. The other slots and the minimums and maximums stay zero.
             tShinkoPrinterSettings kept{};
             const tShinkoPrinterSettings& r = as<tShinkoPrinterSettings>(b);
             // Slot numbers count from 1 and the array from 0, hence the slot - 1. The cast to
             // SInt16 repeats what the stream does to a value: the low 16 bits are kept and then
             // sign-extended.
             for (int slot : {1, 2, 3, 4, 5, 7, 10})
                 kept.colorAdjust.slots[slot - 1].value = SInt16(r.colorAdjust.slots[slot - 1].value); // cut
             kept.printMode = r.printMode;
             kept.matteLevel = r.matteLevel;
             // This has to come last: r refers to the storage of b, so replacing b any earlier
             // would change or invalidate the values still to be copied into kept.
             b = bytesOf(kept);
         }},
    };
}

TEST(PrinterSettingsRecords, UserDefaultsValuesLieAsTheTablesSayAndReadBack) {
    for (const StreamCase& c : streamCases()) {
        SCOPED_TRACE(c.name);
        // Writes straight into the global record, which stays changed after the test. Other tests
        // that depend on a record's contents have to set or clear it themselves first, as those in
        // this file do.
        std::memcpy(c.record(), c.fixture.data(), c.fixture.size());
        const cocoa::PlistData value = MakePrefValue(c.size, c.write);
        ASSERT_EQ(long(value.size()), c.size);
        EXPECT_EQ(CheckCells(value.data(), value.size(), c.table), "");
        // Without this clearing the record would still hold the fixture, and a reader that skipped
        // a field, or did nothing, would pass. With it, a byte other than zero can only have come
        // from the value.
        std::memset(c.record(), 0, c.fixture.size());
        ASSERT_EQ(ReadPrefValue(value, c.read), PrefReadResult::kRead);
        std::vector<UInt8> expected = c.fixture;
        c.clearUnstreamed(expected);
        EXPECT_EQ(std::vector<UInt8>(c.record(), c.record() + c.fixture.size()), expected);
    }
}

// Checks what a 32-bit number turns into after a trip through a 16-bit cell. The records are not
// cleared between writing and reading, so a field that keeps its old number is one the reader does
// not touch.
TEST(PrinterSettingsRecords, SixteenBitStoredNumbersComeBackCutAndSignExtended) {
    // Shinko: the slot values keep their low 16 bits only.
    tShinkoPrinterSettings* shinko = getMyShinko1245PrinterPrefs();
    setMyShinkoPrinterPrefToFactoryDefaults(shinko);
    shinko->colorAdjust.slots[0].value = 70000;
    shinko->colorAdjust.slots[6].value = 40000;
    shinko->colorAdjust.slots[6].maximum = 9; // not stored
    cocoa::PlistData value = MakePrefValue(kShinkoStreamSize, [](CStream_AC& s) {
        TShinkoPrinterPrefObj().WriteDataTo(s, 99); // any other kind is the CHC-S1245's
    });
    // Kind 15 reads into the same record that kind 99 was written from. 70000 - 65536 = 4464 fits
    // a signed 16-bit number and comes back positive, while 40000 is above 32767 and comes back as
    // 40000 - 65536 = -25536. The maximum of 9 is neither written nor reset.
    ReadPrefValue(value, [](CStream_AC& s) { TShinkoPrinterPrefObj().ReadDataFrom(s, 15); });
    EXPECT_EQ(shinko->colorAdjust.slots[0].value, 4464);
    EXPECT_EQ(shinko->colorAdjust.slots[6].value, 40000 - 65536);
    EXPECT_EQ(shinko->colorAdjust.slots[6].maximum, 9);

    // Mitsubishi: the nine numbers at 16 to 51 likewise; a value cut short is read as far as it goes, quietly.
    tMitsubishiSettings* mitsubishi = getMyMitsubishiPrinterPrefs(4);
    setMyMitsubishiPrinterPrefToFactoryDefaults(mitsubishi, 4);
    mitsubishi->rgb[0].number[0] = 0x00012345;
    mitsubishi->rgb[2].number[2] = -70000;
    value = MakePrefValue(kMitsubishiStreamSize, [](CStream_AC& s) { TMitsubishiPrinterPrefObj().WriteDataTo(s, 11); });
    // Kind 11 belongs to model index 4, the record set up above. 0x00012345 loses its upper half
    // and gives 0x2345; -70000 + 65536 = -4464, which already fits 16 bits and so keeps its sign.
    ReadPrefValue(value, [](CStream_AC& s) { TMitsubishiPrinterPrefObj().ReadDataFrom(s, 11); });
    EXPECT_EQ(mitsubishi->rgb[0].number[0], 0x2345);
    EXPECT_EQ(mitsubishi->rgb[2].number[2], -70000 + 65536);
    // In the stream the nine numbers take two bytes each from byte 14, so 20 bytes end exactly
    // after the third one (14 + 3 * 2). The ninth would lie at bytes 30 and 31, beyond the cut.
    // Setting copies to 7 and the ninth number to 99 tells fields that were read from fields that
    // were not reached, and the result is still kRead.
    value.resize(20);
    mitsubishi->copies = 7;
    mitsubishi->rgb[2].number[2] = 99;
    EXPECT_EQ(ReadPrefValue(value, [](CStream_AC& s) { TMitsubishiPrinterPrefObj().ReadDataFrom(s, 11); }),
              PrefReadResult::kRead);
    EXPECT_EQ(mitsubishi->copies, 1);            // read
    EXPECT_EQ(mitsubishi->rgb[0].number[2], 0);  // read (the third number ends at byte 20)
    EXPECT_EQ(mitsubishi->rgb[2].number[2], 99); // not reached
}

TEST(PrinterSettingsRecords, FactoryValues) {
    tChooserPreferences chooser;
    // Filling the record with a pattern first proves that the factory function sets every byte:
    // one it skipped would stay 0xA5 and differ from the zero-based expected record. The Fuji,
    // Mitsubishi and Shinko checks below do the same.
    std::memset(&chooser, 0xA5, sizeof chooser);
    ASSERT_TRUE(setMyChooserPrefToFactoryDefaults(&chooser));
    tChooserPreferences chooserExpected{};
    chooserExpected.printResolution = 72;
    chooserExpected.matchOrientation = 1;
    EXPECT_EQ(bytesOf(chooser), bytesOf(chooserExpected));
    // The value of the factory record: 14 bytes of fields little-endian, then 128 zero bytes.
    *getMyChooserPrefs() = chooser;
    const cocoa::PlistData value = MakePrefValue(142, [](CStream_AC& s) { TChooserPrefObject().WriteTo(s); });
    // The resolution is the second 16-bit field, so 72 lies in byte 2 with a zero high byte after
    // it, and matchOrientation, the third, puts its 1 in byte 4. Everything else in the value is
    // zero.
    std::vector<UInt8> expectedValue(142, 0);
    expectedValue[2] = 72;
    expectedValue[4] = 1;
    EXPECT_EQ(std::vector<UInt8>(value.begin(), value.end()), expectedValue);

    // Sony: (value, minimum, maximum) per slot, as the factory functions give them.
    struct SonyCase {
        const char* name;
        bool (*factory)(myUpdColorAdjustInfo2*);
        SInt32 slots[10][3];
        SInt16 useSettings; // -1: kept
    };
    const SonyCase sony[] = {
        {"8800",
         initializeUpd8800SettingToFactory,
         {{0, -32, 32},
          {0, -32, 32},
          {0, -32, 32},
          {0, -32, 32},
          {0, -32, 32},
          {0, 0, 3},
          {0, -32, 32},
          {0, 0, 4},
          {0, 0, 0},
          {1, 1, 100}},
         -1},
        {"5500",
         initializeUpd5500SettingToFactory,
         {{0, -7, 7},
          {0, -7, 7},
          {0, -7, 7},
          {0, -7, 7},
          {0, -7, 7},
          {0, 0, 7},
          {0, 0, 0},
          {0, 0, 0},
          {0, 0, 0},
          {1, 1, 9}},
         -1},
        {"D50",
         initializeUpd50SettingToFactory,
         {{0, -32, 32},
          {0, -32, 32},
          {0, -32, 32},
          {0, -32, 32},
          {0, -32, 32},
          {0, 0, 14},
          {0, 0, 0},
          {0, 0, 4},
          {0, 0, 0},
          {1, 1, 9}},
         0},
        {"R100",
         initializeUpdR100SettingToFactory,
         {{0, -32, 32},
          {0, -32, 32},
          {0, -32, 32},
          {0, -32, 32},
          {0, -32, 32},
          {0, 0, 14},
          {0, 0, 0},
          {0, 0, 4},
          {0, 0, 0},
          {1, 1, 9}},
         0},
    };
    for (const SonyCase& c : sony) {
        SCOPED_TRACE(c.name);
        // The Sony factory functions set only some fields, so the record starts with recognisable
        // marks instead of a pattern all over. The 7 in useSettings shows whether a function sets
        // that field: it must survive for the 8800 and 5500 and become 0 for the D50 and R100.
        myUpdColorAdjustInfo2 r{};
        r.recordTag = 0x55;
        r.useSettings = 7;
        r.reserved[3] = 0x66;
        ASSERT_TRUE(c.factory(&r));
        for (int s = 0; s < 10; ++s) {
            EXPECT_EQ(r.slots[s].value, c.slots[s][0]) << s + 1;
            EXPECT_EQ(r.slots[s].minimum, c.slots[s][1]) << s + 1;
            EXPECT_EQ(r.slots[s].maximum, c.slots[s][2]) << s + 1;
        }
        EXPECT_EQ(r.laminationType, 1);
        EXPECT_EQ(r.useSettings, c.useSettings < 0 ? 7 : c.useSettings);
        EXPECT_EQ(r.recordTag, 0x55); // fields they do not name are kept
        EXPECT_EQ(r.reserved[3], 0x66);
        EXPECT_FALSE(c.factory(nullptr));
    }

    // Fuji: slot values of the four models.
    struct FujiCase {
        // Serves both as the label of a failing case and as the printerKind that the factory
        // function must store in the record.
        tPrinterType kind;
        bool (*factory)(myFujiColorAdjustInfo*);
        SInt32 slots[12][3];
    };
    const FujiCase fuji[] = {
        {12,
         initializePictrography3000SettingToFactory,
         {{100, 50, 150},
          {100, 50, 150},
          {100, 50, 150},
          {256, 0, 512},
          {256, 0, 512},
          {256, 0, 512},
          {0, -70, 70},
          {0, -100, 50},
          {1, 0, 4},
          {0, 0, 2},
          {1, 1, 50},
          {0, 0, 0}}},
        {13,
         initializePictrography4000SettingToFactory,
         {{0, -9, 9},
          {0, -9, 9},
          {0, -9, 9},
          {},
          {},
          {},
          {0, -9, 9},
          {0, -9, 9},
          {1, 0, 4},
          {0, 0, 2},
          {1, 1, 50},
          {}}},
        {20,
         initializePictrography3500SettingToFactory,
         {{0, -9, 9},
          {0, -9, 9},
          {0, -9, 9},
          {},
          {},
          {},
          {0, -9, 9},
          {0, -9, 9},
          {1, 0, 4},
          {0, 0, 2},
          {1, 1, 50},
          {}}},
        {19,
         initializeFujiNC600SettingToFactory,
         {{0, -7, 7},
          {0, -7, 7},
          {0, -7, 7},
          {},
          {},
          {},
          {0, -7, 7},
          {0, -7, 7},
          {1, 0, 4},
          {0, 0, 2},
          {1, 1, 50},
          {0, -7, 7}}},
    };
    for (const FujiCase& c : fuji) {
        SCOPED_TRACE(c.kind);
        myFujiColorAdjustInfo r;
        std::memset(&r, 0xA5, sizeof r);
        ASSERT_TRUE(c.factory(&r));
        myFujiColorAdjustInfo expected{};
        expected.recordTag = 4098;
        expected.useSettings = 1;
        expected.printerKind = c.kind;
        // A row written as {} stands for a slot with value, minimum and maximum all zero, so slots
        // a model does not use are checked as well. Together with the filled pattern this makes
        // the byte comparison cover the full record.
        for (int s = 0; s < 12; ++s)
            expected.slots[s] = {c.slots[s][0], c.slots[s][1], c.slots[s][2]};
        EXPECT_EQ(bytesOf(r), bytesOf(expected));
        EXPECT_FALSE(c.factory(nullptr));
    }
    // The factory 3000 record streams 4098, 1, 12, then slot 1 as 100, 50, 150 …; its last 128 bytes are zero.
    initializePictrography3000SettingToFactory(getMyFujiPrinterPrefs(12));
    const cocoa::PlistData fujiValue =
        MakePrefValue(282, [](CStream_AC& s) { TFujiPrinterPrefObject().WriteTo(s, 12); });
    EXPECT_EQ(CheckCells(fujiValue.data(), fujiValue.size(),
                         {{0, 2, 4098, Order::kLittle},
                          {2, 2, 1, Order::kLittle},
                          {4, 2, 12, Order::kLittle},
                          {6, 4, 100, Order::kLittle},
                          {10, 4, 50, Order::kLittle},
                          {14, 4, 150, Order::kLittle}}),
              "");
    EXPECT_EQ(std::vector<UInt8>(fujiValue.end() - 128, fujiValue.end()), std::vector<UInt8>(128, 0));

    // Mitsubishi, by model index: copies, density, sharpness, print mode, lamination, gamma, printOption1.
    const SInt16 mitsubishi[9][7] = {{},
                                     {1, 2, 5, 1, 2, 0, 1},
                                     {1, 1, 1, 0, 2, 2, 0},
                                     {1, 1, 1, 0, 2, 2, 0},
                                     {1, 2, 5, 1, 2, 0, 0},
                                     {1, 1, 2, 1, 0, 0, 0},
                                     {1, 2, 5, 1, 2, 0, 1},
                                     {1, 0, 1, 1, 0, 0, 0},
                                     {1, 2, 5, 1, 2, 0, 1}};
    // Model indexes start at 1, which is why row 0 of the table is empty and the loop never reads
    // it.
    for (SInt16 index = 1; index <= 8; ++index) {
        SCOPED_TRACE(index);
        tMitsubishiSettings r;
        std::memset(&r, 0xA5, sizeof r);
        ASSERT_TRUE(setMyMitsubishiPrinterPrefToFactoryDefaults(&r, index));
        // Fields without a column in the table, printOption0 among them, are expected to be zero
        // after the factory function has run.
        tMitsubishiSettings expected{};
        const SInt16* row = mitsubishi[index];
        expected.copies = row[0];
        expected.density = row[1];
        expected.sharpness = row[2];
        expected.printMode = row[3];
        expected.lamination = row[4];
        expected.gamma = row[5];
        expected.printOption1 = row[6];
        EXPECT_EQ(bytesOf(r), bytesOf(expected));
    }
    EXPECT_FALSE(setMyMitsubishiPrinterPrefToFactoryDefaults(nullptr, 1));

    // Shinko: slots 8 and 10 at 1, print mode 1, all else zero.
    tShinkoPrinterSettings shinko;
    std::memset(&shinko, 0xA5, sizeof shinko);
    ASSERT_TRUE(setMyShinkoPrinterPrefToFactoryDefaults(&shinko));
    tShinkoPrinterSettings shinkoExpected{};
    shinkoExpected.colorAdjust.slots[7].value = 1;
    shinkoExpected.colorAdjust.slots[9].value = 1;
    shinkoExpected.printMode = 1;
    EXPECT_EQ(bytesOf(shinko), bytesOf(shinkoExpected));
    EXPECT_FALSE(setMyShinkoPrinterPrefToFactoryDefaults(nullptr));

    // Kodak: the options' factory column, the carried words kept, and the 86xx record zero with copies 1.
    KodakSettings kodak = KodakSettingsFixture();
    // Resetting the Kodak options also resets the separate global 86xx record, though only the
    // options are passed in. The pattern put there beforehand shows that this second reset happens
    // and covers the whole record, with 1 left in slot 10 alone.
    std::memset(getMyKodak86xxPrinterPrefs(), 0xA5, sizeof(myUpdColorAdjustInfo2));
    ASSERT_TRUE(setMyKodakPrinterPrefToFactoryDefaults(&kodak));
    // Starts from the fixture and not from zero, because the words that the factory function does
    // not name must come through unchanged; only the six fields assigned below are replaced.
    KodakSettings kodakExpected = KodakSettingsFixture();
    kodakExpected.rotate = 0;
    kodakExpected.laminate = 0;
    kodakExpected.copies = 1;
    kodakExpected.word8 = 0;
    kodakExpected.sharpness = 3;
    kodakExpected.word20 = 0;
    EXPECT_EQ(bytesOf(kodak), bytesOf(kodakExpected));
    myUpdColorAdjustInfo2 kodak86xx{};
    kodak86xx.slots[9].value = 1;
    EXPECT_EQ(bytesOf(*getMyKodak86xxPrinterPrefs()), bytesOf(kodak86xx));
    EXPECT_FALSE(setMyKodakPrinterPrefToFactoryDefaults(nullptr));
    EXPECT_FALSE(setMyKodak86xxPrinterPrefToFactoryDefaults(nullptr));
}

TEST(PrinterSettingsRecords, LegacyRecordsAreValidatedAsTheySay) {
    // System print: fields 3 to 6 become booleans (anything but 0 or 1 is 1); 1, 2 and 7 are taken as they are.
    tChooserPreferences chooser{};
    const SInt16 fields[7] = {5, -1, 5, -2, 0, 7, 9};
    std::memcpy(&chooser, fields, sizeof fields);
    validateChooserPrefs(&chooser);
    EXPECT_EQ(chooser.mirrorImage, 5);
    EXPECT_EQ(chooser.printResolution, -1);
    EXPECT_EQ(chooser.matchOrientation, 1);
    EXPECT_EQ(chooser.dialogOnlyOnce, 1);
    EXPECT_EQ(chooser.dialogForPackages, 0);
    EXPECT_EQ(chooser.toggleDesktopPrinters, 1);
    EXPECT_EQ(chooser.alwaysPrintThroughProcessor, 9);
    // There is no result to compare: the call only has to return when it is given a null record.
    validateChooserPrefs(nullptr);

    // Mitsubishi: copies 0, lamination -1 and printOption0 0 become 1, 2 and 1.
    struct MitsuCase {
        SInt16 copies, lamination, printOption0, printOption1;
        SInt16 copies2, lamination2, printOption02, printOption12;
    };
    // Each row gives four fields before validation and the same four after it. The first row has a
    // value to be replaced in every field, including printOption1, where -3 becomes 1; the second
    // row is acceptable throughout and must come out as 3, 1, 2, 4 again.
    for (const MitsuCase& c : {MitsuCase{0, -1, 0, -3, 1, 2, 1, 1}, MitsuCase{3, 1, 2, 4, 3, 1, 2, 4}}) {
        tMitsubishiSettings r{};
        r.copies = c.copies;
        r.lamination = c.lamination;
        r.printOption0 = c.printOption0;
        r.printOption1 = c.printOption1;
        EXPECT_TRUE(validateMyMitsubishiPrinterPrefs(&r));
        EXPECT_EQ(r.copies, c.copies2);
        EXPECT_EQ(r.lamination, c.lamination2);
        EXPECT_EQ(r.printOption0, c.printOption02);
        EXPECT_EQ(r.printOption1, c.printOption12);
    }

    // Shinko: a print mode other than 1 or 2 becomes 1.
    for (SInt16 mode : {0, 1, 2, 3, -1}) {
        tShinkoPrinterSettings r{};
        r.printMode = mode;
        validateMyShinkoPrinterPrefs(&r);
        EXPECT_EQ(r.printMode, (mode == 1 || mode == 2) ? mode : 1) << mode;
    }
}

TEST(PrinterSettingsRecords, AccessorsByKindAndModel) {
    // Sony: the six kinds with a pointer, null for every other (the callers test for it).
    struct SonyKind {
        tPrinterType kind;
        myUpdColorAdjustInfo2* record;
    };
    // Compares addresses, not contents. Kinds 1 and 10 share a single record, so a setting changed
    // under one of them is seen under the other.
    for (const SonyKind& c : {SonyKind{1, &gCurUpd8800ColorAdjSettings}, SonyKind{10, &gCurUpd8800ColorAdjSettings},
                              SonyKind{2, &gCurUpd5500ColorAdjSettings}, SonyKind{3, &gCurUpd1500ColorAdjSettings},
                              SonyKind{18, &gCurUpd50ColorAdjSettings}, SonyKind{21, &gCurUpdR100ColorAdjSettings},
                              SonyKind{9, nullptr}, SonyKind{42, nullptr}, SonyKind{37, nullptr}, SonyKind{39, nullptr},
                              SonyKind{41, nullptr}, SonyKind{0, nullptr}})
        EXPECT_EQ(getMyUpdColorAdjustInfoPtr(c.kind), c.record) << c.kind;

    // Fuji: kinds 13, 19 and 20 have their own record; any other gives the Pictrography 3000's.
    EXPECT_EQ(getMyFujiPrinterPrefs(17), getMyFujiPrinterPrefs(12));
    EXPECT_NE(getMyFujiPrinterPrefs(13), getMyFujiPrinterPrefs(12));

    // Mitsubishi: model index and kind; an unknown index or kind is the 9000/9500's.
    const tPrinterType kinds[9] = {0, 31, 36, 32, 11, 23, 43, 44, 47};
    // The two functions must be exact inverses for indexes 1 to 8; for example, index 6 gives kind
    // 43 and kind 43 gives index 6. Streams are addressed by kind and records by index, so a pair
    // out of step would send a printer's values to another model's record.
    for (SInt16 index = 1; index <= 8; ++index) {
        EXPECT_EQ(MitsubishiKindOfModel(index), kinds[index]);
        EXPECT_EQ(MitsubishiModelOfKind(kinds[index]), index);
    }
    // Tries an index on either side of the valid range, 9 and 0. Both fall back to model 4, as
    // does the unlisted kind 12, so the getter hands out a usable record for them and not null.
    EXPECT_EQ(getMyMitsubishiPrinterPrefs(9), getMyMitsubishiPrinterPrefs(4));
    EXPECT_EQ(getMyMitsubishiPrinterPrefs(0), getMyMitsubishiPrinterPrefs(4));
    EXPECT_EQ(MitsubishiModelOfKind(12), 4);

    // Shinko: 16 the CHC-S9045, 40 the CHC-S2145, 15 and any other kind the CHC-S1245.
    EXPECT_EQ(getMyShinkoPrinterPrefsOfKind(16), getMyShinko9045PrinterPrefs());
    EXPECT_EQ(getMyShinkoPrinterPrefsOfKind(40), getMyShinko2145PrinterPrefs());
    EXPECT_EQ(getMyShinkoPrinterPrefsOfKind(15), getMyShinko1245PrinterPrefs());
    EXPECT_EQ(getMyShinkoPrinterPrefsOfKind(3), getMyShinko1245PrinterPrefs());
}

TEST(PrinterSettingsRecords, KodakSharpnessItemsMapOneWayOnly) {
    // Item n is stored as n + 1; only the stored levels 2 to 4 have an item.
    struct Row {
        SInt32 stored;
        SInt16 item;
    };
    for (const Row& r : {Row{2, 1}, Row{3, 2}, Row{4, 3}}) {
        EXPECT_EQ(KodakSharpnessOfItem(r.item), r.stored);
        EXPECT_EQ(KodakSharpnessItemOf(r.stored), r.item);
    }
    // Levels outside 2 to 4 give 0, which is not the number of an item, since items start at 1. So
    // stored level 5 does not become item 4, and a caller has to treat 0 as no matching item.
    for (SInt32 stored : {-1, 0, 1, 5, 70000})
        EXPECT_EQ(KodakSharpnessItemOf(stored), 0) << stored;
    EXPECT_EQ(KodakSharpnessItemOf(kKodakFactorySharpness), 2);
}

// The records without code factory values take their first values from the bundle's factory file: the stream
// forms of its keys read whole, with one copy a print, the first lamination item of the Sony models and the
// Kodak 8500, and the Kodak 9810 at the medium sharpness (item 2).
class PrinterSettingsFactoryFile : public prefstest::PrefsTest {};

// Runs the complete reading of the preferences and then looks at records that have no factory
// function in the code, so what they hold afterwards has to come from the files in the resource
// folders set here.
TEST_F(PrinterSettingsFactoryFile, GivesTheRecordsWithoutCodeFactoryValuesTheirFirstValues) {
    namespace fs = std::filesystem;
    SetResourcesFolders({fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_TEST_DATA_DIR),
                         fs::path(NELV_SOURCE_DIR) / "resources/common"});
    // Other tests write to these global records, the UP-DR200's among them. Clearing them, and the
    // Kodak records of models 2 to 4 below, keeps such leftovers from passing for values from the
    // factory file.
    for (myUpdColorAdjustInfo2* record : {&gCurUpdR200ColorAdjSettings, &gCurUPCX1ColorAdjSettings,
                                          &gCurUPCR10LColorAdjSettings, &gCurUPGR700ColorAdjSettings})
        *record = {};
    for (SInt16 model = 2; model <= 4; ++model)
        *getMyKodakPrinterPrefsOfModel(model) = {};

    ReadPreferences();

    // No key may have been refused during the reading. This is checked before the values because a
    // refused key would leave its record at zero and make the later failures harder to explain.
    EXPECT_TRUE(KeysRejectedByLastRead().empty());
    for (const myUpdColorAdjustInfo2* record : {&gCurUpdR200ColorAdjSettings, &gCurUPCX1ColorAdjSettings,
                                                &gCurUPCR10LColorAdjSettings, &gCurUPGR700ColorAdjSettings}) {
        // Slot 10 holds the copies, here 1 with a maximum of 9. The limits are checked along with
        // the values because these records get their minimums and maximums from the file too.
        EXPECT_EQ(record->slots[9].value, 1);
        EXPECT_EQ(record->slots[9].maximum, 9);
        EXPECT_EQ(record->slots[0].minimum, -32);
        EXPECT_EQ(record->slots[5].maximum, 3);
        EXPECT_EQ(record->laminationType, 1);
        EXPECT_EQ(record->useSettings, 0);
    }
    for (SInt16 model = 2; model <= 4; ++model)
        EXPECT_EQ(getMyKodakPrinterPrefsOfModel(model)->slots[9].value, 1) << model;
    EXPECT_EQ(getMyKodakPrinterPrefsOfModel(3)->slots[7].value, 1);
    // Slot 6 of model 4 holds the stored sharpness level, not the item number. The next check
    // converts it: level 3 is item 2, the medium one.
    EXPECT_EQ(getMyKodakPrinterPrefsOfModel(4)->slots[5].value, kKodakFactorySharpness);
    EXPECT_EQ(KodakSharpnessItemOf(getMyKodakPrinterPrefsOfModel(4)->slots[5].value), 2);
}

} // namespace
