// A virtual clock for tests whose code sleeps on several threads (printing threads, pauses, scans). Time moves only
// on the test's own thread, the one that made the clock: a sleep there moves the clock one tick at a time, letting
// a millisecond of real time pass after each tick so that the other threads run; step() does the same. A sleep on
// any other thread waits until the clock has passed its end or its wake condition holds. So the clock stands still
// while the test checks something, and a stalled machine makes a test slower but never moves its clock: no wait of
// the code under test ends early because the machine was busy. Local time follows the ticks as on VirtualClock.
// Install it for the process with ScopedSteppedClock.
#pragma once

#include "platform/testing/VirtualClock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class SteppedClock final : public Clock {
public:
    explicit SteppedClock(UInt64 startTicks = 0);
    ~SteppedClock() override;
    SteppedClock(const SteppedClock&) = delete;
    SteppedClock& operator=(const SteppedClock&) = delete;

    // Clock
    UInt64 ticks() override;
    UInt64 localSeconds() override;
    void sleepTicks(UInt32 ticks) override;
    bool sleepTicksUntil(UInt32 ticks, const std::function<bool()>& wake) override;

    // Moving time (the test's thread only)
    // Moves the clock the ticks, one at a time, with the short real pause after each.
    void step(UInt32 ticks = 1);
    // The real pause after each tick.
    static constexpr std::chrono::microseconds kRealPausePerTick{1000};

    // Ends the other threads' sleeps at once, and every sleep after it; waits (at most the real seconds) until no
    // thread sleeps on the clock any more, so that it can go. True when none does.
    bool release(double seconds = 30);

private:
    bool onTestThread() const { return std::this_thread::get_id() == fTestThread; }
    // Another thread's sleep: until `end`, the wake condition or the release.
    bool waitUntil(UInt64 end, const std::function<bool()>& wake);

    VirtualClock fTime;
    const std::thread::id fTestThread;
    std::mutex fLock;
    std::condition_variable fMoved; // the clock moved, or a sleeper left
    bool fReleased = false;
    int fSleepers = 0;
};

// Installs a stepped clock for the whole process while it lives, made on the calling thread (the test's); at the
// end it puts the previous clock back and releases the threads still sleeping on it.
class ScopedSteppedClock {
public:
    explicit ScopedSteppedClock(UInt64 startTicks = 0);
    ~ScopedSteppedClock();
    ScopedSteppedClock(const ScopedSteppedClock&) = delete;
    ScopedSteppedClock& operator=(const ScopedSteppedClock&) = delete;

    SteppedClock& clock() { return *fClock; }
    SteppedClock* operator->() { return fClock.get(); }

private:
    std::shared_ptr<SteppedClock> fClock;
    std::shared_ptr<Clock> fPrevious;
};
