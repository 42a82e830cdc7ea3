// The printing, Noritsu, Olmec, DNP, old-time photo and second advanced records against tables written out here:
// where each value lies in the user-defaults value (little-endian) and in the job and legacy form (big-endian), their
// factory values, their validations, what a value cut short keeps, and which records the start-up factory pass
// leaves at zero.
#include "foundation/ByteOrder.h"
#include "prefs/AllPreferences.h"
#include "prefs/FactoryDefaults.h"
#include "prefs/FolderReferences.h"
#include "prefs/PrefValueStore.h"
#include "prefs/PreferenceKeys.h"
#include "prefs/SettingsRecords.h"
#include "prefs/tests/PrefsTestSupport.h"
#include "prefs/tests/PrinterRecordTables.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace prefstest;
using printertables::AddValueRecs;
using printertables::CheckCells;
using printertables::FillSlots;
using printertables::Order;
using printertables::Table;
using Bytes = cocoa::PlistData;

// Copies a record's raw bytes, so that two records compared through it must agree in every field
// and every reserved byte, including those a test does not list.
template <class T> Bytes imageOf(const T& record) {
    const auto* p = reinterpret_cast<const UInt8*>(&record);
    return Bytes(p, p + sizeof record);
}
// Fills the record with a running pattern: byte i becomes seed + 7 * i modulo 256, so seed 5 gives
// 5, 12, 19 and so on. As 7 is odd, no value repeats within 256 bytes, and a byte that was moved,
// skipped or cleared shows up.
template <class T> void fillBytes(T& record, UInt8 seed) {
    auto* p = reinterpret_cast<UInt8*>(&record);
    for (size_t i = 0; i < sizeof record; ++i)
        p[i] = UInt8(seed + i * 7);
}
// Goes through UInt32 so that the sign bit is not extended: -0.75f has the bits 0xBF400000 and
// comes back as that positive number, ready to be compared with four bytes of a table cell.
SInt64 bitsOf(Float32 f) {
    return SInt64(std::bit_cast<UInt32>(f));
}
// Writes a Pascal string, a length byte and then the text with no terminator. Bytes of the field
// after the text keep what they held. The caller must see to it that the text fits the field, as
// nothing is checked here.
void setText(StringPtr field, const std::string& text) {
    field[0] = UInt8(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}
std::string textOf(ConstStringPtr field) {
    return std::string(reinterpret_cast<const char*>(field + 1), field[0]);
}

// The tests that go through the user defaults use this fixture. Its two helpers pass by the record
// readers and writers, so a test can look at the exact stored bytes or plant a value that is too
// short.
class PrintingSettingsRecords : public PrefsTest {
protected:
    // A missing key and a value that is not data both give an empty result, so the tests check the
    // size first and only then take iterators into the bytes.
    static Bytes Stored(const std::string& key) {
        std::optional<cocoa::PlistValue> value = ReadFromMyUserDefaults(key);
        return value && value->isData() ? value->data() : Bytes();
    }
    static void Store(const std::string& key, const Bytes& bytes) {
        WriteToMyUserDefaults(cocoa::PlistValue(bytes), key, false);
    }
};

// Printing settings

tPrintingPrefs printingFixture() {
    // Starts uninitialised, so both loops together have to cover the whole record: 24 bytes of
    // words and 128 reserved bytes make the 152 that the tests expect.
    tPrintingPrefs r;
    // The twelve words are filled as an array beginning at the first one. This relies on them
    // being neighbouring SInt16 fields; a field put between them would shift all the values after
    // it.
    SInt16* words = &r.unmarkPrinted;
    for (int i = 0; i < 12; ++i)
        words[i] = SInt16(0x0101 * (i + 1));
    for (size_t i = 0; i < sizeof r.reserved; ++i)
        r.reserved[i] = UInt8(0xA0 + i);
    return r;
}

// Follows the record through three forms: the factory values as stored, a marked fixture written
// and read back, and the legacy form made by the swap. The reserved bytes are checked separately
// in each, because the stored value does not bring them back while the legacy form carries them
// along.
TEST_F(PrintingSettingsRecords, PrintingValueIsItsTwelveWordsAndTheLegacyFormTurnsThemOnly) {
    tPrintingPrefs factory;
    // The 0xEE filling makes a field that the factory function forgets visible, and lets the later
    // check tell reserved bytes left alone from reserved bytes set to zero.
    std::memset(&factory, 0xEE, sizeof factory);
    ASSERT_TRUE(setMyPrintingPrefToFactoryDefaults(&factory));
    EXPECT_FALSE(setMyPrintingPrefToFactoryDefaults(nullptr));
    EXPECT_EQ(factory.reserved[0], 0xEE); // not touched
    *getMyPrintingPrefs() = factory;
    myWriteGeneralPrintingPref(false);
    // Word i lies at bytes 2 * i and 2 * i + 1, low byte first. Byte 16 is therefore the ninth
    // word with factory value 5, and bytes 20 and 22 are the eleventh and twelfth with 1.
    const Bytes want = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 1, 0, 1, 0};
    // The twelve words, then the buffer's padding up to the record's size.
    Bytes stored = Stored("generalPrintingPrefs");
    ASSERT_EQ(stored.size(), 152u);
    EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 24), want);

    // Read back: the twelve words, the reserved bytes untouched; one byte short is a failed read.
    const tPrintingPrefs fixture = printingFixture();
    *getMyPrintingPrefs() = fixture;
    myWriteGeneralPrintingPref(false);
    // Clearing the running record makes sure that the values checked below come from the stored
    // bytes. The fixture's reserved bytes start at 0xA0, so a zero after the read proves that the
    // reader did not bring them back.
    std::memset(getMyPrintingPrefs(), 0, sizeof(tPrintingPrefs));
    ASSERT_EQ(myReadGeneralPrintingPrefs(), PrefReadResult::kRead);
    EXPECT_EQ(std::memcmp(getMyPrintingPrefs(), &fixture, 24), 0);
    EXPECT_EQ(getMyPrintingPrefs()->reserved[0], 0);
    // Leaves 23 of the 24 bytes that the reader needs, so the last word is only half there.
    Store("generalPrintingPrefs", Bytes(want.begin(), want.end() - 1));
    EXPECT_EQ(myReadGeneralPrintingPrefs(), PrefReadResult::kShort);

    tPrintingPrefs legacy = fixture;
    swapFromHost_MyPrintingPrefs(legacy, true);
    Table cells;
    for (int i = 0; i < 12; ++i)
        cells.push_back({size_t(2 * i), 2, 0x0101 * (i + 1), Order::kBig});
    cells.push_back({24, 1, 0xA0, Order::kRaw});
    // The last reserved byte is 0xA0 + 127 = 287, which the cast brings down to 31, the same wrap
    // that the fixture's own loop makes.
    cells.push_back({151, 1, UInt8(0xA0 + 127), Order::kRaw});
    EXPECT_EQ(CheckCells(reinterpret_cast<const UInt8*>(&legacy), sizeof legacy, cells), "");
    // Turning the record back must restore all 152 bytes, which shows that the two functions undo
    // each other.
    swap_MyPrintingPrefs(legacy, true);
    EXPECT_EQ(imageOf(legacy), imageOf(fixture));
}

TEST(PrintingSettingsValidation, TemplateChecksAreZeroOrOneAndDeletingNeedsRemoving) {
    // The column remove_delete goes into deletePrinted. The three After columns are what
    // validation must leave; removePrinted has none because it must come out as it went in.
    struct Case {
        SInt16 editable, overlays, remove, remove_delete, editableAfter, overlaysAfter, deleteAfter;
    };
    // An out-of-range check becomes 0 and is not pulled to the nearest limit: 5, -1 and 2 all end
    // as 0. Deleting survives only where removing is not zero, so remove 0 with delete 1 gives 0,
    // while remove 2 with delete 1 keeps the 1.
    const Case cases[] = {
        {5, 1, 0, 1, 0, 1, 0}, {1, -1, 1, 1, 1, 0, 1}, {0, 2, 1, 0, 0, 0, 0},
        {1, 1, 0, 0, 1, 1, 0}, {1, 1, 2, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        tPrintingPrefs r = printingFixture();
        r.checkEditableText = c.editable;
        r.checkFileOverlays = c.overlays;
        r.removePrinted = c.remove;
        r.deletePrinted = c.remove_delete;
        ASSERT_TRUE(validateMyPrintingPref(&r));
        EXPECT_EQ(r.checkEditableText, c.editableAfter) << c.editable;
        EXPECT_EQ(r.checkFileOverlays, c.overlaysAfter) << c.overlays;
        EXPECT_EQ(r.deletePrinted, c.deleteAfter) << c.remove << "/" << c.remove_delete;
        EXPECT_EQ(r.removePrinted, c.remove);
    }
    EXPECT_FALSE(validateMyPrintingPref(nullptr));
}

// Noritsu and Olmec

TEST_F(PrintingSettingsRecords, NoritsuAndOlmecValuesAreTheColourBlockThenTheReservedBytes) {
    // The two printers share one layout of 634 bytes: ten slots of 12 bytes, a two-byte tail value
    // at 120 and 512 reserved bytes from 122. That is why one expected value and one fixture serve
    // both.
    tNoritsuPrinterSettings factory;
    std::memset(&factory, 0xEE, sizeof factory);
    ASSERT_TRUE(setMyNoritsuPrinterPrefToFactoryDefaults(&factory));
    EXPECT_FALSE(setMyNoritsuPrinterPrefToFactoryDefaults(nullptr));
    EXPECT_FALSE(setMyOlmecOP800PrinterPrefToFactoryDefaults(nullptr));
    *getMyNoritsuPrinterPrefs() = factory;
    myWriteNoritsuPrinterPref(false);
    // Slot 10 starts at 9 * 12 = 108, and the value comes first in a slot. All other bytes of the
    // factory record are zero, which also proves that the 0xEE filling was overwritten everywhere.
    Bytes want(634, 0);
    want[108] = 1; // the value of slot 10
    EXPECT_EQ(Stored("NoritsuNetOrderPrefs"), want);
    tOlmecOP800PrinterSettings olmecFactory;
    ASSERT_TRUE(setMyOlmecOP800PrinterPrefToFactoryDefaults(&olmecFactory));
    EXPECT_EQ(imageOf(olmecFactory), want);

    // Holds the record as plain bytes together with its own reader and writer, so that the loop
    // can run both printers without knowing their types.
    struct Family {
        const char* key;
        UInt8* record;
        void (*write)(bool);
        PrefReadResult (*read)();
    };
    const Family families[] = {
        {"NoritsuNetOrderPrefs", reinterpret_cast<UInt8*>(getMyNoritsuPrinterPrefs()), myWriteNoritsuPrinterPref,
         myReadNoritsuPrinterPref},
        {"OlmecOP800Prefs", reinterpret_cast<UInt8*>(getMyOlmecOP800PrinterPrefs()), myWriteOlmecOP800PrinterPref,
         myReadOlmecOP800PrinterPref},
    };
    // Each turn copies the fixture over the running record, writes it, checks the stored bytes,
    // clears the record and reads it back. The key, record and functions must belong together, or
    // a turn would test one printer's bytes against the other's.
    for (const Family& f : families) {
        SCOPED_TRACE(f.key);
        tNoritsuPrinterSettings fixture{};
        FillSlots(fixture.colorAdjust.slots, 10, 0x10);
        fixture.colorAdjust.tailValue = 0x1234;
        for (size_t i = 0; i < sizeof fixture.reserved; ++i)
            fixture.reserved[i] = UInt8(i * 3);
        std::memcpy(f.record, &fixture, 634);
        f.write(false);
        const Bytes stored = Stored(f.key);
        ASSERT_EQ(stored.size(), 634u);
        Table cells;
        AddValueRecs(cells, 0, fixture.colorAdjust.slots, 10, Order::kLittle);
        cells.push_back({120, 2, 0x1234, Order::kLittle});
        cells.push_back({122, 1, 0, Order::kRaw});
        cells.push_back({123, 1, 3, Order::kRaw});
        // The last reserved byte has index 633 - 122 = 511, and 511 * 3 = 1533 wraps to 253.
        cells.push_back({633, 1, UInt8(511 * 3), Order::kRaw});
        EXPECT_EQ(CheckCells(stored.data(), stored.size(), cells), "");
        std::memset(f.record, 0, 634);
        ASSERT_EQ(f.read(), PrefReadResult::kRead);
        EXPECT_EQ(std::memcmp(f.record, &fixture, 634), 0);
        // With one byte missing the value ends inside the reserved bytes. The reader counts these
        // as part of the record and reports a short value, although every colour value is present.
        Store(f.key, Bytes(stored.begin(), stored.end() - 1));
        EXPECT_EQ(f.read(), PrefReadResult::kShort);

        // The job form: the colour block big-endian, the reserved bytes as they are.
        tNoritsuPrinterSettings job = fixture;
        swapFromHost_tNoritsuPrinterSettings(job, true);
        Table jobCells;
        AddValueRecs(jobCells, 0, fixture.colorAdjust.slots, 10, Order::kBig);
        jobCells.push_back({120, 2, 0x1234, Order::kBig});
        jobCells.push_back({123, 1, 3, Order::kRaw});
        EXPECT_EQ(CheckCells(reinterpret_cast<const UInt8*>(&job), sizeof job, jobCells), "");
    }
}

// The records are prepared in two ways. Those that the pass must skip are cleared, so zero
// afterwards means untouched. The DNP and old-time records hold a pattern, so factory values there
// must have been written by the pass.
TEST_F(PrintingSettingsRecords, TheStartUpFactoryPassLeavesTheOlmecAndSecondAdvancedRecordsAtZero) {
    std::memset(getMyOlmecOP800PrinterPrefs(), 0, sizeof(tOlmecOP800PrinterSettings));
    std::memset(getMyAdvanced2Prefs(), 0, sizeof(tAdvanced2Prefs));
    std::memset(getMyNoritsuPrinterPrefs(), 0, sizeof(tNoritsuPrinterSettings));
    fillBytes(*getMyDNPDS80PrinterPrefs(), 1);
    fillBytes(*getMyOldTimePhotoPrefs(), 2);
    INelv1000Preferences();
    EXPECT_EQ(imageOf(*getMyOlmecOP800PrinterPrefs()), Bytes(634, 0));
    EXPECT_EQ(imageOf(*getMyAdvanced2Prefs()), Bytes(876, 0));
    // The Noritsu record was cleared like the two skipped ones, so the 1 in its tenth slot shows
    // that the pass did run and that the zeros above are not just the result of nothing happening.
    EXPECT_EQ(getMyNoritsuPrinterPrefs()->colorAdjust.slots[9].value, 1);
    EXPECT_EQ(getMyPrintingPrefs()->printingValue9, 5);
    EXPECT_EQ(getMyDNPDS80PrinterPrefs()->gamma, 1.0f);
    // The bytes that a stored DNP value never carries are cleared by the factory pass too, so
    // nothing of the earlier pattern is left in them.
    EXPECT_EQ(getMyDNPDS80PrinterPrefs()->notStored[7], 0);
    EXPECT_EQ(getMyOldTimePhotoPrefs()->opacity, 20);
}

// DNP

tDNPPrinterSettings dnpFixture() {
    // The pattern goes in first and the known fields over it, so only the reserved and the not
    // stored bytes keep it. The factors run from -0.75 in steps of 0.25 up to 1.5 and so include
    // negative values and zero.
    tDNPPrinterSettings r;
    fillBytes(r, 5);
    r.sharpnessMode = 0x0102;
    r.resolutionMode = 0x0304;
    // The ten factors are reached as an array from the first one and must stay neighbouring floats
    // in the record.
    Float32* factors = &r.saturation;
    for (int i = 0; i < 10; ++i)
        factors[i] = 0.25f * Float32(i + 1) - 1.0f;
    return r;
}

TEST_F(PrintingSettingsRecords, DNPValueIsItsWordsFloatsAndReservedBytesAndTheJobFormTurnsThemBigEndian) {
    // The stored value and the job form differ after byte 44. The stream goes straight on with the
    // 256 reserved bytes and ends at 300; the record has its 1008 not stored bytes there first, so
    // the same reserved bytes lie at 1052 to 1307.
    const tDNPPrinterSettings fixture = dnpFixture();
    Table stream = {{0, 2, 0x0102, Order::kLittle}, {2, 2, 0x0304, Order::kLittle}};
    Table job = {{0, 2, 0x0102, Order::kBig}, {2, 2, 0x0304, Order::kBig}};
    const Float32* factors = &fixture.saturation;
    for (int i = 0; i < 10; ++i) {
        stream.push_back({size_t(4 + 4 * i), 4, bitsOf(factors[i]), Order::kLittle});
        job.push_back({size_t(4 + 4 * i), 4, bitsOf(factors[i]), Order::kBig});
    }
    stream.push_back({44, 1, fixture.reserved[0], Order::kRaw});
    stream.push_back({299, 1, fixture.reserved[255], Order::kRaw});
    job.push_back({44, 1, fixture.notStored[0], Order::kRaw});
    job.push_back({1052, 1, fixture.reserved[0], Order::kRaw});
    job.push_back({1307, 1, fixture.reserved[255], Order::kRaw});

    // The DS80 for kind 46; the DS40 for 45 and for any other kind.
    struct KindCase {
        tPrinterType kind;
        tDNPPrinterSettings* record;
    };
    const KindCase kinds[] = {{45, getMyDNPDS40PrinterPrefs()},
                              {46, getMyDNPDS80PrinterPrefs()},
                              {47, getMyDNPDS40PrinterPrefs()},
                              {0, getMyDNPDS40PrinterPrefs()}};
    for (const KindCase& c : kinds) {
        SCOPED_TRACE(c.kind);
        // Both records get patterns of their own before the fixture is put into the one that this
        // kind should use. If the writer picked the other record, its pattern would fail the
        // table.
        fillBytes(*getMyDNPDS40PrinterPrefs(), 0x40);
        fillBytes(*getMyDNPDS80PrinterPrefs(), 0x80);
        *c.record = fixture;
        const Bytes value =
            MakePrefValue(kDNPStreamSize, [&](CStream_AC& s) { TDNPPrinterPrefObj().WriteDataTo(s, c.kind); });
        ASSERT_EQ(value.size(), 300u);
        EXPECT_EQ(CheckCells(value.data(), value.size(), stream), "");
        // Read back over another record: the 1008 bytes between keep what that record held.
        fillBytes(*c.record, 0x33);
        // What the read must give is the fixture, except for the bytes the stream does not carry.
        // Those are taken from the record as it stands just before the read, so this copy has to
        // come before ReadPrefValue.
        tDNPPrinterSettings expected = fixture;
        std::memcpy(expected.notStored, c.record->notStored, sizeof expected.notStored);
        ASSERT_EQ(ReadPrefValue(value, [&](CStream_AC& s) { TDNPPrinterPrefObj().ReadDataFrom(s, c.kind); }),
                  PrefReadResult::kRead);
        EXPECT_EQ(imageOf(*c.record), imageOf(expected));
        EXPECT_EQ(ReadPrefValue(Bytes(value.begin(), value.end() - 1),
                                [&](CStream_AC& s) { TDNPPrinterPrefObj().ReadDataFrom(s, c.kind); }),
                  PrefReadResult::kShort);
    }

    tDNPPrinterSettings jobForm = fixture;
    swapFromHost_MyDNPPrinterSettings(jobForm, true);
    EXPECT_EQ(CheckCells(reinterpret_cast<const UInt8*>(&jobForm), sizeof jobForm, job), "");
}

TEST(DNPPrinterSettings, FactoryValuesAndTheSlidersHundredfoldView) {
    tDNPPrinterSettings r;
    std::memset(&r, 0xEE, sizeof r);
    ASSERT_TRUE(setMyDNPPrinterPrefToFactoryDefaults(&r));
    EXPECT_FALSE(setMyDNPPrinterPrefToFactoryDefaults(nullptr));
    // Six factors are 1 and the other four are 0, as are the reserved and the not stored bytes.
    // Comparing whole images checks the zeros as well.
    tDNPPrinterSettings want{};
    want.sharpnessMode = 1;
    want.resolutionMode = 1;
    want.saturation = want.contrast = want.red = want.green = want.blue = want.gamma = 1.0f;
    EXPECT_EQ(imageOf(r), imageOf(want));

    struct SliderCase {
        Float32 factor;
        SInt32 slider;
    };
    // The result is cut towards zero, not rounded: 0.999 gives 99 and 0.105 gives 10. Yet 0.7f,
    // which as a float lies a little under 0.7, must still give 70. NaN, infinity and 1e30 give 0,
    // since converting a float that does not fit the integer type is undefined in C++.
    const SliderCase cases[] = {
        {1.0f, 100},
        {0.0f, 0},
        {-0.05f, -5},
        {0.7f, 70},
        {1.3f, 130},
        {0.999f, 99},
        {-0.5f, -50},
        {0.105f, 10},
        {std::numeric_limits<Float32>::quiet_NaN(), 0},
        {std::numeric_limits<Float32>::infinity(), 0},
        {1e30f, 0},
    };
    for (const SliderCase& c : cases)
        EXPECT_EQ(DNPSliderValueOf(c.factor), c.slider) << c.factor;
    // Every slider position comes back to itself through the stored float.
    for (SInt32 v = -100; v <= 130; ++v)
        EXPECT_EQ(DNPSliderValueOf(DNPFactorOfSlider(v)), v);
    // Only model 2 has the DS80's record. An unknown model such as 7 falls back to the DS40's,
    // just as an unknown kind does in the stream test.
    EXPECT_EQ(getMyDNPPrinterPrefsOfModel(2), getMyDNPDS80PrinterPrefs());
    EXPECT_EQ(getMyDNPPrinterPrefsOfModel(1), getMyDNPDS40PrinterPrefs());
    EXPECT_EQ(getMyDNPPrinterPrefsOfModel(7), getMyDNPDS40PrinterPrefs());
}

// Old-time photo

TEST_F(PrintingSettingsRecords, OldTimeValueIsItsSevenWordsThenTheReservedBytesAndOnlyTheWordsAreRead) {
    // The value is 142 bytes long, seven words and 128 reserved bytes, but the reader is content
    // with the first 14. The test therefore checks the full length on writing and the short one on
    // reading.
    tOldTimePhotoPrefs factory;
    std::memset(&factory, 0xEE, sizeof factory);
    ASSERT_TRUE(setMyOldTimePhotoPrefToFactoryDefaults(&factory));
    EXPECT_FALSE(setMyOldTimePhotoPrefToFactoryDefaults(nullptr));
    *getMyOldTimePhotoPrefs() = factory;
    myWriteOldTimeColorPrefs(false);
    // The negative factory values appear in two's complement with the low byte first: 0xF7 0xFF is
    // -9 and 0xE1 0xFF is -31. The last word is the opacity, 20.
    Bytes want = {43, 0, 0xF7, 0xFF, 0xE1, 0xFF, 0, 0, 0, 0, 0, 0, 20, 0};
    want.resize(142, 0);
    EXPECT_EQ(Stored("oldTimeColorPref"), want);

    // Only the first 14 bytes stored: read completely; bytes after them are ignored.
    const Bytes words = {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0};
    Bytes longer = words;
    longer.resize(200, 0x99);
    for (const Bytes& value : {words, longer}) {
        // The pattern gives the reserved bytes known contents before the read, and the image taken
        // next is what bytes 14 onwards must still equal afterwards. With the longer value, an
        // over-eager reader would leave 0x99 there.
        fillBytes(*getMyOldTimePhotoPrefs(), 9);
        const Bytes before = imageOf(*getMyOldTimePhotoPrefs());
        Store("oldTimeColorPref", value);
        ASSERT_EQ(myReadOldTimeColorPref(), PrefReadResult::kRead);
        const tOldTimePhotoPrefs& r = *getMyOldTimePhotoPrefs();
        EXPECT_EQ(r.tone.red, 1);
        EXPECT_EQ(r.tone.gamma, 6);
        EXPECT_EQ(r.opacity, 7);
        const Bytes after = imageOf(r);
        EXPECT_EQ(Bytes(after.begin() + 14, after.end()), Bytes(before.begin() + 14, before.end()));
    }
    // 13 bytes cut the opacity in half, and this is the point from which the value counts as
    // short.
    Store("oldTimeColorPref", Bytes(words.begin(), words.end() - 1));
    EXPECT_EQ(myReadOldTimeColorPref(), PrefReadResult::kShort);

    // The job form: the seven words big-endian, the reserved bytes as they are.
    tOldTimePhotoPrefs job = factory;
    job.reserved[0] = 0x5A;
    swapFromHost_MyOldTimePhotoPrefs(job, true);
    const Table cells = {{0, 2, 43, Order::kBig},
                         {2, 2, -9, Order::kBig},
                         {4, 2, -31, Order::kBig},
                         {12, 2, 20, Order::kBig},
                         {14, 1, 0x5A, Order::kRaw}};
    EXPECT_EQ(CheckCells(reinterpret_cast<const UInt8*>(&job), sizeof job, cells), "");
}

TEST(OldTimePhotoSettings, TheColourCopysMaskIsWhatTheOpacityLeaves) {
    struct Case {
        SInt16 opacity, mask;
    };
    // The mask is 100 less the opacity, with the result held between 0 and 100: 20 leaves 80,
    // while -5 gives 100 and not 105, and 250 gives 0 and not -150.
    for (const Case& c : {Case{0, 100}, Case{100, 0}, Case{20, 80}, Case{-5, 100}, Case{250, 0}}) {
        tOldTimePhotoPrefs r{};
        r.opacity = c.opacity;
        EXPECT_EQ(OldTimeColourMaskPercent(r), c.mask) << c.opacity;
    }
}

// Second advanced settings

tAdvanced2Prefs advancedFixture() {
    // Starts from zero so that whole images can be compared. The marks in the first and last byte
    // of each reserved block (221 and 249 are the last indexes) show whether a block is carried in
    // full and in its place.
    tAdvanced2Prefs r{};
    r.printAllCKTemplates = 1;
    r.nextImageAfterPrint = 0x0203;
    r.productionStation = 1;
    tFolderFSSpec& f = r.masterServerFolder;
    f.vRefNum = -3;
    f.parID = 0x01020304;
    setText(f.name, "Keyed");
    f.name[63] = 0x77; // the name's 64 bytes travel raw
    setText(f.volumeName, "Server");
    f.aliasID = kMasterServerFolderAliasID;
    f.optionFlag1 = 0x0A0B;
    f.optionFlag2 = 1;
    setText(f.label, kMasterServerFolderLabel);
    f.reserved[0] = 0xC1;
    f.reserved[221] = 0xC2;
    r.stationNumber = 7;
    // Forty characters: the first twelve of the forty letters are replaced by text of the same
    // length, so the total stays 40 and the last character is still an h.
    setText(r.serverAddress, std::string(40, 'h').replace(0, 12, "192.168.1.20"));
    r.reserved[0] = 0xD1;
    r.reserved[249] = 0xD2;
    return r;
}

// The name takes its full 64 bytes, but the other strings take only a length byte and their text,
// so the offsets after them depend on the fixture. The volume name, 6 characters from 76, puts the
// alias id at 83; the label, 20 from 89, puts the reserved bytes at 110; the address, 40 from 334,
// puts the last block at 375. Changing a text means moving every later cell.
TEST_F(PrintingSettingsRecords, SecondAdvancedValueLiesAsTheTableSaysAndReadsBack) {
    const tAdvanced2Prefs fixture = advancedFixture();
    *getMyAdvanced2Prefs() = fixture;
    myWriteAdvanced2Pref(false);
    const Bytes stored = Stored("advanced2Prefs");
    // Strings as their length and text: the volume name at 76, the label at 89, the address at 349.
    const Table cells = {
        {0, 2, 1, Order::kLittle},   {2, 2, 0x0203, Order::kLittle},     {4, 2, 1, Order::kLittle},
        {6, 2, -3, Order::kLittle},  {8, 4, 0x01020304, Order::kLittle}, {12, 1, 5, Order::kRaw},
        {13, 1, 'K', Order::kRaw},   {75, 1, 0x77, Order::kRaw},         {76, 1, 6, Order::kRaw},
        {77, 1, 'S', Order::kRaw},   {83, 2, 4558, Order::kLittle},      {85, 2, 0x0A0B, Order::kLittle},
        {87, 2, 1, Order::kLittle},  {89, 1, 20, Order::kRaw},           {90, 1, 'M', Order::kRaw},
        {110, 1, 0xC1, Order::kRaw}, {331, 1, 0xC2, Order::kRaw},        {332, 2, 7, Order::kLittle},
        {334, 1, 40, Order::kRaw},   {335, 1, '1', Order::kRaw},         {374, 1, 'h', Order::kRaw},
        {375, 1, 0xD1, Order::kRaw}, {624, 1, 0xD2, Order::kRaw},
    };
    EXPECT_EQ(CheckCells(stored.data(), stored.size(), cells), "");
    // The last reserved block starts at 375 and has 250 bytes, so its final byte is number 624.
    // More bytes may follow, hence at least and not exactly.
    ASSERT_GE(stored.size(), 625u);

    // The record is cleared first, so the equal image below can come only from the stored bytes,
    // including the raw byte at the end of the name.
    std::memset(getMyAdvanced2Prefs(), 0, sizeof(tAdvanced2Prefs));
    ASSERT_EQ(myReadAdvanced2Pref(), PrefReadResult::kRead);
    EXPECT_EQ(imageOf(*getMyAdvanced2Prefs()), imageOf(fixture));
    EXPECT_EQ(textOf(getMyAdvanced2Prefs()->serverAddress).size(), 40u);

    // Cut short inside the address, or a label longer than its field: the reader stops quietly and keeps what it
    // had read before.
    struct ShortCase {
        const char* name;
        Bytes value;
    };
    Bytes longLabel(stored.begin(), stored.end());
    // Byte 89 is the label's length. Only this byte is changed; the text after it is still the 20
    // characters, so the reader has to judge by the length alone.
    longLabel[89] = 40;
    // The address begins at 334 and needs 41 bytes. A cut at 340 leaves its length and five
    // characters.
    const ShortCase cases[] = {{"cut in the address", Bytes(stored.begin(), stored.begin() + 340)},
                               {"label too long", longLabel}};
    for (const ShortCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(getMyAdvanced2Prefs(), 0, sizeof(tAdvanced2Prefs));
        // The stored value has 0 in this reserved byte, so finding 0x44 afterwards shows that the
        // reader stopped before the last block and did not clear it.
        getMyAdvanced2Prefs()->reserved[3] = 0x44;
        Store("advanced2Prefs", c.value);
        // Unlike the printer records above, this one reports a normal read when it ends early. A
        // caller cannot tell from the result that the later fields are missing.
        EXPECT_EQ(myReadAdvanced2Pref(), PrefReadResult::kRead);
        const tAdvanced2Prefs& r = *getMyAdvanced2Prefs();
        EXPECT_EQ(r.productionStation, 1);
        EXPECT_EQ(r.masterServerFolder.parID, 0x01020304);
        EXPECT_EQ(r.reserved[3], 0x44);
    }
}

TEST(SecondAdvancedSettings, FactoryValuesAndValidation) {
    tAdvanced2Prefs r;
    std::memset(&r, 0xEE, sizeof r);
    ASSERT_TRUE(setMyAdvanced2PrefToFactoryDefaults(&r));
    EXPECT_FALSE(setMyAdvanced2PrefToFactoryDefaults(nullptr));
    // The expected record is written out with plain numbers and text, not with the named
    // constants, so a changed constant fails here.
    tAdvanced2Prefs want{};
    want.stationNumber = 1;
    want.masterServerFolder.vRefNum = -9999;
    want.masterServerFolder.parID = -9999;
    want.masterServerFolder.aliasID = 4558;
    want.masterServerFolder.optionFlag2 = 1;
    setText(want.masterServerFolder.label, "Master Server Folder");
    EXPECT_EQ(imageOf(r), imageOf(want));

    // The alias id is always 4558; a folder at volume and directory 0 is unset, never the default directory.
    struct Case {
        SInt16 aliasID, vRefNum;
        SInt32 parID;
        SInt16 vRefNumAfter;
        SInt32 parIDAfter;
    };
    // Only the pair 0 and 0 turns into the unset -9999. A zero in just one of the two is a real
    // place and stays, as with volume 0 and directory 5, or volume -2 and directory 0.
    const Case cases[] = {
        {0, 0, 0, -9999, -9999}, {4515, -3, 77, -3, 77},          {4558, 0, 5, 0, 5},
        {-1, -2, 0, -2, 0},      {0, -9999, -9999, -9999, -9999},
    };
    for (const Case& c : cases) {
        tAdvanced2Prefs v = advancedFixture();
        v.masterServerFolder.aliasID = c.aliasID;
        v.masterServerFolder.vRefNum = c.vRefNum;
        v.masterServerFolder.parID = c.parID;
        validateMyAdvanced2Prefs(&v);
        EXPECT_EQ(v.masterServerFolder.aliasID, 4558);
        EXPECT_EQ(v.masterServerFolder.vRefNum, c.vRefNumAfter) << c.vRefNum << "/" << c.parID;
        EXPECT_EQ(v.masterServerFolder.parID, c.parIDAfter) << c.vRefNum << "/" << c.parID;
    }
    // There is no result to check for null; the call only has to return.
    validateMyAdvanced2Prefs(nullptr);
}

TEST_F(PrintingSettingsRecords, AFreshStationsSecondAdvancedRecordIsZeroWithItsFolderUnset) {
    // Clearing the record and removing its key leaves the state of a first start. The station
    // number then stays 0, because reading does not apply the factory values, and the label stays
    // empty for the same reason, while the folder and alias id get their unset values.
    std::memset(getMyAdvanced2Prefs(), 0, sizeof(tAdvanced2Prefs));
    RemoveFromMyUserDefaults("advanced2Prefs");
    ReadPreferences();
    // Refers to the running record itself, so the checks after the factory values and after the
    // reload see the new contents without fetching it again.
    const tAdvanced2Prefs& r = *getMyAdvanced2Prefs();
    EXPECT_EQ(r.stationNumber, 0);
    EXPECT_EQ(r.productionStation, 0);
    EXPECT_EQ(r.masterServerFolder.aliasID, 4558);
    EXPECT_EQ(r.masterServerFolder.vRefNum, kUnsetFolderValue);
    EXPECT_EQ(r.masterServerFolder.parID, kUnsetFolderValue);
    EXPECT_EQ(r.masterServerFolder.label[0], 0);

    // Factory Settings then give station number 1 and keep the folder unset.
    ASSERT_TRUE(setMyAdvanced2PrefToFactoryDefaults(getMyAdvanced2Prefs()));
    EXPECT_EQ(r.stationNumber, 1);
    EXPECT_EQ(r.masterServerFolder.vRefNum, kUnsetFolderValue);
    // A 40-character address survives a save and a reload.
    setText(getMyAdvanced2Prefs()->serverAddress, std::string(40, 'a'));
    SavePreferences();
    // Without this clearing, the address would still be in memory and the check after the reload
    // would prove nothing about the stored value.
    std::memset(getMyAdvanced2Prefs(), 0, sizeof(tAdvanced2Prefs));
    ReadPreferences();
    EXPECT_EQ(textOf(r.serverAddress), std::string(40, 'a'));
    EXPECT_EQ(r.stationNumber, 1);
}

} // namespace
