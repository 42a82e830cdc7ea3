/*
 * Moves a picture inside its view while the mouse is dragged. TrackMouse is called once per phase
 * or movement: returning this goes on with the drag, returning null ends it.
 */
#include "station/preview/TImageDragger.h"

#include "station/preview/TPreviewImage.h"

TImageDragger::TImageDragger(const CLongPoint_AC& start, TPreviewImage* view)
    : TTracker(kCommand, view, false, false, nullptr, view, nullptr, start), fPicture(view) {}

TTracker* TImageDragger::TrackMouse(TrackPhase aTrackPhase, CLongPoint_AC&, CLongPoint_AC& previousPoint,
                                    CLongPoint_AC& nextPoint, bool mouseDidMove) {
    // The view may have gone while the command waited: the tracker's view handle says so.
    if (GetView() == nullptr)
        return nullptr;
    if (aTrackPhase == trackBegin)
        fPicture->SetDragging(true);
    // The step counts from the previous point, not from the start: from (10, 10) to (13, 8) the
    // picture moves 3 across and -2 down, and the steps add up to the whole drag.
    if (mouseDidMove)
        fPicture->OffsetRect(CPoint_AC(SInt16(nextPoint.h - previousPoint.h), SInt16(nextPoint.v - previousPoint.v)));
    if (aTrackPhase == trackEnd) {
        // Dragging is switched off before the redraw is asked for, so that the last drawing is no
        // longer the plain one.
        fPicture->SetDragging(false);
        fPicture->ForceRedraw();
        return nullptr;
    }
    return this;
}
