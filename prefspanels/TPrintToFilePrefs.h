// The "  Print To File" panel: the output folder of printer kind 17, the format and extension of the files, how
// they are named, whether pages are turned to a wanted orientation and whether the operator is asked for the base
// name.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "prefs/PrintToFilePrefs.h"
#include "prefspanels/TPreferencesView.h"

// The prompt of the folder dialog (string list 4112).
constexpr SInt16 kPrintToFileFolderPrompt = 23;

class TPrintToFilePrefs : public TPreferencesView {
public:
    TPrintToFilePrefs() = default;
    TPrintToFilePrefs(const TPrintToFilePrefs& other) = default;
    // Writes the views back into the record.
    ~TPrintToFilePrefs() override;
    TPrintToFilePrefs* Clone() const override { return new TPrintToFilePrefs(*this); }

    // A button opens the folder dialog: a chosen folder goes into the record at once and its alias is held until
    // the settings are saved (the window's OK), so Cancel, which re-reads every record, leaves no trace of it. A
    // format puts its extension into the extension field; naming mode 1 shows the base-name group.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    void SetFactorySettings() override;
    // The views as at opening, and the folder of the opening with them: a folder chosen since is given up.
    void Revert() override;
    // Any view that differs from the opening values, or a folder chosen since.
    bool IsChanged() override;
    void ViewsEnable(bool enable) override;

    void SetSettings(const tPrintToFilePrefs* record);
    // Shows the folder and its volume; a folder that can be found goes into the record (its alias held when
    // `holdAlias`).
    void UpdateFolderString(IDType source, const tFolderFSSpec* folder, bool holdAlias);

private:
    tPrintToFilePrefs fSnapshot{};
};

// Asks for the base name in window 1291 when naming mode 1 asks for it at each print: true when no question is due
// or the window is left with OK (its text becomes the base name), false when it is cancelled.
bool promptForBaseName();

MA_DECLARE_CLASS(TPrintToFilePrefs)
