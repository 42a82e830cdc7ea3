// The colour-management panel: the master switch, the display and input profiles, the output profile and its
// switch for the printer kind chosen in the panel's pop-up, and the embedded-profile and monitor-proof flags.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "prefs/ColorSyncPrefs.h"
#include "prefspanels/TPreferencesView.h"

class TColorSyncPreferences : public TPreferencesView {
public:
    TColorSyncPreferences() = default;
    TColorSyncPreferences(const TColorSyncPreferences& other) = default;
    // Writes 'use ', 'apem' and 'usmo' into the record (the profiles and the 'usep' flags are there already).
    ~TColorSyncPreferences() override;
    TColorSyncPreferences* Clone() const override { return new TColorSyncPreferences(*this); }

    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    void SetFactorySettings() override;
    void Revert() override;
    bool IsChanged() override;
    void ViewsEnable(bool enable) override;

    // Shows the record in the views.
    void SetSettings(const tColorSyncPrefs* record);
    SInt16 GetShownKind() const { return fShownKind; }

private:
    void ShowKind(const tColorSyncPrefs* record);
    void EnableGroups(bool enable);

    tColorSyncPrefs fSnapshot{};
    SInt16 fShownKind = 1;
};

MA_DECLARE_CLASS(TColorSyncPreferences)
