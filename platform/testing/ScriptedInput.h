// Input for tests: key presses, mouse presses, releases and moves, and modifier changes, either at once or
// scripted at future ticks of the virtual clock. A scripted change is applied when the clock reaches its tick, so
// a loop on StillDown(), TickCount() or Delay() sees a hold end or the mouse move at exactly that tick, at once.
#pragma once

#include "platform/carbon/Events.h"
#include "platform/testing/VirtualClock.h"

#include <vector>

class ScriptedInput {
public:
    // Resets the input state (queue, button, mouse, modifiers, beeps). The clock must be the installed one and
    // outlive this object.
    explicit ScriptedInput(VirtualClock& clock);
    explicit ScriptedInput(ScopedVirtualClock& clock) : ScriptedInput(clock.clock()) {}
    // Drops the changes not yet applied and resets the input state again, so that tests do not leak into each other.
    ~ScriptedInput();
    ScriptedInput(const ScriptedInput&) = delete;
    ScriptedInput& operator=(const ScriptedInput&) = delete;

    // Scripted changes, due the given number of ticks after the call (0: at the clock's next advance or sleep)
    ScriptedInput& keyDownAfter(UInt32 ticks, unsigned char charCode, UInt16 modifiers = 0, UInt8 keyCode = 0);
    ScriptedInput& mouseDownAfter(UInt32 ticks, Point where);
    ScriptedInput& mouseUpAfter(UInt32 ticks);
    ScriptedInput& mouseUpAfter(UInt32 ticks, Point where);
    ScriptedInput& mouseMoveAfter(UInt32 ticks, Point where);
    ScriptedInput& modifiersAfter(UInt32 ticks, UInt16 modifiers);

    // Immediate changes
    // A key-down event carrying the given modifiers; the held modifiers stay as they are.
    void pressKey(unsigned char charCode, UInt16 modifiers = 0, UInt8 keyCode = 0);
    // The key-up event of that key.
    void releaseKey(unsigned char charCode, UInt16 modifiers = 0, UInt8 keyCode = 0);
    // Moves the mouse there, presses the button and queues the mouse-down.
    void mouseDown(Point where);
    // Releases the button (where it is, or after moving there) and queues the mouse-up.
    void mouseUp();
    void mouseUp(Point where);
    void moveMouse(Point where);
    void setModifiers(UInt16 modifiers);
    // A mouse-down and a mouse-up at the point, both queued now and carrying the given modifiers; the button is up
    // afterwards and the held modifiers stay as they are.
    void click(Point where, UInt16 modifiers = 0);
    // Presses at the point now and releases it the given ticks later.
    void hold(Point where, UInt32 ticks);
    // Presses at from now, moves one step a tick in a straight line, and releases at to after the given ticks.
    void drag(Point from, Point to, UInt32 ticks);

private:
    ScriptedInput& after(UInt32 ticks, std::function<void()> change);

    VirtualClock& fClock;
    std::vector<VirtualClock::ActionId> fScheduled;
};
