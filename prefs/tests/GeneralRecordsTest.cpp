// The general-options, customer-order, flash-write, prompt-for-images and advanced records against tables written
// out here: factory values as (offset, width, value) cells with every other byte zero or kept, the user-defaults
// values built byte by byte from the stream order (not from the field lists), the legacy form's byte order, and
// the number of pictures the prompt window shows for a stored value.
#include "prefs/GeneralPrefs.h"
#include "prefs/PreferenceKeys.h"
#include "prefs/SettingsRecords.h"
#include "prefs/tests/PrefsTestSupport.h"
#include "prefs/tests/PrinterRecordTables.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace prefstest;
using printertables::CheckCells;
using printertables::Order;
using printertables::Table;
using Bytes = std::vector<UInt8>;

// Copies the whole record as raw bytes, so comparisons also cover reserved bytes that have no
// accessor.
template <class T> Bytes imageOf(const T& r) {
    const UInt8* p = reinterpret_cast<const UInt8*>(&r);
    return Bytes(p, p + sizeof r);
}

// Adds a length cell and one cell per character. "Print" at offset 4 gives the value 5 at 4 and
// the letters at 5 to 9. Bytes after the text are not covered, so a caller who cares about them
// has to check them separately.
void addText(Table& t, size_t at, const char* text) {
    t.push_back({at, 1, SInt64(std::strlen(text)), Order::kRaw});
    for (size_t i = 0; text[i] != 0; ++i)
        t.push_back({at + 1 + i, 1, SInt64(UInt8(text[i])), Order::kRaw});
}

// The user-defaults value as the stream order says, little-endian.
struct Stored {
    Bytes b;
    // Low byte first: -3 is 0xFFFD and is stored as FD FF.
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
    // The bit pattern is copied, not converted. 7.5 is 0x40F00000 and is stored as 00 00 F0 40.
    Stored& f32(float v) {
        UInt32 u;
        std::memcpy(&u, &v, 4);
        return w32(u);
    }
    Stored& raw(const void* p, size_t n) {
        const UInt8* q = static_cast<const UInt8*>(p);
        b.insert(b.end(), q, q + n);
        return *this;
    }
    // A text takes its length byte and its characters, without filling up the field, so whatever
    // follows it in the stream moves with its length.
    Stored& text(const char* s) {
        b.push_back(UInt8(std::strlen(s)));
        return raw(s, std::strlen(s));
    }
};

// A missing value or one that is not data gives an empty result, so the comparison fails plainly
// instead of reading through an empty optional.
Bytes storedValue(const char* key) {
    std::optional<cocoa::PlistValue> value = ReadFromMyUserDefaults(key);
    return value && value->isData() ? value->data() : Bytes();
}

// Cuts the stored value to the length of the expected bytes, so anything after them is not
// compared. A value that is too short comes back whole and then fails the comparison.
Bytes head(const Bytes& b, size_t n) {
    return Bytes(b.begin(), b.begin() + long(std::min(n, b.size())));
}

class GeneralRecords : public PrefsTest {
protected:
    // The tests change the shared records, so these are put back here. Customer order is zeroed,
    // because its factory procedure sets four fields and would leave the texts and the overlay
    // file behind.
    void TearDown() override {
        std::memset(getMyCustomerOrderPrefs(), 0, sizeof(tCustomerOrderPref));
        setMyFloppyWritePrefToFactoryDefaults(getMyFloppyWritePrefs());
        setMySelectImagePrefToFactoryDefaults(getMySelectImagePrefs());
        PrefsTest::TearDown();
    }
};

TEST_F(GeneralRecords, FactoryValuesLieWhereTheTablesSay) {
    {
        SCOPED_TRACE("general options");
        tGeneralPrefs r{0, 0x5A};
        ASSERT_TRUE(setMyGeneralPrefToFactoryDefaults(&r));
        EXPECT_EQ(r.speedChoice, 1);
        EXPECT_EQ(r.spare, 0x5A) << "the spare byte is kept";
        EXPECT_FALSE(setMyGeneralPrefToFactoryDefaults(nullptr));
    }
    {
        SCOPED_TRACE("prompt for images");
        tSelectImagePrefStruct r;
        // The 0xEE fill lets a byte that the procedure leaves alone stand out. All bytes from
        // offset 6 on must turn to zero, so this procedure clears the record before it sets its
        // values.
        std::memset(&r, 0xEE, sizeof r);
        ASSERT_TRUE(setMySelectImagePrefToFactoryDefaults(&r));
        const Table t = {{0, 2, 3, Order::kLittle}, {2, 2, 0, Order::kLittle}, {4, 2, 1, Order::kLittle}};
        EXPECT_EQ(CheckCells(imageOf(r).data(), sizeof r, t), "");
        for (size_t at = 6; at < sizeof r; ++at)
            ASSERT_EQ(imageOf(r)[at], 0) << at;
    }
    {
        SCOPED_TRACE("advanced");
        tAdvancedPrefs r{7, 7, 7, 7};
        ASSERT_TRUE(setMyAdvancedPrefToFactoryDefaults(&r));
        const Table t = {{0, 2, 2, Order::kLittle}, {2, 2, 0, Order::kLittle}, {4, 4, 0, Order::kLittle}};
        EXPECT_EQ(CheckCells(imageOf(r).data(), sizeof r, t), "");
    }
    {
        SCOPED_TRACE("customer order: only the four fields with a factory value");
        tCustomerOrderPref r;
        std::memset(&r, 0xEE, sizeof r);
        ASSERT_TRUE(setMyCustomerOrderPrefToFactoryDefaults(&r));
        // These cells hold zero, which reads the same in either byte order, so raw order is
        // enough.
        const Table t = {
            {0, 2, 0, Order::kRaw}, {200, 2, 0, Order::kRaw}, {202, 4, 0, Order::kRaw}, {206, 4, 0, Order::kRaw}};
        EXPECT_EQ(CheckCells(imageOf(r).data(), sizeof r, t), "");
        // The offsets lie beside the fields that are set: 2 follows the first one, 199 comes just
        // before 200, and 210 follows the last one, which ends at 206 + 4. The last byte of the
        // record is 335.
        for (size_t at : {2u, 71u, 72u, 199u, 210u, 335u})
            EXPECT_EQ(r.bytes[at], 0xEE) << at;
        EXPECT_TRUE(validateMyCustomerOrderPrefs(&r));
        EXPECT_FALSE(validateMyCustomerOrderPrefs(nullptr));
        EXPECT_EQ(CustomerOrderPrefLayout().Check(), "");
    }
    {
        SCOPED_TRACE("flash write: naming mode 1, unlike the CD table's 3");
        auto r = std::make_unique<tFloppyWritePrefs>();
        std::memset(r.get(), 0xEE, sizeof *r);
        ASSERT_TRUE(setMyFloppyWritePrefToFactoryDefaults(r.get()));
        EXPECT_FALSE(setMyFloppyWritePrefToFactoryDefaults(nullptr));
        Table t;
        // The 41 entries are 330 bytes apart, so the last one starts at 13200 and ends at 13530,
        // where the 256 reserved bytes begin.
        for (size_t n = 0; n < 41; ++n) {
            const size_t at = 330 * n;
            t.push_back({at, 2, 3, Order::kLittle});
            t.push_back({at + 2, 2, 1, Order::kLittle});
            addText(t, at + 4, "Print");
            addText(t, at + 36, ".jpg");
            t.push_back({at + 68, 2, 0, Order::kLittle});
            t.push_back({at + 70, 2, 1, Order::kLittle});
            t.push_back({at + 72, 2, 2, Order::kLittle});
        }
        const Bytes image = imageOf(*r);
        EXPECT_EQ(CheckCells(image.data(), image.size(), t), "");
        size_t nonZero = 0;
        for (UInt8 b : image)
            nonZero += b != 0;
        // Each entry has 15 bytes that are not zero: one each for the format 3 and the naming mode
        // 1, six for "Print" with its length, five for ".jpg" with its length, and one each for
        // the values at 70 and 72. That makes 615, and a leftover 0xEE byte anywhere would raise
        // the count.
        EXPECT_EQ(nonZero, 41u * (1 + 1 + 6 + 5 + 1 + 1)) << "every other byte is cleared";
        EXPECT_EQ(FloppyWritePrefsLayout().Check(), "");
    }
}

TEST_F(GeneralRecords, StoredValuesFollowTheStreamOrderAndComeBack) {
    // Customer order: 16-bit at 0, the FSSpec, both texts as their characters, 16-bit at 200, the two floats, the
    // 126 reserved bytes.
    tCustomerOrderPref& order = *getMyCustomerOrderPrefs();
    std::memset(&order, 0, sizeof order);
    FSSpec overlay{};
    overlay.vRefNum = -3;
    overlay.parID = 0x01020304;
    overlay.name[0] = 4;
    std::memcpy(overlay.name + 1, "logo", 4);
    // This byte lies far beyond the four characters of "logo". It must still arrive, which shows
    // that the file name is stored as its full 64 bytes, unlike the two texts.
    overlay.name[63] = 0x77;
    SetCustomerOrderOverlayFile(order, overlay);
    SetCustomerOrderFields(order, {1, 1, 7.5f, 2.25f});
    // The two texts sit at 72 and 136, each with its length byte first. They get different lengths
    // so that mixing them up would show.
    order.bytes[72] = 2;
    order.bytes[73] = 'A';
    order.bytes[74] = 'B';
    order.bytes[136] = 1;
    order.bytes[137] = 'C';
    // First and last of the 126 reserved bytes, to catch a block that is stored shifted or cut
    // short.
    order.bytes[210] = 0x11;
    order.bytes[335] = 0x22;
    // Taken before the record is wiped, so the values read back later have something to be
    // compared with.
    const Bytes orderImage = imageOf(order);
    myWriteCustomerOrderPref(false);
    Stored want;
    want.w16(1).w16(-3).w32(0x01020304).raw(overlay.name, 64).text("AB").text("C").w16(1).f32(7.5f).f32(2.25f);
    want.raw(order.bytes + 210, 126);
    EXPECT_EQ(head(storedValue("customerOrderPrefs"), want.b.size()), want.b);
    // The texts come back as their characters; the bytes after them were zero and are not read.
    std::memset(&order, 0, sizeof order);
    ASSERT_EQ(myReadCustomerOrderPref(), PrefReadResult::kRead);
    EXPECT_EQ(imageOf(order), orderImage);

    // Flash write: per entry 16-bit, 16-bit, both strings as their characters, three 16-bit, 256 raw bytes; then
    // the 256 reserved bytes.
    tFloppyWritePrefs& table = *getMyFloppyWritePrefs();
    ASSERT_TRUE(setMyFloppyWritePrefToFactoryDefaults(&table));
    // The entry is a copy, so its changes reach the table through SetFloppyWriteEntry. Number 40
    // is the last of the 41, where a wrong stride or count would show most.
    tSaveFilePref entry = GetFloppyWriteEntry(table, 40);
    entry.namingMode = 4;
    entry.reserved[255] = 0x99;
    SetFloppyWriteEntry(table, 40, entry);
    // 41 * 330 + 256 = 13786, so this is the last reserved byte of the table.
    table.bytes[13786 - 1] = 0x42;
    const Bytes tableImage = imageOf(table);
    myWriteFloppyWritePref(false);
    Stored flash;
    for (int n = 0; n < 41; ++n) {
        const tSaveFilePref e = GetFloppyWriteEntry(table, n);
        // The texts can be written out here because no entry's names were changed. The numbers
        // come from the table, so the altered mode 4 of entry 40 is expected too.
        flash.w16(e.fileFormat).w16(e.namingMode).text("Print").text(".jpg");
        flash.w16(e.forceOrientation).w16(e.orientation).w16(e.rotateDirection).raw(e.reserved, 256);
    }
    flash.raw(table.bytes + 41 * 330, 256);
    EXPECT_EQ(head(storedValue("floppyWritePrefs"), flash.b.size()), flash.b);
    std::memset(&table, 0, sizeof table);
    ASSERT_EQ(myReadFloppyWritePrefs(), PrefReadResult::kRead);
    EXPECT_EQ(imageOf(table), tableImage);

    // Prompt for images: the four 16-bit fields, then the reserved bytes.
    tSelectImagePrefStruct& prompt = *getMySelectImagePrefs();
    ASSERT_TRUE(setMySelectImagePrefToFactoryDefaults(&prompt));
    prompt.picturesPerPage = 7;
    prompt.thirdCheckBox = 1;
    prompt.reserved[127] = 0x33;
    const Bytes promptImage = imageOf(prompt);
    myWritePromptForImagePref(false);
    Stored select;
    // The values 7, 0, 1 and 1 are the changed count, the two factory values 0 and 1, and the
    // changed thirdCheckBox.
    select.w16(7).w16(0).w16(1).w16(1).raw(prompt.reserved, 128);
    EXPECT_EQ(head(storedValue("promptForImagesPref"), select.b.size()), select.b);
    std::memset(&prompt, 0, sizeof prompt);
    ASSERT_EQ(myReadPromptForImagePref(), PrefReadResult::kRead);
    EXPECT_EQ(imageOf(prompt), promptImage);
}

// The legacy file holds the customer-order numbers big-endian (16-bit at 0, 2, 200; 32-bit at 4; floats at 202
// and 206) and the flash-write entries' seven numbers; strings and reserved bytes are left alone.
TEST_F(GeneralRecords, TheLegacyFormTurnsTheNumbersAndLeavesTheRest) {
    tCustomerOrderPref r{};
    // The two bytes of each number differ, so a swap that is left out, or done twice, changes the
    // result.
    SetCustomerOrderFields(r, {0x0102, 0x0304, 0, 0});
    FSSpec f{};
    f.vRefNum = 0x0506;
    f.parID = 0x0708090A;
    f.name[0] = 2;
    SetCustomerOrderOverlayFile(r, f);
    r.bytes[72] = 0x0B;
    std::memcpy(r.bytes + 202, "\x11\x22\x33\x44", 4);
    SwapRecordFieldsFromHost(&r, CustomerOrderPrefLayout(), true);
    // The lengths at 8 and 72 are single bytes and must not move. The float's bytes 11 22 33 44
    // become 44 33 22 11, which reads as 0x11223344 in little-endian order.
    const Table t = {{0, 2, 0x0102, Order::kBig},         {2, 2, 0x0506, Order::kBig},
                     {4, 4, 0x0708090A, Order::kBig},     {8, 1, 2, Order::kRaw},
                     {72, 1, 0x0B, Order::kRaw},          {200, 2, 0x0304, Order::kBig},
                     {202, 4, 0x11223344, Order::kLittle}};
    EXPECT_EQ(CheckCells(r.bytes, sizeof r, t), "") << "the float is reversed as a whole";
    // Turning the record back must restore the host values; 0x0304 at offset 200 stands for the
    // rest.
    SwapRecordFieldsToHost(&r, CustomerOrderPrefLayout(), true);
    EXPECT_EQ(GetCustomerOrderFields(r).markOrderedPictures, 0x0304);

    auto table = std::make_unique<tFloppyWritePrefs>();
    setMyFloppyWritePrefToFactoryDefaults(table.get());
    SwapRecordFieldsFromHost(table.get(), FloppyWritePrefsLayout(), true);
    // Entry 5 starts at 1650. Its format and naming mode turn, the length byte 5 of "Print" at
    // 1654 stays, and the number at 1722 turns as well, so the swap resumes correctly after the
    // two texts.
    const Table e = {{330 * 5, 2, 3, Order::kBig},
                     {330 * 5 + 2, 2, 1, Order::kBig},
                     {330 * 5 + 4, 1, 5, Order::kRaw},
                     {330 * 5 + 72, 2, 2, Order::kBig}};
    EXPECT_EQ(CheckCells(table->bytes, sizeof *table, e), "");
}

// The panel stores the count itself; the window shows that many pictures, and 5 for anything else.
TEST(PromptPicturesPerPage, TheStoredCountIsTheCountShown) {
    // The counts 1, 3, 5, 7 and 9 are shown as they are. An even, zero, negative or larger value
    // such as 11 gives 5.
    const std::pair<SInt16, SInt16> cases[] = {{1, 1}, {3, 3}, {5, 5}, {7, 7},  {9, 9},
                                               {2, 5}, {0, 5}, {4, 5}, {-1, 5}, {11, 5}};
    for (auto [stored, shown] : cases)
        EXPECT_EQ(promptPicturesPerPage(stored), shown) << stored;
    tSelectImagePrefStruct factory;
    setMySelectImagePrefToFactoryDefaults(&factory);
    EXPECT_EQ(promptPicturesPerPage(factory.picturesPerPage), 3) << "the factory value shows three pictures";
}

} // namespace
