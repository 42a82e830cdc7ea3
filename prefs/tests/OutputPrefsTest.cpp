// The output file settings beyond the shared record table: the stored value writes the crop width before the
// height, a legacy file's values are clamped as they are read, each save-as type has its extension, and the current
// save-as type is kept apart from the record.
#include "prefs/OutputPrefs.h"

#include "prefs/PrefValueStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The low byte comes first: 0x58 0x02 gives 0x0258, which is 600. The outer cast brings back the
// sign of a negative word.
SInt16 littleEndian16(const cocoa::PlistData& bytes, size_t at) {
    return SInt16(UInt16(bytes[at] | bytes[at + 1] << 8));
}

TEST(OutputPrefs, TheStoredValueHasTheWidthBeforeTheHeight) {
    tOutputPrefStruct* record = getMyOutputPrefs();
    setMyOutputPrefToFactoryDefaults(record);
    // Height and width differ so that an exchange of the two cannot go unnoticed.
    record->cropHeight = 400;
    record->cropWidth = 600;
    record->reserved[127] = 0x7E;
    const cocoa::PlistData value = MakePrefValue(0, [](CStream_AC& s) { TOutputPrefObject().WriteTo(s); });
    ASSERT_EQ(value.size(), 150u);
    EXPECT_EQ(littleEndian16(value, 4), 75);
    // In the record the width lies at byte 10, behind the height; in the stream it comes first, at
    // byte 8. A plain copy of the record would fail here.
    EXPECT_EQ(littleEndian16(value, 8), 600);
    EXPECT_EQ(littleEndian16(value, 10), 400);
    EXPECT_EQ(littleEndian16(value, 20), 3);
    // The reserved bytes begin at 22, so number 127 is at 149, the last byte of the value.
    EXPECT_EQ(value[149], 0x7E);

    const tOutputPrefStruct written = *record;
    std::memset(record, 0, sizeof *record);
    ASSERT_EQ(ReadPrefValue(value, [](CStream_AC& s) { TOutputPrefObject().ReadFrom(s); }), PrefReadResult::kRead);
    EXPECT_EQ(std::memcmp(record, &written, sizeof written), 0);
}

TEST(OutputPrefs, ALegacyRecordIsSwappedAndClamped) {
    // The first four members go into the record, the four ending in 2 are what validation must
    // leave there.
    struct Case {
        SInt16 quality, saveAll, saveAs, printToFile;
        SInt16 quality2, saveAll2, saveAs2, printToFile2;
    };
    // The rows sit on the limits. Quality 1 and 100 stay, while 0 and -5 become 75. The save types
    // keep 1 and 10, while 0, 11 and -1 become 1. Print-to-file keeps 2 and 10, but 1 and 11
    // become 3.
    const Case cases[] = {
        {0, 1, 10, 11, 75, 1, 10, 3},
        {-5, 0, 11, 1, 75, 1, 1, 3},
        {100, 10, 1, 2, 100, 10, 1, 2},
        {1, 11, -1, 10, 1, 1, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        tOutputPrefStruct record{};
        record.jpegQuality = c.quality;
        record.saveAllFileType = c.saveAll;
        record.saveAsFileType = c.saveAs;
        record.printToFileType = c.printToFile;
        // The first call makes the legacy byte order and the second undoes it. Validation must
        // come last: a quality of 75 still in the other order reads as 0x4B00, or 19200, and would
        // be judged on that.
        swapFromHost_MyOutputPrefStruct(record, true);
        swap_MyOutputPrefStruct(record, true);
        validateOutputPrefs(&record);
        EXPECT_EQ(record.jpegQuality, c.quality2);
        EXPECT_EQ(record.saveAllFileType, c.saveAll2);
        EXPECT_EQ(record.saveAsFileType, c.saveAs2);
        EXPECT_EQ(record.printToFileType, c.printToFile2);
    }
    tOutputPrefStruct record{};
    record.cropWidth = 0x0102;
    record.reserved[0] = 0x33;
    swapFromHost_MyOutputPrefStruct(record, true);
    const auto* bytes = reinterpret_cast<const UInt8*>(&record);
    // The high byte now comes first in the width at byte 10, while the reserved byte at 22 is not
    // moved.
    EXPECT_EQ(bytes[10], 0x01);
    EXPECT_EQ(bytes[22], 0x33);
    // Validation has to accept a null record quietly, whereas the reset reports it by returning
    // false.
    validateOutputPrefs(nullptr);
    EXPECT_FALSE(setMyOutputPrefToFactoryDefaults(nullptr));
}

TEST(OutputPrefs, EverySaveAsTypeHasItsExtension) {
    const char* const expected[] = {"", "", ".TIF", ".JPG", ".PCT", ".RAW", ".TIF", ".TARGA", ".PSD", ".PNG", "", ""};
    // The loop runs one past the highest type with an extension at both ends of the table, so 0,
    // 1, 10 and 11 must give an empty string.
    for (short type = 0; type <= 11; ++type)
        EXPECT_EQ(std::string(getExtensionStringForSaveAsType(type).View()), expected[type]) << type;
    EXPECT_EQ(std::string(getExtensionStringForSaveAsType(-1).View()), "");
}

TEST(OutputPrefs, TheCurrentSaveAsTypeIsKeptApart) {
    EXPECT_EQ(getCurrentSaveAsType(), 1);
    setMyOutputPrefToFactoryDefaults(getMyOutputPrefs());
    setCurrentSaveAsType(9);
    EXPECT_EQ(getCurrentSaveAsType(), 9);
    EXPECT_EQ(getMyOutputPrefs()->saveAsFileType, 1);
    // The current type outlives the test, and the check at its start expects 1, so it is put back.
    setCurrentSaveAsType(1);
}

} // namespace
