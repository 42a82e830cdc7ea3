// The virtual clock: a tick counter, a local time that follows it, and a tick-ordered list of scheduled changes.
// Actions run without the clock's lock held, since they read the clock (PostEvent stamps its events with it).
#include "platform/testing/VirtualClock.h"

#include <algorithm>

namespace {

// 2026-12-16 00:00 local.
constexpr UInt32 kDefaultLocalSeconds = 3880224000u;

} // namespace

// Base ticks equal the start ticks, so local time begins exactly at the default date whatever tick
// the clock starts on.
VirtualClock::VirtualClock(UInt64 startTicks)
    : fTicks(startTicks), fBaseTicks(startTicks), fBaseSeconds(kDefaultLocalSeconds) {}

UInt64 VirtualClock::ticks() {
    std::lock_guard lock(fMutex);
    return fTicks;
}

UInt64 VirtualClock::localSeconds() {
    std::lock_guard lock(fMutex);
    // Only whole seconds count: with base tick 100, tick 219 gives 119 / 60 = 1 second and tick
    // 220 gives 2.
    return fBaseSeconds + (fTicks - fBaseTicks) / 60;
}

void VirtualClock::sleepTicks(UInt32 count) {
    advance(count);
}

bool VirtualClock::sleepTicksUntil(UInt32 count, const std::function<bool()>& wake) {
    const UInt64 end = ticks() + count;
    // A condition that already holds returns before any time passes or any action runs.
    if (wake())
        return true;
    // The condition is tested after each action, so on success the clock still stands where that
    // action left it, not at the end of the sleep.
    while (step(end)) {
        if (wake())
            return true;
    }
    return false;
}

void VirtualClock::advance(UInt64 count) {
    const UInt64 end = ticks() + count;
    while (step(end)) {
    }
}

bool VirtualClock::step(UInt64 limit) {
    std::function<void()> action;
    {
        std::lock_guard lock(fMutex);
        auto first = fActions.begin();
        if (first == fActions.end() || first->first.first > limit) {
            // An action may itself have moved the clock past this limit; the maximum keeps time
            // from running backwards.
            fTicks = std::max(fTicks, limit);
            return false;
        }
        // An action scheduled in the past runs at the present tick: due at 40 with the clock at
        // 100, it sees 100.
        fTicks = std::max(fTicks, first->first.first);
        // The action leaves the map before it runs, so it may schedule or cancel others, or
        // advance the clock, without being run twice.
        action = std::move(first->second);
        fActions.erase(first);
    }
    action();
    return true;
}

void VirtualClock::setLocalDate(const DateTimeRec& date) {
    UInt32 secs = 0;
    DateToSeconds(&date, &secs);
    setLocalDate(secs);
}

void VirtualClock::setLocalDate(UInt32 secondsSince1904) {
    std::lock_guard lock(fMutex);
    // Both bases change under one lock, so ticks that passed before the new date are not added to
    // it.
    fBaseTicks = fTicks;
    fBaseSeconds = secondsSince1904;
}

VirtualClock::ActionId VirtualClock::schedule(UInt64 tick, std::function<void()> action) {
    std::lock_guard lock(fMutex);
    // Rising ids are the second half of the map key, which keeps actions of one tick in the order
    // they were scheduled.
    const ActionId id = fNextId++;
    fActions.emplace(std::make_pair(tick, id), std::move(action));
    return id;
}

void VirtualClock::cancel(ActionId id) {
    std::lock_guard lock(fMutex);
    // The map is sorted by tick, so finding an id means looking through all entries; an id that
    // has already run matches nothing.
    std::erase_if(fActions, [id](const auto& entry) { return entry.first.second == id; });
}

bool VirtualClock::nextActionTick(UInt64& tick) {
    std::lock_guard lock(fMutex);
    if (fActions.empty())
        return false;
    tick = fActions.begin()->first.first;
    return true;
}

size_t VirtualClock::pendingActions() {
    std::lock_guard lock(fMutex);
    return fActions.size();
}

ScopedVirtualClock::ScopedVirtualClock(UInt64 startTicks)
    : fClock(std::make_shared<VirtualClock>(startTicks)), fPrevious(SetClock(fClock)) {}

ScopedVirtualClock::~ScopedVirtualClock() {
    SetClock(std::move(fPrevious));
}
