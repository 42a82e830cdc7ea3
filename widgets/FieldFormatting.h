// The number and time formatting of the station's fields: the number parts and the general number format, loaded
// once at start-up by InitUFields, and the helpers that turn reals and times into text with them.
#pragma once

#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/DateTimeUtils.h"
#include "platform/macapp/NumberFormatting.h"

// Registers the formatted field classes (TFloatText, TDateText, TTimeText, TSpecialTimeText), loads the number
// parts of 'itl4' 0, the date cache and the general format "GeneralFormat"; a missing number-format resource or
// date cache raises the framework's failure.
void InitUFields();

// The value formatted with the format text; "?" when the text is not a format or the value does not fit it.
void Float2String(double value, const CStr255_AC& formatText, CStr255_AC& result);
// The value with the format "##0.00".
CStr255_AC floatToString(float value);
// The system's time-of-day text of the date-time, with or without seconds.
void Time2String(LongDateTime dateTime, bool withSeconds, CStr255_AC& result);

// Set by InitUFields.
extern NumberParts gNumberParts;
extern NumFormatString gGeneralFormat; // all zero when the program has no "GeneralFormat"
extern DateCacheRecord gDateCache;
extern LongDateRec gEmptyDateRec;
extern LongDateTime gZeroDateTime;

// Copies the named 'FMAT' resource into the format; leaves it unchanged when there is none.
void GetNamedFormat(const CStr255_AC& name, NumFormatString& format);
