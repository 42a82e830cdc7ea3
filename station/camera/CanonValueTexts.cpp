/*
 * Turns Canon property values into display texts through constant tables, one per property, all
 * searched by the same helper. A search compares the whole value and falls back to a text that
 * names the property, so an unlisted value shows up in the window as such. The numeric scales for
 * ISO, aperture, shutter speed and exposure compensation count eighths of a step.
 */
#include "station/camera/CanonValueTexts.h"

namespace {

struct ValueText {
    long value;
    const char* text;
};

// Taking the table by reference lets the compiler supply its length, so tables can grow without a
// count being passed. The search is linear and the first matching row wins, so a second row with
// the same value would have no effect.
template <std::size_t N> CStr255_AC lookUp(const ValueText (&table)[N], long value, const char* fallback) {
    for (const ValueText& row : table)
        if (row.value == value)
            return CStr255_AC(row.text);
    return CStr255_AC(fallback);
}

// The numbering has gaps: 7, 13, 14 and 17 have no row and give the fallback text.
constexpr ValueText kWhiteBalances[] = {
    {-2, "Pasted"},      {-1, "Click"},       {0, "Auto"},         {1, "Daylight"},   {2, "Cloudy"},
    {3, "Tungsten"},     {4, "Fluorescent"},  {5, "Strobe"},       {6, "WhitePaper"}, {8, "Shade"},
    {9, "ColorTemp"},    {10, "PCSet1"},      {11, "PCSet2"},      {12, "PCSet3"},    {15, "WhitePaper2"},
    {16, "WhitePaper3"}, {18, "WhitePaper4"}, {19, "WhitePaper5"}, {20, "PCSet4"},    {21, "PCSet5"},
};

// Eight units double the sensitivity: 72 is 100, 80 is 200, 88 is 400. Values between are the
// third and half steps, such as 75 for 125 and 77 for 160.
constexpr ValueText kISOs[] = {
    {-1, "Not valid"}, {40, "6"},     {48, "12"},    {56, "25"},    {64, "50"},    {72, "100"},
    {75, "125"},       {77, "160"},   {80, "200"},   {83, "250"},   {85, "320"},   {88, "400"},
    {91, "500"},       {93, "640"},   {96, "800"},   {99, "1000"},  {101, "1250"}, {104, "1600"},
    {107, "2000"},     {109, "2400"}, {112, "3200"}, {120, "6400"},
};

// The negative values arrive as the byte of their two's complement.
constexpr ValueText kExposureCompensations[] = {
    {-1, "Not valid"},
    {0, "0"},
    {3, "+1/3"},
    {4, "+1/2"},
    {5, "+2/3"},
    {8, "+1"},
    {11, "+1 1/3"},
    {12, "+1 1/2"},
    {13, "+1 2/3"},
    {16, "+2"},
    {19, "+2 1/3"},
    {20, "+2 1/2"},
    {21, "+2 2/3"},
    {24, "+3"},
    {0xE8, "\xD0"
           "3"},
    {0xEB, "\xD0"
           "2 2/3"},
    {0xEC, "\xD0"
           "2 1/2"},
    {0xED, "\xD0"
           "2 1/3"},
    {0xF0, "\xD0"
           "2"},
    {0xF3, "\xD0"
           "1 2/3"},
    {0xF4, "\xD0"
           "1 1/2"},
    {0xF5, "\xD0"
           "1 1/3"},
    {0xF8, "\xD0"
           "1"},
    {0xFB, "\xD0"
           "2/3"},
    {0xFC, "\xD0"
           "1/2"},
    {0xFD, "\xD0"
           "1/3"},
};

// Keyed by the full 32-bit value with no masking, which is why several texts appear twice, once
// with the low half 0000 and once with 0F0F. A combination that isn't listed gets the fallback:
// 0x00100F0F is "Large Jpeg", but 0x00100000 is not found.
constexpr ValueText kImageQualities[] = {
    {0x00100F0F, "Large Jpeg"},
    {0x00120000, "Large Normal Jpeg"},
    {0x00120F0F, "Large Normal Jpeg"},
    {0x00130000, "Large Fine Jpeg"},
    {0x00130F0F, "Large Fine Jpeg"},
    {0x00640010, "RAW + Large Jpeg"},
    {0x00640012, "RAW + Large Normal Jpeg"},
    {0x00640013, "RAW + Large Fine Jpeg"},
    {0x00640112, "RAW + Middle Normal Jpeg"},
    {0x00640113, "RAW + Middle Fine Jpeg"},
    {0x00640210, "RAW + Small Jpeg"},
    {0x00640212, "RAW + Small Normal Jpeg"},
    {0x00640213, "RAW + Small Fine Jpeg"},
    {0x00640510, "RAW + Middle1 Jpeg"},
    {0x00640610, "RAW + Middle2 Jpeg"},
    {0x00640F0F, "RAW"},
    {0x01120000, "Middle Normal Jpeg"},
    {0x01120F0F, "Middle Normal Jpeg"},
    {0x01130000, "Middle Fine Jpeg"},
    {0x01130F0F, "Middle Fine Jpeg"},
    {0x02100F0F, "Small Jpeg"},
    {0x02120000, "Small Normal Jpeg"},
    {0x02120F0F, "Small Normal Jpeg"},
    {0x02130000, "Small Fine Jpeg"},
    {0x02130F0F, "Small Fine Jpeg"},
    {0x02640010, "Small RAW + Large Jpeg"},
    {0x02640012, "What is 2 = 0x02640012"},
    {0x02640013, "What is 1 = 0x02640013"},
    {0x02640112, "What is 4 = 0x02640112"},
    {0x02640113, "What is 3 = 0x02640113"},
    {0x02640210, "Small RAW + Small Jpeg"},
    {0x02640212, "What is 6 = 0x02640212"},
    {0x02640213, "What is 5 = 0x02640213"},
    {0x02640510, "Small RAW + Middle1 Jpeg"},
    {0x02640610, "Small RAW + Middle2 Jpeg"},
    {0x02640F0F, "Small RAW"},
    {0x05100F0F, "Middle1 Jpeg"},
    {0x06100F0F, "Middle2 Jpeg"},
};

// Eight units are one stop and 8 is f/1, so the f-number is about 2 to the power (value - 8) / 16:
// 40 gives 2 to the power 2, f/4. The suffix "(1/3)" keeps the third-stop value apart from the
// half-stop value that has the same nominal number, as with 12 and 13.
constexpr ValueText kApertures[] = {
    {-1, "invalid"},   {8, "1"},    {11, "1.1"},       {12, "1.2"}, {13, "1.2 (1/3)"}, {16, "1.4"},
    {19, "1.6"},       {20, "1.8"}, {21, "1.8 (1/3)"}, {24, "2"},   {27, "2.2"},       {28, "2.5"},
    {29, "2.5 (1/3)"}, {32, "2.8"}, {35, "3.2"},       {36, "3.5"}, {37, "3.5 (1/3)"}, {40, "4"},
    {43, "4 (1/3)"},   {44, "4.5"}, {45, "5.6 (1/3)"}, {48, "5.6"}, {51, "6.3"},       {52, "6.7"},
    {53, "7.1"},       {56, "8"},   {59, "9"},         {60, "9.5"}, {61, "10"},        {64, "11"},
    {67, "13 (1/3)"},  {68, "13"},  {69, "14"},        {72, "16"},  {75, "18"},        {76, "19"},
    {77, "20"},        {80, "22"},  {83, "25"},        {84, "27"},  {85, "29"},        {88, "32"},
    {91, "36"},        {92, "38"},  {93, "40"},        {96, "45"},  {99, "51"},        {100, "54"},
    {101, "57"},       {104, "64"}, {107, "72"},       {108, "76"}, {109, "80"},       {112, "91"},
};

// Eight units halve the time and 56 is one second: 48 is 2 s, 64 is 0.5 s and 160 is 1/8192 s,
// shown by its usual name 1/8000. Bulb, at 12, is outside this scale.
constexpr ValueText kShutterSpeeds[] = {
    {-1, "invalid"}, {12, "Bulb"},    {16, "30"},      {19, "25"},         {20, "20"},      {21, "20 (1/3)"},
    {24, "15"},      {27, "13"},      {28, "10"},      {29, "10 (1/3)"},   {32, "8"},       {35, "6 (1/3)"},
    {36, "6"},       {37, "5"},       {40, "4"},       {43, "3.2"},        {44, "3"},       {45, "2.5"},
    {48, "2"},       {51, "1.6"},     {52, "1.5"},     {53, "1.3"},        {56, "1"},       {59, "0.8"},
    {60, "0.7"},     {61, "0.6"},     {64, "0.5"},     {67, "0.4"},        {68, "0.3"},     {69, "0.3 (1/3)"},
    {72, "1/4"},     {75, "1/5"},     {76, "1/6"},     {77, "1/6 (1/3)"},  {80, "1/8"},     {83, "1/10 (1/3)"},
    {84, "1/10"},    {85, "1/13"},    {88, "1/15"},    {91, "1/20 (1/3)"}, {92, "1/20"},    {93, "1/25"},
    {96, "1/30"},    {99, "1/40"},    {100, "1/45"},   {101, "1/50"},      {104, "1/60"},   {107, "1/80"},
    {108, "1/90"},   {109, "1/100"},  {112, "1/125"},  {115, "1/160"},     {116, "1/180"},  {117, "1/200"},
    {120, "1/250"},  {123, "1/320"},  {124, "1/350"},  {125, "1/400"},     {128, "1/500"},  {131, "1/640"},
    {132, "1/750"},  {133, "1/800"},  {136, "1/1000"}, {139, "1/1250"},    {140, "1/1500"}, {141, "1/1600"},
    {144, "1/2000"}, {147, "1/2500"}, {148, "1/3000"}, {149, "1/3200"},    {152, "1/4000"}, {155, "1/5000"},
    {156, "1/6000"}, {157, "1/6400"}, {160, "1/8000"},
};

// The counts include the "invalid" row; adding or dropping a row means changing the number here
// too.
static_assert(std::size(kApertures) == 54 && std::size(kShutterSpeeds) == 75);

} // namespace

CStr255_AC getWhiteBalanceStringFromValue(long value) {
    return lookUp(kWhiteBalances, value, "WHAT White Balance???");
}

CStr255_AC getISOStringFromValue(long value) {
    return lookUp(kISOs, value, "WHAT ISO???");
}

// Negative values must come as a byte, not as a negative long: -1/3 is -3 eighths, 256 - 3 = 0xFD,
// while a long of -3 has no row. In the table the dash is a string literal of its own because a
// hex escape takes in every hex digit that follows, so "\xD03" would be read as one character
// code.
CStr255_AC getExposureCompensationFromValue(long value) {
    return lookUp(kExposureCompensations, value, "WHAT Exposure Compensation???");
}

CStr255_AC getImageQualityFromValue(long value) {
    return lookUp(kImageQualities, value, "WHAT Quality???");
}

CStr255_AC getApertureStringFromValue(long value) {
    return lookUp(kApertures, value, "WHAT Aperture???");
}

CStr255_AC getShutterSpeedStringFromValue(long value) {
    return lookUp(kShutterSpeeds, value, "WHAT ShutterSpeed???");
}
