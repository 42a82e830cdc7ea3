// Small modal windows made from a view description (the print-count window, its range of days, the processor's
// about box) are all made, posed and freed the same way.
#pragma once

#include "platform/macapp/TWindow.h"

#include <functional>

// Makes the window of view description `view`, lets `prepare` fill it, poses it modally and, while it still exists,
// lets `finish` read it with the dismissing identifier; then closes and frees it. The dismissing identifier, or
// kNoIdentifier (with one beep) when the window cannot be made.
IDType PoseModalWindow(SInt16 view, const std::function<void(TWindow&)>& prepare = {},
                       const std::function<void(TWindow&, IDType)>& finish = {});
