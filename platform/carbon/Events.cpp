// One process-wide event queue and the input state behind it (button, mouse position, modifier keys, beeps).
// A presenter thread may feed it while the main thread reads it, so everything sits behind one mutex; the clock is
// read before the mutex is taken, since a virtual clock calls back into the input state while it advances.
#include "platform/carbon/Events.h"

#include "platform/carbon/DateTime.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>

namespace {

constexpr UInt16 kKeyModifierBits = cmdKey | shiftKey | alphaLock | optionKey | controlKey | 0x2000 | 0x4000 |
                                    0x8000; // right shift, right option, right control

struct InputState {
    std::mutex mutex;
    std::deque<EventRecord> queue;
    Point mouse{0, 0};
    bool button = false;
    UInt16 modifiers = 0;
    int beeps = 0;
    UInt32 doubleClickTicks = 30;
};

InputState& State() {
    static auto* state = new InputState; // never destroyed: a presenter thread may outlive static destruction
    return *state;
}

bool Matches(const EventRecord& evt, EventMask mask) {
    if (evt.what == kHighLevelEvent)
        return (mask & highLevelEventMask) != 0;
    return evt.what < 16 && (mask & (1u << evt.what)) != 0;
}

// Modifiers as an event record carries them; the caller holds the mutex.
UInt16 EventModifiers(const InputState& s) {
    return UInt16(s.modifiers | (s.button ? 0 : btnState));
}

void FillNullEvent(const InputState& s, UInt32 now, EventRecord* evt) {
    evt->what = nullEvent;
    evt->message = 0;
    evt->when = now;
    evt->where = s.mouse;
    evt->modifiers = EventModifiers(s);
}

// Copies (and with take, removes) the first event that matches, or fills a null event.
Boolean NextEvent(EventMask mask, EventRecord* evt, bool take) {
    const UInt32 now = TickCount();
    InputState& s = State();
    std::lock_guard lock(s.mutex);
    auto it = std::find_if(s.queue.begin(), s.queue.end(), [mask](const EventRecord& e) { return Matches(e, mask); });
    if (it == s.queue.end()) {
        if (evt != nullptr)
            FillNullEvent(s, now, evt);
        return false;
    }
    if (evt != nullptr)
        *evt = *it;
    if (take)
        s.queue.erase(it);
    return true;
}

std::atomic<void (*)()> gFeeder{nullptr};

// Called without the mutex: the feeder posts events of its own.
void FeedInput() {
    if (void (*feed)() = gFeeder.load())
        feed();
}

bool MouseUpWaiting(const InputState& s) {
    return std::any_of(s.queue.begin(), s.queue.end(), [](const EventRecord& e) { return e.what == mouseUp; });
}

} // namespace

Boolean EventAvail(EventMask mask, EventRecord* evt) {
    return NextEvent(mask, evt, false);
}

Boolean GetNextEvent(EventMask mask, EventRecord* evt) {
    return NextEvent(mask, evt, true);
}

Boolean WaitNextEvent(EventMask mask, EventRecord* evt, UInt32 sleepTicks, void* /*mouseRgn*/) {
    if (GetNextEvent(mask, evt))
        return true;
    if (sleepTicks == 0)
        return false;
    CurrentClock().sleepTicksUntil(sleepTicks, [mask] { return EventAvail(mask, nullptr) != 0; });
    return GetNextEvent(mask, evt);
}

// Only the low-level kinds can be posted; null events are made, never queued, and high-level events have their
// own path.
OSErr PostEvent(UInt16 eventNum, UInt32 eventMsg) {
    return PostKeyEvent(eventNum, eventMsg, 0);
}

OSErr PostKeyEvent(UInt16 eventNum, UInt32 eventMsg, char32_t unicode) {
    if (eventNum == nullEvent || eventNum >= 16)
        return evtNotEnb;
    const UInt32 now = TickCount();
    InputState& s = State();
    std::lock_guard lock(s.mutex);
    s.queue.push_back(EventRecord{eventNum, eventMsg, now, s.mouse, EventModifiers(s), unicode});
    return noErr;
}

// Removes the events of whichMask that lie before the first event of stopMask.
void FlushEvents(EventMask whichMask, EventMask stopMask) {
    InputState& s = State();
    std::lock_guard lock(s.mutex);
    auto stop =
        std::find_if(s.queue.begin(), s.queue.end(), [stopMask](const EventRecord& e) { return Matches(e, stopMask); });
    s.queue.erase(
        std::remove_if(s.queue.begin(), stop, [whichMask](const EventRecord& e) { return Matches(e, whichMask); }),
        stop);
}

Boolean Button() {
    FeedInput();
    InputState& s = State();
    std::lock_guard lock(s.mutex);
    return s.button;
}

Boolean StillDown() {
    FeedInput();
    InputState& s = State();
    std::lock_guard lock(s.mutex);
    return s.button && !MouseUpWaiting(s);
}

Boolean WaitMouseUp() {
    FeedInput();
    InputState& s = State();
    std::lock_guard lock(s.mutex);
    auto it = std::find_if(s.queue.begin(), s.queue.end(), [](const EventRecord& e) { return e.what == mouseUp; });
    if (it != s.queue.end()) {
        s.queue.erase(it);
        return false;
    }
    return s.button;
}

void GetMouse(Point* mouseLoc) {
    if (mouseLoc == nullptr)
        return;
    InputState& s = State();
    std::lock_guard lock(s.mutex);
    *mouseLoc = s.mouse;
}

UInt32 GetCurrentKeyModifiers() {
    InputState& s = State();
    std::lock_guard lock(s.mutex);
    return s.modifiers;
}

// The double-click interval in ticks: the system's default setting until a display presenter gives its own.
UInt32 GetDblTime() {
    InputState& s = State();
    std::lock_guard lock(s.mutex);
    return s.doubleClickTicks;
}

// There is no sound here: the beep is only counted, so that tests can see it.
void SysBeep(SInt16 /*duration*/) {
    InputState& s = State();
    std::lock_guard lock(s.mutex);
    ++s.beeps;
}

namespace input {

void SetMouse(Point where) {
    InputState& s = State();
    std::lock_guard lock(s.mutex);
    s.mouse = where;
}

void SetButton(bool down) {
    InputState& s = State();
    std::lock_guard lock(s.mutex);
    s.button = down;
}

void SetModifiers(UInt16 modifiers) {
    InputState& s = State();
    std::lock_guard lock(s.mutex);
    s.modifiers = UInt16(modifiers & kKeyModifierBits);
}

void SetDoubleClickTime(UInt32 ticks) {
    InputState& s = State();
    std::lock_guard lock(s.mutex);
    s.doubleClickTicks = ticks > 0 ? ticks : 1;
}

void Enqueue(const EventRecord& evt) {
    InputState& s = State();
    std::lock_guard lock(s.mutex);
    s.queue.push_back(evt);
}

int BeepCount() {
    InputState& s = State();
    std::lock_guard lock(s.mutex);
    return s.beeps;
}

void ResetBeepCount() {
    InputState& s = State();
    std::lock_guard lock(s.mutex);
    s.beeps = 0;
}

void Reset() {
    InputState& s = State();
    std::lock_guard lock(s.mutex);
    s.queue.clear();
    s.mouse = {0, 0};
    s.button = false;
    s.modifiers = 0;
    s.beeps = 0;
}

void SetInputFeeder(void (*feed)()) {
    gFeeder.store(feed);
}

} // namespace input
