// The camera setting value tables, the texts of the Canon control window's values, and the stored Canon defaults
// record, checked against codes, texts and byte offsets written out here.
#include "prefs/SettingsRecords.h"
#include "station/camera/CameraSettingValueTables.h"
#include "station/camera/CanonCameraSettings.h"
#include "station/camera/CanonValueTexts.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Menu items count from 1, and codes climb 8 to a full stop. Third stops therefore go up by 3, 2
// and 3: aperture item 39 lies 38 steps after item 1, twelve full stops and two thirds, so 8 + 96
// + 5 = 109. The shutter table starts with a lone code 4 and keeps this rhythm from 16 on.
TEST(CameraSettingValueTables, ItemsAndCodesGoBothWays) {
    struct Case {
        const char* table;
        unsigned short (*fromItem)(short);
        short (*toItem)(unsigned short);
        std::vector<std::pair<short, unsigned short>> pairs;
        // Items just outside a table, 0 and one past its last, must give badItemCode, which
        // differs between tables: 65535 for the shutter speeds, 0 for the rest. In the exposure
        // compensation table 0 is also the code of item 1.
        std::vector<short> badItems;
        unsigned short badItemCode;
        // Codes that lie between two entries or past the end must give badCodeItem. That is 0,
        // which no menu item has, except for exposure compensation, where it is 255.
        std::vector<unsigned short> badCodes;
        short badCodeItem;
    } cases[] = {
        {"aperture, half stops",
         getApertureFromItem,
         getItemFromAperture,
         {{1, 8}, {2, 12}, {3, 16}, {20, 84}},
         {0, 21},
         0,
         {9, 88, 0},
         0},
        {"aperture, third stops",
         getApertureFromItem3rdStop,
         getItemFromAperture3rdStop,
         {{1, 8}, {2, 11}, {3, 13}, {4, 16}, {5, 19}, {6, 21}, {7, 24}, {39, 109}, {40, 112}},
         {0, 41},
         0,
         {12, 115},
         0},
        {"shutter speed, third stops",
         getShutterSpeedFromItem3rdStop,
         getItemFromShutterSpeed3rdStop,
         {{1, 4}, {2, 16}, {3, 19}, {4, 21}, {5, 24}, {58, 165}, {59, 168}},
         {0, 60},
         65535,
         {5, 171},
         0},
        {"exposure compensation",
         getExposureCompensationFromItem,
         getItemFromExposureCompensation,
         {{1, 0}, {2, 3}, {3, 4}, {4, 5}, {5, 8}, {13, 24}, {21, 40}, {22, 43}, {23, 45}, {24, 48}},
         {0, 25},
         0,
         {44, 49, 1},
         255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // Checking a pair in both directions ties the two functions together, so an entry changed
        // in one of them alone fails here.
        for (auto [item, code] : c.pairs) {
            EXPECT_EQ(c.fromItem(item), code) << "item " << item;
            EXPECT_EQ(c.toItem(code), item) << "code " << code;
        }
        for (short item : c.badItems)
            EXPECT_EQ(c.fromItem(item), c.badItemCode) << "item " << item;
        for (unsigned short code : c.badCodes)
            EXPECT_EQ(c.toItem(code), c.badCodeItem) << "code " << code;
    }
}

TEST(CameraSettingValueTables, TextsOfCodesAndCapabilityValues) {
    EXPECT_EQ(getStringFromWhiteBalanceConstant(0).ToString(), "Auto");
    EXPECT_EQ(getStringFromWhiteBalanceConstant(9).ToString(), "Color Temperature");
    EXPECT_TRUE(getStringFromWhiteBalanceConstant(10).IsEmpty());
    // These codes count down from +3, with 0 EV at 24: code 44 is (24 - 44) / 8 = -2 1/2. The text
    // function knows 44 although the item table above skips it, going from 43 to 45. A code
    // without a text gives an empty string.
    EXPECT_EQ(getStringFromExposureCompensationConstant(0).ToString(), "+3");
    EXPECT_EQ(getStringFromExposureCompensationConstant(24).ToString(), "0");
    EXPECT_EQ(getStringFromExposureCompensationConstant(44).ToString(), "-2 1/2");
    EXPECT_EQ(getStringFromExposureCompensationConstant(48).ToString(), "-3");
    EXPECT_TRUE(getStringFromExposureCompensationConstant(1).IsEmpty());

    // A value unknown to a known capability still gets a text holding its number, such as
    // "FlashMode 6". Capability 0x814E prints its value as eight hex digits, and an unknown
    // capability gives a fixed text.
    struct Case {
        unsigned long capability;
        unsigned long value;
        const char* text;
    } cases[] = {
        {0x8111, 3, "Manual"},
        {0x8111, 4, "ExposureMode 4"},
        {0x8116, 1, "CenterWeighted"},
        {0x8120, 2, "AFc"},
        {0x8122, 4, "Right"},
        {0x8122, 7, "FocusPreferredArea 7"},
        {0x810C, 1, "RAM"},
        {0x8150, 0, "CF Card"},
        {53, 5, "SlowRear-sync"},
        {53, 6, "FlashMode 6"},
        {38, 0, "ColorSpace 0"},
        {38, 2, "Color"},
        {0x814E, 0xBEEF, "0x0000beef"},
        {0x815E, 12, "Value=12"},
        {0x9999, 1, "Undefined String"},
    };
    for (const Case& c : cases) {
        char buffer[64] = {};
        EXPECT_STREQ(GetEnumString(c.capability, c.value, buffer), c.text) << std::hex << c.capability;
    }
}

TEST(CanonValueTexts, KnownValuesAndTheFallbacks) {
    // Exposure compensation comes as a signed value in one byte: 0xFD is -3, a third of a stop
    // down, and 0xE8 is -24, three stops down. The minus is the Mac Roman dash 0xD0, and its
    // literal is split because a hex escape would otherwise swallow the digit after it. Unlike the
    // tables above, unknown values give a "WHAT" text, not an empty one.
    struct Case {
        CStr255_AC (*text)(long);
        long value;
        const char* expected;
    } cases[] = {
        {getWhiteBalanceStringFromValue, -2, "Pasted"},
        {getWhiteBalanceStringFromValue, 8, "Shade"},
        {getWhiteBalanceStringFromValue, 7, "WHAT White Balance???"},
        {getISOStringFromValue, 72, "100"},
        {getISOStringFromValue, 120, "6400"},
        {getISOStringFromValue, 73, "WHAT ISO???"},
        {getExposureCompensationFromValue, 3, "+1/3"},
        {getExposureCompensationFromValue, 0xFD,
         "\xD0"
         "1/3"},
        {getExposureCompensationFromValue, 0xE8,
         "\xD0"
         "3"},
        {getExposureCompensationFromValue, 1, "WHAT Exposure Compensation???"},
        {getImageQualityFromValue, 0x00130F0F, "Large Fine Jpeg"},
        {getImageQualityFromValue, 0x00130000, "Large Fine Jpeg"},
        {getImageQualityFromValue, 0x02640113, "What is 3 = 0x02640113"},
        {getImageQualityFromValue, 0x06100F0F, "Middle2 Jpeg"},
        {getImageQualityFromValue, 0x12345678, "WHAT Quality???"},
        {getApertureStringFromValue, 48, "5.6"},
        {getApertureStringFromValue, 45, "5.6 (1/3)"},
        {getApertureStringFromValue, 112, "91"},
        {getApertureStringFromValue, 9, "WHAT Aperture???"},
        {getShutterSpeedStringFromValue, 12, "Bulb"},
        {getShutterSpeedStringFromValue, 112, "1/125"},
        {getShutterSpeedStringFromValue, 160, "1/8000"},
        {getShutterSpeedStringFromValue, 13, "WHAT ShutterSpeed???"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text(c.value).ToString(), c.expected) << c.value;
}

TEST(CanonCameraDefaults, AreStoredLittleEndianAtTheirOffsetsAndKeepTheReservedBytes) {
    tCanonCameraSettings record{};
    // Byte 100 belongs to no field, so it shows whether writing the defaults leaves the rest of
    // the record alone.
    record.bytes[100] = 0x5A;
    CanonCameraDefaults d;
    d.fileType = 0x00130F0F;
    // Four different bytes make a swapped byte order visible: 0x01020304 must be stored as 04 03
    // 02 01.
    d.whiteBalance = 0x01020304;
    d.EVValue = 0xFD;
    d.shutterSpeed = 112;
    d.aperture = 48;
    d.ISO = 72;
    d.legacyMarker = kCanonLegacyMarker;
    WriteCanonCameraDefaults(record, d);
    std::vector<UInt8> expected(280, 0);
    const struct {
        std::size_t offset;
        std::vector<UInt8> bytes;
    } fields[] = {
        {0, {0x0F, 0x0F, 0x13, 0x00}}, {4, {0x04, 0x03, 0x02, 0x01}}, {8, {0xFD, 0, 0, 0}}, {12, {112, 0, 0, 0}},
        {16, {48, 0, 0, 0}},           {20, {72, 0, 0, 0}},           {24, {188, 0}},       {100, {0x5A}},
    };
    for (const auto& f : fields)
        std::copy(f.bytes.begin(), f.bytes.end(), expected.begin() + std::ptrdiff_t(f.offset));
    // Comparing all 280 bytes also catches a write that strays outside the fields. The marker
    // takes two bytes at offset 24, and EVValue is stored as 0xFD with zeros above it, not
    // sign-extended.
    EXPECT_EQ(std::vector<UInt8>(record.bytes, record.bytes + sizeof record.bytes), expected);
    const CanonCameraDefaults back = ReadCanonCameraDefaults(record);
    EXPECT_EQ(back.fileType, d.fileType);
    EXPECT_EQ(back.whiteBalance, d.whiteBalance);
    EXPECT_EQ(back.legacyMarker, d.legacyMarker);

    *getMyCanonCameraSettings() = record;
    setMyCanonCameraSettingsToDefault();
    // Setting the defaults clears the whole record, the byte at 100 included, which an ordinary
    // write keeps.
    EXPECT_EQ(std::vector<UInt8>(getMyCanonCameraSettings()->bytes, getMyCanonCameraSettings()->bytes + 280),
              std::vector<UInt8>(280, 0));
}

} // namespace
