// The "Start Sitting" panel: how a sitting's folder is made, the memory card's volume and picture folder, the
// start-sitting set, and the buttons to the custom folder-name and copy-images windows.
#pragma once

#include "platform/carbon/Menus.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "prefs/StartSittingPrefs.h"
#include "prefspanels/TPreferencesView.h"

// The prompt of the card folder's dialog (string list 4112).
constexpr SInt16 kCardFolderPrompt = 22;

class TStartSittingPrefs : public TPreferencesView {
public:
    TStartSittingPrefs() = default;
    // A copy shows the same record but fills a set menu of its own.
    TStartSittingPrefs(const TStartSittingPrefs& other);
    // Writes the views back into the record (GetSettings).
    ~TStartSittingPrefs() override;
    TStartSittingPrefs* Clone() const override { return new TStartSittingPrefs(*this); }

    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // Shows the record, then validates it and takes the snapshot: the snapshot is the validated record and may differ
    // from what the views show first (the scheme is always 3 after validation), kept as earlier versions did.
    void DoPostCreate(TDocument* itsDocument) override;
    void SetFactorySettings() override;
    void Revert() override;
    bool IsChanged() override;
    void ViewsEnable(bool enable) override;

    void GetSettings();
    void SetSettings(const tStartSittingPrefStruct* record);
    void Check4EnableButtons();
    void GotoCopyImagePrefsWindow(tCopyImagesPref* record);

private:
    void ChooseCardFolder();
    void FillSetPopup();

    tStartSittingPrefStruct fSnapshot{};
    MenuHandle fSets = nullptr;
};

MA_DECLARE_CLASS(TStartSittingPrefs)
