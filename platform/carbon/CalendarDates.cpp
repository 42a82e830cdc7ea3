// Day numbers after Howard Hinnant's civil-calendar algorithms, valid for any year.
#include "platform/carbon/CalendarDates.h"

#include <cstdio>

namespace calendar {

namespace {

// Turns calendar fields into seconds since 1904 and back, and writes fields as text. Both
// directions go through day numbers counted from 1970, which kEpoch1904 shifts to the 1904 start.
// SecondsFromFields settles the month before asking for a day number, while FieldsFromSeconds
// splits off the time of day first. The text functions work only on finished fields, and nothing
// here keeps state between calls.
constexpr SInt64 kSecondsPerDay = 86400;

// Days from 1970-01-01 to the given date (month 1 to 12).
constexpr SInt64 DaysFromCivil(SInt64 y, SInt64 m, SInt64 d) {
    // Years run from March here, so a leap day comes last; January and February count to the year
    // before.
    y -= m <= 2;
    const SInt64 era = (y >= 0 ? y : y - 399) / 400;
    const SInt64 yoe = y - era * 400;
    // Day of the March-based year from 0: 1 January gives (153 * 10 + 2) / 5 = 306.
    const SInt64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const SInt64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct CivilDate {
    SInt64 year;
    SInt64 month;
    SInt64 day;
};

constexpr CivilDate CivilFromDays(SInt64 z) {
    z += 719468;
    // Division truncates toward zero, so negative days are shifted first to round down; otherwise
    // doe would go negative.
    const SInt64 era = (z >= 0 ? z : z - 146096) / 146097;
    const SInt64 doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. The last term matters only on day 146096,
    // the 400-year cycle's final leap day, which would otherwise give year 400 instead of 399.
    const SInt64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const SInt64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const SInt64 mp = (5 * doy + 2) / 153;
    const SInt64 d = doy - (153 * mp + 2) / 5 + 1;
    const SInt64 m = mp < 10 ? mp + 3 : mp - 9;
    return {yoe + era * 400 + (m <= 2), m, d};
}

constexpr SInt64 kEpoch1904 = DaysFromCivil(1904, 1, 1);
static_assert(kEpoch1904 == -24107);

constexpr SInt64 FloorDiv(SInt64 a, SInt64 b) {
    // Rounds down where `/` truncates: -1 second over 86400 is day -1, not day 0.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

} // namespace

SInt64 SecondsFromFields(SInt64 year, SInt64 month, SInt64 day, SInt64 hour, SInt64 minute, SInt64 second) {
    const SInt64 months = year * 12 + (month - 1);
    const SInt64 y = FloorDiv(months, 12);
    const SInt64 m = months - y * 12 + 1;
    // Asks for the first of the month and adds the day afterwards, so day 0 or 45 simply moves
    // along the day count.
    const SInt64 days = DaysFromCivil(y, m, 1) - kEpoch1904 + (day - 1);
    return days * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

DateFields FieldsFromSeconds(SInt64 seconds) {
    const SInt64 days = FloorDiv(seconds, kSecondsPerDay);
    // The remainder from `%`, not from seconds - days * 86400: near the least count of seconds the product lies
    // below the range of 64 bits.
    const SInt64 rest = (seconds % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay;
    const CivilDate date = CivilFromDays(kEpoch1904 + days);
    DateFields fields;
    fields.year = date.year;
    fields.month = int(date.month);
    fields.day = int(date.day);
    fields.hour = int(rest / 3600);
    fields.minute = int(rest / 60 % 60);
    fields.second = int(rest % 60);
    // Adding 7 keeps days before 1904 from going negative: day -1 gives 11 % 7 + 1 = 5, Thursday.
    fields.dayOfWeek = int(((days % 7) + 7 + 5) % 7) + 1; // 1904-01-01 was a Friday
    fields.dayOfYear = int(kEpoch1904 + days - DaysFromCivil(date.year, 1, 1)) + 1;
    return fields;
}

std::string DateText(const DateFields& date, DateForm form) {
    // Needs dayOfWeek from 1 to 7 and month from 1 to 12, whatever the form; a default-made
    // DateFields has 0 in both.
    const char* dayName = kDayNames[date.dayOfWeek - 1];
    const char* monthName = kMonthNames[date.month - 1];
    const long long year = date.year;
    char text[96];
    switch (form) {
    case longDate:
        std::snprintf(text, sizeof text, "%s, %s %d, %lld", dayName, monthName, date.day, year);
        break;
    case abbrevDate:
        std::snprintf(text, sizeof text, "%.3s, %.3s %d, %lld", dayName, monthName, date.day, year);
        break;
    case shortDate:
    default:
        // Keeps the two digits non-negative for years below zero: -5 gives 95.
        std::snprintf(text, sizeof text, "%d/%d/%02lld", date.month, date.day, ((year % 100) + 100) % 100);
        break;
    }
    return text;
}

std::string TimeText(const DateFields& date, bool wantSeconds) {
    // Hours 0 and 12 both show as 12, told apart by the suffix.
    const int hour12 = date.hour % 12 == 0 ? 12 : date.hour % 12;
    const char* suffix = date.hour < 12 ? "AM" : "PM";
    char text[32];
    if (wantSeconds)
        std::snprintf(text, sizeof text, "%d:%02d:%02d %s", hour12, date.minute, date.second, suffix);
    else
        std::snprintf(text, sizeof text, "%d:%02d %s", hour12, date.minute, suffix);
    return text;
}

} // namespace calendar
