// Print packages: their stored value and legacy image byte for byte, the directory, deleting, product codes, and
// the checks a package read from the store must pass before it is printed.
#include "prefs/PrintPackages.h"
#include "prefs/PrefValueStore.h"
#include "prefs/tests/PrefsTestSupport.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

using namespace prefstest;
using Bytes = std::vector<UInt8>;

// Fills every item and not only the first `items`, so that a test can tell whether code stops at
// the count. Item i gets kind 1 + i, slot 2 + i and quantity 3 + i.
tPrintPackage samplePackage(const std::string& name, SInt16 items) {
    tPrintPackage p;
    // Zeroing the whole record first gives the fields that are not set below a known value.
    std::memset(static_cast<void*>(&p), 0, sizeof p);
    setPascal(p.name, name, 31);
    p.itemCount = items;
    for (int i = 0; i < kMaxPackageItems; ++i) {
        p.items[i].kind = SInt16(1 + i);
        p.items[i].slot = SInt16(2 + i);
        p.items[i].quantity = SInt16(3 + i);
        p.items[i].unused[0] = 0x77; // not stored
    }
    p.price = 12.5f;
    p.reserved198 = 0x0198;
    p.mediaPackage = 1;
    p.mediaMinimum = 2;
    p.mediaMaximum = 6;
    setPascal(p.upc, "012345678905", 15);
    return p;
}

// Appends the low byte first, the order of the stored value: 0x0198 becomes 0x98, 0x01.
void add16(Bytes& b, int v) {
    b.push_back(UInt8(v & 0xFF));
    b.push_back(UInt8((v >> 8) & 0xFF));
}

TEST(PackageCodec, TheStoredValueAndTheLegacyImageKeepTheirLayouts) {
    // The expected bytes below assume a little-endian host, on which the legacy image has its
    // numbers turned.
    static_assert(std::endian::native == std::endian::little);
    tPrintPackage p = samplePackage("Family", 3);
    // The stored value: name (1 + 6), count, 10 × (kind, slot, quantity), price, the words at 198..204, 16 code bytes.
    Bytes expected = {6, 'F', 'a', 'm', 'i', 'l', 'y'};
    add16(expected, 3);
    // All ten items are expected although the count is 3, so the value's length depends on the
    // name alone and not on the count.
    for (int i = 0; i < 10; ++i) {
        add16(expected, 1 + i);
        add16(expected, 2 + i);
        add16(expected, 3 + i);
    }
    // The price goes in as its float bits: 12.5 is 0x41480000, stored as 00 00 48 41.
    UInt32 price = std::bit_cast<UInt32>(12.5f);
    for (int i = 0; i < 4; ++i)
        expected.push_back(UInt8(price >> (8 * i)));
    for (int v : {0x0198, 1, 2, 6})
        add16(expected, v);
    expected.push_back(12);
    for (char c : std::string("012345678905"))
        expected.push_back(UInt8(c));
    // The code takes 16 bytes whatever its length: the length byte, 12 digits and 3 zeros here.
    expected.resize(expected.size() + 3, 0);
    // Starting from a buffer of size 0 leaves the value at the length written: 1 + 2 + 60 + 4 + 8
    // + 16 = 91 bytes, and 6 more for the letters of "Family".
    Bytes value = MakePrefValue(0, [&](CStream_AC& s) { TPackage().WriteTo(s, p); });
    EXPECT_EQ(value.size(), 91u + 6);
    EXPECT_EQ(value, expected);

    // The legacy image turns (offset, width): count 32/2, each item's three words at 34 + 16i, the price 194/4 and
    // the words at 198, 200, 202, 204.
    std::vector<std::pair<int, int>> turned = {{32, 2}, {194, 4}, {198, 2}, {200, 2}, {202, 2}, {204, 2}};
    for (int i = 0; i < 10; ++i)
        for (int w = 0; w < 3; ++w)
            turned.push_back({34 + 16 * i + 2 * w, 2});
    Bytes bytes(224);
    // Since 5 is odd, i * 5 + 1 gives 224 different bytes, so a byte that is moved wrongly or left
    // unturned shows up in the comparison.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = UInt8(i * 5 + 1);
    Bytes image = bytes;
    // Reversing just the listed ranges also proves the rest: the name, each item's unused bytes
    // and the product code must come through unturned.
    for (auto [at, width] : turned)
        std::reverse(image.begin() + at, image.begin() + at + width);
    tPrintPackage record;
    std::memcpy(static_cast<void*>(&record), bytes.data(), 224);
    swap_PackageStructure(&record);
    Bytes after(224);
    std::memcpy(after.data(), static_cast<const void*>(&record), 224);
    EXPECT_EQ(after, image);
    // Turning back from the host's order must restore the very bytes the test began with.
    swapFromHost_PackageStructure(&record, true);
    std::memcpy(after.data(), static_cast<const void*>(&record), 224);
    EXPECT_EQ(after, bytes);
}

// Gives the tests a printer canvas with 40 usable slots and a count of marked pictures that they
// set through fMarked. Package slots count from 1, so slot 2 of kind 5 is list[1] here.
class Packages : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        // The slots below all name this template, so validation finds a file for them until a test
        // changes a name.
        writeFile(tree() / "Templates" / "1-8 x10 [Prt] template", "layout");
        tNewCanvasSizesVersion14* list = getThePrinterCanvas(5);
        for (int i = 0; i < 40; ++i) {
            initializeCanvasStruct(&list[i]);
            list[i].inUse = 1;
            setPascal(list[i].templateFile.name, "1-8 x10 [Prt] template", 63);
        }
        // Slot 2 needs three marked pictures and slot 3 prints all; the other slots keep the mode
        // that initializeCanvasStruct gave them.
        list[1].printMode = kPrintMarked;
        list[1].minimumMarked = 3;
        list[2].printMode = kPrintAll;
        SetMarkedPictureCountQuery([this] { return fMarked; });
    }
    void TearDown() override {
        // The query captures the fixture, so it has to be cleared before the fixture is destroyed.
        SetMarkedPictureCountQuery(nullptr);
        PrefsTest::TearDown();
    }

    // Overwrites only the items given; the later ones keep samplePackage's values. With three
    // items given, the fourth still has kind 4, slot 5 and quantity 6, which matters once a test
    // raises the count.
    tPrintPackage itemsPackage(std::initializer_list<std::pair<SInt16, SInt16>> items) {
        tPrintPackage p = samplePackage("P", SInt16(items.size()));
        int i = 0;
        for (auto [kind, slot] : items) {
            p.items[i].kind = kind;
            p.items[i].slot = slot;
            p.items[i].quantity = 1;
            ++i;
        }
        return p;
    }

    SInt16 fMarked = 0;
};

TEST_F(Packages, TheDirectoryIsMadeOnFirstUseAndDeletingMovesLaterPackagesDown) {
    // This must come before the first count, because GetNumberOfPackages itself makes the
    // directory.
    EXPECT_FALSE(ReadFromMyUserDefaults("packageIDInfo"));
    EXPECT_EQ(GetNumberOfPackages(), 0);
    EXPECT_EQ(ReadFromMyUserDefaults("packageIDInfo")->data(), (Bytes{0xC6, 0x22, 'k', 'c', 'a', 'p', 0, 0}));
    for (SInt16 n = 1; n <= 3; ++n)
        ASSERT_TRUE(writePackage(samplePackage("P" + std::to_string(n), 1), n, true));
    EXPECT_EQ(GetNumberOfPackages(), 3);
    // Package 3 moves down to number 2 and the count drops to 2, while the old "Package 3" key
    // stays in the store.
    DeletePackage(2);
    EXPECT_EQ(GetNumberOfPackages(), 2);
    EXPECT_EQ(GetMyPackageName(2).ToString(), "P3");
    EXPECT_TRUE(ReadFromMyUserDefaults("Package 3")); // beyond the count, as the count governs
    EXPECT_EQ(getNumberOfItemsInPackage(0), 0);
    // The result is the sum of the quantities, not the number of entries: one item with quantity 3
    // gives 3. Number 0 and number 3, now past the count, give 0.
    EXPECT_EQ(getNumberOfItemsInPackage(1), 3);
    EXPECT_EQ(getNumberOfItemsInPackage(3), 0);
    EXPECT_FLOAT_EQ(GetPackagePrice(1), 12.5f);
}

TEST_F(Packages, ProductCodesAreMatchedWholeAndAnOverlongStoredCodeReadsEmpty) {
    tPrintPackage p = samplePackage("A", 1);
    // Fifteen digits are the longest code that fits, as the length byte takes the first of the 16
    // bytes.
    setPascal(p.upc, "123456789012345", 15);
    ASSERT_TRUE(writePackage(p, 1, true));
    Str255 code;
    setPascal(code, "123456789012345");
    EXPECT_EQ(getPackageNumberFromUPC(code), 1);
    // The first fourteen digits of the stored code must not match it; -1 means that no package has
    // the code.
    setPascal(code, "12345678901234");
    EXPECT_EQ(getPackageNumberFromUPC(code), -1);
    EXPECT_EQ(GetMyPackageUPC(1).ToString(), "123456789012345");

    Bytes value = ReadFromMyUserDefaults("Package 1")->data();
    EXPECT_EQ(value.size(), 224u);  // the initial buffer: the record's size
    // The offset is 2 + 2 + 60 + 4 + 8 = 76: name, count, items, price and words. A length of 16
    // is one more than the field can hold.
    value[2 + 2 + 60 + 4 + 8] = 16; // the code's length byte, after the name "A"
    WriteToMyUserDefaults(cocoa::PlistValue(value), "Package 1", false);
    EXPECT_EQ(GetMyPackageUPC(1).ToString(), "");
}

TEST_F(Packages, AMissingKeyGivesAZeroRecordAndAShortValueKeepsWhatWasRead) {
    tPrintPackage p = samplePackage("Two", 2);
    ASSERT_TRUE(writePackage(p, 2, true)); // count 2, no key for package 1
    // The record starts with other contents, so the zeros expected below must come from
    // GetPackage, which succeeds even though the key is absent.
    tPrintPackage read = samplePackage("x", 9);
    ASSERT_TRUE(GetPackage(1, read));
    Bytes zeros(224, 0);
    EXPECT_EQ(std::memcmp(static_cast<const void*>(&read), zeros.data(), 224), 0);

    Bytes value = ReadFromMyUserDefaults("Package 2")->data();
    // The value now ends after 12 bytes. The name, the count of 2 and the first item's quantity of
    // 3 are still read, while the second item's quantity, written as 4, reads as 0.
    value.resize(1 + 3 + 2 + 6); // name, count and the first item
    WriteToMyUserDefaults(cocoa::PlistValue(value), "Package 2", false);
    ASSERT_TRUE(GetPackage(2, read));
    EXPECT_EQ(pascal(read.name), "Two");
    EXPECT_EQ(read.itemCount, 2);
    EXPECT_EQ(read.items[0].quantity, 3);
    EXPECT_EQ(read.items[1].quantity, 0);
}

// Each case is written over package 1 and validated with its own marked and selected counts. An
// item that prints marked pictures goes by the marked count, so it passes with nothing selected,
// while slot 1 needs a selection. An empty package has its own answer and shows no message.
TEST_F(Packages, ValidationAnswersAndMessages) {
    struct Case {
        const char* name;
        tPrintPackage package;
        SInt16 marked, selected, result;
        const char* message; // the start of the one message shown (UTF-8, as the alert shows it), or "" for none
    };
    std::vector<Case> cases = {
        {"valid", itemsPackage({{5, 1}, {5, 3}}), 0, 1, kPackageValid, ""},
        {"empty", itemsPackage({}), 0, 0, kPackageEmpty, ""},
        {"too few marked", itemsPackage({{5, 1}, {5, 2}}), 2, 1, kPackageInvalid,
         "This package contains an item that requires at least 3 image to be marked\xE2\x80\xA6"},
        {"enough marked", itemsPackage({{5, 2}}), 3, 0, kPackageValid, ""},
        {"none selected", itemsPackage({{5, 1}}), 0, 0, kPackageInvalid, "An image needs to be selected\xE2\x80\xA6"},
        {"slot 41", itemsPackage({{5, 41}}), 0, 1, kPackageInvalid, "This package contains an item that points"},
        {"slot 0", itemsPackage({{5, 0}}), 0, 1, kPackageInvalid, "This package contains an item that points"},
        {"kind 14", itemsPackage({{14, 1}}), 0, 1, kPackageInvalid, "This package contains an item that points"},
        {"kind 99", itemsPackage({{99, 1}}), 0, 1, kPackageInvalid, "This package contains an item that points"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that the messages counted below come from this validation
        // alone.
        fAlerts->clear();
        ASSERT_TRUE(writePackage(c.package, 1, true));
        fMarked = c.marked;
        EXPECT_EQ(validatePackage(1, c.selected), c.result) << c.name;
        std::vector<std::string> shown = messages();
        if (std::string(c.message).empty()) {
            EXPECT_TRUE(shown.empty()) << c.name;
        } else {
            ASSERT_EQ(shown.size(), 1u) << c.name;
            // rfind with position 0 matches only at the start, so a case may give just the
            // beginning of its message.
            EXPECT_EQ(shown[0].rfind(c.message, 0), 0u) << c.name << ": " << shown[0];
        }
    }
    fAlerts->clear();
    // Every case rewrote package 1, so the count is still 1 and number 7 lies beyond it.
    EXPECT_EQ(validatePackage(7, 1), kPackageInvalid);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "Package Number 7 does not exist\xE2\x80\xA6");

    // A missing template.
    getThePrinterCanvas(5)[0].templateFile.name[0] = 3;
    // With its length byte set to 3, slot 1's template name reads "1-8", which is no file in the
    // folder. The same item passed in the first case above.
    ASSERT_TRUE(writePackage(itemsPackage({{5, 1}}), 1, true));
    EXPECT_EQ(validatePackage(1, 1), kPackageInvalid);
}

TEST_F(Packages, AStoredPackageWithBadItemsAndACountOfTwelveIsRefusedWithAMessage) {
    tPrintPackage p = itemsPackage({{5, 1}, {14, 1}, {5, 41}});
    // The count goes to the store as 12, and reading brings it down to the ten items a record
    // holds.
    p.itemCount = 12;
    ASSERT_TRUE(writePackage(p, 1, true));
    tPrintPackage read;
    ASSERT_TRUE(GetPackage(1, read));
    EXPECT_EQ(read.itemCount, 10);
    // The three given items have quantity 1 each, and items 4 to 10 keep samplePackage's 6 to 12,
    // which makes 66 in all.
    EXPECT_EQ(getNumberOfItemsInPackage(1), 3 * 1 + 6 + 7 + 8 + 9 + 10 + 11 + 12);
    EXPECT_EQ(validatePackage(1, 1), kPackageInvalid);
    // The second and third items would each be refused alone, yet the user sees a single message.
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(Packages, AnUnreadableDirectoryIsKeptAndNothingIsWritten) {
    // Three bytes are too few for a directory. It must not be taken for a missing one and made
    // anew, so it keeps its three bytes, writing fails and the count reads as 0.
    WriteToMyUserDefaults(cocoa::PlistValue(Bytes{0xC6, 0x22, 'k'}), "packageIDInfo", false);
    EXPECT_FALSE(SpecifyPackageFile());
    EXPECT_FALSE(writePackage(samplePackage("A", 1), 1, true));
    EXPECT_FALSE(ReadFromMyUserDefaults("Package 1"));
    EXPECT_EQ(ReadFromMyUserDefaults("packageIDInfo")->data().size(), 3u);
    EXPECT_EQ(GetNumberOfPackages(), 0);
}

} // namespace

namespace {

using namespace prefstest;

class PackageMenu : public PrefsTest {};

TEST_F(PackageMenu, ItemsAreThePackageNamesTakenLiterally) {
    PreparePackagePopupMenu(); // no menu 2019 among the resources: nothing happens
    EXPECT_EQ(gPackageMenuHandle, nullptr);
    gPackageMenuHandle = NewMenu(kPackageMenuID, reinterpret_cast<ConstStr255Param>("\x08Packages"));
    // This item must be gone after the menu is prepared, as the count of 2 below shows.
    AppendMenu(gPackageMenuHandle, reinterpret_cast<ConstStr255Param>("\x03old"));
    tPrintPackage p;
    std::memset(static_cast<void*>(&p), 0, sizeof p);
    // AppendMenu gives these characters a meaning: a semicolon separates items, a parenthesis
    // disables one, a slash sets a command key and a leading hyphen makes a divider. Names have to
    // reach the menu without that reading.
    for (const char* name : {"Gold;(Family)", "-Silver/S"}) {
        // Only the name changes between the two packages; each is written at the count plus one
        // and so goes to the end.
        setPascal(p.name, name, 31);
        ASSERT_TRUE(writePackage(p, SInt16(GetNumberOfPackages() + 1), true));
    }
    PreparePackagePopupMenu();
    ASSERT_EQ(CountMenuItems(gPackageMenuHandle), 2);
    Str255 text;
    GetMenuItemText(gPackageMenuHandle, 1, text);
    EXPECT_EQ(pascal(text), "Gold;(Family)");
    GetMenuItemText(gPackageMenuHandle, 2, text);
    EXPECT_EQ(pascal(text), "-Silver/S");
    DisposePackagePopupMenu();
    EXPECT_EQ(gPackageMenuHandle, nullptr);
}

} // namespace
