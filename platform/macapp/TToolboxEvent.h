// Events as the framework hands them to its handlers: TEvent, and TToolboxEvent, one event of the system's queue
// with its click count (for mouse-downs) and its character and key code (for keys).
#pragma once

#include "platform/carbon/Events.h"
#include "platform/macapp/TObject.h"

#include <string>

class TEvent : public TObject {
public:
    TEvent* Clone() const override { return new TEvent(*this); }
};

class TToolboxEvent : public TEvent {
public:
    explicit TToolboxEvent(const EventRecord& record, SInt16 clickCount = 1);
    TToolboxEvent* Clone() const override { return new TToolboxEvent(*this); }

    const EventRecord& GetEventRecord() const { return fEventRecord; }
    UInt16 GetWhat() const { return fEventRecord.what; }
    UInt32 GetWhen() const { return fEventRecord.when; }
    Point GetWhere() const { return fEventRecord.where; }
    // The modifier bits of the event (cmdKey, shiftKey, alphaLock, optionKey, controlKey; btnState when up).
    UInt16 GetModifiers() const { return fEventRecord.modifiers; }
    bool IsCommandKeyPressed() const { return (fEventRecord.modifiers & cmdKey) != 0; }
    bool IsShiftKeyPressed() const { return (fEventRecord.modifiers & shiftKey) != 0; }
    bool IsOptionKeyPressed() const { return (fEventRecord.modifiers & optionKey) != 0; }
    bool IsControlKeyPressed() const { return (fEventRecord.modifiers & controlKey) != 0; }
    bool IsCapsLockOn() const { return (fEventRecord.modifiers & alphaLock) != 0; }

    // Mouse-downs: 1 for a single click, 2 for a double click, …
    SInt16 GetClickCount() const { return fClickCount; }
    // Keys
    unsigned char GetCharacter() const { return static_cast<unsigned char>(fEventRecord.message & charCodeMask); }
    UInt8 GetKeyCode() const { return static_cast<UInt8>((fEventRecord.message & keyCodeMask) >> 8); }
    // The character a key types, in UTF-8: the event's Unicode character, else its printable Mac OS Roman
    // character; empty for keys that type none (arrows, Return, Escape, …) and for other events.
    std::string GetTypedText() const;

private:
    EventRecord fEventRecord;
    SInt16 fClickCount;
};

// Character codes the framework gives meaning to.
enum : unsigned char {
    chHome = 1,
    chEnd = 4,
    chBackspace = 8,
    chTab = 9,
    chEnter = 3,
    chReturn = 13,
    chEscape = 27,
    chLeft = 28,
    chRight = 29,
    chUp = 30,
    chDown = 31,
    chDelete = 127,
};
