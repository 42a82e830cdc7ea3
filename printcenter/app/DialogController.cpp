/*
 * Carries a printer sheet from its start to its dismissal. Beginning it stores the context and the
 * host window and makes the controller hold itself; a dismissing button runs the OK work if its
 * tag is 1, ends the sheet with that tag, closes the window and passes the hold to the main run
 * loop.
 */
#include "printcenter/app/DialogController.h"

#include "platform/appkit/NSRunLoop.h"

#include <utility>

DialogController::DialogController(const std::string& nibName, std::vector<cocoa::NSConnection> connections)
    : fWindowController(cocoa::NSWindowController::DescriptionPath(nibName), std::move(connections)) {}

DialogController::~DialogController() = default;

bool DialogController::beginSheetModalForWindow(QWidget* window, std::function<void(long)> didEnd, void* contextInfo) {
    setContextData(contextInfo);
    if (window == nullptr)
        return false;
    fHost = window;
    // The controller must already be owned by a shared_ptr, or this throws.
    fHold = shared_from_this();
    const bool begun = cocoa::NSWindow(window).beginSheet(this->window(), [didEnd = std::move(didEnd)](long code) {
        if (didEnd)
            didEnd(code);
    });
    if (!begun)
        fHold.reset();
    return begun;
}

void DialogController::dismisserHit(int tag) {
    if (tag == 1)
        doOKHit();
    if (fHost)
        cocoa::NSWindow(fHost).endSheet(window(), tag);
    window().close();
    // The button that asked is inside the window this controller owns: let go of the hold once its click is over.
    if (std::shared_ptr<DialogController> hold = std::move(fHold))
        cocoa::NSRunLoop::mainRunLoop().performOnMainThread([hold] {}, false);
}
