/*
 * Decides what a press on a button means. Both classes pass it to HoldOrClick, which first lets
 * the hold test run and falls back to ordinary control tracking when that test fails. TPopupButton
 * looks at the modifier keys before that and, on a control-click, posts the command itself without
 * waiting.
 */
#include "widgets/TPopupButton.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TWindow.h"
#include "widgets/TPopupCommand.h"
#include "widgets/TPopupControl.h"

namespace {
// The modifier keys of an event record (left and right keys), without the button and activation bits.
constexpr UInt16 kModifierKeys = 0xFF00;
} // namespace

void HoldOrClick(TButton* button, CLongPoint_AC& theMouse, TToolboxEvent* event) {
    if (!button->HasMacControl() || !button->ContainsMouse(theMouse))
        return;
    // Tracking can run code that frees the button; the reference is then empty, and the hit is not
    // sent to a dead object.
    CHandlerRef_AC<TButton> self(button);
    button->Focus();
    button->HiliteState(true, true);
    if (ShowPopupIfAvailable(button->GetWindow(), button->GetIdentifier(), false,
                             PressPointInWindow(button, theMouse))) {
        button->HiliteState(false, true);
        return;
    }
    if (button->TrackControl(theMouse, event) && self) {
        button->DoControlHit(event);
        if (gDispatcher != nullptr)
            gDispatcher->InvalidateMouseRegions();
    }
}

TIconPopupButton::~TIconPopupButton() = default;

void TIconPopupButton::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC) {
    HoldOrClick(this, theMouse, event);
}

TPopupButton::~TPopupButton() = default;

void TPopupButton::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC) {
    if (event != nullptr) {
        const UInt16 keys = event->GetModifiers() & kModifierKeys;
        // Control alone or with caps lock matches; control with shift does not and is handled as a
        // normal press.
        if ((keys == controlKey || keys == (controlKey | alphaLock)) && gApplication != nullptr) {
            gApplication->PostCommand(new TPopupCommand(GetWindow(), GetIdentifier()));
            return;
        }
    }
    HoldOrClick(this, theMouse, event);
}

MA_DEFINE_CLASS(TIconPopupButton)
MA_DEFINE_CLASS(TPopupButton)
