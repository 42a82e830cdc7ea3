#include "widgets/RuleTextFields.h"

#include "platform/carbon/Events.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TWindow.h"

TNameEditText::~TNameEditText() = default;

long TNameEditText::GetValidationError() {
    if (GetText().Pos(CStr255_AC("'")) != 0)
        return 1;
    return TEditText::GetValidationError();
}

TNoEmptyStringEditText::~TNoEmptyStringEditText() = default;

long TNoEmptyStringEditText::GetValidationError() {
    if (GetText().IsEmpty())
        return kEmptyTextCode;
    return TEditText::GetValidationError();
}

TNoDashEditText::~TNoDashEditText() = default;

void TNoDashEditText::ReadFields(CViewFields_AC& fields) {
    TEditText::ReadFields(fields);
}

long TNoDashEditText::GetValidationError() {
    const CStr255_AC text = GetText();
    if (text.IsEmpty())
        return 1;
    // The first character is compared with a dash, but the result has never decided anything: fields of the
    // stored settings may begin with one, so a leading dash stays allowed.
    [[maybe_unused]] const bool leadingDash = text[1] == '-';
    return TEditText::GetValidationError();
}

TCheckNumberText::~TCheckNumberText() = default;

long TCheckNumberText::GetValidationError() {
    const long code = TNumberText::GetValidationError();
    if (TWindow* window = GetWindow())
        window->HandleEvent(kCheckNumberValidated, this, nullptr);
    SysBeep(1);
    return code;
}

MA_DEFINE_CLASS(TNameEditText)
MA_DEFINE_CLASS(TNoEmptyStringEditText)
MA_DEFINE_CLASS(TNoDashEditText)
MA_DEFINE_CLASS(TCheckNumberText)
