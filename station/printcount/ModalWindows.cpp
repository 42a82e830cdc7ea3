/*
 * Runs a window built from a view template as a modal dialog, with optional callbacks before and
 * after. A window that cannot be created, whether by exception or by a null result, becomes one
 * beep and kNoIdentifier.
 */
#include "station/printcount/ModalWindows.h"

#include "platform/carbon/Events.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/TViewServer.h"

IDType PoseModalWindow(SInt16 view, const std::function<void(TWindow&)>& prepare,
                       const std::function<void(TWindow&, IDType)>& finish) {
    TWindow* window = nullptr;
    try {
        window = gViewServer->NewTemplateWindow(view, nullptr);
    } catch (const CException_AC&) {
        window = nullptr;
    }
    if (window == nullptr) {
        SysBeep(1);
        return kNoIdentifier;
    }
    if (prepare)
        prepare(*window);
    // The window may be gone when PoseModally returns, so afterwards it is reached only through
    // this reference, not through the raw pointer.
    CHandlerRef_AC<TWindow> posed(window);
    const IDType answer = window->PoseModally();
    if (TWindow* still = posed.Get()) {
        if (finish)
            finish(*still, answer);
        still->SetFreeOnClosing(true);
        still->Close();
    }
    return answer;
}
