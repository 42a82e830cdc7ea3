// The operator's actions on the controls of a settings window, as the framework reports them, for the settings
// windows' tests.
#pragma once

#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TWindow.h"
#include "station/editor/TLayoutView.h"
#include "station/layout/TLayoutObject.h"

#include <gtest/gtest.h>

namespace editortest {

inline IDType ControlCode(const char* id) {
    return IDType(UInt8(id[0])) << 24 | IDType(UInt8(id[1])) << 16 | IDType(UInt8(id[2])) << 8 | UInt8(id[3]);
}

// A check box set and its hit reported (the box itself does not turn over).
inline void Tick(TWindow& window, const char* id, bool on) {
    auto* box = dynamic_cast<TCheckBox*>(window.FindSubView(ControlCode(id)));
    ASSERT_NE(box, nullptr) << id;
    box->SetState(on, false);
    window.DoEvent(mCheckBoxHit, box, nullptr);
}
// A check box or radio button hit through its own handling: it turns over (or on) and the hit travels up from it.
inline void Hit(TWindow& window, const char* id) {
    auto* box = dynamic_cast<TCheckBox*>(window.FindSubView(ControlCode(id)));
    ASSERT_NE(box, nullptr) << id;
    box->DoControlHit(nullptr);
}
inline void Choose(TWindow& window, const char* id, SInt16 item) {
    auto* popup = dynamic_cast<TPopup*>(window.FindSubView(ControlCode(id)));
    ASSERT_NE(popup, nullptr) << id;
    popup->SetCurrentItem(item, false);
    window.DoEvent(mPopupHit, popup, nullptr);
}
inline void Press(TWindow& window, const char* id) {
    TView* control = window.FindSubView(ControlCode(id));
    ASSERT_NE(control, nullptr) << id;
    window.DoEvent(dynamic_cast<TButton*>(control) != nullptr ? mButtonHit : mControlHit, control, nullptr);
}
inline SInt16 Item(TWindow& window, const char* id) {
    auto* popup = dynamic_cast<TPopup*>(window.FindSubView(ControlCode(id)));
    return popup != nullptr ? popup->GetCurrentItem() : -1;
}
inline void TypeNumber(TWindow& window, const char* id, long value) {
    auto* field = dynamic_cast<TNumberText*>(window.FindSubView(ControlCode(id)));
    ASSERT_NE(field, nullptr) << id;
    field->SetValue(value, false);
}
inline void TypeText(TWindow& window, const char* id, const char* text) {
    auto* field = dynamic_cast<TEditText*>(window.FindSubView(ControlCode(id)));
    ASSERT_NE(field, nullptr) << id;
    field->SetText(CStr255_AC(text), false);
}
inline std::string TextOf(TWindow& window, const char* id) {
    auto* field = dynamic_cast<TStaticText*>(window.FindSubView(ControlCode(id)));
    return field != nullptr ? field->GetText().ToString() : "?";
}
// The first object of the type in the layout.
inline TLayoutObject* FindObject(TLayoutView& view, OSType type) {
    CList_AC* objects = view.GetLayoutObjects();
    for (ArrayIndex_AC i = 1; i <= objects->GetSize(); ++i)
        if (auto* object = static_cast<TLayoutObject*>(objects->At(i)); object->fType == type)
            return object;
    return nullptr;
}

} // namespace editortest
