// The output side's small services around removable media: opening the permission bits of the files the station
// shares (count files, reports, backups), and the notice that a written flash card may be removed, through the
// desktop's notification service (a missing service shows nothing).
#pragma once

// Keeps the item's file-type bits and sets its permission bits to the low nine bits of `mode`; false when the item
// cannot be examined or changed (nothing is changed then). Callers pass 0777.
bool setPermission(const char* path, unsigned long mode);

// The notice "Safe to remove Flash Card…" (title "Alert", kind "New Tweet", priority 1, sticky); false when no
// notification service took it.
bool SafeToRemoveFlashCard();
