// The byte order of stored records is a contract with stored files and with the print processor, so these
// tests compare bytes. The fields each record turns are written out here as (offset, width) lists and the
// expected bytes are computed from them, independently of the conversion code.
#include "foundation/ByteOrder.h"
#include "platform/carbon/Endian.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<UInt8>;

// A run of bytes inside a record, counted from the record's start. In the record table it is a
// number whose bytes get reversed; in the test of kept bytes it is a range that must not change.
struct Field {
    int offset;
    int width;
};
using Fields = std::vector<Field>;

// Takes the left list by value, so appending to it leaves the caller's list alone. This lets
// shared lists such as kFolderFields be extended inside the table.
Fields operator+(Fields a, const Fields& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each offset becomes a field two bytes wide.
Fields at16(std::initializer_list<int> offsets) {
    Fields fields;
    for (int at : offsets)
        fields.push_back({at, 2});
    return fields;
}

// Each offset becomes a field four bytes wide; integers and floats are listed alike, since only
// their bytes matter here.
Fields at32(std::initializer_list<int> offsets) {
    Fields fields;
    for (int at : offsets)
        fields.push_back({at, 4});
    return fields;
}

// `count` value records (three 32-bit numbers each, 12 bytes apart) from `start`.
Fields valueRecords(int start, int count) {
    Fields fields;
    // With start 6, record 0 gives offsets 6, 10 and 14 and record 1 gives 18, 22 and 26. Twelve
    // records from 6 therefore end just before 150, where the next listed word of
    // myFujiColorAdjustInfo begins.
    for (int i = 0; i < count; ++i)
        fields = fields + at32({start + 12 * i, start + 12 * i + 4, start + 12 * i + 8});
    return fields;
}

// `count` table entries of `stride` bytes from offset 0, each turning the fields of `entry`.
Fields entries(const Fields& entry, int count, int stride) {
    Fields fields;
    // With a stride of 130, the field at offset 4 of entry 2 lands at 264.
    for (int i = 0; i < count; ++i)
        for (Field f : entry)
            fields.push_back({f.offset + i * stride, f.width});
    return fields;
}

// Test bytes starting 03 0A 11 18. The step of 7 makes bytes within any 256 in a row distinct, so
// reversing a field of two or four bytes always changes it; a filling of equal bytes would hide a
// missing turn.
Bytes pattern(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = UInt8(i * 7 + 3);
    return bytes;
}

// Computes the expected record without calling the conversion code: for the pattern 03 0A 11 18, a
// 16-bit field at 0 gives 0A 03 11 18. The fields must not overlap, or the result would depend on
// their order.
Bytes withFieldsReversed(Bytes bytes, const Fields& fields) {
    for (Field f : fields)
        std::reverse(bytes.begin() + f.offset, bytes.begin() + f.offset + f.width);
    return bytes;
}

Bytes fromHex(const std::string& hex) {
    Bytes bytes;
    std::string digits;
    // Spaces are dropped before the digits are paired, so the callers may group them by field:
    // "0000 3FC00000" and "00003FC00000" give the same six bytes.
    for (char c : hex)
        if (c != ' ')
            digits += c;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(UInt8(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The first offset at which two byte strings differ, or -1; keeps failure messages short for large records.
long firstDifference(const Bytes& a, const Bytes& b) {
    // Unequal lengths answer the shorter length without comparing any bytes. It also protects the
    // call below, which walks b for as long as a lasts.
    if (a.size() != b.size())
        return long(std::min(a.size(), b.size()));
    auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin());
    return ia == a.end() ? -1 : long(ia - a.begin());
}

using Apply = void (*)(Bytes&, bool);

// Runs a conversion on a heap copy of the record, so that a stray write past the record's end is caught.
template <typename Record, void (*convert)(Record&, bool)> void onBytes(Bytes& bytes, bool flag) {
    auto record = std::make_unique<Record>();
    // Copies sizeof(Record) bytes whatever the vector's length, so callers must pass at least that
    // many. The result goes back into the same vector, which lets tests apply several conversions
    // in a row.
    std::memcpy(record.get(), bytes.data(), sizeof(Record));
    convert(*record, flag);
    std::memcpy(bytes.data(), record.get(), sizeof(Record));
}

// Does the work of onBytes for the one conversion here that takes a pointer instead of a reference
// and so does not fit the template's parameter.
void textInfoOnBytes(Bytes& bytes, bool flag) {
    auto record = std::make_unique<tTextInfo>();
    std::memcpy(record.get(), bytes.data(), sizeof(tTextInfo));
    swapFromHost_tTextInfo(record.get(), flag);
    std::memcpy(bytes.data(), record.get(), sizeof(tTextInfo));
}

// One stored record and what its conversion must do. The size is written out as a number beside
// the compiler's sizeof, so a change to the struct's layout fails a test instead of silently
// moving the stored format. The write function turns host order into stored order, the read
// function turns it back.
struct RecordCase {
    const char* name;
    std::size_t size;
    std::size_t recordSize;
    Fields turned;
    Apply write;
    Apply read; // null where the reader lives in the layout model
};

// Shared by tFolderFSSpec and tSpecialPrintToFilePref, which starts with the same fields and goes
// on at 362, the size of the former.
const Fields kFolderFields = at16({0}) + at32({2}) + at16({102, 104, 106});
// Ten value records fill bytes 0 to 119, followed by one word at 120. Several printer settings
// begin with this block.
const Fields kColorBlockFields = valueRecords(0, 10) + at16({120});

// Lists the records under test, with offsets typed by hand so that they stay independent of the
// structs. For the three tables of 41 entries the size exceeds the entries by 256 bytes (41 * 134
// = 5494 of 5750), and since no field lies in that tail, it must come through unchanged. The
// vector is static because SideCase keeps pointers to its elements.
const std::vector<RecordCase>& recordCases() {
    static const std::vector<RecordCase> cases = {
        {"KodakSettings", 32, sizeof(KodakSettings), at16({0, 2, 4, 6, 8, 10, 12, 14, 16, 20, 22, 28, 30}),
         onBytes<KodakSettings, swapFromHost_KodakSettings>, onBytes<KodakSettings, swapMyKodakSettings>},
        {"tTextInfo", 14, sizeof(tTextInfo), at16({0, 2, 4, 6, 8, 10, 12}), textInfoOnBytes, nullptr},
        {"myImageColorAdjustInfo", 12, sizeof(myImageColorAdjustInfo), at16({0, 2, 4, 6, 8, 10}),
         onBytes<myImageColorAdjustInfo, swapFromHost_ImageColorAdjustInfo>,
         onBytes<myImageColorAdjustInfo, swapMyImageColorAdjustInfo>},
        {"tPrint2FileItem", 130, sizeof(tPrint2FileItem), at16({0, 2, 4}),
         onBytes<tPrint2FileItem, swapFromHost_Print2FileMediaData>,
         onBytes<tPrint2FileItem, swapMyPrint2FileMediaData>},
        {"tPrint2FileSetPref", 5586, sizeof(tPrint2FileSetPref), entries(at16({0, 2, 4}), 41, 130),
         onBytes<tPrint2FileSetPref, swapFromHost_AllPrint2FileMediaData>,
         onBytes<tPrint2FileSetPref, swapAllPrint2FileMediaData>},
        {"tMitsubishiMediaPref", 148, sizeof(tMitsubishiMediaPref), at16({0, 2, 4, 6, 8, 10, 12, 14, 16, 18}),
         onBytes<tMitsubishiMediaPref, swapFromHost_MitsuMediaData>,
         onBytes<tMitsubishiMediaPref, swapMyMitsuMediaData>},
        {"tMitsubishiPref", 6324, sizeof(tMitsubishiPref), entries(at16({0, 2, 4, 6, 8, 10, 12, 14, 16, 18}), 41, 148),
         onBytes<tMitsubishiPref, swapFromHost_AllMitsubishiMediaData>,
         onBytes<tMitsubishiPref, swapAllMitsubishiMediaData>},
        {"tMediaTypePref", 134, sizeof(tMediaTypePref), at16({0, 2, 4, 6, 8, 10, 12, 14}),
         onBytes<tMediaTypePref, swapFromHost_MediaData>, onBytes<tMediaTypePref, swapMyMediaData>},
        {"tDefaultMediaTypePref", 5750, sizeof(tDefaultMediaTypePref),
         entries(at16({0, 2, 4, 6, 8, 10, 12, 14}), 41, 134), onBytes<tDefaultMediaTypePref, swapFromHost_AllMediaData>,
         onBytes<tDefaultMediaTypePref, swapAllMediaData>},
        {"myValueRec", 12, sizeof(myValueRec), at32({0, 4, 8}), onBytes<myValueRec, swapFromHost_ValueRec>,
         onBytes<myValueRec, swapMyValueRec>},
        {"myFujiColorAdjustInfo", 282, sizeof(myFujiColorAdjustInfo),
         at16({0, 2, 4}) + valueRecords(6, 12) + at16({150, 152}),
         onBytes<myFujiColorAdjustInfo, swapFromHost_myFujiColorAdjustInfo>,
         onBytes<myFujiColorAdjustInfo, swapMyFujiColorAdjustInfo>},
        {"myUpdColorAdjustInfo2", 176, sizeof(myUpdColorAdjustInfo2), at16({0, 2}) + valueRecords(4, 10) + at16({124}),
         onBytes<myUpdColorAdjustInfo2, swapFromHost_MyUpdColorAdjustInfo2>,
         onBytes<myUpdColorAdjustInfo2, swapMyUpdColorAdjustInfo2>},
        {"myUpdColorAdjustInfo", 122, sizeof(myUpdColorAdjustInfo), kColorBlockFields,
         onBytes<myUpdColorAdjustInfo, swapFromHost_MyUpdColorAdjustInfo>,
         onBytes<myUpdColorAdjustInfo, swapMyUpdColorAdjustInfo>},
        {"tOlmecOP800PrinterSettings", 634, sizeof(tOlmecOP800PrinterSettings), kColorBlockFields,
         onBytes<tOlmecOP800PrinterSettings, swapFromHost_tOlmecOP800PrinterSettings>,
         onBytes<tOlmecOP800PrinterSettings, swapMyOlmecOP800PrinterSettings>},
        {"tNoritsuPrinterSettings", 634, sizeof(tNoritsuPrinterSettings), kColorBlockFields,
         onBytes<tNoritsuPrinterSettings, swapFromHost_tNoritsuPrinterSettings>,
         onBytes<tNoritsuPrinterSettings, swapMyNoritsuPrinterSettings>},
        {"tShinkoPrinterSettings", 380, sizeof(tShinkoPrinterSettings), at16({122}) + kColorBlockFields,
         onBytes<tShinkoPrinterSettings, swapFromHost_tShinkoPrinterSettings>,
         onBytes<tShinkoPrinterSettings, swapMyShinkoPrinterSettings>},
        {"tMitsubishiSettings", 10296, sizeof(tMitsubishiSettings),
         at16({0, 2, 4, 6, 8, 10, 12}) + at32({16, 20, 24, 28, 32, 36, 40, 44, 48}) + at16({52, 54, 56}) +
             valueRecords(58, 10) + at16({178}) + at16({180, 182, 184}),
         onBytes<tMitsubishiSettings, swapFromHost_tMitsubishiSettings>,
         onBytes<tMitsubishiSettings, swapMyMitsubishiSettings>},
        {"tClassID", 40, sizeof(tClassID), at32({0, 4}), onBytes<tClassID, swapFromHost_ClassID>, nullptr},
        {"tFolderFSSpec", 362, sizeof(tFolderFSSpec), kFolderFields, onBytes<tFolderFSSpec, swapFromHost_FolderFSSpec>,
         onBytes<tFolderFSSpec, swapMyFolderFSSpec>},
        {"tSpecialPrintToFilePref", 726, sizeof(tSpecialPrintToFilePref),
         kFolderFields + at16({362, 396, 398, 400, 402, 500, 502, 504, 506, 508, 510, 512, 554}),
         onBytes<tSpecialPrintToFilePref, swapFromHost_SpecialPrintToFilePref>,
         onBytes<tSpecialPrintToFilePref, swapMySpecialPrintToFilePref>},
        {"tJobInfo", 76, sizeof(tJobInfo), at16({64}) + at32({66}) + at16({70, 72, 74}),
         onBytes<tJobInfo, swapFromHost_JobInfo>, onBytes<tJobInfo, swapMyJobInfo>},
        {"tDNPPrinterSettings", 1308, sizeof(tDNPPrinterSettings),
         at16({0, 2}) + at32({4, 8, 12, 16, 20, 24, 28, 32, 36, 40}),
         onBytes<tDNPPrinterSettings, swapFromHost_MyDNPPrinterSettings>,
         onBytes<tDNPPrinterSettings, swapMyDNPPrinterSettings>},
    };
    return cases;
}

// Selects which of a record's two functions a parameterized test runs.
enum class Side { write, read };

// Borrows its record from the static table in recordCases(), so it can be copied freely by the
// test framework.
struct SideCase {
    const RecordCase* record;
    Side side;
    Apply apply() const { return side == Side::write ? record->write : record->read; }
};

std::vector<SideCase> sideCases() {
    std::vector<SideCase> cases;
    for (const RecordCase& record : recordCases()) {
        cases.push_back({&record, Side::write});
        // A null reader gets no case, so apply() never hands a null function to the tests;
        // tTextInfo and tClassID run on the write side only.
        if (record.read)
            cases.push_back({&record, Side::read});
    }
    return cases;
}

// Test names must be unique within the suite, and the suffix separates the two cases of one
// record, such as tJobInfo_write and tJobInfo_read.
std::string sideCaseName(const testing::TestParamInfo<SideCase>& info) {
    return std::string(info.param.record->name) + (info.param.side == Side::write ? "_write" : "_read");
}

// Holds no state; each test builds its own bytes from the record its parameter points to.
class RecordSideTest : public testing::TestWithParam<SideCase> {};

TEST_P(RecordSideTest, TurnsExactlyTheListedFields) {
    const RecordCase& record = *GetParam().record;
    // Comes first because the conversion copies recordSize bytes out of a vector of size bytes.
    ASSERT_EQ(record.recordSize, record.size);
    // The table itself must describe disjoint fields inside the record.
    std::vector<int> cover(record.size, 0);
    for (Field f : record.turned) {
        // Stops before a field beyond the end could index outside cover or reverse bytes outside
        // the record.
        ASSERT_LE(std::size_t(f.offset + f.width), record.size) << "field at " << f.offset;
        // The first field to claim a byte sees 0 and leaves 1, so a second claim fails. A field
        // listed twice would otherwise be reversed twice in the expected bytes and look like one
        // that is never turned.
        for (int i = f.offset; i < f.offset + f.width; ++i)
            ASSERT_EQ(cover[i]++, 0) << "overlap at " << i;
    }

    Bytes bytes = pattern(record.size);
    GetParam().apply()(bytes, true);
    // Compares the entire record, so this fails both when a listed field is not turned and when a
    // byte outside the list is changed.
    EXPECT_EQ(firstDifference(bytes, withFieldsReversed(pattern(record.size), record.turned)), -1);
}

// The flag is how callers say whether turning is needed at all; with false the record must come
// through byte for byte.
TEST_P(RecordSideTest, FalseFlagChangesNothing) {
    Bytes bytes = pattern(GetParam().record->size);
    GetParam().apply()(bytes, false);
    EXPECT_EQ(firstDifference(bytes, pattern(GetParam().record->size)), -1);
}

// Reversing a field is its own inverse, so the same function run twice must give the start again.
// This holds for each side alone, without relying on its partner.
TEST_P(RecordSideTest, ApplyingTwiceRestores) {
    Bytes bytes = pattern(GetParam().record->size);
    GetParam().apply()(bytes, true);
    GetParam().apply()(bytes, true);
    EXPECT_EQ(firstDifference(bytes, pattern(GetParam().record->size)), -1);
}

INSTANTIATE_TEST_SUITE_P(StoredRecords, RecordSideTest, testing::ValuesIn(sideCases()), sideCaseName);

// Pairs the two functions of a record, which the parameterized tests do not do: a field turned by
// only one of them would come back reversed.
TEST(ByteOrderTest, WriteThenReadGivesBackTheStart) {
    for (const RecordCase& record : recordCases()) {
        if (!record.read)
            continue;
        Bytes bytes = pattern(record.size);
        record.write(bytes, true);
        record.read(bytes, true);
        EXPECT_EQ(firstDifference(bytes, pattern(record.size)), -1) << record.name;
    }
}

// Byte runs that the stored format keeps as the writer left them.
TEST(ByteOrderTest, WriteLeavesKeptBytesAsTheyWere) {
    // Here a Field means offset and length of a range to be left alone, so widths such as 10110
    // are byte counts and not the size of a number.
    struct Kept {
        const char* name;
        Apply write;
        std::size_t size;
        Fields ranges;
    };
    // Bytes 6 to 129 of each entry, after its three turned words, and then the 256 bytes behind
    // the last entry, which start at 41 * 130 = 5330.
    Fields print2FileKept = entries({{6, 124}}, 41, 130) + Fields{{5330, 256}};
    const Kept cases[] = {
        {"KodakSettings", onBytes<KodakSettings, swapFromHost_KodakSettings>, 32, {{18, 2}, {24, 4}}},
        {"tMitsubishiSettings",
         onBytes<tMitsubishiSettings, swapFromHost_tMitsubishiSettings>,
         10296,
         {{14, 2}, {186, 10110}}},
        {"tShinkoPrinterSettings",
         onBytes<tShinkoPrinterSettings, swapFromHost_tShinkoPrinterSettings>,
         380,
         {{124, 2}}},
        {"tPrint2FileSetPref", onBytes<tPrint2FileSetPref, swapFromHost_AllPrint2FileMediaData>, 5586, print2FileKept},
    };
    for (const Kept& c : cases) {
        Bytes bytes = pattern(c.size);
        c.write(bytes, true);
        // Built anew, since the conversion has overwritten bytes in place.
        const Bytes start = pattern(c.size);
        for (Field r : c.ranges)
            EXPECT_TRUE(
                std::equal(bytes.begin() + r.offset, bytes.begin() + r.offset + r.width, start.begin() + r.offset))
                << c.name << " bytes " << r.offset << " to " << r.offset + r.width - 1;
    }
}

// Checks through the struct's named members what the record table states as offsets. Most values
// depend on the entry number, so a conversion that skips entries or uses a wrong stride is
// noticed.
TEST(ByteOrderTest, Print2FileSetTurnsOnlyTheFirstThreeWordsOfEveryEntry) {
    auto set = std::make_unique<tPrint2FileSetPref>();
    for (int k = 0; k < 41; ++k) {
        tPrint2FileItem& item = set->entries[k];
        item.targetSet = SInt16(k % 4 + 1);
        item.keepAlpha = 1;
        item.useSubfolders = SInt16(0x0100 + k);
        item.customSubfolder = SInt16(0x0200 + k);
        item.customSubfolder2 = SInt16(0x0300 + k);
    }
    // The state before the conversion, kept for the comparison after reading back.
    Bytes start(sizeof(tPrint2FileSetPref));
    std::memcpy(start.data(), set.get(), start.size());

    swapFromHost_AllPrint2FileMediaData(*set, true);
    const auto* stored = reinterpret_cast<const UInt8*>(set.get());
    for (int k = 0; k < 41; ++k) {
        const UInt8* item = stored + 130 * k;
        EXPECT_EQ(LoadUInt16BE(item + 0), k % 4 + 1) << "entry " << k;
        EXPECT_EQ(LoadUInt16BE(item + 2), 1) << "entry " << k;
        EXPECT_EQ(LoadUInt16BE(item + 4), 0x0100 + k) << "entry " << k;
        // The last two words stay in host order, hence the little-endian load: entry 5 holds
        // 0x0205 here and is stored as 05 02, while its third word, 0x0105, is stored as 01 05.
        EXPECT_EQ(LoadUInt16LE(item + 6), 0x0200 + k) << "entry " << k;
        EXPECT_EQ(LoadUInt16LE(item + 8), 0x0300 + k) << "entry " << k;
    }

    swapAllPrint2FileMediaData(*set, true);
    EXPECT_EQ(std::memcmp(set.get(), start.data(), start.size()), 0);
}

// Fixes the stored form as literal bytes. 300 is 0x012C and appears as 01 2C because it is turned;
// 9 appears as 09 00 because customSubfolder is not. Five words and 240 zero digits make 10 + 120
// = 130 bytes.
TEST(ByteOrderTest, Print2FileItemGoldenBytes) {
    tPrint2FileItem item{};
    item.targetSet = 300;
    item.keepAlpha = 2;
    item.useSubfolders = 7;
    item.customSubfolder = 9;
    item.customSubfolder2 = 11;
    const Bytes golden = fromHex("012C 0002 0007 0900 0B00" + std::string(240, '0'));
    ASSERT_EQ(golden.size(), sizeof(tPrint2FileItem));

    swapFromHost_Print2FileMediaData(item, true);
    Bytes stored(sizeof item);
    std::memcpy(stored.data(), &item, sizeof item);
    EXPECT_EQ(stored, golden);

    // Reading starts from the literal bytes and not from what the writer produced, so matching
    // mistakes in both directions cannot cancel out.
    tPrint2FileItem read;
    std::memcpy(&read, golden.data(), sizeof read);
    swapMyPrint2FileMediaData(read, true);
    EXPECT_EQ(read.targetSet, 300);
    EXPECT_EQ(read.keepAlpha, 2);
    EXPECT_EQ(read.useSubfolders, 7);
    EXPECT_EQ(read.customSubfolder, 9);
    EXPECT_EQ(read.customSubfolder2, 11);
}

TEST(ByteOrderTest, SingleValues) {
    // The function's answer has to agree with the byte order the compiler reports, whatever
    // processor the test runs on.
    EXPECT_EQ(isRunningOnIntelCPU(), std::endian::native == std::endian::little);

    using Turn16 = void (*)(UInt16&, bool);
    // The functions must behave alike although their names differ: false keeps 0x1234, true gives
    // 0x3412, with no regard to the host's own byte order.
    for (Turn16 turn : {Turn16(swapFromHost_UInt16), Turn16(swapUInt16)}) {
        UInt16 v = 0x1234;
        turn(v, false);
        EXPECT_EQ(v, 0x1234);
        turn(v, true);
        EXPECT_EQ(v, 0x3412);
    }
    using Turn32 = void (*)(UInt32&, bool);
    for (Turn32 turn : {Turn32(swapFromHost_UInt32), Turn32(swapToHost_UInt32), Turn32(swapUInt32)}) {
        UInt32 v = 0x12345678;
        turn(v, false);
        EXPECT_EQ(v, 0x12345678u);
        turn(v, true);
        EXPECT_EQ(v, 0x78563412u);
    }
}

TEST(ByteOrderTest, DoubleOneIsStoredBigEndian) {
    Float64 one = 1.0;
    Bytes host(8);
    std::memcpy(host.data(), &one, 8);
    // States the precondition that the host is little-endian: 1.0 is 3FF0000000000000 as a number,
    // so its lowest byte comes first in memory. On another host the test ends here.
    ASSERT_EQ(host, fromHex("0000 0000 0000 F03F"));

    swapFromHost_Double(one, false);
    EXPECT_EQ(one, 1.0);
    swapFromHost_Double(one, true);
    Bytes stored(8);
    std::memcpy(stored.data(), &one, 8);
    EXPECT_EQ(stored, fromHex("3FF0 0000 0000 0000"));
}

// A float is turned through its bytes, so bytes that form a signalling NaN in either order come through
// intact.
TEST(ByteOrderTest, FloatsAreTurnedAsRawBytes) {
    using TurnFloat = void (*)(Float32&, bool);
    for (TurnFloat turn : {TurnFloat(swapFromHost_Float32), TurnFloat(swapFloat32)}) {
        Float32 v = 1.0f;
        turn(v, true);
        // 1.0f is 0x3F800000, and its four bytes reversed read 0x0000803F.
        EXPECT_EQ(std::bit_cast<UInt32>(v), 0x0000803Fu);

        // All exponent bits are set and the top fraction bit is clear, which makes this a
        // signalling NaN. Handling it as a float value could set that bit and give 0x7FE00001, so
        // the exact comparisons would fail.
        v = std::bit_cast<Float32>(UInt32(0x7FA00001));
        turn(v, true);
        EXPECT_EQ(std::bit_cast<UInt32>(v), 0x0100A07Fu);
        turn(v, true);
        EXPECT_EQ(std::bit_cast<UInt32>(v), 0x7FA00001u);
    }

    auto dnp = std::make_unique<tDNPPrinterSettings>();
    auto* bytes = reinterpret_cast<UInt8*>(dnp.get());
    StoreUInt32BE(bytes + 4, 0x7FA00001); // a stored signalling NaN
    // The same check through a whole record, whose float at offset 4 is turned in place. After
    // reading it is in host order, hence the little-endian load; after writing it is big-endian
    // again.
    swapMyDNPPrinterSettings(*dnp, true);
    EXPECT_EQ(LoadUInt32LE(bytes + 4), 0x7FA00001u);
    swapFromHost_MyDNPPrinterSettings(*dnp, true);
    EXPECT_EQ(LoadUInt32BE(bytes + 4), 0x7FA00001u);
}

TEST(ByteOrderTest, JobInfoFloatAtAnUnalignedOffset) {
    auto job = std::make_unique<tJobInfo>();
    auto* bytes = reinterpret_cast<UInt8*>(job.get());
    // Makes sure the test covers what its name says: with the record on a multiple of four, the
    // float at 66 lies two bytes past one.
    ASSERT_NE(reinterpret_cast<std::uintptr_t>(bytes + 66) % 4, 0u);
    job->value66 = 1.5f;
    job->pageNumber = 3;
    job->pageTotal = 12;

    swapFromHost_JobInfo(*job, true);
    // Bytes 64 to 75: a zero word, 1.5f as 3FC00000, page 3, total 12 as 000C, and a last zero
    // word. make_unique has zeroed the record, so the words not set here are known.
    EXPECT_EQ(Bytes(bytes + 64, bytes + 76), fromHex("0000 3FC00000 0003 000C 0000"));

    swapMyJobInfo(*job, true);
    const Float32 value = job->value66; // a copy: the packed field must not be bound to a reference
    EXPECT_EQ(value, 1.5f);
    EXPECT_EQ(job->pageNumber, 3);
    EXPECT_EQ(job->pageTotal, 12);
}

// Has no expectation to check; it passes when the call returns without touching the null pointer.
TEST(ByteOrderTest, TextInfoWithoutARecordDoesNothing) {
    swapFromHost_tTextInfo(nullptr, true);
}

} // namespace
