/*
 * Scrolling stores a pinned translation and asks for a redraw only when it moved.
 */
#include "platform/macapp/TScroller.h"

#include "platform/macapp/CClassRegistration_AC.h"

#include <algorithm>

void TScroller::ScrollTo(const CLongPoint_AC& position, bool redraw) {
    // A negative limit counts as 0, which keeps clamp's bounds in order.
    CLongPoint_AC p(std::clamp<long>(position.h, 0, std::max<long>(fScrollLimit.h, 0)),
                    std::clamp<long>(position.v, 0, std::max<long>(fScrollLimit.v, 0)));
    if (p == fTranslation)
        return;
    fTranslation = p;
    if (redraw)
        ForceRedraw();
}

MA_DEFINE_CLASS(TScroller)
