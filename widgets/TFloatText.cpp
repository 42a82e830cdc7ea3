/*
 * Edits a real number as text and keeps the number, its limits and the shown text in step.
 * SetValue is the one method that stores the number: creation, the setters for limits and format,
 * and a passed check all go through it. Typed text takes effect in GetValidationError, which
 * ResignTarget calls when the field is left.
 */
#include "widgets/TFloatText.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TWindow.h"
#include "widgets/FieldFormatting.h"

#include <algorithm>

TFloatText::TFloatText() : fFormat(gGeneralFormat) {}

TFloatText::~TFloatText() = default;

void TFloatText::ReadFields(CViewFields_AC& fields) {
    TEditText::ReadFields(fields);
}

void TFloatText::DoPostCreate(TDocument* itsDocument) {
    TEditText::DoPostCreate(itsDocument);
    SetValue(fValue, false);
}

void TFloatText::SetValue(double value, bool redraw) {
    // The maximum is applied first, so the minimum wins if the two cross: with minimum 10 and
    // maximum 5, a 7 becomes 5 and then 10.
    value = std::min(value, fMaximum);
    value = std::max(value, fMinimum);
    Str255 text;
    if (ExtendedToString(&value, &fFormat, &gNumberParts, text) != fFormatOK)
        return;
    fValue = value;
    SetText(CStr255_AC(ConstStr255Param(text)), redraw);
}

void TFloatText::SetMin(double value, bool redraw) {
    fMinimum = value;
    SetValue(fValue, redraw);
}

void TFloatText::SetMax(double value, bool redraw) {
    fMaximum = value;
    SetValue(fValue, redraw);
}

void TFloatText::SetFormat(const CStr255_AC& formatText, bool redraw) {
    NumFormatString format;
    if (StringToFormatRec(formatText.Ptr(), &gNumberParts, &format) != fFormatOK)
        return;
    fFormat = format;
    SetValue(fValue, redraw);
}

long TFloatText::GetValidationError() {
    double number = 0;
    const FormatStatus status = StringToExtended(GetText().Ptr(), &gGeneralFormat, &gNumberParts, &number);
    // A best guess counts as a number too, so the text need not match the general format exactly.
    if (status != fFormatOK && status != fBestGuess)
        return 1;
    if (number > fMaximum)
        return 3;
    if (number < fMinimum)
        return 2;
    Str255 text;
    if (ExtendedToString(&number, &fFormat, &gNumberParts, text) != fFormatOK)
        return 4;
    // The number has passed both limits, so SetValue stores it unclamped; asking for the error
    // therefore changes the field.
    SetValue(number, true);
    return 0;
}

bool TFloatText::ResignTarget() {
    TEditText::ResignTarget();
    // The check has already stored the typed number, so the window finds the new value when it
    // handles the event.
    if (GetValidationError() == 0)
        if (TWindow* window = GetWindow())
            window->HandleEvent(kFloatTextLeft, this, nullptr);
    return true;
}

MA_DEFINE_CLASS(TFloatText)
