/*
 * Keeps a date-time number behind an edit field and converts it to text and back. Storing a value
 * also writes its text, and changing the format stores the same value again to rewrite it.
 * Validation parses what was typed and stores the result through the virtual SetValue, so an
 * accepted entry reappears in the field's own form; a refused one leaves value and text alone.
 */
#include "widgets/TDateTimeText.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "widgets/FieldFormatting.h"

namespace {
// The format number a date or time field takes from its description.
SInt8 FormatFromUserArea(long userArea) {
    // Only the low byte counts: 0x0102 gives 2.
    return static_cast<SInt8>(userArea & 0xFF);
}
} // namespace

// TDateTimeText

TDateTimeText::~TDateTimeText() = default;

void TDateTimeText::DoPostCreate(TDocument* itsDocument) {
    TEditText::DoPostCreate(itsDocument);
    // Set before the derived classes apply their format, because that step formats this value.
    fValue = gZeroDateTime;
}

void TDateTimeText::SetValue(LongDateTime, bool) {}

long TDateTimeText::TakeTypedValue(StringToDateStatus (*reader)(const char*, long, DateCacheRecord*, long*,
                                                                LongDateRec*),
                                   LongDateRec& date) {
    const CStr255_AC text = GetText();
    long used = 0;
    // The characters start after the length byte. Any nonzero status refuses the text, including
    // one that merely reports leftover characters.
    if (reader(reinterpret_cast<const char*>(text.Ptr() + 1), text.Length(), &gDateCache, &used, &date) != 0)
        return 1;
    LongDateTime seconds;
    LongDateToSeconds(&date, &seconds);
    // Reaches the derived class, which stores the seconds and rewrites the text.
    SetValue(seconds, true);
    return 0;
}

// TDateText

TDateText::~TDateText() = default;

void TDateText::DoPostCreate(TDocument* itsDocument) {
    TDateTimeText::DoPostCreate(itsDocument);
    SetFormat(FormatFromUserArea(GetUserArea()), false);
}

void TDateText::SetFormat(SInt8 format, bool redraw) {
    fFormat = format;
    SetValue(fValue, redraw);
}

void TDateText::SetValue(LongDateTime dateTime, bool redraw) {
    fValue = dateTime;
    Str255 text;
    LongDateString(&dateTime, DateForm(fFormat), text, nullptr);
    SetText(CStr255_AC(ConstStr255Param(text)), redraw);
}

long TDateText::GetValidationError() {
    // Starting from the empty record keeps the time of day of the earlier value out of the new
    // one.
    LongDateRec date = gEmptyDateRec;
    if (TakeTypedValue(StringToDate, date) != 0)
        return 1;
    // Replaced only on success, so a refused text leaves the last good date.
    fLastDate = date;
    return 0;
}

// TTimeText

TTimeText::~TTimeText() = default;

void TTimeText::DoPostCreate(TDocument* itsDocument) {
    TDateTimeText::DoPostCreate(itsDocument);
    // Any nonzero low byte turns the seconds on.
    SetFormat(FormatFromUserArea(GetUserArea()) != 0, false);
}

void TTimeText::SetFormat(bool withSeconds, bool redraw) {
    fWithSeconds = withSeconds;
    SetValue(fValue, redraw);
}

void TTimeText::SetValue(LongDateTime dateTime, bool redraw) {
    fValue = dateTime;
    Str255 text;
    LongTimeString(&dateTime, fWithSeconds, text, nullptr);
    SetText(CStr255_AC(ConstStr255Param(text)), redraw);
}

// Works on a copy, so the caller's base stays unchanged. With a base of 3 May, a typed 14:30 gives
// 3 May at 14:30.
long TTimeText::ValidateTimeOn(const LongDateRec& base) {
    LongDateRec date = base;
    return TakeTypedValue(StringToTime, date);
}

long TTimeText::GetValidationError() {
    return ValidateTimeOn(gEmptyDateRec);
}

// TSpecialTimeText

TSpecialTimeText::~TSpecialTimeText() = default;

// SetCurrentDateRec has to come first for the time to land on the wanted day; until then the base
// is a zeroed record.
long TSpecialTimeText::GetValidationError() {
    return ValidateTimeOn(fBaseDate);
}

MA_DEFINE_CLASS(TDateText)
MA_DEFINE_CLASS(TTimeText)
MA_DEFINE_CLASS(TSpecialTimeText)
