// The event queue and input state: key-down events with their modifiers, the mouse button and position, and the
// beep. On this machine the queue is fed by the presenter of a display, or by tests through the scripted input.
#pragma once

#include "platform/carbon/MacTypes.h"

enum : UInt16 {
    nullEvent = 0,
    mouseDown = 1,
    mouseUp = 2,
    keyDown = 3,
    keyUp = 4,
    autoKey = 5,
    updateEvt = 6,
    diskEvt = 7,
    activateEvt = 8,
    osEvt = 15,
    kHighLevelEvent = 23,
};

enum : UInt16 {
    mDownMask = 1 << mouseDown,
    mUpMask = 1 << mouseUp,
    keyDownMask = 1 << keyDown,
    keyUpMask = 1 << keyUp,
    autoKeyMask = 1 << autoKey,
    updateMask = 1 << updateEvt,
    diskMask = 1 << diskEvt,
    activMask = 1 << activateEvt,
    highLevelEventMask = 0x0400, // matches kHighLevelEvent
    osMask = UInt16(1u << osEvt),
    everyEvent = 0xFFFF,
};

// PostEvent's answer for an event it cannot post (null and high-level events, unknown kinds).
enum : OSErr { evtNotEnb = 1 };

enum : UInt16 {
    activeFlag = 0x0001,
    btnState = 0x0080, // set when the mouse button is up, as on the Mac
    cmdKey = 0x0100,
    shiftKey = 0x0200,
    alphaLock = 0x0400,
    optionKey = 0x0800,
    controlKey = 0x1000,
};

enum : UInt32 { charCodeMask = 0x000000FF, keyCodeMask = 0x0000FF00 };

struct EventRecord {
    UInt16 what;
    UInt32 message; // for keys: character code in the low byte, key code in the next
    UInt32 when;    // ticks
    Point where;    // global coordinates
    UInt16 modifiers;
    // For keys that type a character: the character typed, whether or not Mac OS Roman holds it (0: none). The
    // character code is its Mac OS Roman byte, or 0 when the set has no such character.
    char32_t unicode = 0;
};

using EventMask = UInt16;

// Looks at the first waiting event that matches the mask without taking it; false (and a null event carrying the
// current input state) when none waits.
Boolean EventAvail(EventMask mask, EventRecord* evt);
// Takes the first waiting event that matches the mask.
Boolean GetNextEvent(EventMask mask, EventRecord* evt);
// Waits at most sleepTicks on the clock for a matching event. The mouse region is not used: no mouse-moved events
// are made.
Boolean WaitNextEvent(EventMask mask, EventRecord* evt, UInt32 sleepTicks, void* mouseRgn);
OSErr PostEvent(UInt16 eventNum, UInt32 eventMsg);
// PostEvent for a key that types a character, carrying the character itself beside the message.
OSErr PostKeyEvent(UInt16 eventNum, UInt32 eventMsg, char32_t unicode);
void FlushEvents(EventMask whichMask, EventMask stopMask);

// The button's state as the display has it now: these three first let the input feeder (below) put in what the
// display has sent since the loop last ran, so a release during a wait is seen.
Boolean Button();
// True while the button is down and no mouse-up waits in the queue.
Boolean StillDown();
// As StillDown, but takes a waiting mouse-up out of the queue.
Boolean WaitMouseUp();
// Mouse position in global coordinates (the layer has no local ports yet).
void GetMouse(Point* mouseLoc);
// The keyboard modifiers only (no btnState), in the bits of EventRecord.modifiers.
UInt32 GetCurrentKeyModifiers();
UInt32 GetDblTime();

void SysBeep(SInt16 duration);

// The layer's side of the input state, which a display presenter or the scripted input sets.
namespace input {
void SetMouse(Point where);
void SetButton(bool down);
void SetModifiers(UInt16 modifiers);
// The double-click time GetDblTime answers, from the display's setting (30 ticks until one is set).
void SetDoubleClickTime(UInt32 ticks);
// Puts an event at the end of the queue as it is (PostEvent fills in time, mouse and modifiers itself).
void Enqueue(const EventRecord& evt);
int BeepCount();
void ResetBeepCount();
// Empties the queue and resets the button, mouse, modifiers and beep count.
void Reset();
// What Button, StillDown and WaitMouseUp call before they look at the button (null: nothing): a display presenter
// feeds its input there, as the Mac's button state followed the hardware while the program waited in a hold test.
// It must do nothing when it is called on a thread that is not its own.
void SetInputFeeder(void (*feed)());
} // namespace input
