// The tracker of an in-application drag: it follows the mouse in global coordinates from the package's click
// point, makes the accepting handler under the mouse the current one (highlighting it, and unhighlighting the one
// before), moves the package along with its outline shown over the windows (the package's Draw with the drag
// outline's dotted pen), and at the release hands the package to the current handler. A release with no current
// handler drops nothing; Escape or command-period cancels the drag: the outline and the highlight go, nothing is
// dropped, and the release that follows is no click. The dragger owns the package and frees it.
#pragma once

#include "platform/macapp/Drag.h"
#include "platform/macapp/TTracker.h"

class TDataPackage;
class TDragHandler;

class TDataDragger : public TTracker {
public:
    // Takes ownership of the package; shows cursor 500.
    explicit TDataDragger(TDataPackage* package);
    ~TDataDragger() override;

    void DoIt() override;
    void TrackFeedback(TrackPhase aTrackPhase, const CLongPoint_AC& anchorPoint, const CLongPoint_AC& previousPoint,
                       const CLongPoint_AC& nextPoint, bool mouseDidMove, bool turnItOn) override;
    TTracker* TrackMouse(TrackPhase aTrackPhase, CLongPoint_AC& anchorPoint, CLongPoint_AC& previousPoint,
                         CLongPoint_AC& nextPoint, bool mouseDidMove) override;

    // The accepting handler of the framework window whose content lies under the point; the one set up last wins.
    TDragHandler* FindHandler(const CLongPoint_AC& globalPoint);
    TDragHandler* GetCurrentHandler() const;
    TDataPackage* GetPackage() const { return fPackage; }

private:
    void SetCurrentHandler(TDragHandler* handler);
    void Cancel();

    bool fMoved = false;
    DragOutline fOutline;
    TDataPackage* fPackage;
    TDragHandler* fCurrentHandler = nullptr; // checked against the registry before each use
    CLongPoint_AC fDropPoint;
};

TDataDragger* NewDataDragger(TDataPackage* package);

inline constexpr SInt16 kDragCursorID = 500;
inline constexpr CommandNumber cDataDragger = 1100;
