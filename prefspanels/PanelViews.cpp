/*
 * Moves values between variables and the controls of a view tree: a helper finds the control by
 * identifier, casts it to the class it needs, then sets or reads it. A view of another class
 * counts as missing, just like an identifier that finds nothing. Nothing is kept between calls,
 * and root itself must not be null.
 */
#include "prefspanels/PanelViews.h"

#include <algorithm>
#include <cstring>

namespace panelviews {

void SetCheck(TView* root, IDType id, SInt16 flag) {
    if (auto* box = dynamic_cast<TCheckBox*>(root->FindSubView(id)))
        box->SetState(flag != 0, true);
}
SInt16 CheckValue(TView* root, IDType id, SInt16 held) {
    auto* box = dynamic_cast<TCheckBox*>(root->FindSubView(id));
    return box != nullptr ? SInt16(box->IsOn() ? 1 : 0) : held;
}
void SetPopupItem(TView* root, IDType id, SInt16 item) {
    if (auto* popup = dynamic_cast<TPopup*>(root->FindSubView(id)))
        popup->SetCurrentItem(item, true);
}
SInt16 PopupItem(TView* root, IDType id, SInt16 held) {
    auto* popup = dynamic_cast<TPopup*>(root->FindSubView(id));
    return popup != nullptr ? popup->GetCurrentItem() : held;
}
void SetNumber(TView* root, IDType id, long value) {
    if (auto* field = dynamic_cast<TNumberText*>(root->FindSubView(id)))
        field->SetValue(value, true);
}
long NumberValue(TView* root, IDType id, long held) {
    auto* field = dynamic_cast<TNumberText*>(root->FindSubView(id));
    return field != nullptr ? field->GetValue() : held;
}
void SetText(TView* root, IDType id, const CStr255_AC& text) {
    if (auto* field = dynamic_cast<TStaticText*>(root->FindSubView(id)))
        field->SetText(text, true);
}
void SetText(TView* root, IDType id, ConstStr255Param text) {
    SetText(root, id, CStr255_AC(text));
}
CStr255_AC TextValue(TView* root, IDType id) {
    auto* field = dynamic_cast<TStaticText*>(root->FindSubView(id));
    return field != nullptr ? field->GetText() : CStr255_AC();
}
IDType ChoiceOf(TView* root, IDType cluster) {
    auto* c = dynamic_cast<TCluster*>(root->FindSubView(cluster));
    return c != nullptr ? c->GetCurrentChoice() : IDType(0);
}
void SetChoice(TView* root, IDType cluster, IDType choice) {
    if (auto* c = dynamic_cast<TCluster*>(root->FindSubView(cluster)))
        c->SetCurrentChoice(choice, true);
}
// With "use" and 2 the bytes are 0x75, 0x73, 0x65 and 0x32, giving 0x75736532. n must be 0 to 9,
// since 10 would give a colon.
IDType Numbered(const char (&stem)[4], SInt16 n) {
    return IDType((UInt32(UInt8(stem[0])) << 24) | (UInt32(UInt8(stem[1])) << 16) | (UInt32(UInt8(stem[2])) << 8) |
                  UInt32('0' + n));
}

bool Has(TView* root, IDType id) {
    return root->FindSubView(id) != nullptr;
}
void ShowView(TView* root, IDType id, bool show) {
    if (TView* view = root->FindSubView(id))
        view->Show(show, true);
}
void ReplaceMenuItems(MenuHandle menu, const std::vector<CStr255_AC>& names) {
    while (CountMenuItems(menu) > 0)
        DeleteMenuItem(menu, CountMenuItems(menu));
    for (const CStr255_AC& name : names) {
        // AppendMenu would read characters such as a slash or a parenthesis as commands, so a
        // one-blank item goes in first and SetMenuItemText then gives it the name as it stands.
        AppendMenu(menu, reinterpret_cast<ConstStr255Param>("\x01 "));
        SetMenuItemText(menu, CountMenuItems(menu), ConstStr255Param(name));
    }
}

void CopyToField(const CStr255_AC& text, StringPtr field, size_t capacity) {
    const std::string s = text.ToString();
    // One byte is kept for the length: with a capacity of 32, a text of 40 characters is cut to
    // 31. The capacity must be at least 1, or the subtraction wraps.
    const size_t n = std::min(s.size(), capacity - 1);
    // Clearing the whole field first leaves no remains of a longer old text behind the new one.
    std::memset(field, 0, capacity);
    field[0] = UInt8(n);
    std::memcpy(field + 1, s.data(), n);
}

} // namespace panelviews
