/*
 * Follows the mouse in a loop from press to release and turns the gesture into a command. Process
 * calls Track, which samples CurrentMouse on each pass, lets TrackConstrain adjust the point, and
 * calls TrackMouse between feedback off at the old point and on at the new one. The points are
 * members handed to the hooks by reference. The view is held by a handler reference and read again
 * after calls that may free it.
 */
#include "platform/macapp/TTracker.h"

#include "platform/carbon/Events.h"
#include "platform/macapp/Presenter.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TScroller.h"
#include "platform/macapp/TView.h"

TTracker::TTracker(CommandNumber itsCommandNumber, TEventHandler* itsContext, bool canUndo, bool causesChange,
                   TObject* objectToNotify, TView* itsView, TScroller* itsScroller, const CLongPoint_AC& itsMouse)
    : TCommand(itsCommandNumber, itsContext, canUndo, causesChange, objectToNotify), fAnchorPoint(itsMouse),
      fPreviousPoint(itsMouse), fNextPoint(itsMouse), fView(itsView), fScroller(itsScroller) {}

TView* TTracker::GetView() const {
    return fView.Get();
}

TScroller* TTracker::GetScroller() const {
    return fScroller.Get();
}

// WasSet tells a tracker made without a view, which stays valid, from one whose view has since
// gone, which does not.
bool TTracker::IsStillValid() const {
    return TCommand::IsStillValid() && (!fView.WasSet() || fView.Get() != nullptr);
}

TTracker* TTracker::TrackMouse(TrackPhase, CLongPoint_AC&, CLongPoint_AC&, CLongPoint_AC&, bool) {
    return this;
}

void TTracker::TrackFeedback(TrackPhase, const CLongPoint_AC&, const CLongPoint_AC&, const CLongPoint_AC&, bool, bool) {
}

void TTracker::TrackConstrain(TrackPhase, const CLongPoint_AC&, const CLongPoint_AC&, CLongPoint_AC&, bool) {}

CLongPoint_AC TTracker::CurrentMouse() const {
    Point global;
    GetMouse(&global);
    if (TView* view = fView.Get())
        return view->GlobalToLocal(CLongPoint_AC(global));
    return CLongPoint_AC(global);
}

TTracker* TTracker::Track() {
    auto focus = [this] {
        if (TView* view = fView.Get())
            view->Focus();
    };
    // A tracker whose view goes away while it tracks stops without a command.
    auto viewGone = [this] { return fView.WasSet() && fView.Get() == nullptr; };

    fPreviousPoint = fNextPoint = fAnchorPoint;
    TrackConstrain(trackBegin, fAnchorPoint, fPreviousPoint, fNextPoint, false);
    TTracker* result = TrackMouse(trackBegin, fAnchorPoint, fPreviousPoint, fNextPoint, false);
    if (result == nullptr || viewGone())
        return nullptr;
    focus();
    TrackFeedback(trackBegin, fAnchorPoint, fPreviousPoint, fNextPoint, false, true);
    while (WaitMouseUp()) {
        TrackingPause();
        if (viewGone())
            return nullptr;
        fNextPoint = CurrentMouse();
        bool moved = fNextPoint != fPreviousPoint;
        TrackConstrain(trackContinue, fAnchorPoint, fPreviousPoint, fNextPoint, moved);
        // The constraint may have cancelled the move, so it is tested again: with the previous
        // point at (10,20) and the mouse at (10,35), a drag held to the horizontal comes back to
        // (10,20) and the pass is skipped.
        moved = fNextPoint != fPreviousPoint;
        if (!moved && !fTrackNonMovement)
            continue;
        if (moved) {
            focus();
            // The previous point goes in twice, because the feedback being turned off still stands
            // there.
            TrackFeedback(trackContinue, fAnchorPoint, fPreviousPoint, fPreviousPoint, moved, false);
        }
        // Inside the loop an answer matters just for being null or not; the command to do is the
        // one answered at trackEnd.
        result = TrackMouse(trackContinue, fAnchorPoint, fPreviousPoint, fNextPoint, moved);
        if (result == nullptr || viewGone())
            return nullptr;
        if (moved) {
            focus();
            TrackFeedback(trackContinue, fAnchorPoint, fPreviousPoint, fNextPoint, moved, true);
        }
        fPreviousPoint = fNextPoint;
    }
    fNextPoint = CurrentMouse();
    TrackConstrain(trackEnd, fAnchorPoint, fPreviousPoint, fNextPoint, fNextPoint != fPreviousPoint);
    focus();
    TrackFeedback(trackEnd, fAnchorPoint, fPreviousPoint, fPreviousPoint, fNextPoint != fPreviousPoint, false);
    // The feedback hook may have cost the tracker its view, so this is tested before the last
    // TrackMouse.
    if (viewGone())
        return nullptr;
    return TrackMouse(trackEnd, fAnchorPoint, fPreviousPoint, fNextPoint, fNextPoint != fPreviousPoint);
}

bool TTracker::Process() {
    TTracker* command = Track();
    if (command == nullptr)
        return false;
    if (command == this) {
        DoIt();
        return true;
    }
    // Another command answered at the release is done here and kept for Undo when it can be undone; this tracker
    // itself is not kept.
    command->DoIt();
    // The command has already been done when the dispatcher receives it. Without a dispatcher
    // nothing would hold it, so it is deleted here.
    if (gDispatcher != nullptr)
        gDispatcher->CommandDone(command);
    else
        delete command;
    return false;
}
