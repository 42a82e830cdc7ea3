// The settings areas of the preferences window: their names (the texts the window's list items name them by, and
// the panel titles) and the user-defaults keys of their records, both indexed by area; the list position last
// selected; and the per-position locks of the panels.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CStr255_AC.h"

// Areas 0 to 54; the panel of area i is view description kFirstPreferencePanelView + i (PreferencePanelView). The
// fixed table ends at "EndOfList" (51); the second advanced area (52), the combine-sitting area (53) and the
// advanced layout options (54) follow it, so that their panels can be listed without moving any area a stored
// position or a lock refers to.
constexpr SInt16 kPreferenceAreaCount = 55;
constexpr SInt16 kAdvanced2PrefsArea = 52;
constexpr SInt16 kCombineSittingPrefsArea = 53;
constexpr SInt16 kAdvancedPrefsArea = 54;
constexpr SInt16 kFirstPreferencePanelView = 1040;
// The advanced area's panel: 1094, where the rule would put it, is the group-photo confirmation window, and 1096
// is the Kodak camera clock dialog.
constexpr SInt16 kAdvancedPrefsPanelView = 1299;

// The view description of an area's panel.
constexpr SInt16 PreferencePanelView(SInt16 area) {
    return area == kAdvancedPrefsArea ? kAdvancedPrefsPanelView : SInt16(kFirstPreferencePanelView + area);
}

// The area names, Mac OS Roman. Names beginning with two blanks are sub-areas of the one above.
extern const CStr255_AC gPreferenceStringList[kPreferenceAreaCount];
// The user-defaults key of each area's record; null at "EndOfList".
extern const char* const gPreferencesKeyList[kPreferenceAreaCount];

// The list position (1-based row) last selected; the window reopens there. Lives for the whole run.
extern SInt16 gLastSelectedPreference;

// The area whose name equals the text, or 0 when none does.
SInt16 GetPreferenceAreaFromName(const CStr255_AC& text);

// Locks, indexed by list position (0 to kPreferenceAreaCount - 1). Positions 0 to 29 are the lock flags of the
// password record (stored with it in legacy preference files); the record has no room for the positions above,
// whose locks are kept beside it in memory and, like the others, last until the program quits. A position outside
// the list is never locked and setting it does nothing.
bool IsPreferenceLocked(SInt16 position);
void SetPreferenceLocked(SInt16 position, bool locked);
// Whether any position is locked.
bool AnyPreferenceLocked();
// Unlocks every position, the password record's flags included (tests, a fresh start).
void ClearPreferenceLocks();

// The position (1 to 50) of the panel's name (its entry of gPreferenceStringList) among items 1 to 50 of string
// list 4000, the list the preferences window shows; 0 when it is not there or the index names no panel. Opens the
// preferences window at a given panel.
SInt16 getItemNumberFromConstant(SInt16 panel);
