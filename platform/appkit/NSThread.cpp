// Detached threads are counted, so that tests and the end of a program can wait for the ones still running.
#include "platform/appkit/NSThread.h"

#include "platform/appkit/NSLog.h"
#include "platform/carbon/DateTime.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <thread>

namespace cocoa {

namespace {

// The lock guards the count, and the condition is signalled whenever a thread ends.
struct DetachedThreads {
    std::mutex lock;
    std::condition_variable ended;
    int running = 0;
};

DetachedThreads& Detached() {
    static auto* threads = new DetachedThreads; // never destroyed: a detached thread may end after static destruction
    return *threads;
}

// Guards the two values below, which are read and written together.
std::mutex gMainLock;
bool gMainKnown = false;
std::thread::id gMainThread;

} // namespace

void DetachNewThread(std::function<void()> body) {
    DetachedThreads& threads = Detached();
    {
        // Counted by the caller before the thread exists, so a wait that follows this call at once
        // cannot miss it.
        std::lock_guard lock(threads.lock);
        ++threads.running;
    }
    std::thread([body = std::move(body)] {
        try {
            body();
        } catch (const std::exception& e) {
            NSLog(std::string("Exception in a detached thread: ") + e.what());
        } catch (...) {
            NSLog("Exception in a detached thread");
        }
        DetachedThreads& t = Detached();
        // The count drops under the lock, so a waiter cannot miss the signal between testing the
        // count and going to sleep.
        std::lock_guard lock(t.lock);
        --t.running;
        t.ended.notify_all();
    }).detach();
}

int DetachedThreadCount() {
    DetachedThreads& threads = Detached();
    std::lock_guard lock(threads.lock);
    return threads.running;
}

// On a timeout the count is tested once more, so zero seconds simply asks whether any thread runs.
bool WaitForDetachedThreads(double seconds) {
    DetachedThreads& threads = Detached();
    std::unique_lock lock(threads.lock);
    return threads.ended.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return threads.running == 0; });
}

void SleepForTimeInterval(double seconds) {
    // Written as a negation so that NaN, for which every comparison is false, returns here too.
    if (!(seconds > 0))
        return;
    // Sixty ticks make a second, and part of a tick is rounded up: 0.01 s is 0.6 and sleeps 1
    // tick. The cap keeps the conversion within UInt32.
    const double ticks = std::ceil(seconds * 60.0);
    Delay(ticks > 4e9 ? 4000000000u : UInt32(ticks), nullptr);
}

bool SleepForTimeIntervalUnless(double seconds, const std::function<bool()>& wake) {
    // Asked before the interval is looked at, so a condition that already holds counts as woken
    // even for zero seconds.
    if (wake())
        return true;
    if (!(seconds > 0))
        return false;
    const double ticks = std::ceil(seconds * 60.0);
    return CurrentClock().sleepTicksUntil(ticks > 4e9 ? 4000000000u : UInt32(ticks), wake);
}

// Test and claim share one lock, so two threads asking first at the same time cannot both be told
// true.
bool IsMainThread() {
    std::lock_guard lock(gMainLock);
    if (!gMainKnown) {
        gMainKnown = true;
        gMainThread = std::this_thread::get_id();
    }
    return gMainThread == std::this_thread::get_id();
}

void SetMainThreadToCurrent() {
    std::lock_guard lock(gMainLock);
    gMainKnown = true;
    gMainThread = std::this_thread::get_id();
}

} // namespace cocoa
