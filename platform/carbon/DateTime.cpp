// Ticks, local seconds since 1904 and the US English date and time texts, all read through the installed clock.
// The calendar arithmetic is plain proleptic Gregorian arithmetic on day numbers, so it needs no time zone: the
// seconds are local already.
#include "platform/carbon/DateTime.h"

#include "platform/carbon/TextEncoding.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>

namespace {

using TickDuration = std::chrono::duration<SInt64, std::ratio<1, 60>>;

constexpr SInt64 kSecondsPerDay = 86400;

// Days from 1970-01-01 to the given date (month 1 to 12), valid for any year.
constexpr SInt64 DaysFromCivil(SInt64 y, SInt64 m, SInt64 d) {
    y -= m <= 2;
    const SInt64 era = (y >= 0 ? y : y - 399) / 400;
    const SInt64 yoe = y - era * 400;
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
    const SInt64 era = (z >= 0 ? z : z - 146096) / 146097;
    const SInt64 doe = z - era * 146097;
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
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Seconds since 1904-01-01 00:00 of the given fields. Fields out of range carry into the next larger one, in
// both directions (month 13 is January of the next year, day 0 the last day of the month before).
SInt64 SecondsFromFields(SInt64 year, SInt64 month, SInt64 day, SInt64 hour, SInt64 minute, SInt64 second) {
    const SInt64 months = year * 12 + (month - 1);
    const SInt64 y = FloorDiv(months, 12);
    const SInt64 m = months - y * 12 + 1;
    const SInt64 days = DaysFromCivil(y, m, 1) - kEpoch1904 + (day - 1);
    return days * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

class RealClock final : public Clock {
public:
    UInt64 ticks() override {
        static const auto start = std::chrono::steady_clock::now();
        return UInt64(std::chrono::duration_cast<TickDuration>(std::chrono::steady_clock::now() - start).count());
    }

    UInt64 localSeconds() override {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        if (localtime_r(&now, &local) == nullptr)
            return 0;
        const SInt64 secs = SecondsFromFields(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                              local.tm_min, local.tm_sec);
        return secs > 0 ? UInt64(secs) : 0;
    }

    void sleepTicks(UInt32 count) override { std::this_thread::sleep_for(TickDuration(count)); }

    // Against a deadline, so that the many short sleeps do not add up to more than the ticks asked for.
    bool sleepTicksUntil(UInt32 count, const std::function<bool()>& wake) override {
        const UInt64 end = ticks() + count;
        for (;;) {
            if (wake())
                return true;
            const UInt64 now = ticks();
            if (now >= end)
                return false;
            std::this_thread::sleep_for(TickDuration(1));
        }
    }
};

std::mutex gClockMutex;

std::shared_ptr<Clock>& RealClockInstance() {
    static auto* real = new std::shared_ptr<Clock>(std::make_shared<RealClock>()); // lives to the very end
    return *real;
}

std::shared_ptr<Clock>& InstalledClock() {
    static auto* installed = new std::shared_ptr<Clock>(RealClockInstance());
    return *installed;
}

// A reference that keeps the clock alive for the length of one call, even if another thread replaces it.
std::shared_ptr<Clock> HoldClock() {
    std::lock_guard lock(gClockMutex);
    return InstalledClock();
}

const char* const kDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

void SetResult(StringPtr result, const char* text) {
    if (result != nullptr)
        StringToPascal(text, result, 255);
}

} // namespace

bool Clock::sleepTicksUntil(UInt32 count, const std::function<bool()>& wake) {
    if (wake())
        return true;
    for (UInt32 i = 0; i < count; ++i) {
        sleepTicks(1);
        if (wake())
            return true;
    }
    return false;
}

std::shared_ptr<Clock> SetClock(std::shared_ptr<Clock> clock) {
    std::lock_guard lock(gClockMutex);
    std::shared_ptr<Clock> previous = std::move(InstalledClock());
    InstalledClock() = clock ? std::move(clock) : RealClockInstance();
    return previous;
}

// The reference stays good until the clock is replaced; callers that keep it must not race a SetClock.
Clock& CurrentClock() {
    return *HoldClock();
}

UInt32 TickCount() {
    return UInt32(HoldClock()->ticks());
}

void Delay(UInt32 numTicks, UInt32* finalTicks) {
    std::shared_ptr<Clock> clock = HoldClock();
    clock->sleepTicks(numTicks);
    if (finalTicks != nullptr)
        *finalTicks = UInt32(clock->ticks());
}

// Stored dates are 32-bit; the count wraps after February 2040 as it did on the Mac.
void GetDateTime(UInt32* secs) {
    if (secs != nullptr)
        *secs = UInt32(HoldClock()->localSeconds());
}

void SecondsToDate(UInt32 secs, DateTimeRec* d) {
    if (d == nullptr)
        return;
    const SInt64 days = SInt64(secs) / kSecondsPerDay;
    const SInt64 rest = SInt64(secs) % kSecondsPerDay;
    const CivilDate date = CivilFromDays(kEpoch1904 + days);
    d->year = SInt16(date.year);
    d->month = SInt16(date.month);
    d->day = SInt16(date.day);
    d->hour = SInt16(rest / 3600);
    d->minute = SInt16(rest / 60 % 60);
    d->second = SInt16(rest % 60);
    d->dayOfWeek = SInt16((days + 5) % 7 + 1); // 1904-01-01 was a Friday
}

// The day of the week is ignored; a date outside 1904 to 2040 wraps to 32 bits as it did on the Mac.
void DateToSeconds(const DateTimeRec* d, UInt32* secs) {
    if (d == nullptr || secs == nullptr)
        return;
    *secs = UInt32(UInt64(SecondsFromFields(d->year, d->month, d->day, d->hour, d->minute, d->second)));
}

void GetTime(DateTimeRec* d) {
    UInt32 secs = 0;
    GetDateTime(&secs);
    SecondsToDate(secs, d);
}

void DateString(UInt32 secs, DateForm form, StringPtr result) {
    DateTimeRec d;
    SecondsToDate(secs, &d);
    const char* dayName = kDayNames[d.dayOfWeek - 1];
    const char* monthName = kMonthNames[d.month - 1];
    char text[64];
    switch (form) {
    case longDate:
        std::snprintf(text, sizeof text, "%s, %s %d, %d", dayName, monthName, d.day, d.year);
        break;
    case abbrevDate:
        std::snprintf(text, sizeof text, "%.3s, %.3s %d, %d", dayName, monthName, d.day, d.year);
        break;
    case shortDate:
    default:
        std::snprintf(text, sizeof text, "%d/%d/%02d", d.month, d.day, d.year % 100);
        break;
    }
    SetResult(result, text);
}

void TimeString(UInt32 secs, Boolean wantSeconds, StringPtr result) {
    DateTimeRec d;
    SecondsToDate(secs, &d);
    const int hour12 = d.hour % 12 == 0 ? 12 : d.hour % 12;
    const char* suffix = d.hour < 12 ? "AM" : "PM";
    char text[32];
    if (wantSeconds)
        std::snprintf(text, sizeof text, "%d:%02d:%02d %s", hour12, d.minute, d.second, suffix);
    else
        std::snprintf(text, sizeof text, "%d:%02d %s", hour12, d.minute, suffix);
    SetResult(result, text);
}
