// The print-count panel: whether the station shows its print counts at start-up ('strt') and when the operator quits
// from the start window ('quit').
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "prefs/SettingsRecords.h"
#include "prefspanels/TPreferencesView.h"

class TPrintCountPrefs : public TPreferencesView {
public:
    TPrintCountPrefs() = default;
    TPrintCountPrefs(const TPrintCountPrefs& other) = default;
    // Writes both boxes back into the record.
    ~TPrintCountPrefs() override;
    TPrintCountPrefs* Clone() const override { return new TPrintCountPrefs(*this); }

    void DoPostCreate(TDocument* itsDocument) override;
    void SetFactorySettings() override;
    void Revert() override;
    bool IsChanged() override;
    void ViewsEnable(bool enable) override;

    void SetSettings(const tPrintCountPrefs* record);

private:
    tPrintCountPrefs fSnapshot{};
};

MA_DECLARE_CLASS(TPrintCountPrefs)
