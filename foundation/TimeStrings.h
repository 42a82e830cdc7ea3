// Date and time texts in the program's fixed formats, read from the process clock.
#pragma once

#include "platform/carbon/MacTypes.h"

#include "platform/carbon/DateTime.h"
#include "platform/macapp/CStr255_AC.h"

// Date styles of getCurrentDateString.
enum : SInt16 {
    kDateStyleLong = 1,
    kDateStyleAbbreviated = 2,
    kDateStyleMonthDayYear = 3, // MM-DD-YYYY (also style 0)
    kDateStyleYearMonthDay = 4, // YYYY-MM-DD
    kDateStyleCompact = 99,     // YYYYMMDD
};

// The local time through strftime into `buffer` (at most 80 bytes); null format means "%Y%m%d%H%M%S".
Boolean getStdCDateTime(char* buffer, const char* format);
CStr255_AC getTimeString(const DateTimeRec& when);
CStr255_AC getTimeString2(const DateTimeRec& when);
CStr255_AC getCurrentTimeString();
CStr255_AC getCurrentTimeString2();
CStr255_AC getCurrentDateString(SInt16 style);
