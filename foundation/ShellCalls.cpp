// The installed shell calls. A call is copied out under the lock and made outside it, so that a call which installs
// others (or a worker's copy running meanwhile) cannot deadlock.

#include "foundation/ShellCalls.h"

#include "foundation/ReaderSlots.h"

#include <mutex>

namespace {

std::mutex gLock;
ShellCalls gCalls;

template <class F> std::function<F> installed(std::function<F> ShellCalls::*call) {
    std::lock_guard guard(gLock);
    return gCalls.*call;
}

[[maybe_unused]] const bool kRegistered = [] {
    RegisterHookSlot("ShellCalls.serveEventsOnce", [] { return bool(installed(&ShellCalls::serveEventsOnce)); });
    RegisterHookSlot("ShellCalls.redrawAllWindows", [] { return bool(installed(&ShellCalls::redrawAllWindows)); });
    RegisterHookSlot("ShellCalls.splashStatus", [] { return bool(installed(&ShellCalls::splashStatus)); });
    return true;
}();

} // namespace

void InstallShellCalls(const ShellCalls& calls) {
    std::lock_guard guard(gLock);
    InstallEachGiven(gCalls, calls, &ShellCalls::serveEventsOnce, &ShellCalls::redrawAllWindows,
                     &ShellCalls::splashStatus);
}

void ResetShellCalls() {
    std::lock_guard guard(gLock);
    gCalls = {};
}

void ShellServeEventsOnce() {
    CallIfInstalled("ShellCalls.serveEventsOnce", installed(&ShellCalls::serveEventsOnce));
}

void ShellRedrawAllWindows() {
    CallIfInstalled("ShellCalls.redrawAllWindows", installed(&ShellCalls::redrawAllWindows));
}

void ShellSplashStatus(TView* splash, ConstStr255Param text) {
    CallIfInstalled("ShellCalls.splashStatus", installed(&ShellCalls::splashStatus), splash, text);
}
