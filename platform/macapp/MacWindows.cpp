#include "platform/macapp/MacWindows.h"

#include "platform/macapp/Displays.h"
#include "platform/macapp/Presenter.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TWindow.h"

SInt16 FindWindow(Point where, WindowRef* window) {
    if (window != nullptr)
        *window = nullptr;
    const CLongPoint_AC p(where);
    if (GDHandle main = GetMainScreenDevice()) {
        const Rect bounds = GetDisplayBounds(main);
        if (CLongRect_AC(bounds.left, bounds.top, bounds.right, bounds.top + kMenuBarHeight).Contains(p))
            return inMenuBar;
    }
    if (gApplication == nullptr)
        return inDesk;
    for (TWindow* w : gApplication->GetWindows()) {
        if (!w->IsShown() || !w->GetStructureBounds().Contains(p))
            continue;
        if (window != nullptr)
            *window = w->GetMacWindow();
        return w->GetContentBounds().Contains(p) ? inContent : inDrag;
    }
    return inDesk;
}

TWindow* GetWindowObject(WindowRef window) {
    if (window == nullptr || gApplication == nullptr)
        return nullptr;
    // Only windows of the application's list are the framework's: anything else is not looked into.
    for (TWindow* w : gApplication->GetWindows())
        if (w->GetMacWindow() == window)
            return w;
    return nullptr;
}

void FlushWindowPort(CGrafPtr port, const Rect& area) {
    if (gApplication == nullptr)
        return;
    for (TWindow* w : gApplication->GetWindows())
        if (w->GetMacWindow()->port == port) {
            if (w->IsShown())
                CurrentWindowPresenter()->PresentWindow(*w, area);
            return;
        }
}
