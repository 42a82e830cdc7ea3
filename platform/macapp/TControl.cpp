/*
 * Turns a mouse press into a control event and keeps a ranged value inside its limits.
 * DoMouseCommand runs TrackControl until the button comes up, and a release inside goes on through
 * DoControlHit and DoChoice into HandleEvent. TrackMouse and TrackFeedback are empty hooks that
 * the tracking loop calls in a fixed order. In TCtlMgr a new value passes through Pinned, and a
 * new limit calls SetValue so that the old value is pinned again.
 */
#include "platform/macapp/TControl.h"

#include "platform/carbon/Events.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/Presenter.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"

#include <algorithm>

TControl::TControl() = default;

void TControl::ReadFields(CViewFields_AC& fields) {
    TView::ReadFields(fields);
    if (fields.GetBoolean("dimmed", IsDimmed()))
        DimState(true, false);
    fDismisser = fields.GetBoolean("dismisses", fDismisser);
}

void TControl::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC) {
    if (!IsEnabledInTree())
        return;
    // Tracking calls overridable hooks that may free this control, so self is tested again before
    // the hit is reported.
    CHandlerRef_AC<TControl> self(this);
    if (TrackControl(theMouse, event) && self)
        DoControlHit(event);
}

bool TControl::TrackControl(const CLongPoint_AC& theMouse, TToolboxEvent*) {
    CHandlerRef_AC<TControl> self(this);
    CLongPoint_AC anchor = theMouse;
    CLongPoint_AC previous = theMouse;
    CLongPoint_AC next = theMouse;
    TrackMouse(trackBegin, anchor, previous, next, false);
    if (!self)
        return false;
    bool inside = ContainsMouse(next);
    HiliteState(inside, true);
    TrackFeedback(trackBegin, anchor, previous, next, false, true);
    while (self && WaitMouseUp()) {
        TrackingPause();
        if (!self)
            return false;
        next = GetMouseLocation();
        const bool moved = next != previous;
        // A move takes the feedback off at the old point, lets TrackMouse adjust the points, then
        // puts it on at the new one. In another order old feedback could stay behind.
        if (moved)
            TrackFeedback(trackContinue, anchor, previous, previous, moved, false);
        TrackMouse(trackContinue, anchor, previous, next, moved);
        if (!self)
            return false;
        if (moved)
            TrackFeedback(trackContinue, anchor, previous, next, moved, true);
        const bool nowInside = ContainsMouse(next);
        if (nowInside != inside) {
            inside = nowInside;
            HiliteState(inside, true);
        }
        previous = next;
    }
    if (!self)
        return false;
    next = GetMouseLocation();
    TrackFeedback(trackEnd, anchor, previous, next, next != previous, false);
    TrackMouse(trackEnd, anchor, previous, next, next != previous);
    if (!self)
        return false;
    // The answer is taken from next after the trackEnd call, so an override that changes the point
    // there also changes the result.
    inside = ContainsMouse(next);
    HiliteState(false, true);
    return inside;
}

void TControl::TrackMouse(TrackPhase, CLongPoint_AC&, CLongPoint_AC&, CLongPoint_AC&, bool) {}

void TControl::TrackFeedback(TrackPhase, const CLongPoint_AC&, const CLongPoint_AC&, const CLongPoint_AC&, bool, bool) {
}

void TControl::DoControlHit(TToolboxEvent* event) {
    DoChoice(fDefChoice, event);
}

void TControl::DoChoice(EventNumber itsChoice, TToolboxEvent* event) {
    HandleEvent(itsChoice, this, event);
}

void TControl::ApplyDimmedColor() const {
    if (!IsEnabledInTree()) {
        RGBColor grey{0x8000, 0x8000, 0x8000};
        RGBForeColor(&grey);
    }
}

// TCtlMgr

void TCtlMgr::ReadFields(CViewFields_AC& fields) {
    TControl::ReadFields(fields);
    // The limits are read before the value, so the value is pinned to the new range: with 1 to 10,
    // a value of 40 becomes 10.
    fMinimum = fields.GetInteger("minimum", fMinimum);
    fMaximum = fields.GetInteger("maximum", fMaximum);
    if (fMaximum < fMinimum)
        fields.Fail("\"maximum\" lies below \"minimum\"");
    fValue = Pinned(fields.GetInteger("value", fValue));
}

long TCtlMgr::Pinned(long value) const {
    // std::clamp needs an upper bound no lower than the lower one; with a minimum of 20 and a
    // maximum of 10 both bounds become 20.
    return std::clamp(value, fMinimum, std::max(fMinimum, fMaximum));
}

void TCtlMgr::SetValue(long value, bool redraw) {
    value = Pinned(value);
    // The comparison follows the pinning, so asking for 15 while the value stands at a maximum of
    // 10 causes no redraw.
    if (value == fValue)
        return;
    fValue = value;
    if (redraw)
        ForceRedraw();
}

void TCtlMgr::SetMinimum(long minimum, bool redraw) {
    fMinimum = minimum;
    SetValue(fValue, redraw);
}

void TCtlMgr::SetMaximum(long maximum, bool redraw) {
    fMaximum = maximum;
    SetValue(fValue, redraw);
}

void TCtlMgr::DoControlAction(SInt16) {}

MA_DEFINE_CLASS(TControl)
MA_DEFINE_CLASS(TCtlMgr)
