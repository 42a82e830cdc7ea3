/*
 * Turns the phases of a mouse drag into moves of a picture: the start switches the view's dragging
 * state on, each step passes on the distance from the previous point, and the end switches the
 * state off.
 */
#include "widgets/TFrameDragger.h"

namespace {

// Target minus start: from h 10, v 20 to h 13, v 18 gives 3 and -2.
CPoint_AC Step(const CLongPoint_AC& from, const CLongPoint_AC& to) {
    // The view takes 16-bit distances.
    return CPoint_AC(SInt16(to.h - from.h), SInt16(to.v - from.v));
}

} // namespace

TFrameDragger::TFrameDragger(TView* itsView, MFrameDraggable* draggable, const CLongPoint_AC& itsMouse)
    : TTracker(kFrameDragCommand, nullptr, false, false, nullptr, itsView, nullptr, itsMouse), fDraggable(draggable) {}

TTracker* TFrameDragger::TrackMouse(TrackPhase aTrackPhase, CLongPoint_AC&, CLongPoint_AC& previousPoint,
                                    CLongPoint_AC& nextPoint, bool mouseDidMove) {
    MFrameDraggable* view = Draggable();
    if (view == nullptr)
        return this;
    switch (aTrackPhase) {
    case trackBegin:
        view->SetDragging(true);
        view->OffsetRect(Step(previousPoint, nextPoint));
        break;
    case trackContinue:
        if (mouseDidMove)
            view->OffsetRect(Step(previousPoint, nextPoint));
        break;
    case trackEnd:
        view->SetDragging(false);
        break;
    }
    return this;
}
