// The start-sitting settings' fields at their stored offsets, and the validation of their base-name part.
#include "prefs/StartSittingPrefs.h"
#include "prefs/SettingsRecords.h"
#include "prefs/SettingsValidation.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Copies two bytes from a raw offset, so the test sees where a value lies whatever its field is
// called. Nothing checks bounds: offset plus 2 must stay within the record.
SInt16 WordAt(const tStartSittingPrefStruct& record, size_t offset) {
    SInt16 word;
    std::memcpy(&word, reinterpret_cast<const UInt8*>(&record) + offset, sizeof word);
    return word;
}

// Changes the shared input record, which outlives the calling test, so a test that turns the flag
// on has to turn it off again.
void SetSchoolPhotography(bool on) {
    const SInt16 flag = on ? 1 : 0;
    getMyInputPrefs()->schoolPhotography = flag;
}

TEST(StartSittingPrefs, TheFieldsLieAtTheirStoredOffsets) {
    tStartSittingPrefStruct record{};
    record.numberFromOne = 11;
    record.copyImages.askOption1 = 12;
    record.copyImages.askOption2 = 13;
    record.copyImages.baseName.namingMode = 14;
    record.copyImages.baseName.digitCount = 15;
    record.cardVolumeName[0] = 5;
    EXPECT_EQ(WordAt(record, 408), 11);
    EXPECT_EQ(WordAt(record, 594), 12);
    EXPECT_EQ(WordAt(record, 596), 13);
    EXPECT_EQ(WordAt(record, 598), 14);
    // The base-name part starts at 598 with its naming mode; the digit count lies 78 bytes further
    // on, at 676.
    EXPECT_EQ(WordAt(record, 598 + 78), 15);
    EXPECT_EQ(reinterpret_cast<const UInt8*>(&record)[4], 5);
    EXPECT_EQ(sizeof record, 2072u);
    EXPECT_EQ(getBaseNamePrefPtr(), &getMyStartSittingPrefs()->copyImages.baseName);
}

// Runs each row on a zeroed record. Digit counts 0 and 7 both become 6, while sub-mode 4 and
// option 3 fall to 0. Naming mode 3 without school photography turns sub-mode 2, option 1, pad 0,
// digits 3 into 0, 2, 1, 5; with it, the same input loses only its location.
TEST(StartSittingPrefs, ValidationHoldsTheBaseNameInRange) {
    struct Case {
        const char* name;
        bool school;
        tBaseNameStruct in, out;
    };
    // mode, text, prefix, date, location, prefix text, sub-mode, option, pad, digits
    const Case cases[] = {
        {"in range stays", false, {2, {}, 1, 1, 0, {}, 3, 2, 1, 6}, {2, {}, 1, 1, 0, {}, 3, 2, 1, 6}},
        {"sub-mode above 3", false, {0, {}, 0, 0, 0, {}, 4, 0, 1, 3}, {0, {}, 0, 0, 0, {}, 0, 0, 1, 3}},
        {"negative sub-mode and option", false, {0, {}, 0, 0, 0, {}, -1, -1, 1, 3}, {0, {}, 0, 0, 0, {}, 0, 0, 1, 3}},
        {"option above 2", false, {0, {}, 0, 0, 0, {}, 1, 3, 1, 3}, {0, {}, 0, 0, 0, {}, 1, 0, 1, 3}},
        {"pad not exactly 1", false, {0, {}, 0, 0, 0, {}, 1, 1, 2, 3}, {0, {}, 0, 0, 0, {}, 1, 1, 0, 3}},
        {"digits 0", false, {0, {}, 0, 0, 0, {}, 1, 1, 1, 0}, {0, {}, 0, 0, 0, {}, 1, 1, 1, 6}},
        {"digits 7", false, {0, {}, 0, 0, 0, {}, 1, 1, 1, 7}, {0, {}, 0, 0, 0, {}, 1, 1, 1, 6}},
        {"location cleared", false, {2, {}, 1, 1, 1, {}, 1, 1, 1, 3}, {2, {}, 1, 1, 0, {}, 1, 1, 1, 3}},
        {"date-coded", false, {3, {}, 0, 0, 1, {}, 2, 1, 0, 3}, {3, {}, 0, 0, 0, {}, 0, 2, 1, 5}},
        {"date-coded, school", true, {3, {}, 0, 0, 1, {}, 2, 1, 0, 3}, {3, {}, 0, 0, 0, {}, 2, 1, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before the validation: the two date-coded rows have equal input and differ
        // only by this flag.
        SetSchoolPhotography(c.school);
        tStartSittingPrefStruct record{};
        record.copyImages.baseName = c.in;
        validateStartSittingPrefs(&record);
        // Compares the whole part bytewise, so a change to the texts or to a field the row leaves
        // alone fails too.
        EXPECT_EQ(std::memcmp(&record.copyImages.baseName, &c.out, sizeof c.out), 0)
            << "mode " << record.copyImages.baseName.namingMode << " sub " << record.copyImages.baseName.subMode
            << " option " << record.copyImages.baseName.existingNameOption << " pad "
            << record.copyImages.baseName.padWithZeros << " digits " << record.copyImages.baseName.digitCount
            << " location " << record.copyImages.baseName.locationOn;
    }
    SetSchoolPhotography(false);
    // A null record must be accepted; the check is that the call returns.
    validateStartSittingPrefs(nullptr);
}

TEST(StartSittingPrefs, SchoolPhotographyIsTheInputRecordsFlag) {
    SetSchoolPhotography(false);
    EXPECT_FALSE(IsSchoolPhotographyMode());
    SetSchoolPhotography(true);
    EXPECT_TRUE(IsSchoolPhotographyMode());
    SetSchoolPhotography(false);
}

} // namespace
