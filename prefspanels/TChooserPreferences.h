// The panel of prints through the system's own print path ("  OS Print Center"): the mirror, resolution, orientation,
// dialog, script and print-processor settings of printer kind 8.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "prefs/ChooserPrefs.h"
#include "prefspanels/TPreferencesView.h"

class TChooserPreferences : public TPreferencesView {
public:
    TChooserPreferences() = default;
    TChooserPreferences(const TChooserPreferences& other) = default;
    // Writes the views back into the record (a check box as 0 or 1, the resolution as the field holds it).
    ~TChooserPreferences() override;
    TChooserPreferences* Clone() const override { return new TChooserPreferences(*this); }

    void DoPostCreate(TDocument* itsDocument) override;
    void SetFactorySettings() override;
    void Revert() override;
    bool IsChanged() override;
    void ViewsEnable(bool enable) override;

    void SetSettings(const tChooserPreferences* record);

private:
    tChooserPreferences fSnapshot{};
};

MA_DECLARE_CLASS(TChooserPreferences)
