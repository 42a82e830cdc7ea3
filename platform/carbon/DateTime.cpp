// Ticks, local seconds since 1904 and the US English date and time texts, all read through the installed clock.
// The calendar arithmetic and the texts are CalendarDates.h's, which the long dates share.
#include "platform/carbon/DateTime.h"

#include "platform/carbon/CalendarDates.h"
#include "platform/carbon/TextEncoding.h"

#include <chrono>
#include <ctime>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using TickDuration = std::chrono::duration<SInt64, std::ratio<1, 60>>;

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
        const SInt64 secs = calendar::SecondsFromFields(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                                        local.tm_hour, local.tm_min, local.tm_sec);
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

// The calendar fields of a date-time record, for the shared texts.
calendar::DateFields FieldsOf(const DateTimeRec& d) {
    calendar::DateFields fields;
    fields.year = d.year;
    fields.month = d.month;
    fields.day = d.day;
    fields.hour = d.hour;
    fields.minute = d.minute;
    fields.second = d.second;
    fields.dayOfWeek = d.dayOfWeek;
    return fields;
}

void SetResult(StringPtr result, const std::string& text) {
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

namespace {

SInt64 LocalSecondsOf(const std::tm& local) {
    return calendar::SecondsFromFields(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                       local.tm_min, local.tm_sec);
}

} // namespace

UInt32 LocalSecondsBefore(UInt32 localSecs, SInt32 seconds) {
    const calendar::DateFields date = calendar::FieldsFromSeconds(SInt64(localSecs));
    // The instants that show this local time, with and without summer time; the first one that does is meant.
    std::optional<std::time_t> instant;
    for (int dst : {1, 0}) {
        std::tm local{};
        local.tm_year = int(date.year) - 1900;
        local.tm_mon = int(date.month) - 1;
        local.tm_mday = int(date.day);
        local.tm_hour = int(date.hour);
        local.tm_min = int(date.minute);
        local.tm_sec = int(date.second);
        local.tm_isdst = dst;
        const std::time_t t = std::mktime(&local);
        if (t != std::time_t(-1) && LocalSecondsOf(local) == SInt64(localSecs) && (!instant || t < *instant))
            instant = t;
    }
    if (!instant)
        return UInt32(localSecs - UInt32(seconds)); // a time the clocks skipped, or none the system can place
    const std::time_t then = *instant - std::time_t(seconds);
    std::tm earlier{};
    if (localtime_r(&then, &earlier) == nullptr)
        return UInt32(localSecs - UInt32(seconds));
    const SInt64 secs = LocalSecondsOf(earlier);
    return secs > 0 ? UInt32(secs) : 0;
}

std::optional<SInt64> UnixSecondsOfLocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1; // the offset of that day, not of today
    const std::time_t t = std::mktime(&local);
    // -1 is also the last second of 1969, a time like any other.
    if (t == std::time_t(-1) && !(local.tm_year == 69 && local.tm_mon == 11 && local.tm_mday == 31))
        return std::nullopt;
    return SInt64(t);
}

void SecondsToDate(UInt32 secs, DateTimeRec* d) {
    if (d == nullptr)
        return;
    const calendar::DateFields date = calendar::FieldsFromSeconds(SInt64(secs));
    d->year = SInt16(date.year);
    d->month = SInt16(date.month);
    d->day = SInt16(date.day);
    d->hour = SInt16(date.hour);
    d->minute = SInt16(date.minute);
    d->second = SInt16(date.second);
    d->dayOfWeek = SInt16(date.dayOfWeek);
}

// The day of the week is ignored; a date outside 1904 to 2040 wraps to 32 bits as it did on the Mac.
void DateToSeconds(const DateTimeRec* d, UInt32* secs) {
    if (d == nullptr || secs == nullptr)
        return;
    *secs = UInt32(UInt64(calendar::SecondsFromFields(d->year, d->month, d->day, d->hour, d->minute, d->second)));
}

void GetTime(DateTimeRec* d) {
    UInt32 secs = 0;
    GetDateTime(&secs);
    SecondsToDate(secs, d);
}

void DateString(UInt32 secs, DateForm form, StringPtr result) {
    DateTimeRec d;
    SecondsToDate(secs, &d);
    SetResult(result, calendar::DateText(FieldsOf(d), form));
}

void TimeString(UInt32 secs, Boolean wantSeconds, StringPtr result) {
    DateTimeRec d;
    SecondsToDate(secs, &d);
    SetResult(result, calendar::TimeText(FieldsOf(d), wantSeconds));
}
