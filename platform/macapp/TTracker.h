// A command that follows the mouse while the button is held: TrackMouse is called at the press (trackBegin), on
// each pass while the button is down (trackContinue: when the mouse moved, or always with fTrackNonMovement) and
// at the release (trackEnd); TrackFeedback turns the feedback off at the old point and on at the new one around
// each move. The command TrackMouse answers at the release is done (this tracker's own DoIt when it answers itself)
// and, when it can be undone, kept for Undo as a posted command is; an answer of null ends the tracking without a
// command.
//
// Points are in the coordinates of the tracker's view, or global when it has none.
#pragma once

#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/TCommand.h"

class TView;
class TScroller;

class TTracker : public TCommand {
public:
    TTracker(CommandNumber itsCommandNumber, TEventHandler* itsContext, bool canUndo, bool causesChange,
             TObject* objectToNotify, TView* itsView, TScroller* itsScroller, const CLongPoint_AC& itsMouse);

    TView* GetView() const;
    TScroller* GetScroller() const;
    bool IsStillValid() const override;

    // Tracking
    virtual TTracker* TrackMouse(TrackPhase aTrackPhase, CLongPoint_AC& anchorPoint, CLongPoint_AC& previousPoint,
                                 CLongPoint_AC& nextPoint, bool mouseDidMove);
    virtual void TrackFeedback(TrackPhase aTrackPhase, const CLongPoint_AC& anchorPoint,
                               const CLongPoint_AC& previousPoint, const CLongPoint_AC& nextPoint, bool mouseDidMove,
                               bool turnItOn);
    // May change nextPoint before it is used (to hold a drag to one axis, for example).
    virtual void TrackConstrain(TrackPhase aTrackPhase, const CLongPoint_AC& anchorPoint,
                                const CLongPoint_AC& previousPoint, CLongPoint_AC& nextPoint, bool mouseDidMove);

    // Follows the mouse until the release; answers the command to do.
    TTracker* Track();
    // Track, then do the answered command.
    bool Process() override;

protected:
    // The mouse now, in the tracker's coordinates.
    CLongPoint_AC CurrentMouse() const;

    CLongPoint_AC fAnchorPoint;
    CLongPoint_AC fPreviousPoint;
    CLongPoint_AC fNextPoint;
    bool fTrackNonMovement = false;

private:
    CHandlerRef_AC<TView> fView;
    CHandlerRef_AC<TScroller> fScroller;
};
