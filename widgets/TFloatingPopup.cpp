/*
 * Runs the pop-up menu on a mouse click and, once a choice is made, shifts the view far down so
 * that it no longer shows.
 */
#include "widgets/TFloatingPopup.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TWindow.h"

TFloatingPopup::~TFloatingPopup() = default;

void TFloatingPopup::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC) {
    if (!Focus())
        SetPortTextStyle();
    if (!HasMacControl() || !ContainsMouse(theMouse))
        return;
    CHandlerRef_AC<TFloatingPopup> self(this);
    Focus();
    // A choice may have freed this view, so the reference is tested before any member is used.
    if (TrackPopup(event) == 0 || !self)
        return;
    CLongRect_AC frame;
    GetFrame(frame);
    frame.Offset(CLongPoint_AC(0, kFloatingPopupAway));
    SetFrame(frame, true);
    if (TWindow* window = GetWindow())
        window->UpdateWindow();
    if (gDispatcher != nullptr)
        gDispatcher->InvalidateMouseRegions();
}

MA_DEFINE_CLASS(TFloatingPopup)
