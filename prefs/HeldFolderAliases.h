// Folders chosen in the settings windows wait here until the settings are saved: the window's OK saves every
// record and, with them, these aliases; Cancel re-reads every record and drops them. So a folder chosen and then
// cancelled never reaches the store, and the next start finds the folder that was in use before.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"

#include <optional>

// Holds the folder for the alias id, replacing one held before for it.
void HoldFolderAlias(const FSSpec& folder, SInt16 aliasID);
// The removal of the stored alias of the id waits the same way (a panel's Factory Settings), replacing a folder held
// for it.
void HoldFolderAliasRemoval(SInt16 aliasID);
// The folder held for the alias id; none while nothing or a removal is held.
std::optional<FSSpec> HeldFolderAlias(SInt16 aliasID);
bool FolderAliasRemovalHeld(SInt16 aliasID);
// Forgets the one held for the alias id (a panel's Revert to the folder stored before).
void ForgetHeldFolderAlias(SInt16 aliasID);
// The camera application chosen in the settings windows waits the same way: the save writes its alias file into
// the camera-application folder (in place of the one there), the read of all settings drops it. Nothing
// (std::nullopt) forgets one held; the held one is none while nothing is.
void HoldCameraApplication(std::optional<FSSpec> application);
std::optional<FSSpec> HeldCameraApplication();
// Stores every held alias under its key, removes the ones whose removal is held, and forgets them (the save of all
// settings does).
void SaveHeldFolderAliases();
// Forgets them unsaved (the read of all settings does).
void DropHeldFolderAliases();
