/*
 * Turns a long press on a control into a request for a pop-up. The press handlers share one
 * sequence: poll the application, block for kPopupControlWait ticks, then, if the button is still
 * down, run the hold test, which posts the command that opens the menu later. The plain control
 * does nothing more, while the target controls highlight first and may go on to ordinary tracking.
 */
#include "widgets/TPopupControl.h"

#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TWindow.h"
#include "widgets/EventPollHooks.h"
#include "widgets/TPopupCommand.h"

Point PressPointInWindow(const TView* view, const CLongPoint_AC& theMouse) {
    return view->LocalToWindow(theMouse).ToPoint();
}

TPopupControl::~TPopupControl() = default;

void TPopupControl::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent*, CPoint_AC) {
    myApplicationPollEvent();
    Delay(kPopupControlWait, nullptr);
    if (Button())
        ShowPopupIfAvailable(GetWindow(), GetIdentifier(), false, PressPointInWindow(this, theMouse));
}

TPopupTargetControl::~TPopupTargetControl() = default;

void TPopupTargetControl::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) {
    HiliteState(true, true);
    myApplicationPollEvent();
    Delay(kPopupControlWait, nullptr);
    // Button() is tested first, so a click released within the wait skips the hold test and goes
    // straight to normal tracking.
    if (Button() && ShowPopupIfAvailable(GetWindow(), GetIdentifier(), false, PressPointInWindow(this, theMouse))) {
        // Turning the highlight off also hands the target back to the window, before the posted
        // command gets to run.
        HiliteState(false, true);
        return;
    }
    TTargetControl::DoMouseCommand(theMouse, event, hysteresis);
}

TPopupStaysTargetControl::~TPopupStaysTargetControl() = default;

void TPopupStaysTargetControl::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) {
    HiliteState(true, true);
    myApplicationPollEvent();
    Delay(kPopupControlWait, nullptr);
    if (Button())
        ShowPopupIfAvailable(GetWindow(), GetIdentifier(), false, PressPointInWindow(this, theMouse));
    TStaysTargetControl::DoMouseCommand(theMouse, event, hysteresis);
}

MA_DEFINE_CLASS(TPopupControl)
MA_DEFINE_CLASS(TPopupTargetControl)
MA_DEFINE_CLASS(TPopupStaysTargetControl)
