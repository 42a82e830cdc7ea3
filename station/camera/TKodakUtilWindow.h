// The Kodak professional camera's utility window (view 2145, the camera command's window for the cameras that have
// no control window of their own): its 'clok' button shows the computer's date and time in dialog 1096 and, on OK,
// sets the clock of every connected Kodak professional camera to it.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TWindow.h"

constexpr SInt16 kKodakUtilityView = 2145;
constexpr SInt16 kKodakClockDialog = 1096;

class TKodakUtilWindow : public TWindow {
public:
    TKodakUtilWindow() = default;
    TKodakUtilWindow(const TKodakUtilWindow&) = default;
    TKodakUtilWindow* Clone() const override { return new TKodakUtilWindow(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // The clock dialog, posed; on OK every family handler of the current input handler with a camera sets it.
    void SetCameraClocks();
};

MA_DECLARE_CLASS(TKodakUtilWindow)
