// The layout view's trackers: dragging a guide (9999), moving the selection (1302), the rubber band (1300) and
// resizing an object by a corner handle (1304). Each follows the mouse with walking-ants feedback and acts at the
// release; the move and the resize are undoable. And the frame view that wraps its sub-views in a thin frame.
#pragma once

#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/TView.h"

class TCommand;
class TLayoutObject;
class TLayoutView;

TCommand* MakeResizeTracker(TLayoutView& view, TLayoutObject& object, bool keepProportions, SInt16 handle,
                            const CLongPoint_AC& point);
TCommand* MakeObjectDragger(CommandNumber command, TLayoutView& view, TLayoutObject& object,
                            const CLongPoint_AC& point);
TCommand* MakeObjectSelector(CommandNumber command, TLayoutView& view, const CLongPoint_AC& point);
TCommand* MakeLineDragger(CommandNumber command, TLayoutView& view, bool horizontal, const CLongPoint_AC& point);

// The rectangle a resize by that corner handle (1 top-left, 2 bottom-left, 3 top-right, 4 bottom-right) gives
// for a mouse moved from `anchor` to `p`, from the start bounds (view coordinates), not normalised. With the
// proportions kept the vertical movement is ignored and the height follows the width by `aspect`.
CLongRect_AC ResizedRect(const CLongRect_AC& start, SInt16 handle, bool proportional, double aspect,
                         const CLongPoint_AC& anchor, const CLongPoint_AC& p);

// A view that wraps its sub-views in a frame one pixel wide, centred in its superview.
class TOutlineView : public TView {
public:
    TOutlineView() = default;
    TOutlineView(const TOutlineView&) = default;
    TOutlineView* Clone() const override { return new TOutlineView(*this); }

    void ComputeFrame(CLongRect_AC& frame) const;
    void CalcMinFrame(CLongRect_AC& minFrame) override { ComputeFrame(minFrame); }
    void SubViewChangedFrame(TView* subView, const CLongRect_AC& oldFrame, const CLongRect_AC& newFrame,
                             bool invalidate) override;
};
