// The sitting-folder, input, start-sitting and backup records, each against tables written out here: the factory
// values as (offset, width, value) in memory and in the big-endian legacy form, the stream order of the user-defaults
// value, a legacy file built by hand, a value cut short refused without losing the other settings, and the
// validations.
#include "cmake/TestPaths.h"
#include "foundation/ShellCalls.h"
#include "foundation/StringUtils.h"
#include "prefs/AllPreferences.h"
#include "prefs/BackupFolderPrefs.h"
#include "prefs/FolderReferences.h"
#include "prefs/InputPrefs.h"
#include "prefs/LegacyPrefFile.h"
#include "prefs/PreferenceDocument.h"
#include "prefs/PreferenceKeys.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "prefs/StartSittingPrefs.h"
#include "prefs/tests/PrefsTestSupport.h"

#include "platform/files/ResourceHandles.h"
#include "prefs/ResourceRecords.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace prefstest;
using Bytes = std::vector<UInt8>;

// One factory value: a number of `width` bytes, or (width 0) a length-prefixed text.
struct Value {
    // Byte position from the start of the record. Entries need not be in order and may repeat an
    // offset.
    size_t offset;
    size_t width;
    // Held as a long but cut to 32 bits when written: -9999 becomes 0xFFFFD8F1, so a width of 2
    // stores F1 D8 in little-endian order and a width of 4 stores F1 D8 FF FF.
    long number;
    // When set, this decides that the entry is a text; the width and number are then not looked
    // at.
    const char* text = nullptr;
};

// Builds the expected bytes from zero, so an offset without an entry is a claim that the byte is
// 0. Entries are laid down in order and a later one overwrites an earlier one at the same offset,
// which lets a test append its changes to a factory table. A text writes its length byte and its
// characters, nothing after them. Offsets are not checked against the size.
Bytes imageOf(size_t size, const std::vector<Value>& values, bool bigEndian) {
    Bytes b(size, 0);
    for (const Value& v : values) {
        if (v.text != nullptr) {
            b[v.offset] = UInt8(std::strlen(v.text));
            std::memcpy(b.data() + v.offset + 1, v.text, std::strlen(v.text));
            continue;
        }
        for (size_t i = 0; i < v.width; ++i) {
            // For 768 (0x0300) in two bytes, big-endian shifts by 8 and then 0 and gives 03 00;
            // little-endian shifts by 0 and then 8 and gives 00 03. The shift works on an unsigned
            // 32-bit number, so widths above 4 are not allowed.
            const size_t shift = 8 * (bigEndian ? v.width - 1 - i : i);
            b[v.offset + i] = UInt8(UInt32(v.number) >> shift);
        }
    }
    return b;
}

// The entries stop at offset 220. The last 128 of the 348 bytes are reserved and the factory
// function does not write them, so a test has to fill in that part of the image itself.
const std::vector<Value> kSittingDirectoryFactory = {
    {0, 2, -9999},  {2, 4, -9999},   {6, 2, -9999},   {8, 4, -9999}, {12, 2, -9999},
    {14, 4, -9999}, {114, 2, -9999}, {116, 4, -9999}, {216, 2, 1},   {218, 2, 1},
};

const std::vector<Value> kInputFactory = {
    {0, 2, 2},   {2, 2, 3},   {4, 2, 1},  {6, 4, 0x66696C65 /* 'file' */}, {10, 2, 3},
    {12, 2, 1},  {16, 2, 3},  {18, 2, 1}, {32, 0, 0, "My Camera"},         {64, 2, 1},
    {110, 2, 1}, {112, 2, 4},
};

// The offsets are relative to b, so one table serves a backup record standing alone (b = 0) and
// the two that lie inside the start-sitting record.
void addBackupFactory(std::vector<Value>& v, size_t b) {
    const std::vector<Value> backup = {
        {b + 2, 2, -9999}, {b + 4, 4, -9999}, {b + 104, 2, 1}, {b + 106, 2, 1}, {b + 110, 0, 0, "Untitled Folder"},
        {b + 146, 2, 1},   {b + 150, 2, 3},   {b + 152, 2, 1}, {b + 158, 2, 1}, {b + 160, 2, 2},
        {b + 162, 2, 512}, {b + 164, 2, 768},
    };
    // Appended after whatever the caller already has, so the order in which later entries win is
    // kept.
    v.insert(v.end(), backup.begin(), backup.end());
}

std::vector<Value> startSittingFactory() {
    std::vector<Value> v = {
        {0, 2, 3},
        {2, 2, 3},
        {4, 0, 0, "UNTITLED"},
        {36, 4, 2},
        {40, 0, 0, "Root"},
        {74, 2, 1},
        {76, 2, 1},
        {78, 0, 0, "Customer Name"},
        {110, 2, 1},
        {112, 2, 1},
        {114, 2, 1},
        // The copy-images part at 414, its base-name part at 598.
        {416, 0, 0, "Raw Image Folder"},
        {448, 0, 0, "Folder 2"},
        {480, 0, 0, "Folder 3"},
        {512, 0, 0, "Folder 4"},
        {544, 0, 0, "Folder 5"},
        {576, 2, 1},
        {578, 2, 1},
        {580, 2, 1},
        {582, 2, 1},
        {584, 2, 1},
        {586, 2, 1},
        {588, 2, 1},
        {590, 2, 1},
        {598, 2, 4},
        {634, 2, 1},
        {674, 2, 1},
        {676, 2, 3},
    };
    // The two backup records follow each other: 934 + 422 = 1356, and 1356 + 422 = 1778 is where
    // the words after them begin.
    addBackupFactory(v, 934);
    addBackupFactory(v, 1356);
    return v;
}

// Takes the whole object representation, so a comparison with a table also covers reserved bytes
// and the bytes after a short text. A record has to be filled completely before it is compared
// this way.
template <class T> Bytes bytesOf(const T& record) {
    const auto* b = reinterpret_cast<const UInt8*>(&record);
    return Bytes(b, b + sizeof record);
}

// One step of a stream order: a number or raw run of `width` bytes, or (width 0) a string as its text.
struct Step {
    size_t offset;
    // A zero is a marker and not a length: the real length is read from the record when the stream
    // is built.
    size_t width;
};
// The user-defaults value of a record in host (little-endian) order, built from a stream order.
Bytes streamOf(const UInt8* record, const std::vector<Step>& order) {
    // Strings take their length byte plus their text, so everything after one moves up compared
    // with the record. A 32-byte string field holding 4 characters adds 5 bytes to the stream.
    // Numbers are copied as they lie in memory, with no swapping.
    Bytes out;
    for (const Step& s : order) {
        // An empty string still gives one byte, its zero length.
        const size_t n = s.width != 0 ? s.width : size_t(record[s.offset]) + 1;
        out.insert(out.end(), record + s.offset, record + s.offset + n);
    }
    return out;
}
// Adds consecutive 2-byte fields one by one: from 10 with a count of 11 covers offsets 10 to 31.
void words(std::vector<Step>& order, size_t from, int count) {
    for (int i = 0; i < count; ++i)
        order.push_back({from + 2 * size_t(i), 2});
}

std::vector<Step> sittingDirectoryStream() {
    // Without gaps: each step begins where the field before it ends, and 220 + 128 reaches the
    // record's 348 bytes. The strings at 82 and 184 each have 32 bytes of room.
    return {{0, 2},   {2, 4},   {6, 2},    {8, 4},   {12, 2},  {14, 4},  {18, 64},  {82, 0},
            {114, 2}, {116, 4}, {120, 64}, {184, 0}, {216, 2}, {218, 2}, {220, 128}};
}

std::vector<Step> inputStream() {
    // The stream does not follow memory order here: the strings at 32 and 68 come after the
    // numbers, just before the word at 162. No step covers offsets 128 to 159 or 164 to 165, so
    // those bytes are not stored and must come back unchanged from a read.
    std::vector<Step> o = {{0, 2}, {2, 2}, {4, 2}, {6, 4}};
    words(o, 10, 11);
    words(o, 64, 2);
    words(o, 100, 9);
    o.insert(o.end(), {{118, 4}, {122, 2}, {124, 2}, {126, 2}, {160, 2}, {32, 0}, {68, 0}, {162, 2}});
    return o;
}

void backupStream(std::vector<Step>& o, size_t b) {
    // Offsets are relative to b, as in the factory table. The order has to be kept when a field is
    // added, because the start-sitting stream includes this sequence twice.
    o.insert(o.end(), {{b, 2}, {b + 2, 2}, {b + 4, 4}, {b + 8, 64}, {b + 72, 0}});
    words(o, b + 104, 3);
    o.push_back({b + 110, 0});
    words(o, b + 142, 10);
    // The horizontal size before the vertical one.
    o.insert(o.end(), {{b + 164, 2}, {b + 162, 2}, {b + 166, 256}});
}

std::vector<Step> startSittingStream() {
    // Covers the record from 0 to 2072 in memory order, except for the two sizes swapped within
    // each backup part. The string at 150 has room up to 406, far more than the 32 bytes of the
    // others, yet it is still streamed as length and text.
    std::vector<Step> o = {{0, 2}, {2, 2}, {4, 0}, {36, 4}, {40, 0}};
    words(o, 72, 3);
    o.push_back({78, 0});
    words(o, 110, 4);
    o.insert(o.end(), {{118, 0}, {150, 0}});
    words(o, 406, 4);
    o.push_back({414, 2});
    for (size_t i = 0; i < 5; ++i)
        o.push_back({416 + 32 * i, 0});
    words(o, 576, 11);
    o.insert(o.end(), {{598, 2}, {600, 0}});
    words(o, 632, 3);
    o.push_back({638, 0});
    words(o, 670, 4);
    o.insert(o.end(), {{678, 128}, {806, 128}});
    backupStream(o, 934);
    backupStream(o, 1356);
    words(o, 1778, 3);
    o.push_back({1784, 0});
    // Eleven 4-byte entries starting at 1816, so index 2 lies at 1824 and the last one ends at
    // 1860, where the raw tail of 212 bytes starts.
    for (size_t i = 0; i < 11; ++i)
        o.push_back({1816 + 4 * i, 4});
    o.push_back({1860, 212});
    return o;
}

// Distinct bytes everywhere, and every string a short text with nothing after it.
void fillPattern(UInt8* record, size_t size, const std::vector<Step>& order, UInt8 seed) {
    // The step of 7 is odd, so the bytes repeat after 256 positions and not sooner. Neighbouring
    // fields therefore differ, and a field read from the wrong place or in the wrong byte order
    // shows up.
    for (size_t i = 0; i < size; ++i)
        record[i] = UInt8(seed + i * 7);
    for (const Step& s : order)
        if (s.width == 0) {
            // Clears the 31 bytes behind the length byte, which wipes the pattern from a 32-byte
            // string field before the text goes in. Every string in the orders has at least that
            // much room.
            std::memset(record + s.offset + 1, 0, 31);
            // Four characters: "Tx", a letter taken from the offset, and the seed. The letter
            // tells the strings apart: offset 82 gives 'e' (82 % 26 = 4) and offset 184 gives 'c'
            // (184 % 26 = 2), so two swapped strings are noticed.
            record[s.offset] = 4;
            std::memcpy(record + s.offset + 1, "Tx", 2);
            record[s.offset + 3] = UInt8('a' + s.offset % 26);
            record[s.offset + 4] = seed;
        }
}

// A missing value and one that is not data both come back as empty bytes. Callers that slice the
// result check its size first.
Bytes stored(const std::string& key) {
    std::optional<cocoa::PlistValue> value = ReadFromMyUserDefaults(key);
    return value && value->isData() ? value->data() : Bytes();
}
// Puts raw bytes under the key without going through the record's writer, which is how the tests
// plant values that are cut short.
void store(const std::string& key, const Bytes& bytes) {
    WriteToMyUserDefaults(cocoa::PlistValue(bytes), key, false);
}

// Describes one record for the shared round-trip test: how to reach the live record, the stream
// order expected of it, and its own write and read functions. The order is a function so that each
// use gets a fresh table.
struct SittingRecordCase {
    const char* key;
    size_t size;
    // The least size the stored value may have. It equals the record size in all three cases,
    // although the streamed fields can take less room because strings are stored at their text
    // length.
    long initial;
    UInt8* (*record)();
    std::vector<Step> (*order)();
    void (*write)(bool);
    PrefReadResult (*read)();
    // True when the reader reports a cut-short value as read and not as short.
    bool quiet;
};

std::vector<SittingRecordCase> recordCases() {
    return {
        {"sittingFoldersPref", 348, 348, [] { return reinterpret_cast<UInt8*>(getMySittingDirectoryPrefs()); },
         sittingDirectoryStream, myWriteSittingDirectoryPref, myReadSittingDirectoryPref, false},
        {"inputPref", 166, 166, [] { return reinterpret_cast<UInt8*>(getMyInputPrefs()); }, inputStream,
         myWriteInputPref, myReadInputPrefs, true},
        {"startSittingPref2", 2072, 2072, [] { return reinterpret_cast<UInt8*>(getMyStartSittingPrefs()); },
         startSittingStream, myWriteStartSittingPrefs, myReadStartSittingPrefs, false},
    };
}

class SittingRecords : public PrefsTest {
protected:
    // The tests change the live records that the getters return, and one installs shell calls of
    // its own. Each is put back here so that nothing carries over into the next test; a test that
    // changes another shared record needs its reset added.
    void TearDown() override {
        setMyInputPrefToFactoryDefaults(getMyInputPrefs());
        setMyStartSittingPrefToFactoryDefaults(getMyStartSittingPrefs());
        setMySittingDirectoryPrefToFactoryDefaults(getMySittingDirectoryPrefs());
        setMyNewBackupPrefsToFactoryDefaults();
        ResetShellCalls();
        PrefsTest::TearDown();
    }
};

TEST_F(SittingRecords, FactoryValuesMatchTheTablesInMemoryAndInTheLegacyForm) {
    {
        tSittingDirectoryStruct r;
        // Cleared first and not filled with 0xA5 like the other two records, because the factory
        // function leaves part of this one alone.
        std::memset(&r, 0, sizeof r);
        std::memset(r.reserved, 0x5A, sizeof r.reserved); // not touched by the factory function
        ASSERT_TRUE(setMySittingDirectoryPrefToFactoryDefaults(&r));
        Bytes want = imageOf(348, kSittingDirectoryFactory, false);
        std::fill(want.begin() + 220, want.end(), 0x5A);
        EXPECT_EQ(bytesOf(r), want);
        swapFromHost_MySittingDirectoryStruct(r, true);
        Bytes legacy = imageOf(348, kSittingDirectoryFactory, true);
        std::fill(legacy.begin() + 220, legacy.end(), 0x5A);
        EXPECT_EQ(bytesOf(r), legacy);
        EXPECT_FALSE(setMySittingDirectoryPrefToFactoryDefaults(nullptr));
    }
    {
        tInputPrefs r;
        // Filling with a non-zero byte first makes the comparison strict: each zero in the
        // expected image has to be written by the factory function and cannot be left over.
        std::memset(&r, 0xA5, sizeof r);
        ASSERT_TRUE(setMyInputPrefToFactoryDefaults(&r));
        EXPECT_EQ(bytesOf(r), imageOf(166, kInputFactory, false));
        swapFromHost_MyInputPrefs(r, true);
        EXPECT_EQ(bytesOf(r), imageOf(166, kInputFactory, true));
        EXPECT_FALSE(setMyInputPrefToFactoryDefaults(nullptr));
    }
    {
        tStartSittingPrefStruct r;
        std::memset(&r, 0xA5, sizeof r);
        ASSERT_TRUE(setMyStartSittingPrefToFactoryDefaults(&r));
        EXPECT_EQ(bytesOf(r), imageOf(2072, startSittingFactory(), false));
        swapFromHost_MyStartSittingPrefStruct(r, true);
        EXPECT_EQ(bytesOf(r), imageOf(2072, startSittingFactory(), true));
        EXPECT_FALSE(setMyStartSittingPrefToFactoryDefaults(nullptr));
    }
    // The backup destinations take the backup part of the table; their reserved bytes are left alone.
    for (SInt16 n = 1; n <= 10; ++n)
        std::memset(getMyBackUpPrefs(n), 0, sizeof(tBackupFilesStruct));
    // The ten records were cleared just before, so the bytes this call leaves alone are zero and
    // match the image built from the table.
    setMyNewBackupPrefsToFactoryDefaults();
    std::vector<Value> backup;
    addBackupFactory(backup, 0);
    for (SInt16 n = 1; n <= 10; ++n)
        EXPECT_EQ(bytesOf(*getMyBackUpPrefs(n)), imageOf(422, backup, false)) << n;
    // Backup folders are numbered from 1 to 10; a number past the end gives a null pointer, which
    // callers have to check.
    EXPECT_EQ(getMyBackUpPrefs(11), nullptr);
    // The sub-records swap alone as they do inside the record.
    tStartSittingPrefStruct r;
    setMyStartSittingPrefToFactoryDefaults(&r);
    // The copies are taken while the record is still in host order. Each is then swapped by its
    // own function and compared with the same part of the record swapped as a whole, so the nested
    // swaps cannot drift apart from the outer one.
    tBackupFilesStruct b = r.backupSettings2;
    tCopyImagesPref c = r.copyImages;
    tBaseNameStruct n = r.copyImages.baseName;
    swapFromHost_MyBackupFilesStruct(b, true);
    swapFromHost_MyCopyImagesPref(c, true);
    swapFromHost_MyBaseNameStruct(n, true);
    swapFromHost_MyStartSittingPrefStruct(r, true);
    EXPECT_EQ(bytesOf(b), bytesOf(r.backupSettings2));
    EXPECT_EQ(bytesOf(c), bytesOf(r.copyImages));
    EXPECT_EQ(bytesOf(n), bytesOf(r.copyImages.baseName));
    swap_MyBackupFilesStruct(b, true);
    swap_MyStartSittingPrefStruct(r, true);
    EXPECT_EQ(bytesOf(b), bytesOf(r.backupSettings2));
    // Comparing the two swapped-back parts would also pass if neither had been swapped back. The
    // plain number settles it: 768 is 0x0300 and would read as 3 in the wrong order.
    EXPECT_EQ(r.backupSettings2.sizeH, 768);
}

TEST_F(SittingRecords, EachLayoutCoversItsRecord) {
    // Check answers with a text, and an empty one means it found nothing wrong with the layout.
    EXPECT_EQ(SittingDirectoryPrefsLayout().Check(), "");
    EXPECT_EQ(InputPrefsLayout().Check(), "");
    EXPECT_EQ(StartSittingPrefsLayout().Check(), "");
    EXPECT_EQ(BackupFilesLayout().Check(), "");
    EXPECT_EQ(SittingDirectoryPrefsLayout().RecordSize(), 348u);
    EXPECT_EQ(InputPrefsLayout().RecordSize(), 166u);
    EXPECT_EQ(StartSittingPrefsLayout().RecordSize(), 2072u);
}

TEST_F(SittingRecords, TheStoredValueFollowsTheStreamOrderAndReadsBack) {
    for (const SittingRecordCase& c : recordCases()) {
        SCOPED_TRACE(c.key);
        UInt8* record = c.record();
        fillPattern(record, c.size, c.order(), 3);
        // Kept aside because the record itself is cleared before the value is read back.
        const Bytes image(record, record + c.size);
        c.write(false);
        const Bytes value = stored(c.key);
        const Bytes want = streamOf(record, c.order());
        // The value may be longer than the streamed fields, so its size is checked from below and
        // just the leading part is compared with the stream.
        ASSERT_GE(value.size(), std::max(want.size(), size_t(c.initial)));
        EXPECT_EQ(Bytes(value.begin(), value.begin() + long(want.size())), want);

        // Cleared so that any byte found afterwards must have come from the stored value.
        std::memset(record, 0, c.size);
        ASSERT_EQ(c.read(), PrefReadResult::kRead);
        // Every streamed byte comes back; what the stream leaves out stays as it was (cleared).
        Bytes expected(c.size, 0);
        for (const Step& s : c.order()) {
            // The string length has to come from the saved image: the live record has already been
            // overwritten by the read.
            const size_t n = s.width != 0 ? s.width : size_t(image[s.offset]) + 1;
            std::copy_n(image.begin() + long(s.offset), n, expected.begin() + long(s.offset));
        }
        EXPECT_EQ(Bytes(record, record + c.size), expected);

        // Cut inside the streamed fields: the quiet reader keeps what it read, the others report the value short.
        store(c.key, Bytes(value.begin(), value.begin() + 9));
        // Nine bytes end at a different place in each stream. In the sitting folders they stop one
        // byte into the number at offset 8, in the input record three bytes into the number at
        // offset 6. In the start-sitting record they end exactly after the first string (2 + 2 +
        // 5), with the number at 36 missing.
        std::memset(record, 0, c.size);
        EXPECT_EQ(c.read(), c.quiet ? PrefReadResult::kRead : PrefReadResult::kShort);
        RemoveFromMyUserDefaults(c.key);
        // Taken after the key is removed. Reading an absent value must report kAbsent and change
        // no byte of the record.
        const Bytes before(record, record + c.size);
        EXPECT_EQ(c.read(), PrefReadResult::kAbsent);
        EXPECT_EQ(Bytes(record, record + c.size), before);
    }
    // The input set name and the reserved word are not part of the value.
    tInputPrefs* input = getMyInputPrefs();
    setMyInputPrefToFactoryDefaults(input);
    ctopStrcpy(input->inputSetName, "Studio");
    input->reserved = 7;
    myWriteInputPref(false);
    // Resets both fields to zero in memory, so the zeros checked below show that the value did not
    // carry "Studio" or 7.
    setMyInputPrefToFactoryDefaults(input);
    ASSERT_EQ(myReadInputPrefs(), PrefReadResult::kRead);
    EXPECT_EQ(input->inputSetName[0], 0);
    EXPECT_EQ(input->reserved, 0);
}

TEST_F(SittingRecords, BackupFoldersAreStoredInTheBackupStreamForm) {
    tBackupFilesStruct* backup = getMyBackUpPrefs(4);
    std::vector<Step> order;
    backupStream(order, 0);
    fillPattern(reinterpret_cast<UInt8*>(backup), 422, order, 9);
    // The two sizes get different bytes in every position, so both their order in the stream and
    // their byte order can be told from the value.
    backup->sizeV = 0x0102;
    backup->sizeH = 0x0304;
    myWriteBackupFolderPref(false);
    const Bytes value = stored("BackupFolder  04");
    const Bytes want = streamOf(reinterpret_cast<const UInt8*>(backup), order);
    ASSERT_GE(value.size(), want.size());
    EXPECT_EQ(Bytes(value.begin(), value.begin() + long(want.size())), want);
    // The sizes lie horizontal first.
    const size_t sizes = want.size() - 256 - 4;
    EXPECT_EQ(value[sizes], 0x04);
    EXPECT_EQ(value[sizes + 2], 0x02);

    // A backup value cut short is refused whole; the other folders are read.
    setMyNewBackupPrefsToFactoryDefaults();
    // Copied from the record after the reset and not built from the table, because the factory
    // function leaves the reserved bytes alone and they still hold the pattern from above.
    const tBackupFilesStruct factory = *backup;
    getMyBackUpPrefs(5)->overwriteFiles = 1;
    myWriteBackupFolderPref(false);
    store("BackupFolder  04", Bytes(value.begin(), value.begin() + 20));
    // Puts memory back to factory values, so folder 5 has to get its value from the store and
    // folder 4 shows whether the cut value touched it.
    setMyNewBackupPrefsToFactoryDefaults();
    myReadBackupFolderPref();
    EXPECT_EQ(bytesOf(*backup), bytesOf(factory));
    EXPECT_EQ(getMyBackUpPrefs(5)->overwriteFiles, 1);
}

// The fault the per-key read mends: a start-sitting value of 10 bytes once stopped the whole read; now start-up
// completes, the start-sitting record has its factory values and every other setting is read.
TEST_F(SittingRecords, AValueCutShortIsRefusedWithoutLosingTheOtherSettings) {
    myNewReadPrefs();
    ctopStrcpy(getMyInputPrefs()->cameraName, "Booth 3");
    getMySittingDirectoryPrefs()->lookForSpecialFolder = 0;
    getMyBackUpPrefs(2)->overwriteFiles = 1;
    getMyStartSittingPrefs()->sittingFolderMode = 5;
    SavePreferences();
    const Bytes startSitting = stored("startSittingPref2");
    // The first two words take 4 bytes and the text after them starts at 4. With the factory text
    // "UNTITLED", which takes 9 bytes, the cut at 10 falls inside the string.
    store("startSittingPref2", Bytes(startSitting.begin(), startSitting.begin() + 10));

    myNewReadPrefs();
    // The whole list is compared, so this also checks that no other key was refused.
    EXPECT_EQ(KeysRejectedByLastRead(), std::vector<std::string>{"startSittingPref2"});
    // The expected record goes through the same two steps as a refused one: factory values, then
    // validation. The mode 5 saved above is therefore lost and the factory value 3 is expected.
    tStartSittingPrefStruct factory;
    setMyStartSittingPrefToFactoryDefaults(&factory);
    validateStartSittingPrefs(&factory);
    // Validation names the current record, which is set 1.
    ctopStrcpy(factory.sittingSetName, "Sitting 1");
    EXPECT_EQ(bytesOf(*getMyStartSittingPrefs()), bytesOf(factory));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(getMyInputPrefs()->cameraName + 1), 7), "Booth 3");
    EXPECT_EQ(getMySittingDirectoryPrefs()->lookForSpecialFolder, 0);
    EXPECT_EQ(getMyBackUpPrefs(2)->overwriteFiles, 1);

    // The sitting folders cut short: the same.
    myNewReadPrefs();
    // Writes the start-sitting value whole again. Without this it would still be refused below,
    // and the list would name two keys.
    SavePreferences();
    const Bytes folders = stored("sittingFoldersPref");
    // The numbers before the first raw run take 18 bytes, so the cut at 30 lies 12 bytes into that
    // 64-byte run.
    store("sittingFoldersPref", Bytes(folders.begin(), folders.begin() + 30));
    myNewReadPrefs();
    EXPECT_EQ(KeysRejectedByLastRead(), std::vector<std::string>{"sittingFoldersPref"});
    // The stored 0 was in the refused value, so the field is back at its factory 1, while the
    // camera name stored under another key keeps its 7 characters.
    EXPECT_EQ(getMySittingDirectoryPrefs()->lookForSpecialFolder, 1);
    EXPECT_EQ(getMySittingDirectoryPrefs()->mainVRefNum, -9999);
    EXPECT_EQ(getMyInputPrefs()->cameraName[0], 7);
}

TEST_F(SittingRecords, InputValidationRepairsWhatItShould) {
    // The first seven numbers go into the record before validation; the fields ending in 2 are
    // what it must hold afterwards. The file source and mode are not set by a case, so they start
    // from the factory values 3 and 1.
    struct Case {
        const char* name;
        SInt16 type;
        OSType kind;
        SInt16 cameraMode, autoPreview, order, restart, set;
        SInt16 type2;
        OSType kind2;
        SInt16 fileSource2, fileMode2, cameraMode2, autoPreview2, order2, restart2, set2;
    };
    const OSType F = kFileSourceKind, C = kCameraSourceKind;
    // The first row holds values that are allowed, including order 5 and set 10 at the top of
    // their ranges, and must come out unchanged. The last two rows go past the limits: orders 0
    // and 6 become 4, previews 2 and -1 become 0, restarts 2 and -1 become 1, and sets 0 and 11
    // become 1.
    const Case cases[] = {
        {"in range stays", 7, C, 2, 1, 5, 0, 10, 7, C, 3, 1, 2, 1, 5, 0, 10},
        {"type 0", 0, C, 1, 1, 4, 1, 1, 2, F, 3, 1, 1, 1, 4, 1, 1},
        {"type 19", 19, C, 1, 1, 4, 1, 1, 2, F, 3, 1, 1, 1, 4, 1, 1},
        {"retired type 11", 11, F, 1, 1, 4, 1, 1, 2, C, 15, 1, 1, 1, 4, 1, 1},
        {"retired type 12", 12, C, 3, 1, 4, 1, 1, 2, C, 15, 1, 3, 1, 4, 1, 1},
        {"camera mode 4, preview 2", 15, C, 4, 2, 0, 2, 0, 15, C, 3, 1, 1, 0, 4, 1, 1},
        {"order 6, set 11", 17, C, 1, -1, 6, -1, 11, 17, C, 3, 1, 1, 0, 4, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tInputPrefs r;
        setMyInputPrefToFactoryDefaults(&r);
        r.inputType = c.type;
        r.sourceKind = c.kind;
        r.cameraSource.mode = c.cameraMode;
        r.autoPreview = c.autoPreview;
        r.kodakCameraOrder = c.order;
        r.restartAfter30 = c.restart;
        r.inputSetNumber = c.set;
        validateInputPrefs(&r);
        EXPECT_EQ(r.inputType, c.type2);
        EXPECT_EQ(OSType(r.sourceKind), c.kind2);
        EXPECT_EQ(r.fileSource.source, c.fileSource2);
        EXPECT_EQ(r.fileSource.mode, c.fileMode2);
        EXPECT_EQ(r.cameraSource.mode, c.cameraMode2);
        EXPECT_EQ(r.autoPreview, c.autoPreview2);
        EXPECT_EQ(r.kodakCameraOrder, c.order2);
        EXPECT_EQ(r.restartAfter30, c.restart2);
        EXPECT_EQ(r.inputSetNumber, c.set2);
    }
    // Factory values: set number 0 becomes 1, the sets are named "Input 1" to "Input 10"; empty camera names
    // become "My Camera".
    tInputPrefs* input = getMyInputPrefs();
    // Set 1 is the live record itself, so the factory call empties its name, and the loop below
    // empties the names of sets 2 to 10.
    setMyInputPrefToFactoryDefaults(input);
    input->cameraName[0] = 0;
    for (short n = 2; n <= 10; ++n)
        getNewInputPrefs(n)->inputSetName[0] = 0;
    validateInputPrefs(input);
    EXPECT_EQ(input->inputSetNumber, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(input->cameraName + 1), input->cameraName[0]), "My Camera");
    for (short n = 1; n <= 10; ++n) {
        const StringPtr name = getNewInputPrefs(n)->inputSetName;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "Input " + std::to_string(n));
    }
    validateInputPrefs(nullptr);
}

TEST_F(SittingRecords, TheInputTypeOfEachSource) {
    // Indexed by the source number, each used with mode 1. Sources 0 and 7 lie outside the known
    // range and give -1; source 4, for example, gives type 6.
    const SInt16 file[] = {-1, 1, 3, 2, 6, 5, 14, -1};
    for (SInt16 s = 0; s <= 7; ++s) {
        tSource source{s, 1, 0};
        EXPECT_EQ(translateFileSourceToInput(&source), file[s]) << s;
    }
    struct Camera {
        tSource source;
        SInt16 type, memoryCard;
    };
    // The type can depend on all three fields: source 3 gives 7, but 10 when its third field is 1,
    // and source 4 gives 11 in mode 1 and 12 in mode 3. Sources 5 and 8 share type 15 and are told
    // apart by memoryCardInput alone. Source 9 is unknown and gives -1.
    const Camera cases[] = {
        {{1, 1, 0}, 8, 0},  {{1, 2, 0}, 13, 0}, {{2, 1, 0}, 4, 0},  {{3, 1, 0}, 7, 0},
        {{3, 1, 1}, 10, 0}, {{4, 1, 0}, 11, 0}, {{4, 3, 0}, 12, 0}, {{5, 1, 0}, 15, 0},
        {{6, 2, 0}, 17, 0}, {{7, 3, 0}, 18, 0}, {{8, 1, 0}, 15, 1}, {{9, 1, 0}, -1, 0},
    };
    for (const Camera& c : cases) {
        // The translation has a side effect on the live input record, so the flag is cleared
        // before each case; otherwise the 1 set by source 8 could still be there for source 9.
        getMyInputPrefs()->memoryCardInput = 0;
        EXPECT_EQ(translateCameraSourceToInput(&c.source), c.type) << c.source.source << "/" << c.source.mode;
        EXPECT_EQ(getMyInputPrefs()->memoryCardInput, c.memoryCard) << c.source.source;
    }
    EXPECT_EQ(translateFileSourceToInput(nullptr), -1);
    EXPECT_EQ(translateCameraSourceToInput(nullptr), -1);
    getMyInputPrefs()->schoolPhotography = 1;
    EXPECT_TRUE(IsSchoolPhotographyMode());
    getMyInputPrefs()->schoolPhotography = 0;
    EXPECT_FALSE(IsSchoolPhotographyMode());
    // Set 1 is the live record and not a copy of it, so a change through either pointer is seen
    // through the other.
    EXPECT_EQ(getNewInputPrefs(1), getMyInputPrefs());
    EXPECT_NE(getNewInputPrefs(2), getMyInputPrefs());
}

TEST_F(SittingRecords, StartSittingValidationFollowsTheInputKind) {
    struct Case {
        const char* name;
        OSType kind;
        SInt16 type, scheme, copy, ento;
        SInt16 copy2, ento2;
    };
    // With scheme 3, the copy and go-on options are forced according to the input kind, and a
    // camera of type 15 keeps both at 0. The last row has the same input but scheme 1, which turns
    // both on; the scheme itself ends as 3 in every row.
    const Case cases[] = {
        {"file input copies", kFileSourceKind, 2, 3, 0, 0, 1, 0},
        {"camera copies and goes on", kCameraSourceKind, 7, 3, 0, 0, 1, 1},
        {"camera hot folder left alone", kCameraSourceKind, 15, 3, 0, 0, 0, 0},
        {"scheme 1 forces both", kCameraSourceKind, 15, 1, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The validation looks at the live input record and not just at its argument, so the input
        // kind and type have to be set there before the call.
        getMyInputPrefs()->sourceKind = c.kind;
        getMyInputPrefs()->inputType = c.type;
        tStartSittingPrefStruct r;
        setMyStartSittingPrefToFactoryDefaults(&r);
        r.sittingScheme = c.scheme;
        r.copyImages.copyToSittingFolder = c.copy;
        r.copyImages.entoOption = c.ento;
        validateStartSittingPrefs(&r);
        EXPECT_EQ(r.copyImages.copyToSittingFolder, c.copy2);
        EXPECT_EQ(r.copyImages.entoOption, c.ento2);
        EXPECT_EQ(r.sittingScheme, 3);
    }
    // Factory values then validation: set 1, set names "Sitting 1" to "Sitting 10", no location, scheme 3; the
    // backup titles and choices of both backup records.
    tStartSittingPrefStruct* r = getMyStartSittingPrefs();
    setMyStartSittingPrefToFactoryDefaults(r);
    for (short n = 2; n <= 10; ++n)
        getNewStartSittingPrefs(n)->sittingSetName[0] = 0;
    // An empty title is replaced by the factory one, "Untitled Folder", hence the length of 15
    // checked below. The two backup records get different faults, so both have to be visited.
    r->backupSettings1.subFolderTitle[0] = 0;
    r->backupSettings2.whatChoice = 2;
    r->copyImages.baseName.locationOn = 1;
    validateStartSittingPrefs(r);
    EXPECT_EQ(r->sittingSetNumber, 1);
    EXPECT_EQ(r->folderNameUseLocation, 0);
    EXPECT_EQ(r->copyImages.baseName.locationOn, 0);
    EXPECT_EQ(r->backupSettings1.subFolderTitle[0], 15);
    EXPECT_EQ(r->backupSettings2.whatChoice, 0);
    for (short n = 1; n <= 10; ++n) {
        const StringPtr name = getNewStartSittingPrefs(n)->sittingSetName;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "Sitting " + std::to_string(n));
    }
    for (SInt32 word : r->backupChoice)
        EXPECT_EQ(word, 0);
    // The pointer leads into the live start-sitting record, so writing through it changes that
    // record.
    EXPECT_EQ(getBaseNamePrefPtr(), &r->copyImages.baseName);
}

TEST_F(SittingRecords, BackupFolderNamesAndAliases) {
    Str255 name;
    getDefaultBackupFolderName(1, name);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "MASTER IMAGES FOLDER \xC4");
    getDefaultBackupFolderName(3, name);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "MASTER IMAGES FOLDER 3 \xC4");
    // Number 7 gets the same name as folder 1, without a digit, so the name alone does not tell
    // every folder number apart.
    getDefaultBackupFolderName(7, name);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "MASTER IMAGES FOLDER \xC4");
    EXPECT_EQ(getAliasIDforBackupFolder(1), 4551);
    EXPECT_EQ(getAliasIDforBackupFolder(5), 4555);
    // The alias IDs run from 4551 for folder 1 to 4555 for folder 5; number 6 falls back to the ID
    // of folder 1.
    EXPECT_EQ(getAliasIDforBackupFolder(6), 4551);
    tStartSittingPrefStruct r{};
    // An entry counts as chosen when it holds the ID belonging to its own slot. 5502 is the ID for
    // folder 2, so the same number in slot 3 does not choose folder 3.
    r.backupChoice[2] = 5502;
    r.backupChoice[3] = 5502;
    EXPECT_TRUE(IsBackupFolderChosen(r, 2));
    EXPECT_FALSE(IsBackupFolderChosen(r, 3));
}

// A backup folder is found again through its alias, else by its stored volume and folder; a missing one is made in
// the application folder when the record says so, else the operator is told and the record stays as it was.
TEST_F(SittingRecords, ABackupFolderIsFoundAgainOrMadeOrReported) {
    ShellCalls shell; // no splash window here
    shell.splashStatus = [](TView*, ConstStr255Param) {};
    InstallShellCalls(shell);
    fs::create_directories(tree() / "Backup A");
    fs::create_directories(tree() / "Backup B");
    tBackupFilesStruct* one = getMyBackUpPrefs(1);
    setBackupStructToFactoryDefaults(one);
    const FSSpec a = FolderSpec(tree() / "Backup A");
    const FSSpec b = FolderSpec(tree() / "Backup B");

    // By its stored volume and folder: kept.
    one->folderVRefNum = a.vRefNum;
    one->folderDirID = a.parID;
    const tBackupFilesStruct before = *one;
    myNewValidateBackupFolder(one, 1);
    EXPECT_EQ(std::memcmp(one, &before, sizeof before), 0);

    // Through its alias, whatever the record says.
    FSRef ref;
    std::strcpy(ref.path, (tree() / "Backup B").c_str());
    SaveFSSpecAsAliasHandle(ref, getAliasIDforBackupFolder(1));
    // The name and the stored IDs still point to Backup A while the alias points to Backup B. The
    // alias must win: the record takes over B's IDs and its name is emptied.
    ctopStrcpy(one->folderName, "Backup A");
    myNewValidateBackupFolder(one, 1);
    EXPECT_EQ(one->folderVRefNum, b.vRefNum);
    // The unary plus passes a plain value. EXPECT_EQ takes its arguments by reference, which does
    // not work for a field in a packed record.
    EXPECT_EQ(+one->folderDirID, +b.parID);
    EXPECT_EQ(one->folderName[0], 0);

    // Missing, no alias: made in the application folder under the default name of folder 2.
    tBackupFilesStruct* two = getMyBackUpPrefs(2);
    setBackupStructToFactoryDefaults(two);
    fs::create_directories(tree() / "Gone");
    // The folder is made, its IDs are taken, and it is removed again, which gives IDs that were
    // once real but no longer lead to a folder.
    const FSSpec gone = FolderSpec(tree() / "Gone");
    fs::remove(tree() / "Gone");
    two->folderVRefNum = gone.vRefNum;
    two->folderDirID = gone.parID;
    two->createDefaultFolder = 1;
    myNewValidateBackupFolder(two, 2);
    // The same character as \xC4 in the name test above: that is its Mac Roman byte, while the
    // file system name is in Unicode, where it is U+0192.
    ASSERT_TRUE(fs::is_directory(tree() / "MASTER IMAGES FOLDER 2 \u0192"));
    EXPECT_EQ(+two->folderDirID, +FolderSpec(tree() / "MASTER IMAGES FOLDER 2 \u0192").parID);
    EXPECT_TRUE(messages().empty());

    // Missing and not to be made: the operator is told; the record stays.
    tBackupFilesStruct* three = getMyBackUpPrefs(3);
    setBackupStructToFactoryDefaults(three);
    three->folderVRefNum = gone.vRefNum;
    three->folderDirID = gone.parID;
    three->createDefaultFolder = 0;
    const tBackupFilesStruct kept = *three;
    myNewValidateBackupFolder(three, 3);
    EXPECT_EQ(std::memcmp(three, &kept, sizeof kept), 0);
    ASSERT_EQ(messages().size(), 1u);
    // A search limited to position 0 works as a starts-with test, so the rest of the message is
    // free to differ.
    EXPECT_EQ(messages()[0].rfind("Unable to Find  [Backup Folder 3]:", 0), 0u) << messages()[0];

    // Only the chosen folders are looked at.
    getMyStartSittingPrefs()->backupChoice[3] = 0;
    validateBackupFolders();
    EXPECT_EQ(messages().size(), 1u);
    // The folder is still missing, so choosing it must bring a second message; with the entry at 0
    // the count stayed at 1.
    getMyStartSittingPrefs()->backupChoice[3] = kBackupChoiceBase + 3;
    validateBackupFolders();
    EXPECT_EQ(messages().size(), 2u);
}

// A preference file of an earlier version, made by hand: each record big-endian, from the tables above with a few
// values changed; validation runs as each record is read.
TEST_F(SittingRecords, ALegacyFileBuiltByHandIsReadAndValidated) {
    std::map<SInt16, Bytes> resources;
    Bytes version(38, 0);
    version[33] = UInt8(kCurrentPrefVersion);
    resources[kVersionResourceID] = version;
    std::vector<Value> folders = kSittingDirectoryFactory;
    // Appended behind the factory entries, so they replace the values at the same offsets when the
    // image is built.
    folders.push_back({6, 2, -3});
    folders.push_back({8, 4, 0x01020304});
    folders.push_back({82, 0, 0, "Images"});
    folders.push_back({218, 2, 0});
    resources[5002] = imageOf(348, folders, true);
    std::vector<Value> input = kInputFactory;
    input.push_back({0, 2, 19}); // out of range: validated to type 2
    input.push_back({108, 2, 1});
    // As a 32-bit float the exponent bits are 129, which stands for 2 to the power 2, and the
    // fraction is 1.25, so 1.25 * 4 = 5.0. It is written as an integer so that it gets the same
    // big-endian treatment as the other fields.
    input.push_back({118, 4, 0x40A00000}); // 5.0 seconds
    input.push_back({68, 0, 0, "Camera App"});
    resources[5012] = imageOf(166, input, true);
    std::vector<Value> sitting = startSittingFactory();
    sitting.push_back({0, 2, 4});
    sitting.push_back({2, 2, 2});           // validated to 3
    sitting.push_back({1816 + 8, 4, 5502}); // backup folder 2 chosen
    sitting.push_back({934 + 164, 2, 1024});
    sitting.push_back({598, 2, 2});
    resources[5047] = imageOf(2072, sitting, true);

    FSSpec folder = folderSpec(tree());
    FSSpec spec;
    // \x10 is the Pascal length byte: the name has 16 characters.
    FSMakeFSSpec(folder.vRefNum, folder.parID, reinterpret_cast<ConstStr255Param>("\x10NELV-X v13 Prefs"), &spec);
    FSpCreateResFile(&spec, FOUR_CHAR_CODE("HVKz"), kPreferenceFileType, 0);
    // Opening a resource file makes it the current one, so the earlier one is remembered here and
    // made current again at the end of the read.
    SInt16 saved = CurResFile();
    SInt16 file = FSpOpenResFile(&spec, fsRdWrPerm);
    ASSERT_NE(file, -1);
    for (const auto& [id, bytes] : resources)
        SaveStruct(bytes.data(), id, reinterpret_cast<ConstStr255Param>("\0"), long(bytes.size()), kPrefResType);
    // Closed so that the resources are written out, then opened again through the legacy opener as
    // a real start-up file would be.
    CloseResFile(file);
    file = OpenLegacyPrefFile(&spec);
    ASSERT_NE(file, -1);
    TNelv1000Preferences preferences;
    // No stream is passed in: the records come from the legacy file opened above, which therefore
    // has to stay open until this call returns.
    preferences.ReadFrom(nullptr);
    CloseResFile(file);
    UseResFile(saved);

    const tSittingDirectoryStruct& f = *getMySittingDirectoryPrefs();
    EXPECT_EQ(f.mainVRefNum, -3);
    // Each byte differs, so a missing swap would show as 0x04030201.
    EXPECT_EQ(+f.mainDirID, 0x01020304);
    EXPECT_EQ(f.specialVRefNum, -9999);
    EXPECT_EQ(f.mainImagesFolder.volumeName[0], 6);
    EXPECT_EQ(f.lookForMainFolder, 1);
    EXPECT_EQ(f.lookForSpecialFolder, 0);
    const tInputPrefs& in = *getMyInputPrefs();
    EXPECT_EQ(in.inputType, 2);
    EXPECT_EQ(+in.sourceKind, kFileSourceKind);
    EXPECT_EQ(in.schoolPhotography, 1);
    EXPECT_FLOAT_EQ(in.hotFolderDelay, 5.0f);
    EXPECT_EQ(in.cameraAppName[0], 10);
    EXPECT_EQ(in.inputSetNumber, 1);
    const tStartSittingPrefStruct& s = *getMyStartSittingPrefs();
    EXPECT_EQ(s.sittingFolderMode, 4);
    // The hand-made file holds 2 here, so the 3 shows that validation ran on the record and not
    // just the byte swap.
    EXPECT_EQ(s.sittingScheme, 3);
    EXPECT_EQ(+s.backupChoice[2], 5502);
    // The changed width was written at 934 + 164, inside the first backup record, and the height
    // beside it keeps its factory 512. The stored stream puts these two the other way round, but
    // the legacy form follows memory order.
    EXPECT_EQ(s.backupSettings1.sizeH, 1024);
    EXPECT_EQ(s.backupSettings1.sizeV, 512);
    EXPECT_EQ(s.copyImages.baseName.namingMode, 2);
    EXPECT_EQ(s.copyImages.subFolderName[0][0], 16);
    EXPECT_EQ(s.sittingSetNumber, 1);
}

} // namespace
