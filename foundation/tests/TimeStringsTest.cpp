/*
 * Sets the fixture's local clock and checks the exact text that the time and date functions build.
 * The time cases run twice, from a date record passed in and from the clock, and both routes must
 * agree. The other tests read only the clock, so they set it first through at().
 */
#include "foundation/TimeStrings.h"

#include "foundation/tests/FoundationTestSupport.h"

namespace {

class TimeStrings : public FoundationTest {
protected:
    void at(SInt16 year, SInt16 month, SInt16 day, SInt16 hour, SInt16 minute, SInt16 second) {
        // The last field, the weekday, stays 0, so the "Saturday" that DateStyles expects has to
        // come from the date itself.
        DateTimeRec d{year, month, day, hour, minute, second, 0};
        clock->setLocalDate(d);
    }
};

// Only minutes and seconds are padded: 0:15:00 gives "01500". The twelve-hour form shows midnight
// as 0 and noon as 12PM.
TEST_F(TimeStrings, TimesRunTogetherAndTwelveHourClock) {
    struct Case {
        SInt16 h, m, s;
        const char* plain;
        const char* clock12;
    } cases[] = {
        {9, 30, 5, "93005", "9:30:05AM"}, {12, 5, 9, "120509", "12:05:09PM"}, {23, 59, 59, "235959", "11:59:59PM"},
        {0, 15, 0, "01500", "0:15:00AM"}, {13, 0, 0, "130000", "1:00:00PM"},
    };
    for (auto& c : cases) {
        DateTimeRec d{2026, 12, 16, c.h, c.m, c.s, 4};
        EXPECT_EQ(getTimeString(d).ToString(), c.plain);
        EXPECT_EQ(getTimeString2(d).ToString(), c.clock12);
        at(2026, 12, 16, c.h, c.m, c.s);
        EXPECT_EQ(getCurrentTimeString().ToString(), c.plain);
        EXPECT_EQ(getCurrentTimeString2().ToString(), c.clock12);
    }
}

TEST_F(TimeStrings, DateStyles) {
    at(2026, 3, 7, 8, 9, 10);
    struct Case {
        SInt16 style;
        const char* expected;
    } cases[] = {
        {0, "03-07-2026"},
        {3, "03-07-2026"},
        {4, "2026-03-07"},
        {99, "20260307"},
        {1, "Saturday, March 7, 2026"},
        {2, "Sat, Mar 7, 2026"},
        {7, "Sat, Mar 7, 2026"},
        {-1, "Sat, Mar 7, 2026"},
        {5, "Sat, Mar 7, 2026"},
    };
    for (auto& c : cases)
        EXPECT_EQ(getCurrentDateString(c.style).ToString(), c.expected) << c.style;
}

TEST_F(TimeStrings, StandardCDateTime) {
    at(2026, 12, 16, 18, 5, 2);
    char buffer[80];
    // A null format means year to second without separators.
    EXPECT_TRUE(getStdCDateTime(buffer, nullptr));
    EXPECT_STREQ(buffer, "20261216180502");
    EXPECT_TRUE(getStdCDateTime(buffer, "%d.%m.%Y"));
    EXPECT_STREQ(buffer, "16.12.2026");
    // A format whose result does not fit gives an empty text, never an overrun.
    std::string wide(120, 'x');
    // The result is still true here, so only the empty buffer shows that nothing fitted.
    EXPECT_TRUE(getStdCDateTime(buffer, wide.c_str()));
    EXPECT_STREQ(buffer, "");
}

} // namespace
