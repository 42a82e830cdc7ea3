/*
 * Converts between camera setting codes, 1-based menu items and display texts. The forward
 * functions compute or look up a code from an item; the reverse ones search those same functions,
 * so a change to a forward function carries over to its reverse. Codes count eighths of a step,
 * and third stops are rounded to whole eighths. The text functions work from separate tables, so a
 * code added to an item table gets no text by itself.
 */
#include "station/camera/CameraSettingValueTables.h"

#include <cstdio>
#include <iterator>

namespace {

constexpr short kHalfStopApertureItems = 20;
constexpr short kThirdStopApertureItems = 40;
constexpr short kThirdStopShutterItems = 59;
// Enough for every text below; callers give at least this much.
constexpr std::size_t kEnumTextSize = 64;

// 8/3 of a step, rounded: the eighths of `steps` third stops.
int thirds(int steps) {
    // Integer rounding to the nearest eighth: steps 0, 1, 2, 3, 4 give 0, 3, 5, 8, 11, so each
    // full stop lands exactly on a multiple of 8.
    return (steps * 16 + 3) / 6;
}

// Indexed by item - 1. The scale runs downwards from +3 at code 0, with 24 as zero compensation:
// code 20 is (24 - 20) / 8 = +1/2.
constexpr unsigned short kExposureCodes[] = {0,  3,  4,  5,  8,  11, 12, 13, 16, 19, 20, 21,
                                             24, 27, 28, 29, 32, 35, 36, 37, 40, 43, 45, 48};

struct CodeText {
    unsigned short code;
    const char* text;
};

constexpr CodeText kExposureTexts[] = {
    {0, "+3"},      {3, "+2 2/3"},  {4, "+2 1/2"},  {5, "+2 1/3"},  {8, "+2"},      {11, "+1 2/3"}, {12, "+1 1/2"},
    {13, "+1 1/3"}, {16, "+1"},     {19, "+2/3"},   {20, "+1/2"},   {21, "+1/3"},   {24, "0"},      {27, "-1/3"},
    {28, "-1/2"},   {29, "-2/3"},   {32, "-1"},     {35, "-1 1/3"}, {36, "-1 1/2"}, {37, "-1 2/3"}, {40, "-2"},
    {43, "-2 1/3"}, {44, "-2 1/2"}, {45, "-2 2/3"}, {48, "-3"},
};

// The code is the index, so the order of the names must not change.
constexpr const char* kWhiteBalanceNames[] = {"Auto",  "Daylight", "Cloudy", "Tungsten", "Fluorescent",
                                              "Flash", "Custom",   "BW",     "Shade",    "Color Temperature"};

struct EnumTexts {
    unsigned long capability;
    const char* format; // for the values without a text
    // The lists' backing arrays live as long as the table because this struct is a plain
    // aggregate; a constructor taking the list would leave it pointing at a dead array.
    std::initializer_list<const char*> texts;
};

const EnumTexts kEnumTexts[] = {
    {0x8111, "ExposureMode %u", {"Program", "Aperture", "Speed", "Manual"}},
    {0x8116, "MeteringMode %u", {"Matrix", "CenterWeighted", "Spot"}},
    {0x8120, "FocusMode %u", {"MF", "AFs", "AFc"}},
    {0x8122, "FocusPreferredArea %u", {"Center", "Upper", "Bottom", "Left", "Right"}},
    {0x810C, "MediaType %u", {"CF Card", "RAM"}},
    {0x8150, "MediaType %u", {"CF Card", "RAM"}},
    {53,
     "FlashMode %u",
     {"Normal", "Rear-sync", "Slow-sync", "Red Eye Reduction", "Slow-sync Red Eye Reduction", "SlowRear-sync"}},
};

// The first item of 1…count whose code is `code`; `none` when there is none.
short itemOf(unsigned short code, short count, unsigned short (*codeOf)(short), short none) {
    // Only valid items are tried, so a forward function's fallback value never matches by
    // accident. Aperture code 12 stops at item 2, since 4 * 2 + 4 = 12.
    for (short item = 1; item <= count; ++item)
        if (codeOf(item) == code)
            return item;
    return none;
}

} // namespace

short getItemFromAperture(unsigned short code) {
    return itemOf(code, kHalfStopApertureItems, getApertureFromItem, 0);
}

// Half stops are 4 eighths apart: item 1 gives 8, item 20 gives 84.
unsigned short getApertureFromItem(short item) {
    return item >= 1 && item <= kHalfStopApertureItems ? static_cast<unsigned short>(4 * item + 4) : 0;
}

short getItemFromAperture3rdStop(unsigned short code) {
    return itemOf(code, kThirdStopApertureItems, getApertureFromItem3rdStop, 0);
}

// Item 1 gives 8, item 2 gives 11, item 3 gives 13 and item 40 gives 112.
unsigned short getApertureFromItem3rdStop(short item) {
    return item >= 1 && item <= kThirdStopApertureItems ? static_cast<unsigned short>(8 + thirds(item - 1)) : 0;
}

// Item 1 stands apart from the regular scale, which starts at item 2 with code 16 and ends at item
// 59 with 168.
unsigned short getShutterSpeedFromItem3rdStop(short item) {
    if (item == 1)
        return 4;
    return item >= 2 && item <= kThirdStopShutterItems ? static_cast<unsigned short>(16 + thirds(item - 2)) : 65535;
}

short getItemFromShutterSpeed3rdStop(unsigned short code) {
    return itemOf(code, kThirdStopShutterItems, getShutterSpeedFromItem3rdStop, 0);
}

// The fallback 0 is also the code of item 1, so a caller can't tell a bad item from +3 by the
// result.
unsigned short getExposureCompensationFromItem(short item) {
    return item >= 1 && item <= short(std::size(kExposureCodes)) ? kExposureCodes[item - 1] : 0;
}

// Here a code without an item gives 255 instead of the 0 of the other searches.
short getItemFromExposureCompensation(unsigned short code) {
    return itemOf(code, short(std::size(kExposureCodes)), getExposureCompensationFromItem, 255);
}

CStr255_AC getStringFromWhiteBalanceConstant(unsigned short code) {
    return code < std::size(kWhiteBalanceNames) ? CStr255_AC(kWhiteBalanceNames[code]) : CStr255_AC();
}

CStr255_AC getStringFromExposureCompensationConstant(unsigned short code) {
    for (const CodeText& row : kExposureTexts)
        if (row.code == code)
            return CStr255_AC(row.text);
    return CStr255_AC();
}

char* GetEnumString(unsigned long capability, unsigned long value, char* buffer) {
    if (buffer == nullptr)
        return buffer;
    for (const EnumTexts& entry : kEnumTexts)
        if (entry.capability == capability) {
            // A value past the end of the list is shown as a number: for 0x8111, 2 gives "Speed"
            // and 4 gives "ExposureMode 4".
            if (value < entry.texts.size())
                std::snprintf(buffer, kEnumTextSize, "%s", *(entry.texts.begin() + value));
            else
                std::snprintf(buffer, kEnumTextSize, entry.format, unsigned(value));
            return buffer;
        }
    // Capabilities outside the table, whose values are not simply indexes into a list of names.
    switch (capability) {
    case 38: // colour space: 0 has no name
        if (value == 1 || value == 2)
            std::snprintf(buffer, kEnumTextSize, "%s", value == 1 ? "Black and White" : "Color");
        else
            std::snprintf(buffer, kEnumTextSize, "ColorSpace %u", unsigned(value));
        break;
    case 0x814E:
        std::snprintf(buffer, kEnumTextSize, "0x%08x", unsigned(value));
        break;
    case 0x815E:
        std::snprintf(buffer, kEnumTextSize, "Value=%d", int(value));
        break;
    default:
        std::snprintf(buffer, kEnumTextSize, "Undefined String");
        break;
    }
    return buffer;
}
