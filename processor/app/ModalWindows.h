// The processor's small modal windows (about, print count, range of days) are all made, posed and freed the same
// way.
#pragma once

#include "platform/macapp/TWindow.h"

#include <functional>

namespace processor {

// Makes the window of view description `view`, lets `prepare` fill it, poses it modally and, while it still exists,
// lets `finish` read it with the dismissing identifier; then closes and frees it. The dismissing identifier, or
// kNoIdentifier (with one beep) when the window cannot be made.
IDType PoseModalWindow(SInt16 view, const std::function<void(TWindow&)>& prepare = {},
                       const std::function<void(TWindow&, IDType)>& finish = {});

} // namespace processor
