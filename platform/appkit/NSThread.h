// Threads and locks of the Foundation as the print center uses them: detached threads that run one function and
// end, the calling thread's sleep on the process clock (DateTime.h, so a scaled or virtual clock speeds it up),
// the main thread's identity, and a plain lock.
#pragma once

#include <functional>
#include <mutex>

namespace cocoa {

// A lock with the Foundation's lock and unlock; it also serves std::lock_guard and std::unique_lock.
class NSLock {
public:
    void lock() { fMutex.lock(); }
    void unlock() { fMutex.unlock(); }
    bool tryLock() { return fMutex.try_lock(); }
    bool try_lock() { return fMutex.try_lock(); }

private:
    std::mutex fMutex;
};

// Starts a thread that runs `body` and ends with it; nothing waits for it. An exception that leaves `body` is
// caught and written to the console, so it never ends the process.
void DetachNewThread(std::function<void()> body);
// How many detached threads are still running.
int DetachedThreadCount();
// Waits until every detached thread has ended, or the seconds (on the real clock) have passed; true when none runs.
bool WaitForDetachedThreads(double seconds);

// Sleeps the calling thread for the interval, counted on the process clock.
void SleepForTimeInterval(double seconds);
// The same sleep, ended early once `wake` (asked every tick) answers true; true when woken.
bool SleepForTimeIntervalUnless(double seconds, const std::function<bool()>& wake);

// The main thread is the one that runs the main run loop; until one is named, the first thread that asks.
bool IsMainThread();
void SetMainThreadToCurrent();

} // namespace cocoa
