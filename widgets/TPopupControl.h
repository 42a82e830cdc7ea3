// Controls that open a pop-up when held: TPopupControl (a plain control), TPopupTargetControl and
// TPopupStaysTargetControl (target controls). A press runs the application's poll hook, waits 10 ticks and, while
// the button is still down, runs the hold test (ShowPopupIfAvailable) with the window, the control's identifier
// and the press point.
#pragma once

#include "widgets/TTargetControl.h"

class TPopupControl : public TControl {
public:
    TPopupControl() = default;
    TPopupControl(const TPopupControl&) = default;
    ~TPopupControl() override;
    TPopupControl* Clone() const override { return new TPopupControl(*this); }
    // A short click does nothing else.
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
};

class TPopupTargetControl : public TTargetControl {
public:
    TPopupTargetControl() = default;
    TPopupTargetControl(const TPopupTargetControl&) = default;
    ~TPopupTargetControl() override;
    TPopupTargetControl* Clone() const override { return new TPopupTargetControl(*this); }
    // Highlighted (and so the target) at once; a posted pop-up unhighlights it, otherwise the target control's own
    // mouse handling follows.
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
};

class TPopupStaysTargetControl : public TStaysTargetControl {
public:
    TPopupStaysTargetControl() = default;
    TPopupStaysTargetControl(const TPopupStaysTargetControl&) = default;
    ~TPopupStaysTargetControl() override;
    TPopupStaysTargetControl* Clone() const override { return new TPopupStaysTargetControl(*this); }
    // Highlighted at once; the hold test runs while the button is down; the framework control's own handling
    // always follows.
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
};

// The wait before the hold test of these controls, in ticks.
inline constexpr UInt32 kPopupControlWait = 10;

// The press point of a view in its window's coordinates, as the hold test takes it.
Point PressPointInWindow(const TView* view, const CLongPoint_AC& theMouse);
