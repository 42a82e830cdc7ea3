// The drag of a picture inside its preview view: while the button is down each movement of the mouse shifts the
// picture by as much, and the view draws plainly (fast) until the release. It draws no feedback of its own.
#pragma once

#include "platform/macapp/TTracker.h"

class TPreviewImage;

class TImageDragger : public TTracker {
public:
    TImageDragger(const CLongPoint_AC& start, TPreviewImage* view);

    TTracker* TrackMouse(TrackPhase aTrackPhase, CLongPoint_AC& anchorPoint, CLongPoint_AC& previousPoint,
                         CLongPoint_AC& nextPoint, bool mouseDidMove) override;
    void TrackFeedback(TrackPhase, const CLongPoint_AC&, const CLongPoint_AC&, const CLongPoint_AC&, bool,
                       bool) override {}

    static constexpr CommandNumber kCommand = 1100;

private:
    TPreviewImage* fPicture;
};
