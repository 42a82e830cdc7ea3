/*
 * Reports presses, holds and releases as events. A single click on THoldMouseDownButton sends
 * kHoldPressed, waits, and posts a TMyMouseDragger if the mouse is still down. The dragger's
 * TrackMouse then sends begin, repeat and release events to the window, and on passes without a
 * repeat lets trackButton run the control's own feedback, highlight and choice. Handlers may
 * destroy the button on the way, so handles are checked between calls.
 */
#include "widgets/PictureButtons.h"

#include "foundation/MenuHelpers.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TWindow.h"

namespace {

constexpr UInt32 kHoldWaitTicks = 10;

} // namespace

void THoldMouseDownButton::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC) {
    // A missing event is treated as a single click.
    if (event == nullptr || event->GetClickCount() == 1) {
        // The handler of kHoldPressed may delete this button; the handle shows that before any
        // member is used again.
        CHandlerRef_AC<THoldMouseDownButton> self(this);
        HandleEvent(kHoldPressed, this, event);
        if (!self)
            return;
        // The wait separates a click from a hold: a release within these ticks posts no dragger.
        waitfor(kHoldWaitTicks);
        if (StillDown() && gApplication != nullptr)
            gApplication->PostCommand(new TMyMouseDragger(theMouse, this));
    } else {
        HandleEvent(kHoldReleased, this, event);
    }
}

void THoldMouseDownButton::TrackFeedback(TrackPhase aTrackPhase, const CLongPoint_AC&, const CLongPoint_AC&,
                                         const CLongPoint_AC&, bool, bool) {
    if (aTrackPhase == trackBegin)
        HandleEvent(kHoldBegins, this, nullptr);
    else if (aTrackPhase == trackEnd)
        HandleEvent(kHoldReleased, this, nullptr);
}

void THoldMouseDownButton::TrackMouse(TrackPhase aTrackPhase, CLongPoint_AC& anchorPoint, CLongPoint_AC& previousPoint,
                                      CLongPoint_AC& nextPoint, bool mouseDidMove) {
    TPicture::TrackMouse(aTrackPhase, anchorPoint, previousPoint, nextPoint, mouseDidMove);
}

void TPictureButton::TrackMouse(TrackPhase, CLongPoint_AC&, CLongPoint_AC&, CLongPoint_AC&, bool) {
    HandleEvent(kPictureButtonStep, this, nullptr);
}

TMyMouseDragger::TMyMouseDragger(const CLongPoint_AC& theMouse, TView* button)
    : TTracker(kMouseDraggerCommand, nullptr, false, false, nullptr, button, nullptr, theMouse) {
    // Without this a mouse held still would bring no tracking passes, and the repeat would stop.
    fTrackNonMovement = true;
}

void TMyMouseDragger::tellWindow(EventNumber eventNumber) {
    TView* button = GetView();
    if (button == nullptr)
        return;
    if (TWindow* window = button->GetWindow())
        window->HandleEvent(eventNumber, button, nullptr);
}

void TMyMouseDragger::trackButton(TrackPhase aTrackPhase, CLongPoint_AC& anchorPoint, CLongPoint_AC& previousPoint,
                                  CLongPoint_AC& nextPoint, bool mouseDidMove) {
    auto* control = dynamic_cast<TControl*>(GetView());
    if (control == nullptr)
        return;
    CHandlerRef_AC<TControl> self(control);
    if (aTrackPhase != trackContinue)
        control->TrackFeedback(aTrackPhase, anchorPoint, previousPoint, nextPoint, mouseDidMove, false);
    if (!self)
        return;
    control->TrackMouse(aTrackPhase, anchorPoint, previousPoint, nextPoint, mouseDidMove);
    if (!self)
        return;
    const bool inside = control->ContainsMouse(nextPoint);
    // The highlight is set only when the mouse crosses the button's edge, which avoids a redraw on
    // each pass.
    if (aTrackPhase != trackEnd) {
        if (inside != control->IsHilited())
            control->HiliteState(inside, true);
        return;
    }
    control->HiliteState(false, true);
    if (!inside)
        return;
    // Only a release inside gets here; the choice follows the turn-off event if the control
    // survived it.
    control->HandleEvent(mTurnOff, control, nullptr);
    if (self)
        control->DoChoice(control->GetDefChoice(), nullptr);
}

TTracker* TMyMouseDragger::TrackMouse(TrackPhase aTrackPhase, CLongPoint_AC& anchorPoint, CLongPoint_AC& previousPoint,
                                      CLongPoint_AC& nextPoint, bool mouseDidMove) {
    if (aTrackPhase == trackBegin) {
        // Counting starts here, so the first repeat comes no sooner than three ticks after the
        // hold begins.
        fLastRepeatTicks = TickCount();
        tellWindow(kHoldBegins);
    }
    bool repeat = false;
    // The unsigned difference survives a wrap of the tick count: 2 minus 4294967295 gives 3, which
    // is due. Restarting from the present tick means a late pass yields one repeat, not a burst.
    if (aTrackPhase == trackContinue && TickCount() - fLastRepeatTicks >= kRepeatTicks) {
        fLastRepeatTicks = TickCount();
        repeat = true;
    } else {
        trackButton(aTrackPhase, anchorPoint, previousPoint, nextPoint, mouseDidMove);
    }
    // Fetched afresh, since trackButton may have led to the button's removal.
    TView* button = GetView();
    if (repeat && button != nullptr && button->ContainsMouse(nextPoint))
        tellWindow(kHoldRepeat);
    // Comes after trackButton, so the window hears the release once the button's own choice has
    // been handled.
    if (aTrackPhase == trackEnd)
        tellWindow(kHoldReleased);
    return this;
}

MA_DEFINE_CLASS(THoldMouseDownButton)
MA_DEFINE_CLASS(TPictureButton)
