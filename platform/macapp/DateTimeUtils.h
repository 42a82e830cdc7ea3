// Long dates: 64-bit seconds since 1 January 1904 (local time), the long date record, their conversions, the
// system's date and time texts of a long date, and the date and time parsers with their cache, as the framework's
// date fields use them.
//
// Texts: dates in the three forms of DateString (short "12/16/26", long "Wednesday, December 16, 2026",
// abbreviated "Wed, Dec 16, 2026"), times as TimeString ("9:30 AM", "9:30:05 AM"). The parsers read these forms and
// a few more: "12/16/2026", a date without its weekday, "December 16 2026", and times on the 24-hour clock
// ("14:05"). Two-digit years below 40 are 20xx, the others 19xx.
#pragma once

#include "platform/carbon/DateTime.h"

using LongDateTime = SInt64;

union LongDateRec {
    struct {
        SInt16 era;
        SInt16 year;
        SInt16 month;
        SInt16 day;
        SInt16 hour;
        SInt16 minute;
        SInt16 second;
        SInt16 dayOfWeek; // 1 = Sunday
        SInt16 dayOfYear;
        SInt16 weekOfYear;
        SInt16 pm;
        SInt16 res1;
        SInt16 res2;
        SInt16 res3;
    } ld;
    SInt16 list[14];
};
static_assert(sizeof(LongDateRec) == 28);

struct DateCacheRecord {
    SInt16 hidden[256];
};

using StringToDateStatus = SInt16;
enum : StringToDateStatus {
    fatalDateTime = SInt16(0x8000),
    longDateFound = 1,
    leftOverChars = 2,
    sepNotIntlSep = 4,
    fieldOrderNotIntl = 8,
    extraneousStrings = 16,
    tooManySeps = 32,
    sepNotConsistent = 64,
    tokenErr = SInt16(0x8100),
    cantReadUtilities = SInt16(0x8200),
    dateTimeNotFound = SInt16(0x8400),
    dateTimeInvalid = SInt16(0x8800),
};

// Seconds of the record; fields out of range carry over (month 0 is December of the year before, day 0 the last
// day of the month before, and so on). Era and the fields after second are not read.
void LongDateToSeconds(const LongDateRec* lDate, LongDateTime* lSecs);
void LongSecondsToDate(const LongDateTime* lSecs, LongDateRec* lDate);
void LongDateString(const LongDateTime* dateTime, DateForm longFlag, Str255 result, Handle intlHandle);
void LongTimeString(const LongDateTime* dateTime, Boolean wantSeconds, Str255 result, Handle intlHandle);

OSErr InitDateCache(DateCacheRecord* theCache);
// Reads a date from the text into year, month and day of the record (the other fields stay); 0 when the whole text
// was read as a valid date, otherwise the status bits of what went wrong. lengthUsed may be null.
StringToDateStatus StringToDate(const char* textPtr, long textLen, DateCacheRecord* theCache, long* lengthUsed,
                                LongDateRec* dateTime);
// The same for a time of day into hour, minute, second and pm.
StringToDateStatus StringToTime(const char* textPtr, long textLen, DateCacheRecord* theCache, long* lengthUsed,
                                LongDateRec* dateTime);
