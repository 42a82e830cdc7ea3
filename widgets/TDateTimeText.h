// Date and time fields whose value is a long date-time in seconds: TDateText shows the date in one of the system's
// three forms, TTimeText the time of day with or without seconds, TSpecialTimeText reads a typed time as that time
// on its base date. The form comes from the low byte of the view description's user-area number.
#pragma once

#include "platform/macapp/DateTimeUtils.h"
#include "platform/macapp/TEditText.h"

class TDateTimeText : public TEditText {
public:
    TDateTimeText() = default;
    TDateTimeText(const TDateTimeText&) = default;
    ~TDateTimeText() override;
    TDateTimeText* Clone() const override { return new TDateTimeText(*this); }

    // The value starts as the zero date-time.
    void DoPostCreate(TDocument* itsDocument) override;
    void GetValue(LongDateTime& dateTime) const { dateTime = fValue; }
    // Does nothing in the base.
    virtual void SetValue(LongDateTime dateTime, bool redraw);

protected:
    // Reads the field's text into `date` with StringToDate or StringToTime and, when it held one, makes the date the
    // value (shown again). 1 when it held none, else 0.
    long TakeTypedValue(StringToDateStatus (*reader)(const char*, long, DateCacheRecord*, long*, LongDateRec*),
                        LongDateRec& date);

    LongDateTime fValue = 0;
};

class TDateText : public TDateTimeText {
public:
    TDateText() = default;
    TDateText(const TDateText&) = default;
    ~TDateText() override;
    TDateText* Clone() const override { return new TDateText(*this); }

    void DoPostCreate(TDocument* itsDocument) override;
    // 1 when the text is not a date; otherwise the date becomes the value (shown again) and 0.
    long GetValidationError() override;
    void SetValue(LongDateTime dateTime, bool redraw) override;
    // 0 short, 1 long, 2 abbreviated.
    void SetFormat(SInt8 format, bool redraw);
    SInt8 GetFormat() const { return fFormat; }
    const LongDateRec& GetLastDate() const { return fLastDate; }

private:
    SInt8 fFormat = 0;
    LongDateRec fLastDate{};
};

class TTimeText : public TDateTimeText {
public:
    TTimeText() = default;
    TTimeText(const TTimeText&) = default;
    ~TTimeText() override;
    TTimeText* Clone() const override { return new TTimeText(*this); }

    void DoPostCreate(TDocument* itsDocument) override;
    // 1 when the text is not a time; otherwise the empty date at that time becomes the value and 0.
    long GetValidationError() override;
    void SetValue(LongDateTime dateTime, bool redraw) override;
    void SetFormat(bool withSeconds, bool redraw);
    bool GetWithSeconds() const { return fWithSeconds; }

protected:
    // Reads the text as a time on the date of `base` into the value.
    long ValidateTimeOn(const LongDateRec& base);

private:
    bool fWithSeconds = false;
};

class TSpecialTimeText : public TTimeText {
public:
    TSpecialTimeText() = default;
    TSpecialTimeText(const TSpecialTimeText&) = default;
    ~TSpecialTimeText() override;
    TSpecialTimeText* Clone() const override { return new TSpecialTimeText(*this); }

    // As the time field, on the base date.
    long GetValidationError() override;
    void SetCurrentDateRec(const LongDateRec& date) { fBaseDate = date; }

private:
    LongDateRec fBaseDate{};
};
