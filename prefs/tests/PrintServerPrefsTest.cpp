// The print-server record: its factory values in memory and in the big-endian legacy form, the 64-byte stored value
// in its order (names left out), and the validation of the kept-jobs switch as the value is read.
#include "prefs/PrintServerPrefs.h"
#include "prefs/PrefValueStore.h"
#include "prefs/PreferenceKeys.h"
#include "prefs/tests/PrefsTestSupport.h"

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<UInt8>;

// One number of the record: where it lies, its width in bytes and its value.
struct Value {
    size_t offset;
    size_t width;
    long number;
};

// Bytes that no entry covers are expected to be 0.
const std::vector<Value> kFactory = {
    {0, 2, -9999}, {6, 2, -9999}, {12, 2, -9999},  {18, 2, -9999}, {24, 2, -9999}, {32, 2, -9999}, {38, 2, 1},
    {40, 2, 1},    {42, 2, 1},    {108, 2, -9999}, {212, 2, 5},    {218, 2, 1},    {222, 2, 1},
};

// Builds the 350-byte record image from the table. For -9999, whose low 16 bits are 0xD8F1, the
// bytes are D8 F1 in big-endian order and F1 D8 otherwise.
Bytes imageOf(const std::vector<Value>& values, bool bigEndian) {
    Bytes b(350, 0);
    for (const Value& v : values)
        for (size_t i = 0; i < v.width; ++i)
            b[v.offset + i] = UInt8(UInt32(v.number) >> (8 * (bigEndian ? v.width - 1 - i : i)));
    return b;
}

Bytes bytesOf(const tPrintServerPrefs& r) {
    const auto* b = reinterpret_cast<const UInt8*>(&r);
    return Bytes(b, b + sizeof r);
}

class PrintServerPrefsTest : public prefstest::PrefsTest {
protected:
    // getMyPrintServerPrefs gives a record that outlives the test, so it is reset here to keep one
    // test's values out of the next.
    void TearDown() override {
        setMyPrintServerPrefToFactoryDefaults(getMyPrintServerPrefs());
        PrefsTest::TearDown();
    }
};

TEST_F(PrintServerPrefsTest, FactoryValuesInMemoryAndInTheLegacyForm) {
    tPrintServerPrefs r;
    // Filling the record with 0xA5 first shows that the defaults set every byte, including those
    // that end up 0.
    std::memset(&r, 0xA5, sizeof r);
    ASSERT_TRUE(setMyPrintServerPrefToFactoryDefaults(&r));
    EXPECT_EQ(bytesOf(r), imageOf(kFactory, false));
    swapFromHost_MyPrintServerPrefs(r, true);
    EXPECT_EQ(bytesOf(r), imageOf(kFactory, true));
    swap_MyPrintServerPrefs(r, true);
    EXPECT_EQ(bytesOf(r), imageOf(kFactory, false));
    EXPECT_FALSE(setMyPrintServerPrefToFactoryDefaults(nullptr));
    EXPECT_EQ(PrintServerPrefsLayout().Check(), "");
}

TEST_F(PrintServerPrefsTest, TheStoredValueHoldsTheNumbersInOrderAndNoNames) {
    tPrintServerPrefs* r = getMyPrintServerPrefs();
    auto* raw = reinterpret_cast<UInt8*>(r);
    // Neighbouring bytes differ, so a number stored from the wrong place or in the wrong order is
    // noticed.
    for (size_t i = 0; i < sizeof *r; ++i)
        raw[i] = UInt8(i * 7 + 3);
    // The pattern would leave a value other than 0 or 1 here, which reading turns into 1; the
    // record would then not match its image.
    r->keepFinishedJobs = 1;
    const Bytes image = bytesOf(*r);
    myWritePrintServerPrefs(false);
    std::optional<cocoa::PlistValue> value = ReadFromMyUserDefaults("printServerPref");
    ASSERT_TRUE(value && value->isData());
    // The numbers of 0-43, the spool reference's volume and parent (108-113) and the options of 210-223.
    Bytes want(image.begin(), image.begin() + 44);
    want.insert(want.end(), image.begin() + 108, image.begin() + 114);
    want.insert(want.end(), image.begin() + 210, image.begin() + 224);
    // The three ranges give 44 + 6 + 14 = 64 bytes.
    ASSERT_EQ(want.size(), 64u);
    // The stored value may be longer than its contents, so only its first 64 bytes are compared.
    ASSERT_GE(value->data().size(), want.size());
    EXPECT_EQ(Bytes(value->data().begin(), value->data().begin() + 64), want);

    // Cleared so that whatever is found afterwards came from the store; bytes outside the three
    // ranges must stay 0.
    std::memset(raw, 0, sizeof *r);
    ASSERT_EQ(myReadPrintServerPrefs(), PrefReadResult::kRead);
    Bytes expected(350, 0);
    for (auto [from, to] : {std::pair<size_t, size_t>{0, 44}, {108, 114}, {210, 224}})
        std::copy(image.begin() + long(from), image.begin() + long(to), expected.begin() + long(from));
    EXPECT_EQ(bytesOf(*r), expected);

    // Cut inside the numbers: reported short; gone: absent, the record as it was.
    const Bytes whole = value->data();
    WriteToMyUserDefaults(cocoa::PlistValue(Bytes(whole.begin(), whole.begin() + 63)), "printServerPref", false);
    EXPECT_EQ(myReadPrintServerPrefs(), PrefReadResult::kShort);
    RemoveFromMyUserDefaults("printServerPref");
    // Taken after the short read, so the comparison covers only what the read of the absent value
    // does.
    const Bytes before = bytesOf(*r);
    EXPECT_EQ(myReadPrintServerPrefs(), PrefReadResult::kAbsent);
    EXPECT_EQ(bytesOf(*r), before);
}

TEST_F(PrintServerPrefsTest, AKeptJobsSwitchOutsideZeroAndOneBecomesOne) {
    for (auto [stored, read] : {std::pair<SInt16, SInt16>{0, 0}, {1, 1}, {7, 1}, {-1, 1}}) {
        tPrintServerPrefs* r = getMyPrintServerPrefs();
        setMyPrintServerPrefToFactoryDefaults(r);
        r->keepFinishedJobs = stored;
        myWritePrintServerPrefs(false);
        // Set to 0 after writing, so that a 1 found below can only have come from reading the
        // value.
        r->keepFinishedJobs = 0;
        ASSERT_EQ(myReadPrintServerPrefs(), PrefReadResult::kRead);
        // The unary plus passes a copy of the number, as an int, instead of a reference into the
        // record.
        EXPECT_EQ(+r->keepFinishedJobs, read) << stored;
    }
}

} // namespace
