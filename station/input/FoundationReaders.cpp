/*
 * Hands the foundation two callbacks, so its naming code can ask for the sitting folder's name and
 * test picture names without including these headers.
 */
#include "station/input/FoundationReaders.h"

#include "foundation/NamingSettings.h"
#include "station/input/CurrentSitting.h"
#include "station/picturefiles/ValidInputFiles.h"

void InstallInputFoundationReaders() {
    NamingSettingsReaders naming;
    naming.currentSittingFolderName = getCurrentSittingFolderName;
    naming.isPictureFile = [](const CStr255_AC& fileName) { return bool(isValidFileForHere(fileName)); };
    InstallNamingSettingsReaders(naming);
}
