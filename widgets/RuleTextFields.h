// Text fields with one house rule each: TNameEditText refuses an apostrophe (names go into files and databases
// that quote with it), TNoEmptyStringEditText and TNoDashEditText refuse an empty text, TCheckNumberText tells its
// window about every validation of its number.
#pragma once

#include "platform/macapp/TEditText.h"

class TNameEditText : public TEditText {
public:
    TNameEditText() = default;
    TNameEditText(const TNameEditText&) = default;
    ~TNameEditText() override;
    TNameEditText* Clone() const override { return new TNameEditText(*this); }
    // 1 for a text with an apostrophe anywhere; otherwise the framework edit text's code.
    long GetValidationError() override;
};

class TNoEmptyStringEditText : public TEditText {
public:
    TNoEmptyStringEditText() = default;
    TNoEmptyStringEditText(const TNoEmptyStringEditText&) = default;
    ~TNoEmptyStringEditText() override;
    TNoEmptyStringEditText* Clone() const override { return new TNoEmptyStringEditText(*this); }
    // 6 for an empty text (the validation alert shows its first text); otherwise the framework's code.
    long GetValidationError() override;
};

class TNoDashEditText : public TEditText {
public:
    TNoDashEditText() = default;
    TNoDashEditText(const TNoDashEditText&) = default;
    ~TNoDashEditText() override;
    TNoDashEditText* Clone() const override { return new TNoDashEditText(*this); }
    // Only what the framework's edit text reads.
    void ReadFields(CViewFields_AC& fields) override;
    // 1 for an empty text; otherwise the framework's code. A leading dash is not refused.
    long GetValidationError() override;

private:
    CStr255_AC fString;
};

class TCheckNumberText : public TNumberText {
public:
    TCheckNumberText() = default;
    TCheckNumberText(const TCheckNumberText&) = default;
    ~TCheckNumberText() override;
    TCheckNumberText* Clone() const override { return new TCheckNumberText(*this); }
    // The framework integer field's code; every time, valid or not, event 8000 goes to the window and the system
    // beeps.
    long GetValidationError() override;
};

inline constexpr long kEmptyTextCode = 6;
inline constexpr EventNumber kCheckNumberValidated = 8000;
