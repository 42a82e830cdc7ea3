/*
 * Resizes a view by as much as its superview grew or shrank.
 */
#include "station/preview/TPreviewContainer.h"

#include "platform/macapp/CClassRegistration_AC.h"

#include <algorithm>

void FollowSuperViewSize(TView& view, const CLongRect_AC& oldFrame, const CLongRect_AC& newFrame, bool invalidate) {
    const CLongPoint_AC size = view.GetSize();
    // A view 300 wide in a superview going from 400 to 350 becomes 250. The size stops at 0, and
    // from there the old margin is lost.
    const long width = std::max(0L, size.h + newFrame.GetWidth() - oldFrame.GetWidth());
    const long height = std::max(0L, size.v + newFrame.GetHeight() - oldFrame.GetHeight());
    if (width != size.h || height != size.v)
        view.Resize(CLongPoint_AC(width, height), invalidate);
}

MA_DEFINE_CLASS(TPreviewContainer)

void RegisterPreviewContainerClass() {
    RegisterClass_TPreviewContainer();
}
