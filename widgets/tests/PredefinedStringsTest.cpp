// The predefined strings and labels: defaults, the stored records, indexes outside 1 to 20, values too short for a
// record, and the labels menu.
#include "widgets/tests/WidgetTestSupport.h"

#include "platform/carbon/Menus.h"
#include "platform/macapp/CException_AC.h"
#include "prefs/PrefValueStore.h"
#include "widgets/PredefinedStrings.h"

namespace {

// No window is needed here, so the fixture does without WidgetTest. The tests go through the free
// functions or through a TPredefinedStringHandler, which works on its own set of texts and writes
// all 20 records when destroyed, unless SetSaveOnDelete(false) was called.
class PredefinedStringsTest : public ::testing::Test {
protected:
    // Two digits with a leading zero: 5 gives "Editable Text  05". The key is spelled out without
    // PrefKey2Digits, so a change in that helper would show up here as missing records.
    static std::string key(int n) {
        return n < 10 ? "Editable Text  0" + std::to_string(n) : "Editable Text  " + std::to_string(n);
    }
    static int storedKeys() {
        int count = 0;
        for (int n = 1; n <= 20; ++n)
            count += ReadFromMyUserDefaults(key(n)).has_value() ? 1 : 0;
        return count;
    }
    ScopedTestDefaults fDefaults{"predefined"};
};

TEST_F(PredefinedStringsTest, DefaultsWithNothingStored) {
    EXPECT_EQ(getPredefinedString(3).ToString(), "String 3");
    CStr255_AC label;
    getPredefinedLabel(20, label);
    EXPECT_EQ(label.ToString(), "Label 20");
    EXPECT_EQ(storedKeys(), 0); // the accessors that only read write nothing
}

TEST_F(PredefinedStringsTest, SettingOneStringWritesAllTwentyRecords) {
    setPredefinedString(5, CStr255_AC("Class of 2026"));
    EXPECT_EQ(storedKeys(), 20);
    EXPECT_EQ(getPredefinedString(5).ToString(), "Class of 2026");
    // The untouched neighbours are stored with their default texts.
    EXPECT_EQ(getPredefinedString(6).ToString(), "String 6");

    // The stored form: 526 bytes, label then string as length byte and 255 bytes, then seven little-endian numbers.
    std::optional<cocoa::PlistValue> value = ReadFromMyUserDefaults(key(5));
    // Must hold before data() is used below: the value has to exist and be raw data.
    ASSERT_TRUE(value && value->isData());
    const cocoa::PlistData& bytes = value->data();
    ASSERT_EQ(bytes.size(), 526u);
    // The label has its length at byte 0 and its characters from 1, the string its length at 256
    // and its characters from 257. The numbers start at 512, and 512 + 7 * 2 = 526.
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 1 + bytes[0]), "Label 5");
    EXPECT_EQ(std::string(bytes.begin() + 257, bytes.begin() + 257 + bytes[256]), "Class of 2026");
    const cocoa::PlistData style(bytes.begin() + 512, bytes.end());
    // Read in pairs, low byte first, these are 0, 0, 0, 12, 3, 0, 0.
    EXPECT_EQ(style, (cocoa::PlistData{0, 0, 0, 0, 0, 0, 12, 0, 3, 0, 0, 0, 0, 0}));
}

TEST_F(PredefinedStringsTest, IndexesOutsideOneToTwentyReadEmptyAndStoreNothing) {
    // The two nearest neighbours of the range, a negative index and the largest signed 16-bit
    // value.
    for (int n : {0, 21, -1, 32767}) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(getPredefinedString(n).IsEmpty());
        // Preset to show that a bad index empties the result instead of leaving it alone.
        CStr255_AC label("unchanged");
        getPredefinedLabel(n, label);
        EXPECT_TRUE(label.IsEmpty());
        setPredefinedString(n, CStr255_AC("lost"));
        // A bad index does not even cause the defaults to be written, whereas a good one stores
        // all 20 records.
        EXPECT_EQ(storedKeys(), 0);

        TPredefinedStringHandler handler;
        // Without this the handler would write 20 records at the end of each pass, and the count
        // of 0 would fail in the next one.
        handler.SetSaveOnDelete(false);
        handler.SetString(n, CStr255_AC("lost"));
        handler.SetLabel(n, CStr255_AC("lost"));
        CStr255_AC text;
        // Entries 1 and 20 are the ones an index of 0 or 21 would hit if it were clamped to the
        // range.
        handler.GetString(1, text);
        EXPECT_EQ(text.ToString(), "String 1");
        handler.GetLabel(20, text);
        EXPECT_EQ(text.ToString(), "Label 20");
    }
}

TEST_F(PredefinedStringsTest, ValuesTooShortForARecordLeaveTheDefaults) {
    // 100 bytes are fewer than the 526 of a record. The label part alone looks readable, with
    // length 5 and "xxxxx", but the whole value is passed over and label 4 keeps its default too.
    cocoa::PlistData shortValue(100, 'x');
    shortValue[0] = 5;
    WriteToMyUserDefaults(cocoa::PlistValue(shortValue), key(4), false);
    // A value of another type, not data at all, is treated the same way.
    WriteToMyUserDefaults(cocoa::PlistValue(std::string("not a record")), key(7), false);
    cocoa::PlistData longer(600, 0);
    longer[0] = 2;
    longer[1] = 'L';
    longer[2] = 'x';
    longer[256] = 3;
    longer[257] = 'A';
    longer[258] = 'B';
    longer[259] = 'C';
    WriteToMyUserDefaults(cocoa::PlistValue(longer), key(9), false); // bytes after the record are ignored

    EXPECT_EQ(getPredefinedString(4).ToString(), "String 4");
    EXPECT_EQ(getPredefinedString(7).ToString(), "String 7");
    EXPECT_EQ(getPredefinedString(9).ToString(), "ABC");
    CStr255_AC label;
    getPredefinedLabel(4, label);
    EXPECT_EQ(label.ToString(), "Label 4");
    getPredefinedLabel(9, label);
    EXPECT_EQ(label.ToString(), "Lx");
}

TEST_F(PredefinedStringsTest, TheHandlerDestroyedLastWins) {
    {
        // Held by pointer so that it can be destroyed before the handler declared after it.
        auto first = std::make_unique<TPredefinedStringHandler>();
        TPredefinedStringHandler second;
        first->SetString(2, CStr255_AC("first"));
        second.SetString(3, CStr255_AC("second"));
        // This stores "first" as string 2. The other handler still holds "String 2" from its own
        // construction, and writes that back over it at the end of the block.
        first.reset();
    }
    EXPECT_EQ(getPredefinedString(2).ToString(), "String 2");
    EXPECT_EQ(getPredefinedString(3).ToString(), "second");
}

TEST_F(PredefinedStringsTest, LabelsMenuHoldsTheTwentyLabelsLiterally) {
    {
        // The block ends the handler's life, which stores the labels for the second handler to
        // read. The first label is made of characters AppendMenu would interpret: '-', '(', ';'
        // and '/'.
        TPredefinedStringHandler handler;
        handler.SetLabel(1, CStr255_AC("-(Name);/B"));
        handler.SetLabel(2, CStr255_AC(""));
    }
    MenuHandle menu = NewMenu(2018, CStr255_AC("Labels"));
    // The menu is looked up by its number, so it has to be in the menu list first.
    InsertMenu(menu, 0);
    // AppendMenu splits this at the semicolon into two items. Both must go, or the count below
    // would be 22.
    AppendMenu(menu, CStr255_AC("old;items"));

    TPredefinedStringHandler handler;
    handler.SetSaveOnDelete(false);
    handler.CreatePopupMenuFromLabels(2018);
    ASSERT_EQ(CountMenuItems(menu), 20);
    Str255 text;
    GetMenuItemText(menu, 1, text);
    EXPECT_EQ(CStr255_AC(ConstStr255Param(text)).ToString(), "-(Name);/B");
    GetMenuItemText(menu, 2, text);
    // An empty label still takes up an item, so item numbers and label numbers stay equal.
    EXPECT_EQ(text[0], 0);
    GetMenuItemText(menu, 20, text);
    EXPECT_EQ(CStr255_AC(ConstStr255Param(text)).ToString(), "Label 20");
    // DeleteMenu only takes the menu out of the list, DisposeMenu frees it. After that the lookup
    // by number has to fail.
    DeleteMenu(2018);
    DisposeMenu(menu);

    try {
        handler.CreatePopupMenuFromLabels(2018);
        FAIL() << "a missing menu is raised";
    } catch (const CException_AC& e) {
        EXPECT_EQ(e.GetError(), resNotFound);
    }
}

} // namespace
