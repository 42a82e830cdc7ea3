// The stepped clock: the ticks are a virtual clock's; the other threads' sleeps wait on a condition that each step
// signals, and look at their wake condition every real millisecond besides, since what wakes them (a stop request,
// posted work) is set by threads that do not signal the clock.
#include "platform/testing/SteppedClock.h"

#include <cassert>

namespace {

constexpr std::chrono::milliseconds kWakePoll{1};

} // namespace

SteppedClock::SteppedClock(UInt64 startTicks) : fTime(startTicks), fTestThread(std::this_thread::get_id()) {}

SteppedClock::~SteppedClock() {
    release();
}

UInt64 SteppedClock::ticks() {
    return fTime.ticks();
}

UInt64 SteppedClock::localSeconds() {
    return fTime.localSeconds();
}

void SteppedClock::step(UInt32 count) {
    assert(onTestThread());
    for (UInt32 i = 0; i < count; ++i) {
        fTime.advance(1);
        { std::lock_guard lock(fLock); }
        fMoved.notify_all();
        std::this_thread::sleep_for(kRealPausePerTick);
    }
}

void SteppedClock::sleepTicks(UInt32 count) {
    if (onTestThread())
        step(count);
    else
        waitUntil(fTime.ticks() + count, {});
}

bool SteppedClock::sleepTicksUntil(UInt32 count, const std::function<bool()>& wake) {
    if (onTestThread())
        return Clock::sleepTicksUntil(count, wake); // a tick at a time through sleepTicks, asking wake() after each
    return waitUntil(fTime.ticks() + count, wake);
}

bool SteppedClock::waitUntil(UInt64 end, const std::function<bool()>& wake) {
    std::unique_lock lock(fLock);
    ++fSleepers;
    bool woken = false;
    for (;;) {
        if (wake) {
            lock.unlock();
            woken = wake();
            lock.lock();
            if (woken)
                break;
        }
        if (fReleased || fTime.ticks() >= end)
            break;
        fMoved.wait_for(lock, kWakePoll);
    }
    --fSleepers;
    lock.unlock();
    fMoved.notify_all();
    return woken;
}

bool SteppedClock::release(double seconds) {
    std::unique_lock lock(fLock);
    fReleased = true;
    fMoved.notify_all();
    return fMoved.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return fSleepers == 0; });
}

ScopedSteppedClock::ScopedSteppedClock(UInt64 startTicks)
    : fClock(std::make_shared<SteppedClock>(startTicks)), fPrevious(SetClock(fClock)) {}

ScopedSteppedClock::~ScopedSteppedClock() {
    SetClock(std::move(fPrevious));
    fClock->release();
}
