// The calendar under both date interfaces: the 32-bit date calls of DateTime.h and the long dates of the
// framework (platform/macapp/DateTimeUtils.h) count local seconds since 1 January 1904 the same way and say them in
// the same US English texts, so the arithmetic and the texts live here once. Plain proleptic Gregorian arithmetic
// on day numbers: the seconds are local already, so no time zone is involved.
#pragma once

#include "platform/carbon/DateTime.h"

#include <string>

namespace calendar {

inline constexpr const char* kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};
inline constexpr const char* kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                                "July",    "August",   "September", "October", "November", "December"};

// What a count of seconds is on the calendar.
struct DateFields {
    SInt64 year = 0;
    int month = 0; // 1 to 12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int dayOfWeek = 0; // 1 = Sunday
    int dayOfYear = 0; // 1 = 1 January
};

// Seconds since 1904-01-01 00:00 of the given fields. Fields out of range carry into the next larger one, in both
// directions (month 13 is January of the next year, day 0 the last day of the month before).
SInt64 SecondsFromFields(SInt64 year, SInt64 month, SInt64 day, SInt64 hour, SInt64 minute, SInt64 second);
// The fields of seconds since 1904-01-01 00:00 (negative ones lie before it).
DateFields FieldsFromSeconds(SInt64 seconds);

// The system's texts: short "12/16/26", long "Wednesday, December 16, 2026", abbreviated "Wed, Dec 16, 2026"; the
// time "9:30 AM", or "9:30:05 AM" with seconds.
std::string DateText(const DateFields& date, DateForm form);
std::string TimeText(const DateFields& date, bool wantSeconds);

} // namespace calendar
