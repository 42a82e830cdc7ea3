/*
 * Changes number fields on behalf of the printer panels and keeps each value within its field's
 * own range. Arrow hits and control changes arrive in HandleValueRecEvent, which finds the
 * matching number field through the view tree; panels set a value directly with SetValueInRange.
 * Both end in setClamped.
 */
#include "prefspanels/ValueRecEditing.h"

#include "platform/macapp/TControl.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TView.h"
#include "prefspanels/PreferenceWidgets.h"

#include <algorithm>

namespace {

// std::clamp needs a low bound no greater than the high one, so the upper bound is raised when
// necessary: a field from 5 to 0 takes 5.
void setClamped(TNumberText& field, long value) {
    field.SetValue(std::clamp(value, field.GetMinimum(), std::max(field.GetMinimum(), field.GetMaximum())), true);
}

// The number field `field` nearest to `from`: in its enclosing view, else further out.
TNumberText* nearestNumberField(TView* from, IDType field) {
    // Searching outwards lets groups that repeat the same identifiers each find their own field
    // first.
    for (TView* view = from; view != nullptr; view = view->GetSuperView())
        if (auto* number = dynamic_cast<TNumberText*>(view->FindSubView(field)))
            return number;
    return nullptr;
}

} // namespace

bool SetValueInRange(TView* panel, IDType field, long value) {
    auto* number = panel != nullptr ? dynamic_cast<TNumberText*>(panel->FindSubView(field)) : nullptr;
    if (number == nullptr)
        return false;
    setClamped(*number, value);
    return true;
}

bool HandleValueRecEvent(EventNumber eventNumber, TEventHandler* source) {
    auto* view = dynamic_cast<TView*>(source);
    if (view == nullptr)
        return false;
    if (eventNumber == mUpArrowHit || eventNumber == mDownArrowHit) {
        // 'arrN' belongs to 'numN': the identifiers differ only in their first three characters.
        const IDType id = view->GetIdentifier();
        if ((id & 0xFFFFFF00u) != (FOUR_CHAR_CODE("arr0") & 0xFFFFFF00u))
            return false;
        TNumberText* number =
            nearestNumberField(view->GetSuperView(), (FOUR_CHAR_CODE("num0") & 0xFFFFFF00u) | (id & 0xFFu));
        if (number == nullptr)
            return false;
        // At a maximum of 10 an up arrow asks for 11 and gets 10; the event still counts as
        // handled.
        setClamped(*number, number->GetValue() + (eventNumber == mUpArrowHit ? 1 : -1));
        return true;
    }
    if (eventNumber == mControlHit) {
        auto* control = dynamic_cast<TCtlMgr*>(view);
        // Unlike the arrows, a control looks no further out than its immediate enclosing view.
        TView* enclosing = view->GetSuperView();
        auto* shown =
            enclosing != nullptr ? dynamic_cast<TNumberText*>(enclosing->FindSubView(FOUR_CHAR_CODE("valu"))) : nullptr;
        if (control == nullptr || shown == nullptr)
            return false;
        setClamped(*shown, control->GetValue());
        return true;
    }
    return false;
}
