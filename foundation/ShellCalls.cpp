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
    if (auto call = installed(&ShellCalls::serveEventsOnce))
        call();
}

void ShellRedrawAllWindows() {
    if (auto call = installed(&ShellCalls::redrawAllWindows))
        call();
}

void ShellSplashStatus(TView* splash, ConstStr255Param text) {
    if (auto call = installed(&ShellCalls::splashStatus))
        call(splash, text);
}
