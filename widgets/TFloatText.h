// A field for a real number, held within limits and shown in a number format: the value is clamped and displayed
// in the field's format, typed text is read with the general format and checked against the limits. Leaving a
// field whose text is valid sends its window event 500.
#pragma once

#include "platform/macapp/NumberFormatting.h"
#include "platform/macapp/TEditText.h"

class TFloatText : public TEditText {
public:
    TFloatText();
    TFloatText(const TFloatText&) = default;
    ~TFloatText() override;
    TFloatText* Clone() const override { return new TFloatText(*this); }

    // Only what the framework's edit text reads: limits and format never come from the description.
    void ReadFields(CViewFields_AC& fields) override;
    // Shows the value in the field's format.
    void DoPostCreate(TDocument* itsDocument) override;
    // The framework's resigning, then event 500 to the window when the text is valid; always true.
    bool ResignTarget() override;
    // 1: not a number; 2: below the minimum; 3: above the maximum; 4: not shown by the field's format. A valid text
    // is stored at once and shown again in the field's format.
    long GetValidationError() override;

    // Clamped into [minimum, maximum]; nothing changes when the value cannot be formatted.
    void SetValue(double value, bool redraw);
    void GetValue(double& value) const { value = fValue; }
    void SetMin(double value, bool redraw);
    void SetMax(double value, bool redraw);
    // Nothing changes for a text that is not a format.
    void SetFormat(const CStr255_AC& formatText, bool redraw);
    double GetMin() const { return fMinimum; }
    double GetMax() const { return fMaximum; }

private:
    double fValue = 0;
    double fMinimum = -1e99;
    double fMaximum = 1e99;
    NumFormatString fFormat;
};

// The event a valid float field sends its window when it is left.
inline constexpr EventNumber kFloatTextLeft = 500;
