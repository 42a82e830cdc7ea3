// The application's side of the settings and packages files: what follows a load of either. The application's
// commands 1130 and 1216 call SaveToNewPreferencesFile and SaveToNewPackagePreferencesFile for the saves and 1131
// and 1217 these two for the loads; it ends the process itself when the first one asks it to.
#pragma once

#include "platform/macapp/MacAppTypes.h"

enum : CommandNumber {
    cSaveSettingsFile = 1130,
    cLoadSettingsFile = 1131,
    cSavePackagesFile = 1216,
    cLoadPackagesFile = 1217,
};

// Loads a settings file and, when it was loaded, asks with alert 1025 whether to quit. True when the operator
// chose its first item: the caller then ends the application at once, saving nothing, so that the next start
// reads the loaded values; otherwise the running settings are saved over them at the next save of everything.
bool DoLoadSettingsFileCommand();
// Loads a packages file; every canvas list is read again from the user defaults afterwards, whatever the result.
// Answers the load's result.
bool DoLoadPackagesFileCommand();
