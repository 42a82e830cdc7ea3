// The image number a file name carries, under the date-coded and "_" rule, its widening to longer numbers, and the
// fixed width of the date-and-time naming with a number.
#include "station/orders/ImageLookup.h"

#include "foundation/NamingSettings.h"
#include "prefs/StartSittingPrefs.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

class ImageNumbers : public ::testing::Test {
protected:
    void SetUp() override { saved = *getBaseNamePrefPtr(); }
    void TearDown() override { *getBaseNamePrefPtr() = saved; }
    void naming(SInt16 mode, SInt16 width) {
        getBaseNamePrefPtr()->namingMode = mode;
        getBaseNamePrefPtr()->digitCount = width;
    }
    tBaseNameStruct saved{};
};

TEST_F(ImageNumbers, TheCurrentSchemeDecidesWhichNumberANameCarries) {
    struct Case {
        SInt16 mode;
        SInt16 width;
        const char* name;
        long number;
        bool matches;
    };
    const Case cases[] = {
        // The date-coded and "_" rule, and its widening.
        {1, 4, "20090824_00012.jpg", 12, true},
        {1, 4, "A1B2C3D400012.jpg", 12, true},
        {1, 4, "IMG_0042.JPG", 42, true},
        {1, 4, "IMG_0042_2.JPG", 2, true},
        {1, 4, "IMG_0042_2.JPG", 42, false},
        {1, 4, "123456.jpg", 23456, true},
        {1, 4, "123456.jpg", 123456, true},
        {1, 4, "123456.jpg", 3456, false},
        {1, 4, "photo.jpg", 0, true},
        {1, 4, "photo.jpg", 1, false},
        {1, 4, "a_.jpg", 0, true},
        // Without a dot: read to the end under the date-coded rule only.
        {1, 4, "ABC_00012", 12, true},
        {1, 4, "AB12345", 12345, true},
        {1, 4, "AB123456", 123456, false},
        // The fixed width of mode 7.
        {7, 4, "20260101120000X0012.jpg", 12, true},
        {7, 4, "anything0012.jpg", 12, true},
        {7, 4, "IMG_0042_2.JPG", 2, false},
        {7, 4, "IMG_0042_2.JPG", 422, false},
        {7, 4, "ABC0012", 12, false},
        {7, 4, "012.jpg", 12, false},
        {7, 6, "x000042.tif", 42, true},
        // More digits than a number holds carry no number: 2^64 + 1 is not read as 1, nor 2^63 as a negative one.
        {1, 4, "IMG_18446744073709551617.jpg", 1, false},
        {1, 4, "18446744073709551617.jpg", 1, false},
        {1, 4, "IMG_9223372036854775808.jpg", std::numeric_limits<long>::min(), false},
        {1, 4, "IMG_9223372036854775807.jpg", std::numeric_limits<long>::max(), true},
    };
    for (const Case& c : cases) {
        naming(c.mode, c.width);
        EXPECT_EQ(matchImage(CStr255_AC(c.name), c.number), c.matches)
            << c.name << " " << c.number << " mode " << c.mode;
    }
}

TEST_F(ImageNumbers, TheDateCodedRuleStopsAtItsDigitCountAndNeedsADotWhenAsked) {
    struct Case {
        const char* name;
        long number;
        short maxDigits;
        bool noExtensionOK;
        bool matches;
    };
    const Case cases[] = {
        {"123456.jpg", 56, 2, true, true},
        {"123456.jpg", 456, 2, true, false},
        {"AB12345", 12345, 5, false, false},
        {"AB12345", 12345, 5, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchDateCodedImageFile(CStr255_AC(c.name), c.number, c.maxDigits, c.noExtensionOK), c.matches)
            << c.name << " " << c.number;
}

} // namespace
