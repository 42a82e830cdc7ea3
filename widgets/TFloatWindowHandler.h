// Where the floating palettes and tool windows were last left: a fixed table of 25 slots, each a window identifier
// with its frame in global screen pixels, kept in the user defaults under "floatWindow  " (two spaces) and the slot
// written "%02i". The application object makes the one keeper after the settings were read and keeps it for the
// whole run; palettes built before that align by their rule and remember nothing.
#pragma once

#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/MacAppTypes.h"

#include <array>
#include <string>

// One remembered window. An id of '0000' (the four digit characters) marks a free slot; an all-zero frame means
// that no frame is remembered.
struct tFloatWindows {
    UInt32 windowID;
    CLongRect_AC frame;
};

constexpr int kFloatWindowSlots = 25;
constexpr UInt32 kFreeFloatWindowID = ID("0000");
// The prefix of the 25 keys; the two spaces belong to it (stored settings and the settings export rely on it).
inline constexpr const char* kFloatWindowKeyPrefix = "floatWindow  ";
// The stored value: five little-endian 32-bit numbers, id, left, top, right, bottom.
constexpr long kFloatWindowValueSize = 20;

using tFloatWindowTable = std::array<tFloatWindows, kFloatWindowSlots>;

void InitializeFloatWindowToDefault(tFloatWindows& slot);
// The key of slot 0 to 24.
std::string FloatWindowKey(int slot);

// Each slot from its key; a missing key, and a value shorter than the five numbers, leave the slot as it is.
void myReadFloatWindowPref(tFloatWindowTable& slots);
// Every slot under its key; with synchronize the user defaults are written to disk at once.
void myWriteFloatWindowPref(const tFloatWindowTable& slots, bool synchronize);

class TFloatWindowHandler {
public:
    // The six preset ids in slots 0 to 5, the others free, then the stored slots over them.
    TFloatWindowHandler();

    // The frame of the first slot holding the id (even an all-zero one); false, frame untouched, when none does.
    bool GetFrame4Window(UInt32 id, CLongRect_AC& frame) const;
    // Remembers the frame in the id's slot, or in the first free one, and writes the table when that changed it.
    // With 25 other ids in the table the frame is not remembered.
    void SetFrame4Window(UInt32 id, const CLongRect_AC& frame);
    // Clears every frame (the ids stay), writes the table and aligns every open floating palette whose description
    // gives it an alignment choice.
    void ResetAllFloatWindowLocations();

    void ReadFloatWindowsFromResource() { myReadFloatWindowPref(fSlots); }
    // Never forces the user defaults to disk: they are written at their next synchronisation.
    void WriteFloatWindowsToResource() const { myWriteFloatWindowPref(fSlots, false); }

    const tFloatWindowTable& GetSlots() const { return fSlots; }

private:
    tFloatWindowTable fSlots;
};

// The application object's keeper, or null while the application is starting.
TFloatWindowHandler* getFloatWindowHandler();
// The application object's initialisation makes the keeper after the settings were read (behind the splash
// message "Read the Preferences from File…") and installs it here. Answers the one before.
TFloatWindowHandler* SetFloatWindowHandler(TFloatWindowHandler* handler);

// For the write of all settings: writes the keeper's table, when there is one, with the synchronize flag given.
void WriteFloatWindowPositions(bool synchronize);
