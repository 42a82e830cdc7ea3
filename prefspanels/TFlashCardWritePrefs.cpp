/*
 * Ties the panel's two folder buttons to their fields in the global flash-card record, and resets
 * that record to its defaults on request.
 */
#include "prefspanels/TFlashCardWritePrefs.h"

#include "prefs/FolderReferences.h"
#include "prefs/HeldFolderAliases.h"

MA_DEFINE_CLASS(TFlashCardWritePrefs)

tFolderFSSpec* TFlashCardWritePrefs::FolderOf(IDType button) {
    tFlashCardWritePrefs& r = *getMyFlashCardWritePrefs();
    if (button == ID("chg1"))
        return &r.customerFolder;
    if (button == ID("chg2"))
        return &r.flashWriteFolder;
    // Any other button has no folder field here.
    return nullptr;
}

void TFlashCardWritePrefs::SetFactorySettings() {
    setMyFlashCardWritePrefsToFactoryDefaults(getMyFlashCardWritePrefs());
    HoldFolderAliasRemoval(kFlashCustomerFolderAliasID);
    HoldFolderAliasRemoval(kFlashWriteFolderAliasID);
}
