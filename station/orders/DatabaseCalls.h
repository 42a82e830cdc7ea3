// What the customer database asks of the station above it: the school database folder of the station's folder
// tree, the station's open and save dialogs, the folder chooser of the info-file commands, the resolution of a
// sitting folder's alias file and the preview window's current folder. The station installs them.
#pragma once

#include "foundation/ReaderSlots.h"
#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"

struct CustomerDatabaseCalls {
    // The school database folder (volume, the folder's own ID, its name).
    HookSlot<FSSpec()> schoolDatabaseFolder;
    // The open dialog, starting in the folder `file` names (volume, its own ID): 0 with the chosen file.
    HookSlot<OSErr(FSSpec& file, OSType type, const CStr255_AC& prompt)> chooseFile;
    // The save dialog, starting in the folder `file` names, proposing `name`: 0 with the file to write.
    HookSlot<OSErr(FSSpec& file, const CStr255_AC& name, OSType type, const CStr255_AC& prompt)> saveFile;
    // The operator's choice of a folder of customer info files: true with the folder (volume, its own ID).
    HookSlot<bool(FSSpec& folder)> chooseInfoFolder;
    // The target of a Finder alias file (a zeroed reference when it holds none).
    HookSlot<FSSpec(const FSSpec& aliasFile)> resolveAliasFile;
};
// Installs the calls; answers the ones replaced.
CustomerDatabaseCalls SetCustomerDatabaseCalls(CustomerDatabaseCalls calls);
const CustomerDatabaseCalls& GetCustomerDatabaseCalls();
// The school database folder, or a zeroed reference while none is installed.
FSSpec SchoolDatabaseFolder();
