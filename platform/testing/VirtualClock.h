// A clock for tests: ticks and local time stand still until the test moves them, and sleeping advances them at
// once. Changes can be scheduled at future ticks; they run, in tick order, as the clock passes those ticks, with
// the clock standing at the tick each is due. Install it for the process with ScopedVirtualClock.
#pragma once

#include "platform/carbon/DateTime.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

class VirtualClock final : public Clock {
public:
    using ActionId = UInt64;

    // Local time starts at 2026-12-16 00:00 (a Wednesday) unless told otherwise.
    explicit VirtualClock(UInt64 startTicks = 0);

    // Clock
    UInt64 ticks() override;
    // Moves with the ticks: 60 ticks are one second.
    UInt64 localSeconds() override;
    void sleepTicks(UInt32 ticks) override;
    bool sleepTicksUntil(UInt32 ticks, const std::function<bool()>& wake) override;

    // Moving time
    // Advances the given ticks, running each scheduled change as its tick is reached (advance(0) runs the ones
    // already due).
    void advance(UInt64 ticks);
    void setLocalDate(const DateTimeRec& date);
    void setLocalDate(UInt32 secondsSince1904);

    // Scheduled changes
    // Runs the action when the clock reaches the tick (absolute); actions due at one tick run in the order given.
    ActionId schedule(UInt64 tick, std::function<void()> action);
    void cancel(ActionId id);
    // The tick of the earliest scheduled change, or false when none is left.
    bool nextActionTick(UInt64& tick);
    size_t pendingActions();

private:
    // Runs the earliest action due at or before limit and returns true, or moves to limit and returns false.
    bool step(UInt64 limit);

    std::mutex fMutex;
    UInt64 fTicks;
    UInt64 fBaseTicks;   // the ticks at the last setLocalDate
    UInt64 fBaseSeconds; // local seconds at fBaseTicks
    ActionId fNextId = 1;
    std::map<std::pair<UInt64, ActionId>, std::function<void()>> fActions;
};

// Installs a virtual clock for the whole process while it lives and puts the previous clock back afterwards.
class ScopedVirtualClock {
public:
    explicit ScopedVirtualClock(UInt64 startTicks = 0);
    ~ScopedVirtualClock();
    ScopedVirtualClock(const ScopedVirtualClock&) = delete;
    ScopedVirtualClock& operator=(const ScopedVirtualClock&) = delete;

    VirtualClock& clock() { return *fClock; }
    VirtualClock* operator->() { return fClock.get(); }

private:
    std::shared_ptr<VirtualClock> fClock;
    std::shared_ptr<Clock> fPrevious;
};
