// A mouse tracker that moves a picture inside its view while the mouse is dragged: the view is told when the drag
// begins and ends, and is offset by each step of the mouse. The page-composition picture view is such a view.
#pragma once

#include "platform/macapp/TTracker.h"

#include <concepts>

// What a view dragged by TFrameDragger offers.
class MFrameDraggable {
public:
    virtual ~MFrameDraggable() = default;
    virtual void SetDragging(bool dragging) = 0;
    // Moves the picture by a horizontal and vertical distance in pixels.
    virtual void OffsetRect(CPoint_AC distance) = 0;
};

class TFrameDragger : public TTracker {
public:
    static constexpr CommandNumber kFrameDragCommand = 1100;

    // For a view and the point where the drag starts: command 1100, no context, not undoable, causing no change,
    // no notifier, no scroller.
    template <class View>
    requires std::derived_from<View, TView> && std::derived_from<View, MFrameDraggable>
    TFrameDragger(View* itsView, const CLongPoint_AC& itsMouse)
        : TFrameDragger(static_cast<TView*>(itsView), static_cast<MFrameDraggable*>(itsView), itsMouse) {}

    TTracker* TrackMouse(TrackPhase aTrackPhase, CLongPoint_AC& anchorPoint, CLongPoint_AC& previousPoint,
                         CLongPoint_AC& nextPoint, bool mouseDidMove) override;
    // Draws nothing: the picture itself follows the mouse.
    void TrackFeedback(TrackPhase, const CLongPoint_AC&, const CLongPoint_AC&, const CLongPoint_AC&, bool,
                       bool) override {}

private:
    TFrameDragger(TView* itsView, MFrameDraggable* draggable, const CLongPoint_AC& itsMouse);
    // The view, while it exists (the tracker stops when it goes away).
    MFrameDraggable* Draggable() const { return GetView() != nullptr ? fDraggable : nullptr; }

    MFrameDraggable* fDraggable;
};
