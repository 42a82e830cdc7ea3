// The order part's windows from their view descriptions: made, or null when the station has no view server or the
// description cannot be made; and closed and freed when done.
#pragma once

#include "platform/macapp/CException_AC.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"

inline TWindow* MakeOrderWindow(short view) {
    try {
        return gViewServer != nullptr ? gViewServer->NewTemplateWindow(view, nullptr) : nullptr;
    } catch (const CException_AC&) {
        return nullptr;
    }
}

inline void CloseAndFreeOrderWindow(TWindow* window) {
    window->SetFreeOnClosing(true);
    window->Close();
}
