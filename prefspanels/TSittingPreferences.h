// The "Sitting Folders" panel: the main and special images folders with their volumes, the buttons that choose
// them, and the two switches that tell start-up to look for a lost folder.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "prefspanels/TPreferencesView.h"

// The prompts of the two folder dialogs (string list 4112).
constexpr SInt16 kSpecialImagesFolderPrompt = 10;
constexpr SInt16 kMainImagesFolderPrompt = 11;

class TSittingPreferences : public TPreferencesView {
public:
    TSittingPreferences() = default;
    TSittingPreferences(const TSittingPreferences& other) = default;
    // Writes the two switches back into the record.
    ~TSittingPreferences() override;
    TSittingPreferences* Clone() const override { return new TSittingPreferences(*this); }

    // 'spim' and 'daim' choose a folder. A chosen folder goes into the record at once; its alias is held until the
    // settings are saved (the window's OK), so that Cancel, which re-reads every record, leaves no trace of it.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    // The record's factory values, folders included; the folder texts stay until the next choice or showing.
    void SetFactorySettings() override;
    // Only the switches return: folders chosen since the panel opened stay chosen.
    void Revert() override;
    // The switches against the snapshot; choosing a folder does not count.
    bool IsChanged() override;
    void ViewsEnable(bool enable) override;

    void SetSettings(const tSittingDirectoryStruct* record);
    // The four folder texts from the current record.
    void SetFolderSettings();

private:
    tSittingDirectoryStruct fSnapshot{};
};

MA_DECLARE_CLASS(TSittingPreferences)
