/*
 * Converts between 64-bit second counts from 1904 and calendar records, and between those and
 * text. Both directions go through a day count based on 1970-01-01, shifted by the 1904 epoch, so
 * negative counts and out-of-range months need floor division instead of C++'s truncation.
 * Formatting first turns the seconds into a record and then prints its fields in English. Parsing
 * runs a small scanner over the text and writes to the record only after every check has passed.
 * The parsers refuse a cache that InitDateCache has not marked, so that call must come first.
 */
#include "platform/macapp/DateTimeUtils.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr std::array<const char*, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                     "May",       "June",     "July",     "August",
                                                     "September", "October",  "November", "December"};
constexpr SInt16 kCacheMark = 0x4443; // set by InitDateCache

// Days from 1970-01-01 of a civil date (proleptic Gregorian), and back.
SInt64 DaysFromCivil(SInt64 y, unsigned m, unsigned d) {
    // The year is counted from March, so a leap day falls at the end and January and February
    // belong to the year before. 1904-01-01 becomes year 1903, era 4, year of era 303, day of year
    // 306, which gives -24107 days from 1970.
    y -= m <= 2;
    // An era is 400 years or 146097 days. Subtracting 399 from a negative year makes the
    // truncating division round down, so yoe stays within 0 to 399.
    const SInt64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // March is month 0 here. The expression (153 * mp + 2) / 5 gives the days before a month: 0
    // for March, 31 for April, 61 for May.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + SInt64(doe) - 719468;
}

void CivilFromDays(SInt64 z, SInt64& y, unsigned& m, unsigned& d) {
    z += 719468;
    const SInt64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // The corrections take out the leap days before dividing by 365. The last day of an era,
    // 146096, gives 146096 - 100 + 4 - 1 = 145999, and so year 399 and not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = SInt64(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp + (mp < 10 ? 3 : -9);
    // Undoes the March-based year: January and February go back to the following calendar year.
    y += m <= 2;
}

// This is -24107. Subtracting it turns days from 1970 into days from 1904, and adding it goes the
// other way.
const SInt64 kEpoch1904 = DaysFromCivil(1904, 1, 1);

// Rounds towards minus infinity, where C++ division rounds towards zero: FloorDiv(-1, 12) is -1,
// not 0. The divisor must not be zero.
SInt64 FloorDiv(SInt64 a, SInt64 b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

bool IsLeap(SInt64 y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must already be within 1 to 12, because it indexes the table directly.
int DaysInMonth(SInt64 y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Writes a Pascal string: a length byte, then at most 255 characters, with longer text cut off. No
// terminating zero is written.
void Put(const std::string& text, Str255 result) {
    const size_t n = std::min<size_t>(text.size(), 255);
    result[0] = UInt8(n);
    std::memcpy(result + 1, text.data(), n);
}

bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // The cast to UInt8 matters because std::tolower is undefined for the negative values a signed
    // char can hold.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(UInt8(a[i])) != std::tolower(UInt8(b[i])))
            return false;
    return true;
}

// A little scanner over the text: words, numbers, separators, blanks.
struct Scanner {
    // A view of the caller's buffer, which need not end in a zero. The reading methods therefore
    // compare pos with the size before touching a character.
    std::string_view text;
    size_t pos = 0;

    void SkipBlanks() {
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
    }
    bool AtEnd() {
        SkipBlanks();
        return pos >= text.size();
    }
    // Takes at most six digits, so the value cannot exceed 999999; a seventh digit stays for the
    // next read. The digit count includes leading zeros, which lets callers tell "05" from "5".
    bool Number(long& value, size_t& digits) {
        SkipBlanks();
        size_t start = pos;
        value = 0;
        while (pos < text.size() && std::isdigit(UInt8(text[pos])) && pos - start < 6)
            value = value * 10 + (text[pos++] - '0');
        digits = pos - start;
        return digits > 0;
    }
    // Returns an empty view when the next character is not a letter; only blanks have been
    // consumed then.
    std::string_view Word() {
        SkipBlanks();
        size_t start = pos;
        while (pos < text.size() && std::isalpha(UInt8(text[pos])))
            ++pos;
        return text.substr(start, pos - start);
    }
    bool Char(char c) {
        SkipBlanks();
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
};

// Accepts the full name or exactly its first three letters, in either case: "dec" gives 12, while
// "Sept" matches neither form and gives 0.
int MonthOfWord(std::string_view word) {
    for (int i = 0; i < 12; ++i)
        if (SameWord(word, kMonthNames[size_t(i)]) || SameWord(word, std::string_view(kMonthNames[size_t(i)], 3)))
            return i + 1;
    return 0;
}

bool IsDayWord(std::string_view word) {
    for (const char* name : kDayNames)
        if (SameWord(word, name) || SameWord(word, std::string_view(name, 3)))
            return true;
    return false;
}

// Goes by the digits typed, not by the value: "39" becomes 2039 and "40" becomes 1940, but "0026"
// stays year 26.
long FullYear(long year, size_t digits) {
    if (digits <= 2)
        return year < 40 ? 2000 + year : 1900 + year;
    return year;
}

} // namespace

void LongDateToSeconds(const LongDateRec* lDate, LongDateTime* lSecs) {
    if (lDate == nullptr || lSecs == nullptr)
        return;
    SInt64 year = lDate->ld.year;
    SInt64 month0 = SInt64(lDate->ld.month) - 1;
    // Carries months outside 1 to 12 into the year. Month 0 gives month0 = -1, so the year drops
    // by one and month0 becomes 11, December; month 14 gives February of the next year.
    year += FloorDiv(month0, 12);
    month0 -= FloorDiv(month0, 12) * 12;
    // The day is added to the first of the month as a plain offset, so day 0 or day 32 runs into
    // the neighbouring month without a special case.
    const SInt64 days = DaysFromCivil(year, unsigned(month0 + 1), 1) + (SInt64(lDate->ld.day) - 1) - kEpoch1904;
    *lSecs = days * 86400 + SInt64(lDate->ld.hour) * 3600 + SInt64(lDate->ld.minute) * 60 + lDate->ld.second;
}

void LongSecondsToDate(const LongDateTime* lSecs, LongDateRec* lDate) {
    if (lDate == nullptr || lSecs == nullptr)
        return;
    // Floor division keeps the time of day within 0 to 86399 before 1904 too: -1 second is day -1
    // with 86399 left, 23:59:59 on 31 December 1903.
    const SInt64 days = FloorDiv(*lSecs, 86400);
    const SInt64 rest = *lSecs - days * 86400;
    SInt64 y;
    unsigned m, d;
    CivilFromDays(days + kEpoch1904, y, m, d);
    // Clears the fields that are not set below, such as era and the reserved ones.
    std::memset(lDate, 0, sizeof *lDate);
    lDate->ld.year = SInt16(y);
    lDate->ld.month = SInt16(m);
    lDate->ld.day = SInt16(d);
    lDate->ld.hour = SInt16(rest / 3600);
    lDate->ld.minute = SInt16(rest / 60 % 60);
    lDate->ld.second = SInt16(rest % 60);
    // 1 January 1904 was a Friday.
    const SInt64 weekday = ((days % 7) + 7 + 5) % 7; // 0 = Sunday
    lDate->ld.dayOfWeek = SInt16(weekday + 1);
    lDate->ld.dayOfYear = SInt16(days + kEpoch1904 - DaysFromCivil(y, 1, 1) + 1);
    // Weeks are plain blocks of seven days from 1 January: day 7 is in week 1 and day 8 in week 2,
    // whatever the weekday.
    lDate->ld.weekOfYear = SInt16((lDate->ld.dayOfYear - 1) / 7 + 1);
    lDate->ld.pm = lDate->ld.hour >= 12 ? 1 : 0;
}

void LongDateString(const LongDateTime* dateTime, DateForm longFlag, Str255 result, Handle) {
    if (dateTime == nullptr || result == nullptr)
        return;
    LongDateRec r;
    LongSecondsToDate(dateTime, &r);
    char buffer[96];
    // The conversion yields a weekday of 1 to 7 and a month of 1 to 12, so both table lookups stay
    // in range.
    const char* day = kDayNames[size_t(r.ld.dayOfWeek - 1)];
    const char* month = kMonthNames[size_t(r.ld.month - 1)];
    switch (longFlag) {
    case longDate:
        std::snprintf(buffer, sizeof buffer, "%s, %s %d, %d", day, month, r.ld.day, r.ld.year);
        break;
    case abbrevDate:
        std::snprintf(buffer, sizeof buffer, "%.3s, %.3s %d, %d", day, month, r.ld.day, r.ld.year);
        break;
    default:
        // Adding 100 before the second remainder keeps the two digits non-negative for years below
        // zero.
        std::snprintf(buffer, sizeof buffer, "%d/%d/%02d", r.ld.month, r.ld.day, ((r.ld.year % 100) + 100) % 100);
        break;
    }
    Put(buffer, result);
}

void LongTimeString(const LongDateTime* dateTime, Boolean wantSeconds, Str255 result, Handle) {
    if (dateTime == nullptr || result == nullptr)
        return;
    LongDateRec r;
    LongSecondsToDate(dateTime, &r);
    // Hours 0 and 12 both print as 12, so midnight is "12:00 AM" and noon "12:00 PM"; hour 13
    // prints as 1.
    const int hour12 = r.ld.hour % 12 == 0 ? 12 : r.ld.hour % 12;
    const char* suffix = r.ld.hour >= 12 ? "PM" : "AM";
    char buffer[32];
    if (wantSeconds)
        std::snprintf(buffer, sizeof buffer, "%d:%02d:%02d %s", hour12, r.ld.minute, r.ld.second, suffix);
    else
        std::snprintf(buffer, sizeof buffer, "%d:%02d %s", hour12, r.ld.minute, suffix);
    Put(buffer, result);
}

OSErr InitDateCache(DateCacheRecord* theCache) {
    if (theCache == nullptr)
        return paramErr;
    std::memset(theCache, 0, sizeof *theCache);
    // Set after the clearing, which would wipe it. CheckReadArguments looks for this mark.
    theCache->hidden[0] = kCacheMark;
    return noErr;
}

namespace {

// What both readers check first: no length used yet, a cache that InitDateCache set up, and text and a record to
// read into. 0 when they may read.
StringToDateStatus CheckReadArguments(const char* textPtr, long textLen, const DateCacheRecord* theCache,
                                      long* lengthUsed, const LongDateRec* dateTime) {
    // Cleared before any refusal, so a caller sees 0 unless the parser got through all of its
    // fields.
    if (lengthUsed != nullptr)
        *lengthUsed = 0;
    if (theCache == nullptr || theCache->hidden[0] != kCacheMark)
        return cantReadUtilities;
    if (textPtr == nullptr || textLen <= 0 || dateTime == nullptr)
        return dateTimeNotFound;
    return 0;
}

} // namespace

StringToDateStatus StringToDate(const char* textPtr, long textLen, DateCacheRecord* theCache, long* lengthUsed,
                                LongDateRec* dateTime) {
    if (StringToDateStatus status = CheckReadArguments(textPtr, textLen, theCache, lengthUsed, dateTime))
        return status;
    Scanner s{std::string_view(textPtr, size_t(textLen))};
    long year = 0, month = 0, day = 0;
    size_t digits = 0, yearDigits = 0;
    // Remembers where a numeric date would start, moved past a leading weekday if there is one, so
    // "Wed, 12/16/26" is read as well.
    size_t mark = s.pos;
    std::string_view word = s.Word();
    if (!word.empty() && IsDayWord(word)) {
        s.Char(',');
        mark = s.pos;
        word = s.Word();
    }
    if (!word.empty()) {
        // Month name, day, year.
        month = MonthOfWord(word);
        if (month == 0)
            return tokenErr;
        // Allows an abbreviation with a full stop, as in "Dec. 16, 2026".
        s.Char('.');
        if (!s.Number(day, digits))
            return dateTimeNotFound;
        s.Char(',');
        if (!s.Number(year, yearDigits))
            return dateTimeNotFound;
    } else {
        s.pos = mark;
        // The order is month, day, year, and the two separators need not match: "12/16-26" is
        // read, while "16/12/26" fails the range check below as month 16.
        if (!s.Number(month, digits) || !(s.Char('/') || s.Char('-') || s.Char('.')))
            return dateTimeNotFound;
        if (!s.Number(day, digits) || !(s.Char('/') || s.Char('-') || s.Char('.')))
            return dateTimeNotFound;
        if (!s.Number(year, yearDigits))
            return dateTimeNotFound;
    }
    year = FullYear(year, yearDigits);
    // Stored before the end check, so leftOverChars and dateTimeInvalid also report how far the
    // date reached. Blanks after the year are not counted.
    if (lengthUsed != nullptr)
        *lengthUsed = long(s.pos);
    if (!s.AtEnd())
        return leftOverChars;
    // The month is tested first because DaysInMonth indexes its table with it. The upper limit on
    // the year is what the SInt16 field can hold. "2/29/2023" fails here, since that February has
    // 28 days.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, int(month)) || year > 32767)
        return dateTimeInvalid;
    dateTime->ld.year = SInt16(year);
    dateTime->ld.month = SInt16(month);
    dateTime->ld.day = SInt16(day);
    return 0;
}

StringToDateStatus StringToTime(const char* textPtr, long textLen, DateCacheRecord* theCache, long* lengthUsed,
                                LongDateRec* dateTime) {
    if (StringToDateStatus status = CheckReadArguments(textPtr, textLen, theCache, lengthUsed, dateTime))
        return status;
    Scanner s{std::string_view(textPtr, size_t(textLen))};
    long hour = 0, minute = 0, second = 0;
    size_t digits = 0;
    // The digit count is overwritten by the second Number call, so the test for two digits applies
    // to the minutes: "9:05" passes and "9:5" does not.
    if (!s.Number(hour, digits) || !s.Char(':') || !s.Number(minute, digits) || digits != 2)
        return dateTimeNotFound;
    if (s.Char(':') && (!s.Number(second, digits) || digits != 2))
        return dateTimeNotFound;
    std::string_view word = s.Word();
    int meridian = 0; // 1 AM, 2 PM
    // A single letter is enough. "9:30 a.m." reads "a" as the word, then ends with leftOverChars
    // at the full stop and a used length of 6.
    if (SameWord(word, "AM") || SameWord(word, "A"))
        meridian = 1;
    else if (SameWord(word, "PM") || SameWord(word, "P"))
        meridian = 2;
    else if (!word.empty())
        return tokenErr;
    if (lengthUsed != nullptr)
        *lengthUsed = long(s.pos);
    if (!s.AtEnd())
        return leftOverChars;
    if (minute > 59 || second > 59)
        return dateTimeInvalid;
    if (meridian != 0) {
        if (hour < 1 || hour > 12)
            return dateTimeInvalid;
        // 12 AM becomes 0, 12 PM becomes 12 and 9 PM becomes 21.
        hour = hour % 12 + (meridian == 2 ? 12 : 0);
    } else if (hour > 23) {
        return dateTimeInvalid;
    }
    dateTime->ld.hour = SInt16(hour);
    dateTime->ld.minute = SInt16(minute);
    dateTime->ld.second = SInt16(second);
    // Derived from the final hour, so a 24-hour time such as "14:05" sets it too.
    dateTime->ld.pm = hour >= 12 ? 1 : 0;
    return 0;
}
