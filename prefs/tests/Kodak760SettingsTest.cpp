// The Kodak 760 settings record: its stored bytes, factory values, validation and the looks' profile files.
#include "prefs/Kodak760Settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The name is a Pascal string: byte 0 holds the length and the characters follow. The length is
// passed on, so no terminating zero is needed.
std::string NameOf(const tKodak760Settings& r) {
    return std::string(reinterpret_cast<const char*>(r.lookProfileName + 1), r.lookProfileName[0]);
}

TEST(Kodak760Settings, TheFactoryValuesLieAtTheirOffsetsInLittleEndianOrder) {
    tKodak760Settings record;
    // The fill makes bytes that the factory setter leaves alone recognisable afterwards.
    std::memset(&record, 0xAB, sizeof record);
    setMyKodak760SettingsToFactoryDefaults(&record);
    unsigned char bytes[160];
    std::memcpy(bytes, &record, sizeof bytes);
    // Puts the number together from the lowest byte up, so the expected layout does not depend on
    // the byte order of the machine running the test.
    auto at32 = [&](size_t o) {
        return SInt32(bytes[o] | bytes[o + 1] << 8 | bytes[o + 2] << 16 | bytes[o + 3] << 24);
    };
    auto at16 = [&](size_t o) { return UInt16(bytes[o] | bytes[o + 1] << 8); };
    // The offsets jump from 16 to 28 because the three white balances at 20, 22 and 24 are 16-bit
    // words, checked separately below. The 8 at offset 4 is the look.
    const struct {
        size_t offset;
        SInt32 value;
    } words[] = {{0, 0}, {4, 8}, {8, 0}, {12, 0}, {16, 0}, {28, 0}, {32, 0}, {36, 0}, {40, 0}, {44, 0}};
    for (const auto& w : words)
        EXPECT_EQ(at32(w.offset), w.value) << "offset " << w.offset;
    EXPECT_EQ(at16(20), 200);
    EXPECT_EQ(at16(22), 200);
    EXPECT_EQ(at16(24), 200);
    EXPECT_EQ(bytes[26], 0xAB) << "the unused bytes stay as they were";
    EXPECT_EQ(bytes[48], 0xAB) << "so does the name";
    EXPECT_EQ(bytes[159], 0xAB);
}

// A value out of range becomes 0 and is not pulled to the nearest limit: a radius of 150 gives 0,
// not 100. The rows sit on the edges, with 100, 20, 100 and 255 kept, and 101 and 256 dropped for
// the second and third sharpening values. Looks 0 and 20 get the portrait profile.
TEST(Kodak760Settings, ValidationHoldsTheRangesAndNamesTheLooksProfile) {
    const struct {
        SInt32 look, radius, s1, s2, s3;
        SInt32 radiusAfter, s1After, s2After, s3After;
        const char* profile;
    } cases[] = {
        {8, 150, 25, 50, 300, 0, 0, 50, 0, "DCSPortraitLook.icm"},
        {4, 100, 20, 100, 255, 100, 20, 100, 255, "DCSHiContrast.icm"},
        {19, -1, -1, 101, 256, 0, 0, 0, 0, "DCSWeddingLook.icm"},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, "DCSPortraitLook.icm"},
        {20, 0, 0, 0, 0, 0, 0, 0, 0, "DCSPortraitLook.icm"},
        {18, 0, 0, 0, 0, 0, 0, 0, 0, "DCSCommercialProductLook.icm"},
    };
    for (const auto& c : cases) {
        // The record starts zeroed with an empty name, so the profile name found afterwards was
        // written by validation.
        tKodak760Settings r{};
        r.look = c.look;
        r.noiseRadius = c.radius;
        r.sharpening[0] = c.s1;
        r.sharpening[1] = c.s2;
        r.sharpening[2] = c.s3;
        // The largest 16-bit value, to show that validation leaves white balances as they are.
        r.whiteBalance[0] = 65535;
        validateMyKodak760Settings(&r);
        EXPECT_EQ(r.noiseRadius, c.radiusAfter) << c.look;
        EXPECT_EQ(r.sharpening[0], c.s1After) << c.look;
        EXPECT_EQ(r.sharpening[1], c.s2After) << c.look;
        EXPECT_EQ(r.sharpening[2], c.s3After) << c.look;
        EXPECT_EQ(r.whiteBalance[0], 65535) << "every white balance is accepted";
        EXPECT_EQ(NameOf(r), c.profile) << c.look;
    }
}

// The factory setter chooses look 8 but does not write the name; validation derives it from the
// look. A record is complete only after both calls, in this order.
TEST(Kodak760Settings, FactoryValuesValidatedGiveThePortraitLook) {
    tKodak760Settings r{};
    setMyKodak760SettingsToFactoryDefaults(&r);
    validateMyKodak760Settings(&r);
    EXPECT_EQ(r.look, 8);
    EXPECT_EQ(NameOf(r), "DCSPortraitLook.icm");
    // The value is written through the pointer after the getter has validated, so 999 does stand
    // in the record for a moment. The next getter call validates again and turns it into 0.
    getMyKodak760Settings()->sharpening[2] = 999;
    EXPECT_EQ(getMyKodak760Settings()->sharpening[2], 0) << "every access validates";
}

TEST(Kodak760Settings, EveryLookHasItsProfileFile) {
    // The index is the look number. Entries 0 and 20 lie outside the named looks and hold the
    // portrait profile, which is also the answer for a negative number.
    const char* expected[] = {"DCSPortraitLook.icm",
                              "DCSB&WNormal.icm",
                              "DCSB&WWratten25.icm",
                              "DCSB&WWratten8.icm",
                              "DCSHiContrast.icm",
                              "DCSPortraitGrayscale.icm",
                              "DCSPortraitHiColor.icm",
                              "DCSPortraitHiColorHold.icm",
                              "DCSPortraitLook.icm",
                              "DCSPortraitLookRed.icm",
                              "DCSProductGrayscale.icm",
                              "DCSProductHiColor.icm",
                              "DCSProductHiColorHold.icm",
                              "DCSProductLook.icm",
                              "DCSProductLookRed.icm",
                              "DCSSepia1.icm",
                              "DCSSepia2.icm",
                              "DCSEventLook.icm",
                              "DCSCommercialProductLook.icm",
                              "DCSWeddingLook.icm",
                              "DCSPortraitLook.icm"};
    // The bound must follow the table, which has 21 entries, 0 to 20.
    for (short look = 0; look <= 20; ++look)
        EXPECT_STREQ(GetImageProfileName(look), expected[look]) << look;
    EXPECT_STREQ(GetImageProfileName(-3), "DCSPortraitLook.icm");
}

} // namespace
