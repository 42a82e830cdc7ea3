// A four-function calculator dialog whose buttons are identified by the characters they show ('/', '*', '-', '+',
// '=' or 'E', 'C', and the digits); its entry field is 'entr'. No window of the station opens it.
#pragma once

#include "platform/macapp/TWindow.h"

class TCalcDialog : public TWindow {
public:
    TCalcDialog() = default;
    TCalcDialog(const TCalcDialog&) = default;
    TCalcDialog* Clone() const override { return new TCalcDialog(*this); }

    static constexpr EventNumber kCalcButtonEvent = 1;

    // A press (event 1) of an operation button runs TotalSum; any other button is a digit key for the entry.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    // Applies the pending operation to the running total with the entry's value, shows the total in the entry,
    // starts a new entry with the next digit and remembers `nextOperation` as the pending one.
    void TotalSum(char nextOperation);
    double GetTotal() const { return fTotal; }
    double GetEntryValue() const;

private:
    void Clear();
    void TypeDigit(char digit);
    void SetEntryValue(double value);

    double fTotal = 0;
    char fPending = '=';
    bool fNewEntry = true;
};
