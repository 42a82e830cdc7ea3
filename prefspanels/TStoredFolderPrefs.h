// The panels that keep two stored folders (the CD-burn and the flash-card folders): each folder shown by its name,
// volume and server, chosen with its button, and found again through its alias whenever the panel opens.
#pragma once

#include "foundation/StoredRecords.h"
#include "prefspanels/TPreferencesView.h"

// The prompt of the folder dialogs (string list 4112).
constexpr SInt16 kStoredFolderPrompt = 9;

class TStoredFolderPrefs : public TPreferencesView {
public:
    TStoredFolderPrefs() = default;
    TStoredFolderPrefs(const TStoredFolderPrefs& other) = default;
    // Writes nothing: the record changes only through the choose buttons.
    ~TStoredFolderPrefs() override = default;

    // 'chg1' and 'chg2' choose their folder: a chosen folder goes into the record at once and its alias is held
    // until the settings are saved (the window's OK), so Cancel, which re-reads every record, leaves no trace.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // Each folder found again through its alias; what was chosen or reset in this window and waits for its OK
    // comes first.
    void DoPostCreate(TDocument* itsDocument) override;
    void Revert() override {}
    bool IsChanged() override { return false; }

    // The folder record of 'chg1' or 'chg2' copied out of, or into, the record; false for another button.
    bool GetMyDirectory(IDType button, tFolderFSSpec* folder);
    bool SetMyFSSpecPtr(IDType button, const tFolderFSSpec* folder);
    // Shows the folder of the button in 'folN', 'volN' and 'serN' (N the button's last character); a folder that
    // can be found has its alias held when `holdAlias`.
    void UpdateFolderString(IDType button, const tFolderFSSpec* folder, bool holdAlias);
    void SetSettings() {}

protected:
    // The record's folder of the button, or null.
    virtual tFolderFSSpec* FolderOf(IDType button) = 0;
};
