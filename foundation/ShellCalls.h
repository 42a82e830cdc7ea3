// What the file and volume helpers ask of the application shell during long operations: serving the pending events
// once, redrawing every window, and the status line of the start-up splash window. The shell is built above the
// foundation and installs its calls at start-up; until then each does nothing.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <functional>

class TView;

struct ShellCalls {
    std::function<void()> serveEventsOnce;                      // doApplicationPollEvent
    std::function<void()> redrawAllWindows;                     // myNewApplicationPollEvent
    std::function<void(TView*, ConstStr255Param)> splashStatus; // MyStartUpSplashWindowUpdateStatus
};

// Installs each call given; an empty one leaves the call installed before.
void InstallShellCalls(const ShellCalls& calls);
// Takes every call away (tests); a call then does nothing and is reported as a read of an empty slot.
void ResetShellCalls();

void ShellServeEventsOnce();
void ShellRedrawAllWindows();
void ShellSplashStatus(TView* splash, ConstStr255Param text);
