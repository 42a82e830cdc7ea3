// The framework's composite window: a window whose views are drawn together into one image before it is shown.
// Every window of this layer draws into its own offscreen image, so it behaves as a plain TWindow; it exists so
// that window descriptions may name it.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TWindow.h"

class TCompositeWindow : public TWindow {
public:
    TCompositeWindow() = default;
    TCompositeWindow(const TCompositeWindow&) = default;
    TCompositeWindow* Clone() const override { return new TCompositeWindow(*this); }

    // Registers the class by name with the class registry (again: nothing new).
    static void Register();
};
MA_DECLARE_CLASS(TCompositeWindow)
