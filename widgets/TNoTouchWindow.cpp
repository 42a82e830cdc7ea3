/*
 * Stretches the window over its display when it is created and then keeps it passive: presses in
 * its content end here, and a click that would activate it selects the owner instead.
 */
#include "widgets/TNoTouchWindow.h"

#include "platform/macapp/CClassRegistration_AC.h"

void TNoTouchWindow::DoPostCreate(TDocument* itsDocument) {
    // The copy constructor carries the owner over, so a clone starts with its original's; after
    // this reset only a SetOwner call made later counts.
    fOwner = CHandlerRef_AC<TWindow>();
    TWindow::DoPostCreate(itsDocument);
    Rect display;
    GetMaxIntersectedDevice(display);
    SetFrame(CLongRect_AC(display), true);
    if (TView* content = FindSubView(ID("ntap"))) {
        content->SetFrame(CLongRect_AC(display.left, 0, display.right, display.bottom), true);
        content->Locate(CLongPoint_AC(0, 0), true);
    }
}

void TNoTouchWindow::Select() {}

bool TNoTouchWindow::HandleMouseDown(const CLongPoint_AC&, TToolboxEvent*, CPoint_AC) {
    return true;
}

void TNoTouchWindow::DoInitForCarbonEvents() {
    TWindow::DoInitForCarbonEvents();
}

OSStatus TNoTouchWindow::HandleWindowEvent(EventHandlerCallRef call, EventRef event) {
    if (event != nullptr && event->eventClass == kEventClassWindow &&
        event->eventKind == kEventWindowGetClickActivation) {
        event->clickActivation = kDoNotActivateAndHandleClick;
        if (TWindow* owner = fOwner.Get())
            owner->Select();
        // Returning here keeps the base class from handling the click activation as well.
        return noErr;
    }
    return TWindow::HandleWindowEvent(call, event);
}

MA_DEFINE_CLASS(TNoTouchWindow)
