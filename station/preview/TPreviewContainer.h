// The containers of the preview's main views ('cont', 'ctr1', 'ctr2'), and the rule the views inside the main
// views follow: a view keeps its distances to its superview's edges when the superview's size changes, so that
// the pictures and the page fill whatever frame the window's layout gives their main view.
#pragma once

#include "platform/macapp/TView.h"

// Grows or shrinks the view by the change of its superview's size.
void FollowSuperViewSize(TView& view, const CLongRect_AC& oldFrame, const CLongRect_AC& newFrame, bool invalidate);

class TPreviewContainer : public TView {
public:
    TPreviewContainer* Clone() const override { return new TPreviewContainer(*this); }
    void SuperViewChangedFrame(const CLongRect_AC& oldFrame, const CLongRect_AC& newFrame, bool invalidate) override {
        FollowSuperViewSize(*this, oldFrame, newFrame, invalidate);
    }
};

void RegisterPreviewContainerClass();
