// A window over a whole display that never becomes the active window and hands every click on to its owner
// window, which it brings forward (the preview window owns one for its full-screen views). The description gives it
// a content view 'ntap'.
#pragma once

#include "platform/macapp/TWindow.h"

class TNoTouchWindow : public TWindow {
public:
    TNoTouchWindow() = default;
    TNoTouchWindow(const TNoTouchWindow&) = default;
    TNoTouchWindow* Clone() const override { return new TNoTouchWindow(*this); }

    // Covers the display that shows most of the window; 'ntap' takes the display's width and reaches from the top
    // of the window to the display's bottom coordinate.
    void DoPostCreate(TDocument* itsDocument) override;
    // Never made the active window.
    void Select() override;
    bool IsActivatable() const override { return false; }
    // Clicks do nothing here and count as handled.
    bool HandleMouseDown(const CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    void DoInitForCarbonEvents() override;
    // A click neither activates the window nor is ignored; it selects the owner.
    OSStatus HandleWindowEvent(EventHandlerCallRef call, EventRef event) override;

    // The window that gets this window's clicks (not owned).
    void SetOwner(TWindow* window) { fOwner = CHandlerRef_AC<TWindow>(window); }
    TWindow* GetOwner() const { return fOwner.Get(); }

private:
    CHandlerRef_AC<TWindow> fOwner;
};
