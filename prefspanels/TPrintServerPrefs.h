// The "Nelv-Processor" panel: the print-server (spool) folder with its volume, the button that chooses it, and the
// switches of background printing, the processor's start and the start-up's search for a lost spool folder.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "prefs/PrintServerPrefs.h"
#include "prefspanels/TPreferencesView.h"

#include <functional>

// The prompt of the folder dialog (string list 4112).
constexpr SInt16 kSpoolFolderPrompt = 9;

// What a newly chosen spool folder needs from the print road: its working folders found or made inside it.
// Installed by the station's start-up.
void SetSpoolFolderChosenCall(std::function<void()> call);

class TPrintServerPrefs : public TPreferencesView {
public:
    TPrintServerPrefs() = default;
    TPrintServerPrefs(const TPrintServerPrefs& other) = default;
    // Writes the three switches back into the record, whatever the window's outcome.
    ~TPrintServerPrefs() override;
    TPrintServerPrefs* Clone() const override { return new TPrintServerPrefs(*this); }

    // The 'chps' button chooses the spool folder: a chosen folder goes into the record at once, gets its working
    // folders and its alias is held until the settings are saved. Every event from the button shows the folder.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    void SetFactorySettings() override;
    void Revert() override;
    // One of the three switches differs from the panel's opening.
    bool IsChanged() override;
    void ViewsEnable(bool enable) override;

    void SetSettings(const tPrintServerPrefs* record);

private:
    void ShowFolder();

    tPrintServerPrefs fSnapshot{};
};

MA_DECLARE_CLASS(TPrintServerPrefs)
