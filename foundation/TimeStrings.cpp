/*
 * Formats dates and times as text, either from a DateTimeRec the caller passes in or from the
 * local clock. The functions for the current moment read the clock once through now() and take
 * every field from that one record, so hour, minute and second belong together. Apart from the
 * strftime path and the system date styles, the texts pass through format(), whose 64-byte buffer
 * bounds their length.
 */
#include "foundation/TimeStrings.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

DateTimeRec now() {
    DateTimeRec d{};
    GetTime(&d);
    return d;
}

CStr255_AC format(const char* fmt, int a, int b, int c) {
    char text[64];
    std::snprintf(text, sizeof text, fmt, a, b, c);
    return CStr255_AC(text);
}

} // namespace

Boolean getStdCDateTime(char* buffer, const char* fmt) {
    constexpr size_t kBufferSize = 80;
    constexpr size_t kMaxFormat = 127;
    // Copies at most 127 bytes of the format; a longer one is cut there.
    std::string pattern = fmt ? std::string(fmt, strnlen(fmt, kMaxFormat)) : std::string("%Y%m%d%H%M%S");
    DateTimeRec d = now();
    std::tm tm{};
    tm.tm_year = d.year - 1900;
    tm.tm_mon = d.month - 1;
    tm.tm_mday = d.day;
    tm.tm_hour = d.hour;
    tm.tm_min = d.minute;
    tm.tm_sec = d.second;
    // DateTimeRec counts weekdays from 1 for Sunday, tm_wday from 0.
    tm.tm_wday = d.dayOfWeek - 1;
    tm.tm_isdst = -1;
    // strftime leaves the buffer undefined when the text does not fit, so it is emptied.
    if (std::strftime(buffer, kBufferSize, pattern.c_str(), &tm) == 0)
        buffer[0] = 0;
    return true;
}

CStr255_AC getTimeString(const DateTimeRec& when) {
    // Run together with nothing between, as the names and logs that use it have always been written.
    return format("%d%02d%02d", when.hour, when.minute, when.second);
}

CStr255_AC getTimeString2(const DateTimeRec& when) {
    int hour = when.hour;
    bool pm = hour >= 12;
    // 15:04:05 becomes "3:04:05PM"; 12 stays 12.
    if (hour >= 13)
        hour -= 12;
    CStr255_AC s = format("%d:%02d:%02d", hour, when.minute, when.second);
    s += pm ? "PM" : "AM";
    return s;
}

CStr255_AC getCurrentTimeString() {
    return getTimeString(now());
}

CStr255_AC getCurrentTimeString2() {
    return getTimeString2(now());
}

CStr255_AC getCurrentDateString(SInt16 style) {
    DateTimeRec d = now();
    switch (style) {
    case 0:
    case kDateStyleMonthDayYear:
        return format("%02d-%02d-%04d", d.month, d.day, d.year);
    case kDateStyleYearMonthDay:
        return format("%04d-%02d-%02d", d.year, d.month, d.day);
    case kDateStyleCompact:
        return format("%04d%02d%02d", d.year, d.month, d.day);
    default:
        break;
    }
    UInt32 secs = 0;
    // DateString takes seconds, not a record. Styles other than long end up abbreviated here.
    DateToSeconds(&d, &secs);
    Str255 text;
    DateString(secs, style == kDateStyleLong ? longDate : abbrevDate, text);
    return CStr255_AC(text);
}
