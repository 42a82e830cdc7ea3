// The framework's floating window: a window that stays in front of the others and never becomes the active one.
// Palettes and tool windows derive from it; a description may still say "floating" for a plain TWindow.
#pragma once

#include "platform/macapp/TWindow.h"

class TFloatWindow : public TWindow {
public:
    TFloatWindow() { SetFloating(true); }
    TFloatWindow(const TFloatWindow&) = default;
    TFloatWindow* Clone() const override { return new TFloatWindow(*this); }
};
