// The "Output Files" panel: the JPEG quality slider with its number, the save-as types of the save commands and of
// print to file, the crop to a fixed size and whether to ask before saving.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "prefs/OutputPrefs.h"
#include "prefspanels/TPreferencesView.h"

class TOutputPreferences : public TPreferencesView {
public:
    TOutputPreferences() = default;
    TOutputPreferences(const TOutputPreferences& other) = default;
    // Writes the views back into the record.
    ~TOutputPreferences() override;
    TOutputPreferences* Clone() const override { return new TOutputPreferences(*this); }

    // The slider moving writes the quality into the record at once and shows it in 'qual'.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    void SetFactorySettings() override;
    void Revert() override;
    bool IsChanged() override;
    void ViewsEnable(bool enable) override;

    // Shows the record in the views.
    void SetSettings(const tOutputPrefStruct* record);

private:
    tOutputPrefStruct fSnapshot{};
};

MA_DECLARE_CLASS(TOutputPreferences)
