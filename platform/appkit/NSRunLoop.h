// The main run loop: repeating and one-shot timers, and work handed to the main thread from any thread (the
// Foundation's performSelectorOnMainThread, with and without waiting). Time is the process clock's (DateTime.h):
// a timer of 0.5 seconds fires every 30 ticks, so a scaled clock speeds the loop up and a virtual one runs it
// without waiting.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace cocoa {

class NSRunLoop;

class NSTimer {
public:
    // Stops the timer for good; it never fires again (safe from any thread and from its own callback).
    void invalidate() { fValid = false; }
    bool isValid() const { return fValid; }
    double timeInterval() const { return fInterval; }

private:
    friend class NSRunLoop;
    NSTimer(double interval, bool repeats, std::function<void(NSTimer&)> fire)
        : fInterval(interval), fRepeats(repeats), fFire(std::move(fire)) {}

    double fInterval;
    bool fRepeats;
    std::function<void(NSTimer&)> fFire;
    std::atomic<bool> fValid{true};
    UInt64 fNextTick = 0;
};

class NSRunLoop {
public:
    static NSRunLoop& mainRunLoop();

    // Timers
    // A timer on this loop that first fires `seconds` after now; a repeating one then every `seconds` (fires that
    // fell due while the loop was busy are not made up). The loop holds the timer until it is invalidated.
    std::shared_ptr<NSTimer> scheduledTimer(double seconds, bool repeats, std::function<void(NSTimer&)> fire);
    std::size_t timerCount();

    // Work for the main thread
    // Runs `work` on the thread of this loop. Called on that thread with waitUntilDone, it runs at once; otherwise
    // it runs on a later pass, in the order handed in, and with waitUntilDone the call returns once it has run.
    // Answers false, and the work does not run, when the loop has been shut down.
    bool performOnMainThread(std::function<void()> work, bool waitUntilDone);

    // Running
    // Passes until stop() (or shutDown()); `interrupted` is asked while the loop waits and ends the wait early.
    void run(const std::function<bool()>& interrupted = {});
    // One pass: the work handed in so far, the timers that are due, then a wait of at most `maxWaitSeconds` for
    // the next timer or new work.
    void runOnePass(double maxWaitSeconds, const std::function<bool()>& interrupted = {});
    // Passes until done() answers true (asked after each pass) or the seconds on the process clock have passed;
    // answers done().
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds);
    void stop();
    // The display's events: while a pump is installed it runs at each pass and every tick the loop waits, so that
    // the windows answer while the loop waits for its timers (null: none).
    void setEventPump(std::function<void()> pump);

    // The end of the loop's life: pending and later work is dropped, callers that wait for it are released, and the
    // timers are invalidated.
    void shutDown();
    bool isShutDown();
    // A fresh loop on the calling thread (tests, and a program that runs its application a second time).
    void reset();

private:
    struct Work {
        std::function<void()> body;
        std::shared_ptr<struct Completion> done;
    };

    void runWork();
    void fireTimers();
    void wait(double maxWaitSeconds, const std::function<bool()>& interrupted);

    std::mutex fLock;
    std::condition_variable fWorkDone;
    std::deque<Work> fWork;
    std::vector<std::shared_ptr<NSTimer>> fTimers;
    std::atomic<bool> fStopRequested{false};
    bool fShutDown = false;
    std::function<void()> fEventPump; // only the loop's own thread sets and runs it
};

} // namespace cocoa
