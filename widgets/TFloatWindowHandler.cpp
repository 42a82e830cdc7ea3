/*
 * Remembers where floating windows stood, in a fixed table in memory that is copied to the
 * preferences. The constructor builds the table in layers: defaults, preset ids, then stored
 * values. After that, lookups read memory alone, and a changed frame writes the whole table out
 * again. The keeper in use is reached through one global pointer, which may be null.
 */
#include "widgets/TFloatWindowHandler.h"

#include "platform/macapp/TApplication.h"
#include "platform/macapp/TWindow.h"
#include "prefs/PrefValueStore.h"
#include "widgets/TAlignWindow.h"

#include <utility>

namespace {

TFloatWindowHandler* gFloatWindowHandler = nullptr;

// The position here is the slot number: "wind" goes into slot 0 and "prpv" into slot 5, unless
// stored values replace them.
constexpr UInt32 kPresetIDs[] = {ID("wind"), ID("swmd"), ID("rgbw"), ID("ddtw"), ID("cams"), ID("prpv")};

} // namespace

void InitializeFloatWindowToDefault(tFloatWindows& slot) {
    slot.windowID = kFreeFloatWindowID;
    slot.frame = CLongRect_AC();
}

std::string FloatWindowKey(int slot) {
    return PrefKey2Digits(kFloatWindowKeyPrefix, slot);
}

void myReadFloatWindowPref(tFloatWindowTable& slots) {
    for (int n = 0; n < kFloatWindowSlots; ++n) {
        // Read into a copy: a value too short for the five numbers leaves the slot's preset whole rather than half
        // of a frame.
        tFloatWindows read = slots[size_t(n)];
        const PrefReadResult result = ReadPrefRecord(FloatWindowKey(n), [&read](CStream_AC& stream) {
            // These five reads must follow the order of the writes in myWriteFloatWindowPref, as
            // the value holds bare numbers without names.
            read.windowID = UInt32(stream.ReadLong());
            read.frame.left = stream.ReadLong();
            read.frame.top = stream.ReadLong();
            read.frame.right = stream.ReadLong();
            read.frame.bottom = stream.ReadLong();
        });
        if (result == PrefReadResult::kRead)
            slots[size_t(n)] = read;
    }
}

void myWriteFloatWindowPref(const tFloatWindowTable& slots, bool synchronize) {
    for (int n = 0; n < kFloatWindowSlots; ++n) {
        const tFloatWindows& slot = slots[size_t(n)];
        // Left before top and right before bottom, unlike the rectangle's own field order.
        WritePrefRecord(
            FloatWindowKey(n), kFloatWindowValueSize,
            [&slot](CStream_AC& stream) {
                // The cast keeps the bits, and the read turns them back into the same unsigned id.
                stream.WriteLong(SInt32(slot.windowID));
                stream.WriteLong(SInt32(slot.frame.left));
                stream.WriteLong(SInt32(slot.frame.top));
                stream.WriteLong(SInt32(slot.frame.right));
                stream.WriteLong(SInt32(slot.frame.bottom));
            },
            synchronize);
    }
}

TFloatWindowHandler::TFloatWindowHandler() {
    // Every slot needs a value before the stored ones are read, because a missing key leaves its
    // slot as it finds it.
    for (tFloatWindows& slot : fSlots)
        InitializeFloatWindowToDefault(slot);
    for (size_t n = 0; n < std::size(kPresetIDs); ++n)
        fSlots[n].windowID = kPresetIDs[n];
    ReadFloatWindowsFromResource();
}

bool TFloatWindowHandler::GetFrame4Window(UInt32 id, CLongRect_AC& frame) const {
    for (const tFloatWindows& slot : fSlots)
        if (slot.windowID == id) {
            frame = slot.frame;
            return true;
        }
    return false;
}

void TFloatWindowHandler::SetFrame4Window(UInt32 id, const CLongRect_AC& frame) {
    for (tFloatWindows& slot : fSlots) {
        // A free slot ends the search just as a match does, which relies on used slots lying ahead
        // of free ones. With only the six presets in the table, a new id lands in slot 6.
        if (slot.windowID != id && slot.windowID != kFreeFloatWindowID)
            continue;
        // An unchanged frame is not written, which saves writing all 25 keys for a window that has
        // not moved.
        if (slot.windowID != id || slot.frame != frame) {
            slot.windowID = id;
            slot.frame = frame;
            WriteFloatWindowsToResource();
        }
        return;
    }
    // Every slot holds another id: the window's position is simply not remembered.
}

void TFloatWindowHandler::ResetAllFloatWindowLocations() {
    // Frames are cleared before the palettes are aligned, so that none can find its old frame in
    // the table.
    for (tFloatWindows& slot : fSlots)
        slot.frame = CLongRect_AC();
    WriteFloatWindowsToResource();
    if (gApplication == nullptr)
        return;
    // A copy: aligning a palette may reorder the application's list.
    const std::vector<TWindow*> windows = gApplication->GetWindows();
    for (TWindow* window : windows)
        if (window->IsFloating() && window->GetUserArea() != 0)
            if (auto* palette = dynamic_cast<TAlignWindow*>(window))
                palette->AlignForChoice();
}

TFloatWindowHandler* getFloatWindowHandler() {
    return gFloatWindowHandler;
}

// The earlier keeper is handed back and not deleted; what becomes of it is up to the caller.
TFloatWindowHandler* SetFloatWindowHandler(TFloatWindowHandler* handler) {
    return std::exchange(gFloatWindowHandler, handler);
}

void WriteFloatWindowPositions(bool synchronize) {
    // Without a keeper nothing is written, so the stored slots stay as they are.
    if (gFloatWindowHandler != nullptr)
        myWriteFloatWindowPref(gFloatWindowHandler->GetSlots(), synchronize);
}
