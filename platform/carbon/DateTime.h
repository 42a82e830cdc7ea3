// Time as the programs count it: ticks of 1/60 second since start, seconds since 1 January 1904 in local time,
// the date-time record, and the system's date and time texts. Every reading goes through one clock that tests
// replace by a virtual one, on which Delay advances time at once.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <functional>
#include <memory>
#include <optional>

struct DateTimeRec {
    SInt16 year;
    SInt16 month;
    SInt16 day;
    SInt16 hour;
    SInt16 minute;
    SInt16 second;
    SInt16 dayOfWeek; // 1 = Sunday
};

enum DateForm { shortDate = 0, longDate = 1, abbrevDate = 2 };

// The source of time. Ticks count from the clock's start; local seconds are seconds since 1904-01-01 00:00 local.
class Clock {
public:
    virtual ~Clock() = default;
    virtual UInt64 ticks() = 0;
    virtual UInt64 localSeconds() = 0;
    // Waits the given number of ticks (a virtual clock just advances).
    virtual void sleepTicks(UInt32 ticks) = 0;
    // Waits at most the given number of ticks and ends early once wake() answers true; wake() is asked first, then
    // after every tick (a real clock) or after every scheduled change (a virtual clock). True when woken.
    virtual bool sleepTicksUntil(UInt32 ticks, const std::function<bool()>& wake);
};

// Installs a clock for the whole process (null restores the real one); returns the one it replaced.
std::shared_ptr<Clock> SetClock(std::shared_ptr<Clock> clock);
Clock& CurrentClock();

UInt32 TickCount();
void Delay(UInt32 numTicks, UInt32* finalTicks);
void GetDateTime(UInt32* secs);
void SecondsToDate(UInt32 secs, DateTimeRec* d);
void DateToSeconds(const DateTimeRec* d, UInt32* secs);
void GetTime(DateTimeRec* d);
// The local time `seconds` of elapsed time before the local time `localSecs`, in the system's time zone: across a
// change of the clocks it differs from plain subtraction by the hour the clocks moved. A local time that occurs
// twice (the night the clocks go back) is taken as its first occurrence.
UInt32 LocalSecondsBefore(UInt32 localSecs, SInt32 seconds);
// The instant (seconds since 1970-01-01 00:00 UTC) at which the system's local clock showed the given date and time,
// with the offset of that day (summer time or not); nothing when the system cannot place it.
std::optional<SInt64> UnixSecondsOfLocalTime(int year, int month, int day, int hour, int minute, int second);

// The system's date texts: short "12/16/26", long "Wednesday, December 16, 2026", abbreviated "Wed, Dec 16, 2026";
// the time "9:30 AM", or "9:30:05 AM" with seconds.
void DateString(UInt32 secs, DateForm form, StringPtr result);
void TimeString(UInt32 secs, Boolean wantSeconds, StringPtr result);
