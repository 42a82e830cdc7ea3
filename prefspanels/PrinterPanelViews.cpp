/*
 * Reads, sets, shows and enables the controls of a printer panel by identifier. Lookups made with
 * find treat a null panel, an unknown identifier and a view of another class alike, as no view,
 * and the getters then return the caller's fallback. Numbers are written through SetValueInRange,
 * and a number's arrows are reached by deriving their identifier from the field's. EnableControls
 * works on a whole tree instead of one view.
 */
#include "prefspanels/PrinterPanelViews.h"

#include "platform/carbon/Menus.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TView.h"
#include "prefspanels/ValueRecEditing.h"
#include "widgets/ControlHelpers.h"

namespace printerpanel {

namespace {
template <class T> T* find(TView* panel, IDType id) {
    return panel != nullptr ? dynamic_cast<T*>(panel->FindSubView(id)) : nullptr;
}
} // namespace

// Keeps 'arr' and takes the last character of the field: 'wid3' gives 'arr3'. Fields of one panel
// that have arrows therefore need different last characters.
IDType ArrowOf(IDType field) {
    return (FOUR_CHAR_CODE("arr0") & 0xFFFFFF00u) | (field & 0xFFu);
}

void SetNumber(TView* panel, IDType field, long value) {
    SetValueInRange(panel, field, value);
}

long GetNumber(TView* panel, IDType field, long fallback) {
    auto* number = find<TNumberText>(panel, field);
    return number != nullptr ? number->GetValue() : fallback;
}

void SetNumberRange(TView* panel, IDType field, long minimum, long maximum) {
    if (auto* number = find<TNumberText>(panel, field)) {
        number->SetMinimum(minimum);
        number->SetMaximum(maximum);
        // The value is written again once both limits are in place, since the old one may lie
        // outside the new range.
        SetValueInRange(panel, field, number->GetValue());
    }
}

void EnableNumber(TView* panel, IDType field, bool fieldEnabled, bool arrowEnabled) {
    EnableView(panel, field, fieldEnabled);
    EnableView(panel, ArrowOf(field), arrowEnabled);
}

void SetBox(TView* panel, IDType box, long value) {
    if (auto* check = find<TCheckBox>(panel, box))
        check->SetState(value != 0, true);
}

SInt16 GetBox(TView* panel, IDType box, SInt16 fallback) {
    auto* check = find<TCheckBox>(panel, box);
    return check != nullptr ? (check->IsOn() ? 1 : 0) : fallback;
}

void SetItem(TView* panel, IDType popup, long item) {
    if (auto* menu = find<TPopup>(panel, popup))
        menu->SetCurrentItem(SInt16(item), true);
}

SInt16 GetItem(TView* panel, IDType popup, SInt16 fallback) {
    auto* menu = find<TPopup>(panel, popup);
    return menu != nullptr ? menu->GetCurrentItem() : fallback;
}

void EnableItem(TView* panel, IDType popup, SInt16 item, bool enable) {
    auto* menu = find<TPopup>(panel, popup);
    MenuHandle handle = menu != nullptr ? menu->GetMenu() : nullptr;
    if (handle == nullptr)
        return;
    if (enable)
        EnableMenuItem(handle, MenuItemIndex(item));
    else
        DisableMenuItem(handle, MenuItemIndex(item));
}

void ShowView(TView* panel, IDType id, bool shown) {
    if (TView* view = find<TView>(panel, id))
        view->Show(shown, true);
}

void EnableView(TView* panel, IDType id, bool enable) {
    EnableControl(find<TView>(panel, id), enable);
}

bool HasView(TView* panel, IDType id) {
    return find<TView>(panel, id) != nullptr;
}

void EnableControls(TView* panel, bool enable, IDType kept) {
    if (panel == nullptr)
        return;
    for (TView* sub : panel->GetSubViews()) {
        // An edit field is a static text by class as well; without the second test it would count
        // as a label and be left unchanged.
        const bool label = dynamic_cast<TStaticText*>(sub) != nullptr && dynamic_cast<TEditText*>(sub) == nullptr;
        const bool control = dynamic_cast<TControl*>(sub) != nullptr && !label;
        if (control && sub->GetIdentifier() != kept)
            EnableControl(sub, enable);
        // The walk goes on below labels and below the kept view too: kept spares that one view,
        // not the controls inside it.
        EnableControls(sub, enable, kept);
    }
}

} // namespace printerpanel
