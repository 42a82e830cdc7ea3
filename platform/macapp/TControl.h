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
    // Grey text and frames for a dimmed control.
    void ApplyDimmedColor() const;

private:
    EventNumber fDefChoice = mControlHit;
    bool fDismisser = false;
};
