// Calendar arithmetic on the 1904 epoch, the date and time texts, and ticks and dates read through the clock.
#include "platform/carbon/DateTime.h"

#include "platform/carbon/CalendarDates.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/testing/VirtualClock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

DateTimeRec Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return DateTimeRec{SInt16(year), SInt16(month), SInt16(day), SInt16(hour), SInt16(minute), SInt16(second), 0};
}

UInt32 Seconds(const DateTimeRec& d) {
    UInt32 secs = 0;
    DateToSeconds(&d, &secs);
    return secs;
}

void ExpectSameDate(const DateTimeRec& a, const DateTimeRec& b) {
    EXPECT_EQ(a.year, b.year);
    EXPECT_EQ(a.month, b.month);
    EXPECT_EQ(a.day, b.day);
    EXPECT_EQ(a.hour, b.hour);
    EXPECT_EQ(a.minute, b.minute);
    EXPECT_EQ(a.second, b.second);
}

TEST(DateTime, SecondsAndDatesBothWays) {
    struct Case {
        UInt32 secs;
        DateTimeRec date;
        int dayOfWeek;
    };
    const Case cases[] = {
        {0, Date(1904, 1, 1), 6},                        // the epoch, a Friday
        {5097600, Date(1904, 2, 29), 2},                 // leap day of the first year
        {3034713599u, Date(2000, 2, 29, 23, 59, 59), 3}, // 2000 is a leap year
        {3187728000u, Date(2005, 1, 5), 4},
        {3880258205u, Date(2026, 12, 16, 9, 30, 5), 4},
        {0xFFFFFFFFu, Date(2040, 2, 6, 6, 28, 15), 2}, // the last second a 32-bit count holds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secs);
        DateTimeRec d{};
        SecondsToDate(c.secs, &d);
        ExpectSameDate(d, c.date);
        EXPECT_EQ(d.dayOfWeek, c.dayOfWeek);
        EXPECT_EQ(Seconds(c.date), c.secs);
    }
}

TEST(DateTime, OutOfRangeFieldsCarryOver) {
    struct Case {
        DateTimeRec given;
        DateTimeRec meant;
    };
    const Case cases[] = {
        {Date(2025, 13, 1), Date(2026, 1, 1)},
        {Date(2026, 0, 15), Date(2025, 12, 15)},
        {Date(2026, 3, 0), Date(2026, 2, 28)},
        {Date(2024, 2, 30), Date(2024, 3, 1)},
        {Date(2026, 12, 31, 24, 0, 0), Date(2027, 1, 1)},
        {Date(2026, 1, 1, 0, 0, -1), Date(2025, 12, 31, 23, 59, 59)},
        {Date(2026, 1, 1, 0, 90, 0), Date(2026, 1, 1, 1, 30, 0)},
        {Date(2026, 25, 1), Date(2028, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.given.year << "-" << c.given.month << "-" << c.given.day);
        EXPECT_EQ(Seconds(c.given), Seconds(c.meant));
    }
    // The day of the week in the record is ignored.
    DateTimeRec withWeekday = Date(2026, 12, 16);
    withWeekday.dayOfWeek = 1;
    EXPECT_EQ(Seconds(withWeekday), Seconds(Date(2026, 12, 16)));
}

TEST(DateTime, DateTexts) {
    struct Case {
        DateTimeRec date;
        DateForm form;
        const char* text;
    };
    const Case cases[] = {
        {Date(2026, 12, 16), shortDate, "12/16/26"},
        {Date(2026, 12, 16), longDate, "Wednesday, December 16, 2026"},
        {Date(2026, 12, 16), abbrevDate, "Wed, Dec 16, 2026"},
        {Date(2005, 1, 5), shortDate, "1/5/05"},
        {Date(2005, 1, 5), longDate, "Wednesday, January 5, 2005"},
        {Date(2000, 2, 29), abbrevDate, "Tue, Feb 29, 2000"},
        {Date(2024, 9, 1), abbrevDate, "Sun, Sep 1, 2024"},
        {Date(1904, 1, 1), shortDate, "1/1/04"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Str255 s;
        DateString(Seconds(c.date), c.form, s);
        EXPECT_EQ(PascalToString(s), c.text);
    }
}

TEST(DateTime, TimeTexts) {
    struct Case {
        int hour, minute, second;
        const char* withoutSeconds;
        const char* withSeconds;
    };
    const Case cases[] = {
        {9, 30, 5, "9:30 AM", "9:30:05 AM"},   {0, 0, 0, "12:00 AM", "12:00:00 AM"},
        {0, 15, 0, "12:15 AM", "12:15:00 AM"}, {12, 5, 9, "12:05 PM", "12:05:09 PM"},
        {13, 0, 59, "1:00 PM", "1:00:59 PM"},  {23, 59, 59, "11:59 PM", "11:59:59 PM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.withSeconds);
        const UInt32 secs = Seconds(Date(2026, 12, 16, c.hour, c.minute, c.second));
        Str255 s;
        TimeString(secs, false, s);
        EXPECT_EQ(PascalToString(s), c.withoutSeconds);
        TimeString(secs, true, s);
        EXPECT_EQ(PascalToString(s), c.withSeconds);
    }
}

TEST(DateTime, VirtualClockMovesOnlyWhenTold) {
    ScopedVirtualClock clock(1000);
    clock->setLocalDate(Date(2026, 12, 16, 9, 30, 0));

    EXPECT_EQ(TickCount(), 1000u);
    EXPECT_EQ(TickCount(), 1000u);
    UInt32 final = 0;
    Delay(90, &final);
    EXPECT_EQ(final, 1090u);
    EXPECT_EQ(TickCount(), 1090u);
    Delay(0, nullptr);
    EXPECT_EQ(TickCount(), 1090u);

    // Local time follows the ticks: 90 ticks are one whole second.
    DateTimeRec now{};
    GetTime(&now);
    ExpectSameDate(now, Date(2026, 12, 16, 9, 30, 1));
    clock->advance(30);
    UInt32 secs = 0;
    GetDateTime(&secs);
    EXPECT_EQ(secs, Seconds(Date(2026, 12, 16, 9, 30, 2)));

    clock->setLocalDate(UInt32(0));
    GetDateTime(&secs);
    EXPECT_EQ(secs, 0u);
}

TEST(DateTime, TickCountWrapsAt32Bits) {
    ScopedVirtualClock clock(0xFFFFFFFFull - 5);
    UInt32 final = 0;
    Delay(10, &final);
    EXPECT_EQ(final, 4u);
    EXPECT_EQ(TickCount(), 4u);
}

TEST(DateTime, SetClockReturnsTheClockItReplaced) {
    auto first = std::make_shared<VirtualClock>(5);
    auto second = std::make_shared<VirtualClock>(7);
    std::shared_ptr<Clock> real = SetClock(first);
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(TickCount(), 5u);
    EXPECT_EQ(SetClock(second), first);
    EXPECT_EQ(&CurrentClock(), second.get());
    EXPECT_EQ(SetClock(nullptr), second); // null puts the real clock back
    EXPECT_EQ(&CurrentClock(), real.get());
}

// The real clock gives the local time of the system's time zone, and Delay waits at least the ticks asked for.
TEST(DateTime, RealClockReadsLocalTime) {
    ASSERT_EQ(SetClock(nullptr), SetClock(nullptr)); // the real clock is installed
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::time_t before = std::time(nullptr);
        UInt32 secs = 0;
        GetDateTime(&secs);
        if (std::time(nullptr) != before)
            continue; // a second boundary passed in between
        std::tm local{};
        ASSERT_NE(localtime_r(&before, &local), nullptr);
        DateTimeRec d{};
        SecondsToDate(secs, &d);
        ExpectSameDate(
            d, Date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec));
        EXPECT_EQ(d.dayOfWeek, local.tm_wday + 1);
        break;
    }

    const UInt32 start = TickCount();
    UInt32 final = 0;
    Delay(2, &final);
    EXPECT_GE(final - start, 2u);
}

} // namespace

// A local date and time is placed at the instant the system's clock showed it (with that day's offset), the last
// second of 1969 included although mktime answers it as -1.
TEST(DateTime, LocalTimesArePlacedAtTheirInstant) {
    const int cases[][6] = {
        {2009, 5, 17, 14, 22, 31}, {2009, 1, 10, 8, 0, 0}, {1969, 12, 31, 23, 59, 59}, {2038, 6, 1, 12, 0, 0}};
    for (const auto& c : cases) {
        const std::optional<SInt64> t = UnixSecondsOfLocalTime(c[0], c[1], c[2], c[3], c[4], c[5]);
        ASSERT_TRUE(t) << c[0];
        const std::time_t instant = std::time_t(*t);
        std::tm local{};
        ASSERT_NE(localtime_r(&instant, &local), nullptr);
        EXPECT_EQ(local.tm_year + 1900, c[0]);
        EXPECT_EQ(local.tm_mon + 1, c[1]);
        EXPECT_EQ(local.tm_mday, c[2]);
        EXPECT_EQ(local.tm_hour, c[3]);
        EXPECT_EQ(local.tm_min, c[4]);
        EXPECT_EQ(local.tm_sec, c[5]);
    }
}

TEST(DateTime, CalendarFieldsAtTheEndsOf64BitSeconds) {
    // The time of day at the least and the largest count of seconds, worked out by hand: -2^63 is 8:29:52 of its
    // day (the day begins 30,592 seconds before it), 2^63 - 1 is 15:30:07.
    struct Case {
        SInt64 seconds;
        int hour, minute, second;
    };
    const Case cases[] = {
        {INT64_MIN, 8, 29, 52},
        {INT64_MIN + 1, 8, 29, 53},
        {INT64_MAX, 15, 30, 7},
        {-1, 23, 59, 59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const calendar::DateFields fields = calendar::FieldsFromSeconds(c.seconds);
        EXPECT_EQ(fields.hour, c.hour);
        EXPECT_EQ(fields.minute, c.minute);
        EXPECT_EQ(fields.second, c.second);
        EXPECT_GE(fields.month, 1);
        EXPECT_LE(fields.month, 12);
        EXPECT_GE(fields.dayOfWeek, 1);
        EXPECT_LE(fields.dayOfWeek, 7);
    }
}
