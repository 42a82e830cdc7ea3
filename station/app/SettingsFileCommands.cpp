/*
 * Runs the two load commands; a failed settings load returns before the alert, so quitting is
 * offered only after success.
 */
#include "station/app/SettingsFileCommands.h"

#include "foundation/Messages.h"
#include "prefs/CanvasCodec.h"
#include "prefs/SettingsExport.h"

bool DoLoadSettingsFileCommand() {
    if (!LoadFromNewPreferencesFile())
        return false;
    return MacAppAlert(kSettingsLoadedAlertID) == 1;
}

bool DoLoadPackagesFileCommand() {
    bool loaded = LoadFromNewPackagesPreferencesFile();
    myReadOutputCanvases();
    return loaded;
}
