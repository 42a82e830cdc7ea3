// The start window (view 1000): what the operator sees when no sitting runs.
//
// FIXME: only its least form is built: the version text and the about button. Its title by input type, its
// buttons that start sittings and the preview, the utilities window and the card sitting are not built yet.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TWindow.h"

class TMainWindow : public TWindow {
public:
    TMainWindow() = default;
    TMainWindow(const TMainWindow&) = default;
    ~TMainWindow() override = default;
    TMainWindow* Clone() const override { return new TMainWindow(*this); }

    // The version text 'vers' shows the program's version.
    void DoPostCreate(TDocument* itsDocument) override;
    // 'abou' shows the about window.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
};
MA_DECLARE_CLASS(TMainWindow)
