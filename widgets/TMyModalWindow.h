// A window for modal dialogs in which two controls stand for keys: 'aaaa' for Escape (cancel) and 'bbbb' for
// Return (the default button), when they report event 20.
#pragma once

#include "platform/macapp/TWindow.h"

class TMyModalWindow : public TWindow {
public:
    TMyModalWindow() = default;
    TMyModalWindow(const TMyModalWindow&) = default;
    ~TMyModalWindow() override = default;
    TMyModalWindow* Clone() const override { return new TMyModalWindow(*this); }

    static constexpr EventNumber kStandForKeyEvent = 20;

    // The window's own handling first; then event 20 from 'aaaa' or 'bbbb' posts the key's key-down event.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
};
