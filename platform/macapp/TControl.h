// Controls: views that the operator presses. The framework's way of handling a press (DoMouseCommand) tracks the
// mouse while the button is down, highlighting the control while the mouse is inside it, and on a release inside
// reports the control's event (its default choice) through its own event handling, so that it travels up the
// handler chain to the window. Subclasses change what a hit does (DoControlHit) or follow the tracking steps
// (TrackMouse, TrackFeedback).
#pragma once

#include "platform/macapp/TView.h"

class TControl : public TView {
public:
    TControl();
    TControl(const TControl&) = default;
    TControl* Clone() const override { return new TControl(*this); }

    void ReadFields(CViewFields_AC& fields) override;

    // Mouse
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    // The framework's tracking: answers whether the button was released inside the control.
    virtual bool TrackControl(const CLongPoint_AC& theMouse, TToolboxEvent* event);
    // Each step of TrackControl: the press, every pass while held, the release.
    virtual void TrackMouse(TrackPhase aTrackPhase, CLongPoint_AC& anchorPoint, CLongPoint_AC& previousPoint,
                            CLongPoint_AC& nextPoint, bool mouseDidMove);
    virtual void TrackFeedback(TrackPhase aTrackPhase, const CLongPoint_AC& anchorPoint,
                               const CLongPoint_AC& previousPoint, const CLongPoint_AC& nextPoint, bool mouseDidMove,
                               bool turnItOn);
    // What a press released inside does: report the default choice.
    virtual void DoControlHit(TToolboxEvent* event);
    // Reports the event with this control as source, through its own handling.
    virtual void DoChoice(EventNumber itsChoice, TToolboxEvent* event);

    // The Control Manager's control exists once the control lies in a window.
    bool HasMacControl() const { return GetWindow() != nullptr; }
    EventNumber GetDefChoice() const { return fDefChoice; }
    void SetDefChoice(EventNumber choice) { fDefChoice = choice; }
    // Whether a hit dismisses the window it lies in while that window is posed modally.
    bool IsDismisser() const { return fDismisser; }
    void SetDismisser(bool dismisser) { fDismisser = dismisser; }

protected:
    // Grey text and frames for a control that is not enabled in its tree (itself or a view holding it disabled or
    // dimmed).
    void ApplyDimmedColor() const;

private:
    EventNumber fDefChoice = mControlHit;
    bool fDismisser = false;
};

// Controls with a value between a minimum and a maximum, as the Control Manager kept them: scroll bars, sliders and
// pop-ups. The value is always pinned into the range; a range whose maximum lies below its minimum is taken as the
// minimum alone. While such a control is tracked, DoControlAction is called with the part of the control the mouse
// works (one of the part codes below) each time the value may have changed.
class TCtlMgr : public TControl {
public:
    TCtlMgr() = default;
    TCtlMgr(const TCtlMgr&) = default;
    TCtlMgr* Clone() const override { return new TCtlMgr(*this); }
    // "value", "minimum" and "maximum".
    void ReadFields(CViewFields_AC& fields) override;

    long GetValue() const { return fValue; }
    virtual void SetValue(long value, bool redraw);
    long GetMinimum() const { return fMinimum; }
    long GetMaximum() const { return fMaximum; }
    // A new limit pins the value again (redrawing when it changes and redraw is set).
    virtual void SetMinimum(long minimum, bool redraw);
    virtual void SetMaximum(long maximum, bool redraw);
    virtual void DoControlAction(SInt16 part);

    // Part codes of the Control Manager.
    static constexpr SInt16 kControlNoPart = 0;
    static constexpr SInt16 kControlUpButtonPart = 20;
    static constexpr SInt16 kControlDownButtonPart = 21;
    static constexpr SInt16 kControlPageUpPart = 22;
    static constexpr SInt16 kControlPageDownPart = 23;
    static constexpr SInt16 kControlIndicatorPart = 129;

protected:
    long Pinned(long value) const;

private:
    long fValue = 0;
    long fMinimum = 0;
    long fMaximum = 0;
};