// The run loop's passes. Work and timers run without the loop's lock held, so that they may hand in more work,
// schedule or invalidate timers; waiting callers are released through one condition variable.
#include "platform/appkit/NSRunLoop.h"

#include "platform/appkit/NSThread.h"
#include "platform/carbon/DateTime.h"

#include <algorithm>
#include <cmath>

namespace cocoa {

// Drives queued work and timers in passes on the loop's thread, with time counted in ticks of a
// sixtieth of a second. A pass pumps events, runs the work queued so far, fires due timers and
// then waits. fLock guards the work queue, the timer list and the shutdown flag, but is released
// around callbacks. A waiting caller of performOnMainThread shares a completion record with its
// queued item: runWork marks it finished or shutDown marks it dropped, and either wakes the
// caller.
struct Completion {
    bool finished = false;
    bool dropped = false;
};

namespace {

UInt64 SecondsToTicks(double seconds) {
    // Written as a negation so that NaN also gives 0.
    if (!(seconds > 0))
        return 0;
    // Rounds up, so 0.01 seconds (0.6 ticks) becomes 1. The small subtraction keeps a product that
    // rounding left a hair above a whole number from costing an extra tick.
    const double ticks = std::ceil(seconds * 60.0 - 1e-9);
    return ticks > 1e15 ? UInt64(1e15) : UInt64(ticks);
}

UInt64 Now() {
    return CurrentClock().ticks();
}

} // namespace

NSRunLoop& NSRunLoop::mainRunLoop() {
    static auto* loop = new NSRunLoop; // never destroyed: threads may hand in work until the very end
    return *loop;
}

std::shared_ptr<NSTimer> NSRunLoop::scheduledTimer(double seconds, bool repeats, std::function<void(NSTimer&)> fire) {
    std::shared_ptr<NSTimer> timer(new NSTimer(seconds, repeats, std::move(fire)));
    // At least one tick ahead, even for an interval of zero.
    timer->fNextTick = Now() + std::max<UInt64>(1, SecondsToTicks(seconds));
    std::lock_guard lock(fLock);
    // After shutdown the caller still gets a timer object, but an invalid one that the loop does
    // not hold.
    if (fShutDown)
        timer->invalidate();
    else
        fTimers.push_back(timer);
    return timer;
}

std::size_t NSRunLoop::timerCount() {
    std::lock_guard lock(fLock);
    return std::size_t(std::count_if(fTimers.begin(), fTimers.end(), [](const auto& t) { return t->isValid(); }));
}

bool NSRunLoop::performOnMainThread(std::function<void()> work, bool waitUntilDone) {
    // Queuing here and then waiting would block the only thread that could run the work. Running
    // it at once puts it ahead of work already queued.
    if (waitUntilDone && IsMainThread()) {
        if (isShutDown())
            return false;
        work();
        return true;
    }
    std::unique_lock lock(fLock);
    if (fShutDown)
        return false;
    auto done = waitUntilDone ? std::make_shared<Completion>() : nullptr;
    fWork.push_back(Work{std::move(work), done});
    if (!done)
        return true;
    fWorkDone.wait(lock, [&] { return done->finished || done->dropped; });
    return done->finished;
}

void NSRunLoop::runWork() {
    std::deque<Work> batch;
    {
        std::lock_guard lock(fLock);
        // Taking the whole queue first means work handed in by these bodies waits for the next
        // pass, so it cannot keep the timers from their turn.
        batch.swap(fWork);
    }
    for (Work& item : batch) {
        item.body();
        if (item.done) {
            // The flag changes under the lock so that a waiter cannot test it, miss the
            // notification and then sleep on.
            std::lock_guard lock(fLock);
            item.done->finished = true;
            fWorkDone.notify_all();
        }
    }
}

void NSRunLoop::fireTimers() {
    std::vector<std::shared_ptr<NSTimer>> due;
    const UInt64 now = Now();
    {
        std::lock_guard lock(fLock);
        // Invalidated timers leave the list here, not when they are invalidated, which is why
        // timerCount filters them.
        std::erase_if(fTimers, [](const auto& t) { return !t->isValid(); });
        for (const auto& timer : fTimers)
            if (timer->fNextTick <= now)
                due.push_back(timer);
    }
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a->fNextTick < b->fNextTick; });
    for (const auto& timer : due) {
        // A callback earlier in this batch may have invalidated this timer.
        if (!timer->isValid())
            continue;
        const UInt64 interval = std::max<UInt64>(1, SecondsToTicks(timer->fInterval));
        // Adding to the due tick keeps the rhythm: due at 100 with an interval of 30, firing at
        // 105 sets 130. If that has passed too, say at 170, the next is 200 and the missed fires
        // are skipped.
        timer->fNextTick += interval;
        if (timer->fNextTick <= now)
            timer->fNextTick = now + interval;
        // Done before the callback, so a one-shot timer already reads as invalid inside it.
        if (!timer->fRepeats)
            timer->invalidate();
        timer->fFire(*timer);
    }
}

void NSRunLoop::wait(double maxWaitSeconds, const std::function<bool()>& interrupted) {
    UInt64 limit = SecondsToTicks(maxWaitSeconds);
    const UInt64 now = Now();
    {
        std::lock_guard lock(fLock);
        if (!fWork.empty() || fStopRequested)
            return;
        // Shortens the wait to the nearest valid timer; one already due makes it 0, and the pass
        // ends without sleeping.
        for (const auto& timer : fTimers)
            if (timer->isValid())
                limit = std::min(limit, timer->fNextTick > now ? timer->fNextTick - now : 0);
    }
    if (limit == 0)
        return;
    CurrentClock().sleepTicksUntil(UInt32(std::min<UInt64>(limit, 0xFFFFFFFFu)), [&] {
        if (fEventPump)
            fEventPump();
        if (interrupted && interrupted())
            return true;
        // Taken only after the pump and `interrupted` have run, since either may hand in work and
        // need this lock.
        std::lock_guard lock(fLock);
        return !fWork.empty() || fStopRequested.load();
    });
}

void NSRunLoop::runOnePass(double maxWaitSeconds, const std::function<bool()>& interrupted) {
    if (fEventPump)
        fEventPump();
    runWork();
    fireTimers();
    wait(maxWaitSeconds, interrupted);
}

void NSRunLoop::run(const std::function<bool()>& interrupted) {
    fStopRequested = false;
    while (!fStopRequested && !isShutDown()) {
        // The hour is just an upper bound for one wait; the loop then starts another pass.
        runOnePass(3600.0, interrupted);
        if (interrupted && interrupted())
            return;
    }
}

bool NSRunLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
    const UInt64 end = Now() + SecondsToTicks(timeoutSeconds);
    fStopRequested = false;
    while (!done()) {
        const UInt64 now = Now();
        if (now >= end || fStopRequested || isShutDown())
            return done();
        // Waits one tick at most, so done() is asked again about every tick even when no work or
        // timer ends the wait.
        runOnePass(std::min(double(end - now) / 60.0, 1.0 / 60.0));
    }
    return true;
}

void NSRunLoop::setEventPump(std::function<void()> pump) {
    fEventPump = std::move(pump);
}

void NSRunLoop::stop() {
    fStopRequested = true;
}

void NSRunLoop::shutDown() {
    // Declared outside the locked block so that the dropped work is destroyed after the lock is
    // released.
    std::deque<Work> dropped;
    std::vector<std::shared_ptr<NSTimer>> timers;
    {
        std::lock_guard lock(fLock);
        fShutDown = true;
        dropped.swap(fWork);
        timers.swap(fTimers);
        for (Work& item : dropped)
            if (item.done)
                item.done->dropped = true;
        fWorkDone.notify_all();
    }
    for (const auto& timer : timers)
        timer->invalidate();
}

bool NSRunLoop::isShutDown() {
    std::lock_guard lock(fLock);
    return fShutDown;
}

void NSRunLoop::reset() {
    // Must come before the lock is taken, because shutDown takes it too. It also releases callers
    // still waiting on the old work.
    shutDown();
    std::lock_guard lock(fLock);
    fShutDown = false;
    fStopRequested = false;
    SetMainThreadToCurrent();
}

} // namespace cocoa
