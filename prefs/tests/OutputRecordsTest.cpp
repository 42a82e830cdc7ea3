// The database, print-to-file, CD-write, CD-burn, barcode-station and combine-sitting records against tables written
// out here: factory values as (offset, width, value) with every other byte zero, the user-defaults values built byte
// by byte from the stream order (not from the field lists), what a value cut short does, the validations, the file
// names the records form, and the CD's folder, whose name the operator types: one folder in the miscellaneous
// folder whatever the name holds.
#include "cmake/TestPaths.h"
#include "platform/carbon/DateTime.h"
#include "platform/files/Files.h"
#include "prefs/BarcodeAppPrefs.h"
#include "prefs/CDWritePrefs.h"
#include "prefs/CombineSittingPrefs.h"
#include "prefs/DatabasePrefs.h"
#include "prefs/FlashCardWritePrefs.h"
#include "prefs/FolderReferences.h"
#include "prefs/PreferenceKeys.h"
#include "prefs/PrintToFilePrefs.h"
#include "prefs/tests/PrefsTestSupport.h"
#include "prefs/tests/PrinterRecordTables.h"

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace prefstest;
using printertables::CheckCells;
using printertables::Order;
using printertables::Table;
using Bytes = std::vector<UInt8>;

// The raw bytes are compared rather than the fields, so that a change in a byte no field check
// names is seen too.
template <class T> Bytes imageOf(const T& r) {
    const UInt8* p = reinterpret_cast<const UInt8*>(&r);
    return Bytes(p, p + sizeof r);
}

// Writes the length byte and the characters, without a terminator, and leaves the rest of the
// field as it was. The caller must keep the text shorter than the field.
void putText(UInt8* field, const char* text) {
    field[0] = UInt8(std::strlen(text));
    std::memcpy(field + 1, text, std::strlen(text));
}

// A text cell per character run, so a table can hold a string.
void addText(Table& t, size_t at, const char* text) {
    // The length byte is a cell of its own: ", " at 20 gives 2 at byte 20, the comma at 21 and the
    // space at 22.
    t.push_back({at, 1, SInt64(std::strlen(text)), Order::kRaw});
    for (size_t i = 0; text[i] != 0; ++i)
        t.push_back({at + 1 + i, 1, SInt64(UInt8(text[i])), Order::kRaw});
}

// Every byte outside the cells is zero.
std::string checkFactory(const Bytes& bytes, const Table& cells) {
    // The named cells are compared first, so a wrong field is reported as such before the search
    // for stray bytes begins.
    if (std::string diff = CheckCells(bytes.data(), bytes.size(), cells); !diff.empty())
        return diff;
    // Each cell claims its full width: a cell at 2 of width 4 covers bytes 2 to 5. Whatever is not
    // claimed must be zero.
    std::set<size_t> covered;
    for (const auto& c : cells)
        for (size_t i = 0; i < c.width; ++i)
            covered.insert(c.offset + i);
    for (size_t at = 0; at < bytes.size(); ++at)
        if (covered.count(at) == 0 && bytes[at] != 0)
            return "byte " + std::to_string(at) + " is " + std::to_string(bytes[at]);
    return {};
}

// The user-defaults value as the stream order says, little-endian.
struct Stored {
    // The bytes written so far. The methods append to them and return the object, so that a chain
    // of calls reads in stream order.
    Bytes b;
    // Low byte first: 0x0102 becomes 02 01, and -2 becomes FE FF. The sign is dropped before the
    // shift so that the high byte is taken as plain bits.
    Stored& w16(SInt16 v) {
        b.push_back(UInt8(v));
        b.push_back(UInt8(UInt16(v) >> 8));
        return *this;
    }
    Stored& w32(UInt32 v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(UInt8(v >> (8 * i)));
        return *this;
    }
    // Takes the bit pattern of the float, not its value turned into an integer: 1.5 goes out as 00
    // 00 C0 3F.
    Stored& f32(Float32 v) {
        UInt32 u;
        std::memcpy(&u, &v, 4);
        return w32(u);
    }
    // Takes the bytes as they lie in memory, so it suits byte runs; words go through w16 and w32,
    // which fix their order.
    Stored& raw(const void* p, size_t n) {
        const UInt8* q = static_cast<const UInt8*>(p);
        b.insert(b.end(), q, q + n);
        return *this;
    }
    // Only the length byte and the characters are stored, not the rest of the field, so whatever
    // follows moves with the length of the text.
    Stored& text(ConstStr255Param s) { return raw(s, size_t(s[0]) + 1); }
    // The name goes out as its full 64 bytes, but the volume name and the label only as their
    // text. A folder thus takes 300 bytes plus those two texts: 305 with "Disk" and "L", against
    // 362 in the record.
    Stored& folder(const tFolderFSSpec& f) {
        w16(f.vRefNum).w32(UInt32(f.parID)).raw(f.name, 64).text(f.volumeName);
        w16(f.aliasID).w16(f.optionFlag1).w16(f.optionFlag2).text(f.label);
        return raw(f.reserved, 222);
    }
};

// The seed makes two folders differ, so that an exchange in the stream is seen. The mark in
// name[63] lies behind the text "Out" and survives only because the name is stored whole. Volume
// name and label get no such mark, since bytes after their text are not stored and the image
// comparison would fail.
void fillFolder(tFolderFSSpec& f, UInt8 seed) {
    f.vRefNum = SInt16(-0x0100 - seed);
    f.parID = 0x01020300 + seed;
    putText(f.name, "Out");
    f.name[63] = seed;
    putText(f.volumeName, "Disk");
    f.aliasID = 4501;
    f.optionFlag1 = 1;
    f.optionFlag2 = SInt16(0x0200 + seed);
    putText(f.label, "L");
    f.reserved[0] = seed;
    f.reserved[221] = UInt8(seed + 1);
}

// A missing key or a value that is not data gives an empty vector, which then fails the caller's
// comparison instead of stopping the test.
Bytes storedValue(const char* key) {
    std::optional<cocoa::PlistValue> value = ReadFromMyUserDefaults(key);
    return value && value->isData() ? value->data() : Bytes();
}

// The store writes a buffer of the key's initial size: the fields, then zeros up to that size.
Bytes padded(Bytes fields, size_t initialSize) {
    // This only ever lengthens: fields that exceed the initial size stay uncut and so show up in
    // the comparison.
    if (fields.size() < initialSize)
        fields.resize(initialSize, 0);
    return fields;
}

// Puts bytes straight under the key, past the record's own writer, which is how the tests plant
// values that are cut short or malformed.
void store(const char* key, const Bytes& bytes) {
    WriteToMyUserDefaults(cocoa::PlistValue(bytes), key, false);
}

// The tests work on the shared records, so these are reset before and after each test. The base
// class is set up first and torn down last, and the resets run in between.
class OutputRecords : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        resetAll();
    }
    void TearDown() override {
        resetAll();
        PrefsTest::TearDown();
    }
    static void resetAll() {
        setMyDatabasePrefsToFactoryDefaults(getMyDatabasePrefs());
        setMyPrintToFilePrefToFactoryDefaults(getMyPrintToFilePrefs());
        setMyCDWritePrefToFactoryDefaults(getMyCDWritePrefs());
        setMyCDBurnPrefsToFactoryDefaults(getMyCDBurnPrefs());
        setMyFlashCardWritePrefsToFactoryDefaults(getMyFlashCardWritePrefs());
        // Zeroed and not reset, because the barcode reset keeps the second confirmation and the
        // reserved bytes, and so would carry them from one test into the next.
        std::memset(getMyBarcodeAppPrefs(), 0, sizeof(tBarcodeAppPrefs));
        setMySpecialPrintToFileMethod(kPrintToFileMethodOrdinary);
    }
};

TEST_F(OutputRecords, FactoryValuesLieWhereTheTablesSayAndTheRestIsZero) {
    {
        SCOPED_TRACE("database");
        tDatabasePrefs r;
        // With every byte at 0xEE beforehand, a byte that the reset forgets is reported as 238 by
        // the search for stray bytes.
        std::memset(&r, 0xEE, sizeof r);
        ASSERT_TRUE(setMyDatabasePrefsToFactoryDefaults(&r));
        EXPECT_FALSE(setMyDatabasePrefsToFactoryDefaults(nullptr));
        // The words at 12 to 18 are the four name fields 5, 3, 7 and 8. The four texts that belong
        // to them follow from 20 on, in slots of 10 bytes.
        Table t = {{0, 1, 9, Order::kRaw},     {6, 2, 1, Order::kLittle},  {12, 2, 5, Order::kLittle},
                   {14, 2, 3, Order::kLittle}, {16, 2, 7, Order::kLittle}, {18, 2, 8, Order::kLittle}};
        addText(t, 20, ", ");
        addText(t, 30, " (");
        addText(t, 40, ", ");
        addText(t, 50, ")");
        EXPECT_EQ(checkFactory(imageOf(r), t), "");
        EXPECT_EQ(DatabasePrefsLayout().Check(), "");
    }
    {
        SCOPED_TRACE("print to file");
        tPrintToFilePrefs r;
        std::memset(&r, 0xEE, sizeof r);
        ASSERT_TRUE(setMyPrintToFilePrefToFactoryDefaults(&r));
        EXPECT_FALSE(setMyPrintToFilePrefToFactoryDefaults(nullptr));
        // The folder fills the first 362 bytes, and its volume and directory read -9999 while it
        // is unset. The record's own words begin at 362, after the folder's reserved bytes.
        Table t = {{0, 2, -9999, Order::kLittle}, {2, 4, -9999, Order::kLittle}, {102, 2, 4501, Order::kLittle},
                   {104, 2, 1, Order::kLittle},   {362, 2, 1, Order::kLittle},   {364, 2, 2, Order::kLittle},
                   {366, 2, 3, Order::kLittle},   {436, 2, 1, Order::kLittle}};
        addText(t, 368, "Print");
        addText(t, 400, ".jpg");
        EXPECT_EQ(checkFactory(imageOf(r), t), "");
        EXPECT_EQ(PrintToFilePrefsLayout().Check(), "");
    }
    {
        SCOPED_TRACE("CD write");
        // The record takes 13818 bytes: 32 for the name, 41 entries of 330 and 256 reserved.
        auto r = std::make_unique<tCDWritePrefs>();
        std::memset(r.get(), 0xEE, sizeof *r);
        ASSERT_TRUE(setMyCDWritePrefToFactoryDefaults(r.get()));
        EXPECT_FALSE(setMyCDWritePrefToFactoryDefaults(nullptr));
        Table t;
        addText(t, 0, "Untitled CD");
        for (size_t n = 0; n < 41; ++n) {
            // Entry 40 starts at 32 + 13200 = 13232 and ends at 13562, where the record's own
            // reserved bytes begin. Within an entry the texts are at 4 and 36, and the words
            // behind them start at 68.
            const size_t at = 32 + 330 * n;
            t.push_back({at, 2, 3, Order::kLittle});
            t.push_back({at + 2, 2, 3, Order::kLittle});
            addText(t, at + 4, "Print");
            addText(t, at + 36, ".jpg");
            t.push_back({at + 70, 2, 1, Order::kLittle});
            t.push_back({at + 72, 2, 2, Order::kLittle});
        }
        EXPECT_EQ(checkFactory(imageOf(*r), t), "");
        EXPECT_EQ(CDWritePrefsLayout().Check(), "");
        // The naming record's own reset leaves its reserved bytes.
        tSaveFilePref entry;
        std::memset(&entry, 0xAB, sizeof entry);
        ASSERT_TRUE(setMySaveFilePrefToFactoryDefaults(&entry));
        // The whole-record reset above must leave these bytes zero, so it cannot rely on the
        // entry's reset to clear them.
        EXPECT_EQ(entry.reserved[0], 0xAB);
        EXPECT_EQ(entry.reserved[255], 0xAB);
        EXPECT_EQ(entry.namingMode, 3);
    }
    {
        // The two-folder records: unset folders under their alias ids and labels, the second flag on.
        using Folders = std::pair<std::pair<SInt16, const char*>, std::pair<SInt16, const char*>>;
        // The second folder starts at 362, the size of one folder. The flag at 104 is not listed
        // and must therefore be zero, the reverse of the print-to-file folder, where 104 is on and
        // 106 is off.
        auto folderTable = [](const Folders& folders) {
            Table t;
            for (auto [at, folder] : {std::pair{size_t(0), folders.first}, std::pair{size_t(362), folders.second}}) {
                t.push_back({at, 2, -9999, Order::kLittle});
                t.push_back({at + 2, 4, -9999, Order::kLittle});
                t.push_back({at + 102, 2, folder.first, Order::kLittle});
                t.push_back({at + 106, 2, 1, Order::kLittle});
                addText(t, at + 108, folder.second);
            }
            return t;
        };
        SCOPED_TRACE("CD burn");
        tCDBurnPrefs r;
        std::memset(&r, 0xEE, sizeof r);
        ASSERT_TRUE(setMyCDBurnPrefsToFactoryDefaults(&r));
        EXPECT_FALSE(setMyCDBurnPrefsToFactoryDefaults(nullptr));
        EXPECT_EQ(checkFactory(imageOf(r), folderTable({{4526, "Customer CD Folder"}, {4527, "CD Burn Folder"}})), "");
        SCOPED_TRACE("flash card folders");
        tFlashCardWritePrefs f;
        std::memset(&f, 0xEE, sizeof f);
        ASSERT_TRUE(setMyFlashCardWritePrefsToFactoryDefaults(&f));
        EXPECT_FALSE(setMyFlashCardWritePrefsToFactoryDefaults(nullptr));
        EXPECT_EQ(checkFactory(imageOf(f), folderTable({{4556, "Customer Folder"}, {4557, "Flash Card Write Folder"}})),
                  "");
        EXPECT_EQ(FlashCardWritePrefsLayout().Check(), "");
    }
    {
        SCOPED_TRACE("barcode station");
        tBarcodeAppPrefs r;
        // This record starts from zeros rather than 0xEE, because a reset that keeps some bytes
        // would leave the fill in them and fail the search for stray bytes.
        std::memset(&r, 0, sizeof r);
        r.confirmSecond = 7;
        r.reserved[5] = 0x55;
        ASSERT_TRUE(setMyBarcodeAppPrefToFactoryDefaults(&r));
        EXPECT_FALSE(setMyBarcodeAppPrefToFactoryDefaults(nullptr));
        // The confirmation of the second package and the reserved bytes stay as they were.
        const Table t = {{0, 2, 1, Order::kLittle},  {2, 2, 1, Order::kLittle},  {58, 2, 1, Order::kLittle},
                         {60, 2, 1, Order::kLittle}, {70, 2, 1, Order::kLittle}, {74, 2, 1, Order::kLittle},
                         {76, 2, 7, Order::kLittle}, {85, 1, 0x55, Order::kRaw}};
        EXPECT_EQ(checkFactory(imageOf(r), t), "");
        EXPECT_EQ(BarcodeAppPrefsLayout().Check(), "");
    }
    {
        SCOPED_TRACE("combine sitting");
        tCombineSittingPrefs r;
        // Zeros again, so that the reserved byte marked at 6 can be told from the two words the
        // reset turns on at 2 and 4. Any other byte must end up zero.
        std::memset(&r, 0, sizeof r);
        r.askForSettingsPair = 1;
        r.reserved[0] = 0x11;
        ASSERT_TRUE(setMyCombineSittingPrefToFactoryDefaults(&r));
        EXPECT_FALSE(setMyCombineSittingPrefToFactoryDefaults(nullptr));
        const Table t = {{2, 2, 1, Order::kLittle}, {4, 2, 1, Order::kLittle}, {6, 1, 0x11, Order::kRaw}};
        EXPECT_EQ(checkFactory(imageOf(r), t), "");
    }
}

TEST_F(OutputRecords, TheDatabaseValueIsItsFieldsInOrderAndACutValueKeepsTheRest) {
    tDatabasePrefs& r = *getMyDatabasePrefs();
    r.fieldSeparator = 44;
    r.reserved1 = 0x77; // not streamed
    r.confirmStudent = 1;
    // A negative value shows that the sign gets through the stream and back.
    r.exactMatch = -2;
    r.yearbookCanvas = 12;
    r.useDatabase = 1;
    r.nameByFields = 1;
    for (int i = 0; i < 4; ++i)
        r.nameField[i] = SInt16(11 + i);
    putText(r.namePart[2], "-x-");
    r.namePart[3][9] = 0x5A; // the parts go raw, all 40 bytes
    r.reserved[0] = 0x12;
    r.reserved[199] = 0x34;
    myWriteDatabasePref(false);
    Stored want;
    // One byte, nine words, 40 bytes of texts and 200 reserved bytes make 259. The record has 260
    // because it also holds reserved1, which is not streamed.
    want.raw(&r.fieldSeparator, 1);
    for (SInt16 v : {r.confirmStudent, r.exactMatch, r.yearbookCanvas, r.useDatabase, r.nameByFields, r.nameField[0],
                     r.nameField[1], r.nameField[2], r.nameField[3]})
        want.w16(v);
    want.raw(r.namePart, 40).raw(r.reserved, 200);
    EXPECT_EQ(want.b.size(), 259u);
    EXPECT_EQ(storedValue("databasePrefs"), padded(want.b, 260));

    const Bytes image = imageOf(r);
    setMyDatabasePrefsToFactoryDefaults(&r);
    // The read cannot bring this byte back, so it is set by hand; otherwise the image would differ
    // there.
    r.reserved1 = 0x77;
    ASSERT_EQ(myReadDatabasePref(), PrefReadResult::kRead);
    EXPECT_EQ(imageOf(r), image);

    // Cut inside the texts: the separator and the words are taken, the rest keeps what it held, and the read is no
    // failure.
    setMyDatabasePrefsToFactoryDefaults(&r);
    // The first 19 bytes are the separator and the nine words, so 25 bytes reach 6 bytes into the
    // texts. The last name field is still complete and must arrive as 14.
    store("databasePrefs", Bytes(want.b.begin(), want.b.begin() + 25));
    EXPECT_EQ(myReadDatabasePref(), PrefReadResult::kRead);
    EXPECT_EQ(r.fieldSeparator, 44);
    EXPECT_EQ(r.nameField[3], 14);
    EXPECT_EQ(r.namePart[0][0], 2); // the factory ", "
}

TEST_F(OutputRecords, ThePrintToFileValueIsItsFieldsInOrderAndACutValueFails) {
    tPrintToFilePrefs& r = *getMyPrintToFilePrefs();
    // The fixture's reset left the folder's other bytes zero, and the image comparison further
    // down depends on that.
    fillFolder(r.folder, 3);
    r.wantedOrientation = 2;
    r.rotateDirection = 1;
    r.fileFormat = 9;
    putText(r.baseName, "Yearbook");
    putText(r.extension, ".PNG");
    r.forceOrientation = 1;
    // The spare words get values too, because they are streamed like the rest and a reader that
    // skipped them would shift what follows.
    r.spare1 = 0x0102;
    r.namingMode = 4;
    r.promptForName = 1;
    r.spare2 = -3;
    r.reserved[0] = 0x44;
    r.reserved[127] = 0x55;
    myWritePrintToFilePref(false);
    Stored want;
    // The folder's 305 bytes, three words, 9 and 5 bytes of text, five words and 128 reserved
    // bytes come to 463. The store fills them up to 570.
    want.folder(r.folder).w16(2).w16(1).w16(9).text(r.baseName).text(r.extension);
    want.w16(1).w16(0x0102).w16(4).w16(1).w16(-3).raw(r.reserved, 128);
    EXPECT_EQ(storedValue("OldPrintToFilePrefs"), padded(want.b, 570));

    const Bytes image = imageOf(r);
    setMyPrintToFilePrefToFactoryDefaults(&r);
    ASSERT_EQ(myReadPrintToFilePref(), PrefReadResult::kRead);
    // The strings' bytes after their text are not stored; the test's record has none.
    EXPECT_EQ(imageOf(r), image);

    // One byte is missing at the very end, in the reserved run. That is enough for kShort here,
    // while the database record accepts a cut value.
    store("OldPrintToFilePrefs", Bytes(want.b.begin(), want.b.end() - 1));
    EXPECT_EQ(myReadPrintToFilePref(), PrefReadResult::kShort);
}

TEST_F(OutputRecords, TheCDWriteValueIsItsEntriesInOrderAndACutValueFails) {
    tCDWritePrefs& r = *getMyCDWritePrefs();
    putText(r.cdName, "Smith");
    r.entries[7].fileFormat = 0; // from the user defaults a 0 stays
    r.entries[7].namingMode = 5;
    putText(r.entries[7].baseName, "B7");
    // The last byte of an entry's reserved run is marked, since entry 8 follows directly and a run
    // of the wrong length would shift it.
    r.entries[7].reserved[255] = 0x77;
    r.entries[40].rotateDirection = 1;
    r.reserved[0] = 0x99;
    myWriteCDWritePref(false);
    Stored want;
    want.text(r.cdName);
    for (const tSaveFilePref& e : r.entries) {
        // An entry takes 268 bytes plus its two texts, so 277 with "Print" and ".jpg" and 274 for
        // entry 7 with "B7". With "Smith" and the final 256 bytes the fields come to 11616 of the
        // 13818 stored.
        want.w16(e.fileFormat).w16(e.namingMode).text(e.baseName).text(e.extension);
        want.w16(e.forceOrientation).w16(e.orientation).w16(e.rotateDirection).raw(e.reserved, 256);
    }
    want.raw(r.reserved, 256);
    EXPECT_EQ(storedValue("CDWritePrefs"), padded(want.b, 13818));

    const Bytes image = imageOf(r);
    setMyCDWritePrefToFactoryDefaults(&r);
    ASSERT_EQ(myReadCDWritePrefs(), PrefReadResult::kRead);
    EXPECT_EQ(imageOf(r), image);
    // Reading from the user defaults does not turn this 0 into a usable format, unlike the
    // validation applied to the legacy form.
    EXPECT_EQ(r.entries[7].fileFormat, 0);

    store("CDWritePrefs", Bytes(want.b.begin(), want.b.end() - 1));
    EXPECT_EQ(myReadCDWritePrefs(), PrefReadResult::kShort);
}

TEST_F(OutputRecords, TheFlashFolderValueIsBothFoldersInOrderAndACutValueFails) {
    tFlashCardWritePrefs& r = *getMyFlashCardWritePrefs();
    // Two different seeds, so that the customer folder and the write folder cannot change places
    // unnoticed.
    fillFolder(r.customerFolder, 1);
    fillFolder(r.flashWriteFolder, 2);
    r.reserved[0] = 0x31;
    r.reserved[511] = 0x32;
    myWriteFlashCardPref(false);
    Stored want;
    // Twice 305 and 512 reserved bytes make 1122, filled up to 1236, which is the size of the
    // record with both folders at their full 362 bytes.
    want.folder(r.customerFolder).folder(r.flashWriteFolder).raw(r.reserved, 512);
    EXPECT_EQ(storedValue("flashCardDefaults"), padded(want.b, 1236));
    const Bytes image = imageOf(r);
    setMyFlashCardWritePrefsToFactoryDefaults(&r);
    ASSERT_EQ(myReadFlashCardPref(), PrefReadResult::kRead);
    EXPECT_EQ(imageOf(r), image);
    store("flashCardDefaults", Bytes(want.b.begin(), want.b.end() - 1));
    EXPECT_EQ(myReadFlashCardPref(), PrefReadResult::kShort);
}

TEST_F(OutputRecords, TheCDWriteLegacyFormTurnsOnlyTheNamingWordsAndIsValidated) {
    auto r = std::make_unique<tCDWritePrefs>();
    setMyCDWritePrefToFactoryDefaults(r.get());
    // Zero looks the same in either byte order, so it reaches the validation as 0 whatever the
    // swaps do. The naming mode 0x0102 has two different bytes and thus shows whether it was
    // turned.
    r->entries[7].fileFormat = 0;
    r->entries[7].namingMode = 0x0102;
    SwapRecordFieldsFromHost(r.get(), CDWritePrefsLayout(), true);
    const Bytes stored = imageOf(*r);
    const size_t at = 32 + 330 * 7;
    // Entry 7 starts at 32 + 2310 = 2342. Only the listed cells are compared here; the texts among
    // them must read as before, since the swap passes over them.
    Table t = {{at, 2, 0, Order::kBig},
               {at + 2, 2, 0x0102, Order::kBig},
               {at + 70, 2, 1, Order::kBig},
               {at + 72, 2, 2, Order::kBig}};
    addText(t, 0, "Untitled CD");
    addText(t, at + 4, "Print");
    EXPECT_EQ(CheckCells(stored.data(), stored.size(), t), "");
    // The words must be back in host order before they are validated: a format of 3 in the other
    // order would be looked at as 0x0300, or 768.
    SwapRecordFieldsToHost(r.get(), CDWritePrefsLayout(), true);
    validateCDWritePrefs(r.get());
    // Format 0 is raised to 1, the odd naming mode 0x0102 is let through, and entry 6, which was
    // valid, keeps its 3.
    EXPECT_EQ(r->entries[7].fileFormat, 1);
    EXPECT_EQ(r->entries[7].namingMode, 0x0102);
    EXPECT_EQ(r->entries[6].fileFormat, 3);
}

TEST_F(OutputRecords, TheBarcodeValueIsItsFieldsInOrderWithTheNameAsItsText) {
    tBarcodeAppPrefs& r = *getMyBarcodeAppPrefs();
    r.threeBarcodes = 1;
    r.selectAllOnOpening = 0;
    r.optionULoc = 1;
    putText(r.locationName, "North Hall");
    r.lookForPictures = 1;
    r.firstGrabDelay = 1.5f;
    r.secondGrabDelay = 999.99f;
    // The sixteen option words are filled through one pointer, which relies on their lying one
    // after another from optionDem0 on. The values 1 to 16 then reveal any change of order in the
    // stream.
    SInt16* words = &r.optionDem0;
    for (int i = 0; i < 16; ++i)
        words[i] = SInt16(i + 1);
    r.reserved[0] = 0x21;
    r.reserved[179] = 0x43;
    myWriteBarcodeAppPref(false);
    Stored want;
    want.w16(1).w16(0).w16(1).text(r.locationName).w16(1).f32(1.5f).f32(999.99f);
    for (int i = 0; i < 16; ++i)
        want.w16(SInt16(i + 1));
    want.raw(r.reserved, 180);
    // The fixed part is 229 bytes: three words, the length byte, one word, two floats, sixteen
    // words and 180 reserved bytes. "North Hall" adds 10, and the store adds 21 zeros to reach
    // 260.
    EXPECT_EQ(want.b.size(), 229u + 10);
    EXPECT_EQ(storedValue("barcodeAPPrefs"), padded(want.b, 260));

    const Bytes image = imageOf(r);
    std::memset(&r, 0, sizeof r);
    ASSERT_EQ(myReadBarcodeAppPrefs(), PrefReadResult::kRead);
    EXPECT_EQ(imageOf(r), image);

    // An empty name is one zero length byte; a 31-character name survives.
    for (const std::string& name : {std::string(), std::string(31, 'n')}) {
        putText(r.locationName, name.c_str());
        myWriteBarcodeAppPref(false);
        const Bytes stored = storedValue("barcodeAPPrefs");
        EXPECT_EQ(stored.size(), 260u); // 229 bytes and the name, in the key's buffer of 260
        // The length byte comes after three words, at 6, so the characters start at 7.
        EXPECT_EQ(stored[6], name.size());
        EXPECT_EQ(stored[7 + name.size()], 1); // the next field follows the name's characters at once
        // The old name is wiped out, so that the text compared below can have come only from the
        // read.
        std::memset(r.locationName, 0xEE, sizeof r.locationName);
        ASSERT_EQ(myReadBarcodeAppPrefs(), PrefReadResult::kRead);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.locationName + 1), r.locationName[0]), name);
    }

    // Cut short it stops quietly with the fields read so far; a name of 32 characters fails the read.
    Bytes cut(want.b.begin(), want.b.begin() + 3 + 20);
    // The 23 bytes kept are three words, the name's 11 bytes, one word and the first delay. The
    // read thus runs out at the second delay, and the special package set here lies behind the cut
    // and must keep its 9.
    std::memset(&r, 0, sizeof r);
    r.specialPackage = 9;
    store("barcodeAPPrefs", cut);
    EXPECT_EQ(myReadBarcodeAppPrefs(), PrefReadResult::kRead);
    EXPECT_EQ(r.threeBarcodes, 1);
    EXPECT_EQ(r.specialPackage, 9);
    Bytes tooLong = want.b;
    // The length is raised from 10 to 32 and 22 characters are added behind the first 10, at 7 +
    // 10 = 17. The name is then really there in full, so the read fails over its length and not
    // for want of bytes.
    tooLong[6] = 32;
    tooLong.insert(tooLong.begin() + 17, 22, 'x');
    store("barcodeAPPrefs", tooLong);
    EXPECT_EQ(myReadBarcodeAppPrefs(), PrefReadResult::kShort);
}

TEST_F(OutputRecords, ValidationsRepairWhatTheirTablesSay) {
    // The values put into the record come first, then those that validation must leave.
    struct DatabaseRow {
        UInt8 separator;
        SInt16 canvas;
        SInt16 fields[4];
        UInt8 wantSeparator;
        SInt16 wantCanvas;
        SInt16 wantFields[4];
    };
    // A semicolon is replaced by 9, while 9 and 44 stay. The canvas keeps 1 and 40, but 0 and 41
    // become 1. A name field keeps 1 to 20; anything else falls back to the factory value of its
    // own position, 5, 3, 7 or 8, as 0, 21 and 25 do.
    for (const DatabaseRow& row : std::vector<DatabaseRow>{
             {';', 1, {1, 2, 3, 4}, 9, 1, {1, 2, 3, 4}},
             {44, 0, {0, 21, 7, 25}, 44, 1, {5, 3, 7, 8}},
             {9, 41, {20, 1, 0, 8}, 9, 1, {20, 1, 7, 8}},
             {9, 40, {21, 0, 19, 25}, 9, 40, {5, 3, 19, 8}},
         }) {
        tDatabasePrefs r{};
        r.fieldSeparator = row.separator;
        r.yearbookCanvas = row.canvas;
        std::memcpy(r.nameField, row.fields, sizeof r.nameField);
        validateMyDatabasePrefs(&r);
        EXPECT_EQ(r.fieldSeparator, row.wantSeparator);
        EXPECT_EQ(r.yearbookCanvas, row.wantCanvas);
        EXPECT_EQ(std::vector<SInt16>(r.nameField, r.nameField + 4),
                  std::vector<SInt16>(row.wantFields, row.wantFields + 4));
    }

    // Format 1 alone is replaced here, by 3. A 0 stays, although the CD-write validation turns a 0
    // into 1.
    for (auto [format, want] : {std::pair<SInt16, SInt16>{1, 3}, {0, 0}, {2, 2}, {8, 8}}) {
        tPrintToFilePrefs r{};
        r.fileFormat = format;
        validatePrintToFilePrefs(&r);
        EXPECT_EQ(r.fileFormat, want) << format;
    }

    // Packages below 1 are raised to 1 and higher ones stay. The record starts zeroed, so the last
    // check shows that validation also turns optionDem5 from 0 to 1, whatever the package.
    for (auto [package, want] : {std::pair<SInt16, SInt16>{0, 1}, {-4, 1}, {1, 1}, {6, 6}}) {
        tBarcodeAppPrefs r{};
        r.specialPackage = package;
        r.secondPackage = package;
        validateBarcodeAppPrefs(&r);
        EXPECT_EQ(r.specialPackage, want);
        EXPECT_EQ(r.secondPackage, want);
        EXPECT_EQ(r.optionDem5, 1);
    }
}

TEST_F(OutputRecords, FormatCodesGiveTheirExtensions) {
    // Codes 2 and 6 share one extension, as do 3 and 10. The comparison is exact, so the capitals
    // of .PSD and .PNG count. Codes 0, 1 and 11 give the placeholder.
    const std::vector<std::pair<SInt16, const char*>> rows = {
        {2, ".tif"}, {6, ".tif"}, {3, ".jpg"}, {10, ".jpg"}, {4, ".pct"},  {5, ".raw"},
        {7, ".tga"}, {8, ".PSD"}, {9, ".PNG"}, {1, ".???"},  {11, ".???"}, {0, ".???"},
    };
    for (auto [code, want] : rows)
        EXPECT_EQ(getExtensionFromFileType(code).ToString(), want) << code;
}

// A clock fixed at 31 December 2009, 9:30:05.
class FixedClock final : public Clock {
public:
    UInt64 ticks() override { return 0; }
    // The fields are turned into seconds by the same date routines the platform layer offers, so a
    // name formed from the clock is the same on every run. The unset fields of the record are
    // zero.
    UInt64 localSeconds() override {
        DateTimeRec d{};
        d.year = 2009;
        d.month = 12;
        d.day = 31;
        d.hour = 9;
        d.minute = 30;
        d.second = 5;
        UInt32 secs = 0;
        DateToSeconds(&d, &secs);
        return secs;
    }
    // Returns at once, so that code waiting on this clock does not hold up the test.
    void sleepTicks(UInt32) override {}
};

// Puts the fixed clock in place for as long as the object lives. SetClock hands back the clock it
// replaces, and the destructor reinstalls that one even if a failed assertion leaves the test
// early.
class ScopedFixedClock {
public:
    ScopedFixedClock() : fPrevious(SetClock(std::make_shared<FixedClock>())) {}
    ~ScopedFixedClock() { SetClock(fPrevious); }

private:
    std::shared_ptr<Clock> fPrevious;
};

TEST_F(OutputRecords, PrintToFileNamesFollowTheNamingMode) {
    // It needs a name: an unnamed temporary would be destroyed at the end of this statement and
    // the real clock would be back.
    const ScopedFixedClock clock;
    tNewCanvasSizesVersion14 canvas{};
    putText(canvas.name, "5x7");
    tPrintToFilePrefs& r = *getMyPrintToFilePrefs();
    putText(r.baseName, "Print");
    struct NameRow {
        SInt16 mode;
        const char* picture;
        const char* unnumbered;
        const char* numbered; // with the number 2
    };
    // Mode 1 gives the base name, 2 the canvas name and 3 the picture's name up to its last dot,
    // so a.b.jpg gives a.b. Mode 4 joins canvas, number and picture, but falls back to the base
    // name without a number. Mode 5 gives date and time, but the base name with a number. The hour
    // has no leading zero, the seconds do: 9:30:05 becomes 93005.
    for (const NameRow& row : std::vector<NameRow>{
             {1, "IMG_0042.JPG", "Print", "Print"},
             {2, "IMG_0042.JPG", "5x7", "5x7"},
             {3, "a.b.jpg", "a.b", "a.b"},
             {3, "", "", ""},
             {4, "IMG_0042.JPG", "Print", "5x7_2_IMG_0042"},
             {4, "IMG0042", "Print", "5x7_2_IMG0042"},
             {5, "IMG_0042.JPG", "20091231_93005", "Print"},
         }) {
        SCOPED_TRACE(std::to_string(row.mode) + " " + row.picture);
        // The mode goes into the shared record, which is where getPrintToFileName takes it from;
        // only the canvas, the number and the picture are passed in.
        r.namingMode = row.mode;
        EXPECT_EQ(getPrintToFileName(&canvas, CStr255_AC(row.picture)).ToString(), row.unnumbered);
        EXPECT_EQ(getPrintToFileName(&canvas, 2, CStr255_AC(row.picture)).ToString(), row.numbered);
    }
}

TEST_F(OutputRecords, CDWriteNamesFollowTheNamingModeAndStayWithin23Characters) {
    const ScopedFixedClock clock;
    tNewCanvasSizesVersion14 canvas{};
    putText(canvas.name, "Wallet");
    struct NameRow {
        SInt16 mode;
        const char* base;
        const char* input;
        const char* want;
    };
    // The base name of 30 characters is cut after its 23rd, the w. Mode 4 joins canvas and picture
    // here without a number, and the unknown mode 9 falls back to the base name.
    for (const NameRow& row : std::vector<NameRow>{
             {1, "Print", "IMG_0001.JPG", "Print"},
             {1, "abcdefghijklmnopqrstuvwxyz1234", "x", "abcdefghijklmnopqrstuvw"},
             {2, "Print", "IMG_0001.JPG", "Wallet"},
             {3, "Print", "IMG_0001.JPG", "IMG_0001"},
             {4, "Print", "IMG_0001.JPG", "Wallet_IMG_0001"},
             {5, "Print", "IMG_0001.JPG", "20091231_93005"},
             {9, "Print", "IMG_0001.JPG", "Print"},
         }) {
        SCOPED_TRACE(row.mode);
        tSaveFilePref record{};
        setMySaveFilePrefToFactoryDefaults(&record);
        record.namingMode = row.mode;
        putText(record.baseName, row.base);
        // Unlike the print-to-file name, this one is formed from the naming record handed in, so a
        // local record is enough.
        EXPECT_EQ(getCDWriteName(&canvas, &record, CStr255_AC(row.input)).ToString(), row.want);
    }
}

TEST_F(OutputRecords, AJobCarriesTheYearbookValuesOnlyInAYearbookRun) {
    tDatabasePrefs& database = *getMyDatabasePrefs();
    // The name fields themselves stay at the factory values 5, 3, 7 and 8, which come back in the
    // yearbook job below.
    database.nameByFields = 1;
    putText(database.namePart[1], "[");
    tPrintToFilePrefs& r = *getMyPrintToFilePrefs();
    fillFolder(r.folder, 5);
    r.namingMode = 2;
    r.fileFormat = 9;
    tSpecialPrintToFilePref yearbook{};
    yearbook.yearbookMode = 4;
    putText(yearbook.specialFolderName, "Grade 3");
    yearbook.specialValue = 6;
    // Sets the yearbook values before either job is built. The first job must still come out
    // without them, since the method is ordinary at that point.
    setMySpecialPrintToFilePref(&yearbook);
    tNewCanvasSizesVersion14 canvas{};
    putText(canvas.name, "8x10");
    const PrintToFileSource source{CStr255_AC("IMG_7.JPG"), CStr255_AC("Disk:Sittings:Smith"), CStr255_AC("Smith")};

    tSpecialPrintToFilePref job;
    // The job starts filled with 0xEE, so the zeros expected below must have been written by the
    // call and not left over.
    std::memset(&job, 0xEE, sizeof job);
    getMySpecialPrintToFilePrefs(&job, &canvas, source);
    EXPECT_EQ(job.method, 1);
    EXPECT_EQ(job.yearbookMode, 0);
    // The check takes its arguments by reference, and parID lies at byte 2 of the folder,
    // unaligned. The plus sign makes a plain value of it first.
    EXPECT_EQ(+job.folder.parID, 0);
    // Although the database record has nameByFields on and a changed text, an ordinary job carries
    // neither.
    EXPECT_EQ(std::vector<SInt16>(job.databaseValues, job.databaseValues + 5), std::vector<SInt16>(5, 0));
    EXPECT_EQ(job.labelParts[1][0], 0);
    // Naming mode 2 is in force, so the ordinary job is named after the canvas.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(job.outputName + 1), job.outputName[0]), "8x10");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(job.sourceFolderName + 1), job.sourceFolderName[0]), "Smith");
    EXPECT_EQ(job.fileFormat, 9);
    EXPECT_EQ(job.reserved686[39], 0);

    // Only the method changes between the two calls; record, canvas and source stay the same. The
    // differences below therefore come from the method alone.
    setMySpecialPrintToFileMethod(kPrintToFileMethodYearbookFirst);
    getMySpecialPrintToFilePrefs(&job, &canvas, source);
    EXPECT_EQ(job.method, 3);
    EXPECT_EQ(job.yearbookMode, 4);
    EXPECT_EQ(job.specialValue, 6);
    EXPECT_EQ(std::memcmp(&job.folder, &r.folder, sizeof job.folder), 0);
    // The five values are nameByFields followed by the four name fields.
    EXPECT_EQ(std::vector<SInt16>(job.databaseValues, job.databaseValues + 5), (std::vector<SInt16>{1, 5, 3, 7, 8}));
    EXPECT_EQ(job.labelParts[1][1], '[');
    // In the yearbook run the name is the picture's without its extension, although the record
    // still says mode 2, which gave the canvas name before.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(job.outputName + 1), job.outputName[0]), "IMG_7");
}

TEST_F(OutputRecords, ATypedCDNameIsOneFolderInTheMiscellaneousFolder) {
    fs::create_directories(tree() / "misc");
    SInt16 volume = 0;
    SInt32 directory = 0;
    // The folder is addressed by a volume and a directory number, as the file calls below expect,
    // and not by its path.
    ASSERT_TRUE(files::FolderID(tree() / "misc", &volume, &directory));
    struct NameRow {
        const char* name;
        OSErr want;
        const char* onDisk; // the one folder made, or empty
    };
    // A slash in the name becomes a colon on disk, so "a/b" is one folder and "../up" does not
    // climb out of the miscellaneous folder. The names "..", "." and the empty one cannot name a
    // new folder and are refused with bdNamErr.
    for (const NameRow& row : std::vector<NameRow>{
             {"Smith", noErr, "Smith"},
             {"a/b", noErr, "a:b"},
             {"../up", noErr, "..:up"},
             {"..", bdNamErr, ""},
             {".", bdNamErr, ""},
             {"", bdNamErr, ""},
         }) {
        SCOPED_TRACE(row.name);
        putText(getMyCDWritePrefs()->cdName, row.name);
        FSSpec folder{};
        // This only forms the folder's specification. The folder itself is made by the separate
        // call below, and only for the names that were accepted.
        ASSERT_EQ(GetCDWriteFolderFSSpec(volume, directory, &folder), row.want);
        if (row.want == noErr) {
            SInt32 made = 0;
            ASSERT_EQ(FSpDirCreate(&folder, 0, &made), noErr);
        }
        std::vector<std::string> entries;
        // The search goes through subfolders, so a name that was split into two levels would show
        // as two entries. Names starting with "._" are passed over, since macOS may put such
        // companion files beside the real ones.
        for (const auto& entry : fs::recursive_directory_iterator(tree() / "misc"))
            if (entry.path().filename().string().rfind("._", 0) != 0)
                entries.push_back(fs::relative(entry.path(), tree() / "misc").string());
        EXPECT_EQ(entries, *row.onDisk ? std::vector<std::string>{row.onDisk} : std::vector<std::string>{});
        // Each row starts with an empty folder. Its numbers are asked for again after it is made
        // anew, because those of the removed folder need not fit the new one.
        fs::remove_all(tree() / "misc");
        fs::create_directories(tree() / "misc");
        ASSERT_TRUE(files::FolderID(tree() / "misc", &volume, &directory));
    }
}

} // namespace
