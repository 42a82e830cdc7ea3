// The international number formats and the long-date conversions, texts and parsers.
#include "platform/macapp/DateTimeUtils.h"
#include "platform/macapp/NumberFormatting.h"

#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The number parts table that the conversions need, read from the international resource on first
// use and shared by the tests from then on. It is copied out, so it does not depend on where the
// handle's block lies later.
const NumberParts& Parts() {
    static NumberParts parts = [] {
        NumberParts p;
        Handle itl4 = GetIntlResource(4);
        // Bytes 36 to 39 hold the table's offset, high byte first, so 00 00 01 2C would mean 300.
        // Joining them by hand works on either byte order, and the UInt8 casts keep bytes from
        // 0x80 up from being sign-extended.
        const UInt32 offset = (UInt32(UInt8((*itl4)[36])) << 24) | (UInt32(UInt8((*itl4)[37])) << 16) |
                              (UInt32(UInt8((*itl4)[38])) << 8) | UInt32(UInt8((*itl4)[39]));
        std::memcpy(&p, *itl4 + offset, sizeof p);
        return p;
    }();
    return parts;
}

// Compiles the format into a record, then converts the value with it. If the format is refused,
// its status is returned and the text is left as the caller had it, since there is no valid record
// to convert with.
FormatStatus Format(const char* format, double value, std::string& text) {
    NumFormatString record;
    FormatStatus status = StringToFormatRec(CStr255_AC(format).Ptr(), &Parts(), &record);
    if (status != fFormatOK)
        return status;
    Str255 out{};
    status = ExtendedToString(&value, &record, &Parts(), out);
    text = CStr255_AC(ConstStr255Param(out)).ToString();
    return status;
}

TEST(NumberFormatting, FormatsNumbersAsTheirFormatsSay) {
    struct Case {
        const char* format;
        double value;
        FormatStatus status;
        const char* text;
    };
    // A 0 pads with zeros, a ^ with spaces, and a # leaves an unused place out. Rounding may carry
    // past the places given: 999.999 becomes 1000.00. A percent sign multiplies by 100. Semicolons
    // part the forms for positive, negative and zero values, so a fourth form is an error.
    const Case cases[] = {
        {"##0.00", 2.5, fFormatOK, "2.50"},
        {"##0.00", 0.004, fFormatOK, "0.00"},
        {"##0.00", -42.126, fFormatOK, "-42.13"},
        {"##0.00", 999.999, fFormatOK, "1000.00"},
        {"0.00", 10, fFormatOK, "10.00"},
        {"0", 7.5, fFormatOK, "8"},
        {"000", 7, fFormatOK, "007"},
        {"^^0", 7, fFormatOK, "  7"},
        {"#,##0", 1234567, fFormatOK, "1,234,567"},
        {"###,###,##0", 1234567, fFormatOK, "1,234,567"},
        {"0.##", 3.1, fFormatOK, "3.1"},
        {"0.##", 3.0, fFormatOK, "3"},
        {"'$'0.00", 4.5, fFormatOK, "$4.50"},
        {"0%", 0.05, fFormatOK, "5%"},
        {"##0%", 0.25, fFormatOK, "25%"},
        {"0.0;(0.0)", -1.5, fFormatOK, "(1.5)"},
        {"0.0;(0.0);'none'", 0, fFormatOK, "none"},
        {"", 1, fEmptyFormatString, ""},
        {"abc", 1, fMissingLiteral, ""},
        {"0.0.0", 1, fExtraDecimal, ""},
        {"'open", 1, fMissingDelimiter, ""},
        {"0;0;0;0", 1, fExtraSeparator, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.value));
        std::string text;
        EXPECT_EQ(Format(c.format, c.value, text), c.status);
        // A refused format produces no text to compare.
        if (c.status == fFormatOK) {
            EXPECT_EQ(text, c.text);
        }
    }
}

TEST(NumberFormatting, ReadsNumbersExactlyOrAsABestGuess) {
    NumFormatString record;
    // One format serves all the cases: reading is not tied to its number of digits or decimals,
    // and a percent sign is accepted though the format has none.
    ASSERT_EQ(StringToFormatRec(CStr255_AC("###,###,##0.00").Ptr(), &Parts(), &record), fFormatOK);
    struct Case {
        const char* text;
        FormatStatus status;
        double value;
    };
    // In "12,34" the comma does not part off three digits, so 1234 is returned as a best guess and
    // not as an exact reading. An empty text or a lone minus has no digits and is not a number.
    const Case cases[] = {
        {"42", fFormatOK, 42},       {" -3.25 ", fFormatOK, -3.25}, {"1,234.5", fFormatOK, 1234.5},
        {"12,34", fBestGuess, 1234}, {"50%", fFormatOK, 0.5},       {"abc", fSpuriousChars, 0},
        {"4.2.1", fExtraDecimal, 0}, {"", fFormStrIsNAN, 0},        {"-", fFormStrIsNAN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double value = -999;
        EXPECT_EQ(StringToExtended(CStr255_AC(c.text).Ptr(), &record, &Parts(), &value), c.status);
        // A best guess delivers a value as well; for the other statuses the value is not checked.
        if (c.status == fFormatOK || c.status == fBestGuess) {
            EXPECT_DOUBLE_EQ(value, c.value);
        }
    }
}

TEST(LongDates, ConvertBothWaysAndCarryFieldsOutOfRange) {
    // Seconds count from the start of 1904, so one day and one second later is 86400 + 1.
    EXPECT_EQ(LongSeconds(1904, 1, 1), 0);
    EXPECT_EQ(LongSeconds(1904, 1, 2, 0, 0, 1), 86401);
    // Fields out of range carry over: month 0 is December of the year before, and day 0 is the
    // last day of the month before, the 28th or, in the leap year 2008, the 29th.
    EXPECT_EQ(LongSeconds(2009, 0, 1), LongSeconds(2008, 12, 1));
    EXPECT_EQ(LongSeconds(2009, 3, 0), LongSeconds(2009, 2, 28));
    EXPECT_EQ(LongSeconds(2008, 3, 0), LongSeconds(2008, 2, 29));
    // The count is signed, so dates before 1904 are negative.
    EXPECT_LT(LongSeconds(1800, 6, 1), 0);

    LongDateTime secs = LongSeconds(2009, 3, 14, 10, 30, 5);
    LongDateRec r;
    LongSecondsToDate(&secs, &r);
    EXPECT_EQ(r.ld.year, 2009);
    EXPECT_EQ(r.ld.month, 3);
    EXPECT_EQ(r.ld.day, 14);
    EXPECT_EQ(r.ld.hour, 10);
    EXPECT_EQ(r.ld.minute, 30);
    EXPECT_EQ(r.ld.second, 5);
    // Days of the week count from Sunday as 1.
    EXPECT_EQ(r.ld.dayOfWeek, 7); // a Saturday
    // 31 days of January, 28 of February and 14 of March.
    EXPECT_EQ(r.ld.dayOfYear, 73);
}

TEST(LongDates, TextsMatchTheSystemsDateAndTimeStrings) {
    // The plain date calls take 32 unsigned bits, which from 1904 reach into 2040, so the casts
    // below lose nothing for this date.
    const LongDateTime secs = LongSeconds(2026, 12, 16, 21, 30, 5);
    for (DateForm form : {shortDate, longDate, abbrevDate}) {
        Str255 a, b;
        LongDateString(&secs, form, a, nullptr);
        DateString(UInt32(secs), form, b);
        EXPECT_EQ(CStr255_AC(ConstStr255Param(a)), CStr255_AC(ConstStr255Param(b)));
    }
    for (Boolean withSeconds : {Boolean(false), Boolean(true)}) {
        Str255 a, b;
        LongTimeString(&secs, withSeconds, a, nullptr);
        TimeString(UInt32(secs), withSeconds, b);
        EXPECT_EQ(CStr255_AC(ConstStr255Param(a)), CStr255_AC(ConstStr255Param(b)));
    }
}

TEST(LongDates, ParsersReadTheSystemsFormsAndRefuseTheRest) {
    DateCacheRecord cache;
    // The parsers need a prepared cache; the last check shows one that was not being refused.
    ASSERT_EQ(InitDateCache(&cache), noErr);
    struct Case {
        const char* text;
        bool ok;
        SInt16 year, month, day;
    };
    // Two-digit years 09 and 26 are read as 2009 and 2026. A day or month out of range is refused
    // and not carried over as LongSeconds does, so 2/30 does not turn into a day in March. Text
    // left over after the date is an error too.
    const Case dates[] = {
        {"3/14/09", true, 2009, 3, 14},
        {"3/14/2009", true, 2009, 3, 14},
        {"Saturday, March 14, 2009", true, 2009, 3, 14},
        {"Sat, Mar 14, 2009", true, 2009, 3, 14},
        {"March 14 2009", true, 2009, 3, 14},
        {"12/16/26", true, 2026, 12, 16},
        {"2/30/2009", false, 0, 0, 0},
        {"13/1/2009", false, 0, 0, 0},
        {"3/14/2009 x", false, 0, 0, 0},
        {"Smarch 14, 2009", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const Case& c : dates) {
        SCOPED_TRACE(c.text);
        LongDateRec r{};
        StringToDateStatus status = StringToDate(c.text, long(std::strlen(c.text)), &cache, nullptr, &r);
        EXPECT_EQ(status == 0, c.ok) << status;
        if (c.ok) {
            EXPECT_EQ(r.ld.year, c.year);
            EXPECT_EQ(r.ld.month, c.month);
            EXPECT_EQ(r.ld.day, c.day);
        }
    }
    struct TimeCase {
        const char* text;
        bool ok;
        SInt16 hour, minute, second;
    };
    // 12:05 AM is hour 0 and 9 PM is hour 21. An hour of 24 is refused, as is 13 together with PM,
    // and minutes need two digits.
    const TimeCase times[] = {
        {"10:30", true, 10, 30, 0},      {"10:30 AM", true, 10, 30, 0},  {"12:05 AM", true, 0, 5, 0},
        {"9:30:05 PM", true, 21, 30, 5}, {"23:59:59", true, 23, 59, 59}, {"24:00", false, 0, 0, 0},
        {"13:00 PM", false, 0, 0, 0},    {"10:3", false, 0, 0, 0},       {"10:30 later", false, 0, 0, 0},
    };
    for (const TimeCase& c : times) {
        SCOPED_TRACE(c.text);
        LongDateRec r{};
        // Set beforehand to show that reading a time does not touch the year.
        r.ld.year = 2009;
        StringToDateStatus status = StringToTime(c.text, long(std::strlen(c.text)), &cache, nullptr, &r);
        EXPECT_EQ(status == 0, c.ok) << status;
        if (c.ok) {
            EXPECT_EQ(r.ld.hour, c.hour);
            EXPECT_EQ(r.ld.minute, c.minute);
            EXPECT_EQ(r.ld.second, c.second);
            EXPECT_EQ(r.ld.year, 2009); // the date is left alone
        }
    }
    DateCacheRecord unset{};
    LongDateRec r{};
    // 7 is the length of the text. The same date was read above, so the failure comes from the
    // cache.
    EXPECT_EQ(StringToDate("3/14/09", 7, &unset, nullptr, &r), cantReadUtilities);
}

} // namespace
