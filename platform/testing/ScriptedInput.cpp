// Scripted input over the layer's input state: every change goes through the same calls a display presenter
// makes (input:: setters, PostEvent), so events carry the clock's tick and the state at the moment they happen.
#include "platform/testing/ScriptedInput.h"

namespace {

// The position and button are set before the event is posted, so that the event carries the new
// state.
void PressAt(Point where) {
    input::SetMouse(where);
    input::SetButton(true);
    PostEvent(mouseDown, 0);
}

void Release() {
    input::SetButton(false);
    PostEvent(mouseUp, 0);
}

// Builds the record by hand because the modifiers and key code come from the caller. The character
// goes in the low byte of the message and the key code in the next: character 0x41 with key code
// 0x02 gives 0x0241.
void QueueKey(UInt16 what, unsigned char charCode, UInt16 modifiers, UInt8 keyCode) {
    EventRecord evt{};
    evt.what = what;
    evt.message = UInt32(charCode) | (UInt32(keyCode) << 8);
    evt.when = TickCount();
    GetMouse(&evt.where);
    // btnState is set while the button is up, not while it is down.
    evt.modifiers = UInt16(modifiers | (Button() ? 0 : btnState));
    input::Enqueue(evt);
}

// The point `step` of `steps` along the way from a to b, truncated: from 10 to 20, step 1 of 4
// gives 10 + 10 / 4 = 12. steps must not be zero.
SInt16 Between(SInt16 a, SInt16 b, UInt32 step, UInt32 steps) {
    return SInt16(a + (SInt64(b) - a) * SInt64(step) / SInt64(steps));
}

} // namespace

ScriptedInput::ScriptedInput(VirtualClock& clock) : fClock(clock) {
    input::Reset();
}

// Cancels the scheduled changes, so none acts on the input state after the script is gone. The
// list also still holds the ids of changes that already ran.
ScriptedInput::~ScriptedInput() {
    for (VirtualClock::ActionId id : fScheduled)
        fClock.cancel(id);
    input::Reset();
}

// The delay counts from the clock's present tick, not from the previous call in a chain: delays of
// 5 and 10 chained together fall at ticks 5 and 10, not 5 and 15.
ScriptedInput& ScriptedInput::after(UInt32 ticks, std::function<void()> change) {
    fScheduled.push_back(fClock.schedule(fClock.ticks() + ticks, std::move(change)));
    return *this;
}

ScriptedInput& ScriptedInput::keyDownAfter(UInt32 ticks, unsigned char charCode, UInt16 modifiers, UInt8 keyCode) {
    return after(ticks, [=] { QueueKey(keyDown, charCode, modifiers, keyCode); });
}

ScriptedInput& ScriptedInput::mouseDownAfter(UInt32 ticks, Point where) {
    return after(ticks, [=] { PressAt(where); });
}

ScriptedInput& ScriptedInput::mouseUpAfter(UInt32 ticks) {
    return after(ticks, [] { Release(); });
}

ScriptedInput& ScriptedInput::mouseUpAfter(UInt32 ticks, Point where) {
    return after(ticks, [=] {
        input::SetMouse(where);
        Release();
    });
}

ScriptedInput& ScriptedInput::mouseMoveAfter(UInt32 ticks, Point where) {
    return after(ticks, [=] { input::SetMouse(where); });
}

ScriptedInput& ScriptedInput::modifiersAfter(UInt32 ticks, UInt16 modifiers) {
    return after(ticks, [=] { input::SetModifiers(modifiers); });
}

void ScriptedInput::pressKey(unsigned char charCode, UInt16 modifiers, UInt8 keyCode) {
    QueueKey(keyDown, charCode, modifiers, keyCode);
}

void ScriptedInput::releaseKey(unsigned char charCode, UInt16 modifiers, UInt8 keyCode) {
    QueueKey(keyUp, charCode, modifiers, keyCode);
}

void ScriptedInput::mouseDown(Point where) {
    PressAt(where);
}

void ScriptedInput::mouseUp() {
    Release();
}

void ScriptedInput::mouseUp(Point where) {
    input::SetMouse(where);
    Release();
}

void ScriptedInput::moveMouse(Point where) {
    input::SetMouse(where);
}

void ScriptedInput::setModifiers(UInt16 modifiers) {
    input::SetModifiers(modifiers);
}

// Queues both events at once with the same tick and the given modifiers, and leaves the button up,
// so code that polls Button() afterwards finds it already released.
void ScriptedInput::click(Point where, UInt16 modifiers) {
    input::SetMouse(where);
    const UInt32 now = TickCount();
    input::Enqueue(EventRecord{::mouseDown, 0, now, where, modifiers});
    input::Enqueue(EventRecord{::mouseUp, 0, now, where, UInt16(modifiers | btnState)});
    input::SetButton(false);
}

// Returns at once with the button down; the release comes when the clock reaches its tick.
void ScriptedInput::hold(Point where, UInt32 ticks) {
    PressAt(where);
    mouseUpAfter(ticks);
}

void ScriptedInput::drag(Point from, Point to, UInt32 ticks) {
    PressAt(from);
    // Moves fall on ticks 1 to ticks - 1 and the release lands exactly on `to`: from 0 to 100 in 4
    // ticks passes 25, 50 and 75. With 0 ticks the release is immediate.
    for (UInt32 step = 1; step < ticks; ++step)
        mouseMoveAfter(step, Point{Between(from.v, to.v, step, ticks), Between(from.h, to.h, step, ticks)});
    if (ticks == 0)
        mouseUp(to);
    else
        mouseUpAfter(ticks, to);
}
