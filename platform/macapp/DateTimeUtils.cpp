// Long dates over the shared calendar (platform/carbon/CalendarDates.h), and the date and time parsers.
#include "platform/macapp/DateTimeUtils.h"

#include "platform/carbon/CalendarDates.h"
#include "platform/carbon/TextEncoding.h"

#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr SInt16 kCacheMark = 0x4443; // set by InitDateCache

bool IsLeap(SInt64 y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(SInt64 y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// The calendar fields of a long date record (its year as the record holds it), for the shared texts.
calendar::DateFields FieldsOf(const LongDateRec& r) {
    calendar::DateFields fields;
    fields.year = r.ld.year;
    fields.month = r.ld.month;
    fields.day = r.ld.day;
    fields.hour = r.ld.hour;
    fields.minute = r.ld.minute;
    fields.second = r.ld.second;
    fields.dayOfWeek = r.ld.dayOfWeek;
    return fields;
}

// What both parsers check first (no length used yet): cantReadUtilities without a cache made by InitDateCache,
// dateTimeNotFound without a text or a record; else 0.
StringToDateStatus CheckParse(const char* textPtr, long textLen, const DateCacheRecord* theCache, long* lengthUsed,
                              const LongDateRec* dateTime) {
    if (lengthUsed != nullptr)
        *lengthUsed = 0;
    if (theCache == nullptr || theCache->hidden[0] != kCacheMark)
        return cantReadUtilities;
    if (textPtr == nullptr || textLen <= 0 || dateTime == nullptr)
        return dateTimeNotFound;
    return 0;
}

bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(UInt8(a[i])) != std::tolower(UInt8(b[i])))
            return false;
    return true;
}

// A little scanner over the text: words, numbers, separators, blanks.
struct Scanner {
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
    bool Number(long& value, size_t& digits) {
        SkipBlanks();
        size_t start = pos;
        value = 0;
        while (pos < text.size() && std::isdigit(UInt8(text[pos])) && pos - start < 6)
            value = value * 10 + (text[pos++] - '0');
        digits = pos - start;
        return digits > 0;
    }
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

int MonthOfWord(std::string_view word) {
    for (int i = 0; i < 12; ++i)
        if (SameWord(word, calendar::kMonthNames[i]) || SameWord(word, std::string_view(calendar::kMonthNames[i], 3)))
            return i + 1;
    return 0;
}

bool IsDayWord(std::string_view word) {
    for (const char* name : calendar::kDayNames)
        if (SameWord(word, name) || SameWord(word, std::string_view(name, 3)))
            return true;
    return false;
}

long FullYear(long year, size_t digits) {
    if (digits <= 2)
        return year < 40 ? 2000 + year : 1900 + year;
    return year;
}

} // namespace

void LongDateToSeconds(const LongDateRec* lDate, LongDateTime* lSecs) {
    if (lDate == nullptr || lSecs == nullptr)
        return;
    *lSecs = calendar::SecondsFromFields(lDate->ld.year, lDate->ld.month, lDate->ld.day, lDate->ld.hour,
                                         lDate->ld.minute, lDate->ld.second);
}

void LongSecondsToDate(const LongDateTime* lSecs, LongDateRec* lDate) {
    if (lDate == nullptr || lSecs == nullptr)
        return;
    const calendar::DateFields date = calendar::FieldsFromSeconds(*lSecs);
    std::memset(lDate, 0, sizeof *lDate);
    lDate->ld.year = SInt16(date.year);
    lDate->ld.month = SInt16(date.month);
    lDate->ld.day = SInt16(date.day);
    lDate->ld.hour = SInt16(date.hour);
    lDate->ld.minute = SInt16(date.minute);
    lDate->ld.second = SInt16(date.second);
    lDate->ld.dayOfWeek = SInt16(date.dayOfWeek);
    lDate->ld.dayOfYear = SInt16(date.dayOfYear);
    lDate->ld.weekOfYear = SInt16((lDate->ld.dayOfYear - 1) / 7 + 1);
    lDate->ld.pm = lDate->ld.hour >= 12 ? 1 : 0;
}

void LongDateString(const LongDateTime* dateTime, DateForm longFlag, Str255 result, Handle) {
    if (dateTime == nullptr || result == nullptr)
        return;
    LongDateRec r;
    LongSecondsToDate(dateTime, &r);
    StringToPascal(calendar::DateText(FieldsOf(r), longFlag), result);
}

void LongTimeString(const LongDateTime* dateTime, Boolean wantSeconds, Str255 result, Handle) {
    if (dateTime == nullptr || result == nullptr)
        return;
    LongDateRec r;
    LongSecondsToDate(dateTime, &r);
    StringToPascal(calendar::TimeText(FieldsOf(r), wantSeconds), result);
}

OSErr InitDateCache(DateCacheRecord* theCache) {
    if (theCache == nullptr)
        return paramErr;
    std::memset(theCache, 0, sizeof *theCache);
    theCache->hidden[0] = kCacheMark;
    return noErr;
}

StringToDateStatus StringToDate(const char* textPtr, long textLen, DateCacheRecord* theCache, long* lengthUsed,
                                LongDateRec* dateTime) {
    if (StringToDateStatus refused = CheckParse(textPtr, textLen, theCache, lengthUsed, dateTime))
        return refused;
    Scanner s{std::string_view(textPtr, size_t(textLen))};
    long year = 0, month = 0, day = 0;
    size_t digits = 0, yearDigits = 0;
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
        s.Char('.');
        if (!s.Number(day, digits))
            return dateTimeNotFound;
        s.Char(',');
        if (!s.Number(year, yearDigits))
            return dateTimeNotFound;
    } else {
        s.pos = mark;
        if (!s.Number(month, digits) || !(s.Char('/') || s.Char('-') || s.Char('.')))
            return dateTimeNotFound;
        if (!s.Number(day, digits) || !(s.Char('/') || s.Char('-') || s.Char('.')))
            return dateTimeNotFound;
        if (!s.Number(year, yearDigits))
            return dateTimeNotFound;
    }
    year = FullYear(year, yearDigits);
    if (lengthUsed != nullptr)
        *lengthUsed = long(s.pos);
    if (!s.AtEnd())
        return leftOverChars;
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, int(month)) || year > 32767)
        return dateTimeInvalid;
    dateTime->ld.year = SInt16(year);
    dateTime->ld.month = SInt16(month);
    dateTime->ld.day = SInt16(day);
    return 0;
}

StringToDateStatus StringToTime(const char* textPtr, long textLen, DateCacheRecord* theCache, long* lengthUsed,
                                LongDateRec* dateTime) {
    if (StringToDateStatus refused = CheckParse(textPtr, textLen, theCache, lengthUsed, dateTime))
        return refused;
    Scanner s{std::string_view(textPtr, size_t(textLen))};
    long hour = 0, minute = 0, second = 0;
    size_t digits = 0;
    if (!s.Number(hour, digits) || !s.Char(':') || !s.Number(minute, digits) || digits != 2)
        return dateTimeNotFound;
    if (s.Char(':') && (!s.Number(second, digits) || digits != 2))
        return dateTimeNotFound;
    std::string_view word = s.Word();
    int meridian = 0; // 1 AM, 2 PM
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
        hour = hour % 12 + (meridian == 2 ? 12 : 0);
    } else if (hour > 23) {
        return dateTimeInvalid;
    }
    dateTime->ld.hour = SInt16(hour);
    dateTime->ld.minute = SInt16(minute);
    dateTime->ld.second = SInt16(second);
    dateTime->ld.pm = hour >= 12 ? 1 : 0;
    return 0;
}
