// The "Flash Card Write Prefs" panel: the customer folder, into which every finished flash output is archived, and
// the flash-card write folder.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "prefs/FlashCardWritePrefs.h"
#include "prefspanels/TStoredFolderPrefs.h"

class TFlashCardWritePrefs : public TStoredFolderPrefs {
public:
    TFlashCardWritePrefs() = default;
    TFlashCardWritePrefs(const TFlashCardWritePrefs& other) = default;
    ~TFlashCardWritePrefs() override = default;
    TFlashCardWritePrefs* Clone() const override { return new TFlashCardWritePrefs(*this); }

    // Both folders unset in the record at once (the views stay until the panel is shown again); their stored
    // aliases go with the window's OK, so that the folders do not come back through them.
    void SetFactorySettings() override;

protected:
    tFolderFSSpec* FolderOf(IDType button) override;
};

MA_DECLARE_CLASS(TFlashCardWritePrefs)
