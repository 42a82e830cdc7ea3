/*
 * Switches controls on and off through the two-argument EnableControl, which holds back the redraw
 * when enabling and leaves it to the dimming, so the view is not asked to draw twice. A null view
 * is skipped and the wanted state still returned. Disabling through EnableText takes its own path,
 * without dimming.
 */
#include "widgets/ControlHelpers.h"

#include "foundation/Messages.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/TButton.h"
#include "platform/quickdraw/QDOffscreen.h"

bool EnableControl(TView* view, bool enable) {
    if (view == nullptr)
        return enable;
    view->ViewEnable(enable, false);
    view->DimState(!enable, true);
    return enable;
}

void EnableButton(TButton* button, bool enable) {
    EnableControl(button, enable);
}

bool EnableControl(TView* view, bool enable, bool show) {
    if (view == nullptr)
        return enable;
    view->Show(show, false);
    return EnableControl(view, enable);
}

void EnableSubViews(TView* view, bool enable) {
    if (view == nullptr)
        return;
    const std::vector<TView*> subViews = view->GetSubViews();
    for (TView* sub : subViews)
        EnableControl(sub, enable);
}

void EnableText(TView* view, bool enable) {
    if (view == nullptr)
        return;
    if (enable) {
        EnableControl(view, true);
        return;
    }
    view->ResignTarget();
    view->ViewEnable(false, true);
}

SInt16 myMacAppAlert(SInt16 alertID, void*) {
    // Puts the port and device back when it goes out of scope, after the alert has returned.
    KeptGWorld kept;
    SetGWorld(nullptr, GetMainDevice());
    const SInt16 item = MacAppAlert(alertID);
    return item;
}

Rect FitFloatingWindowToScreen(const Rect& rectangle, bool titleFlag, bool flatFlag) {
    Rect r = rectangle;
    r.left = SInt16(r.left + 5);
    r.right = SInt16(r.right - 5);
    r.bottom = SInt16(r.bottom - 5);
    // With the title flag alone a top of 100 becomes 135; with both flags it becomes 120.
    r.top = SInt16(r.top + (flatFlag ? 0 : 15) + (titleFlag ? 20 : 0));
    return r;
}
