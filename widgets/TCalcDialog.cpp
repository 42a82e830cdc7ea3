/*
 * Runs a calculator that works strictly from left to right, without operator precedence. DoEvent
 * sorts the button presses: digits gather in the entry field, while an operation button makes
 * TotalSum carry out the operation pressed before it and keep the new one for later. The entry
 * field is both input and display, so fNewEntry tells whether the next digit replaces a shown
 * result or extends a number being typed.
 */
#include "widgets/TCalcDialog.h"

#include "platform/macapp/TEditText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {
TStaticText* Entry(TWindow& window) {
    return dynamic_cast<TStaticText*>(window.FindSubView(ID("entr")));
}
} // namespace

double TCalcDialog::GetEntryValue() const {
    auto* entry = dynamic_cast<TStaticText*>(const_cast<TCalcDialog*>(this)->FindSubView(ID("entr")));
    return entry != nullptr ? std::strtod(entry->GetText().ToString().c_str(), nullptr) : 0.0;
}

void TCalcDialog::SetEntryValue(double value) {
    if (TStaticText* entry = Entry(*this)) {
        char text[64];
        std::snprintf(text, sizeof text, "%.10g", value);
        entry->SetText(CStr255_AC(text), true);
    }
}

void TCalcDialog::TypeDigit(char digit) {
    TStaticText* entry = Entry(*this);
    if (entry == nullptr)
        return;
    // After a result the old text is dropped; otherwise the digit is appended to what stands
    // there.
    CStr255_AC text = fNewEntry ? CStr255_AC() : entry->GetText();
    text += static_cast<unsigned char>(digit);
    entry->SetText(text, true);
    fNewEntry = false;
}

void TCalcDialog::Clear() {
    fTotal = 0;
    fPending = '=';
    SetEntryValue(0);
    fNewEntry = true;
}

// For 2 + 3 =, the '+' finds '=' pending and takes 2 as the total; the '=' then finds '+' pending,
// adds 3 and shows 5.
void TCalcDialog::TotalSum(char nextOperation) {
    const double x = GetEntryValue();
    switch (fPending) {
    case '/':
        // Dividing by zero gives the infinity (or, for 0 / 0, the not-a-number) of floating-point division; it is
        // made without dividing so that no sanitizer stops the program.
        if (x == 0)
            fTotal = fTotal == 0 || std::isnan(fTotal)
                         ? std::numeric_limits<double>::quiet_NaN()
                         : std::copysign(std::numeric_limits<double>::infinity(), std::signbit(x) ? -fTotal : fTotal);
        else
            fTotal = fTotal / x;
        break;
    case '*':
        fTotal = fTotal * x;
        break;
    case '-':
        fTotal = fTotal - x;
        break;
    case '+':
        fTotal = fTotal + x;
        break;
    default: // equals
        fTotal = x;
        break;
    }
    // The entry shows at most ten significant digits, while fTotal keeps full precision for the
    // operation that follows.
    SetEntryValue(fTotal);
    fNewEntry = true;
    fPending = nextOperation;
}

void TCalcDialog::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (eventNumber == kCalcButtonEvent && source != nullptr) {
        // The key is the first character of the four-character identifier, held in its top byte.
        const char key = char(source->GetIdentifier() >> 24);
        switch (key) {
        case '/':
        case '*':
        case '-':
        case '+':
            TotalSum(key);
            return;
        case '=':
        case 'E':
            TotalSum('=');
            return;
        case 'C':
            Clear();
            return;
        default:
            TypeDigit(key);
            return;
        }
    }
    TWindow::DoEvent(eventNumber, source, event);
}
