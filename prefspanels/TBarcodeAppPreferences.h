// The "Advanced Prefs 1" panel: the barcode station settings of the school-photography road.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "prefs/BarcodeAppPrefs.h"
#include "prefspanels/TPreferencesView.h"

class TBarcodeAppPreferences : public TPreferencesView {
public:
    TBarcodeAppPreferences() = default;
    TBarcodeAppPreferences(const TBarcodeAppPreferences& other) = default;
    // Writes the views back into the record; the missing optional views of the switches read by nothing but the
    // panel write 0.
    ~TBarcodeAppPreferences() override;
    TBarcodeAppPreferences* Clone() const override { return new TBarcodeAppPreferences(*this); }

    // 'prs2' enables or disables the second package's options at once. No event goes on to the framework's
    // handling: the window's change check does not follow this panel's clicks.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    void SetFactorySettings() override;
    void Revert() override;
    // Only the three-barcode switch is compared with the opening value.
    bool IsChanged() override;
    void ViewsEnable(bool enable) override;

    void SetSettings(const tBarcodeAppPrefs* record);

private:
    void EnableSecondPackage(bool enable);

    tBarcodeAppPrefs fSnapshot{};
};

MA_DECLARE_CLASS(TBarcodeAppPreferences)
