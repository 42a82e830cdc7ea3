// Controls that take the keyboard focus (the framework's target) when pressed and show a sunken frame while they
// hold it: TTargetControl gives the focus back to its window when released, TStaysTargetControl keeps it until
// another handler becomes the target.
#pragma once

#include "platform/macapp/TControl.h"

class TTargetControl : public TControl {
public:
    TTargetControl();
    TTargetControl(const TTargetControl&) = default;
    ~TTargetControl() override;
    TTargetControl* Clone() const override { return new TTargetControl(*this); }

    // The framework control's own handling: tracking, hilite on at the press and off at the release.
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    // On: the control becomes the target and gets a new frame adorner; off: the frame goes and the window
    // becomes the target. Setting the present state changes nothing.
    void HiliteState(bool state, bool redraw) override;
};

class TStaysTargetControl : public TControl {
public:
    TStaysTargetControl();
    TStaysTargetControl(const TStaysTargetControl&) = default;
    ~TStaysTargetControl() override;
    TStaysTargetControl* Clone() const override { return new TStaysTargetControl(*this); }

    // On as TTargetControl; off only stores the state: frame and target stay.
    void HiliteState(bool state, bool redraw) override;
    // The frame goes when another handler takes the target.
    void ResignedTarget() override;
};

// The adorner priority of the target frame.
inline constexpr AdornPriority kTargetFramePriority = 122;
