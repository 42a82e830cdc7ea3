// The Mitsubishi printers' panel: one model at a time (the model index 1 to 8 is the item of the printer pop-up
// 'prtr'), its settings in the control group of its family, which sits at (9, 27) while the other five groups wait
// out of sight, and the colour adjustments and copies every model shares. The views go into the shown model's
// record when another model is chosen and when the panel goes; the window's Revert button stays disabled.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "prefspanels/TPreferencesView.h"

class TMitsubishiPrinterPrefs : public TPreferencesView {
public:
    TMitsubishiPrinterPrefs() = default;
    TMitsubishiPrinterPrefs(const TMitsubishiPrinterPrefs& other) = default;
    ~TMitsubishiPrinterPrefs() override; // GetSettings
    TMitsubishiPrinterPrefs* Clone() const override { return new TMitsubishiPrinterPrefs(*this); }

    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    void SetFactorySettings() override;
    void Revert() override;
    bool IsChanged() override { return false; }
    void ViewsEnable(bool enable) override;

    void GetSettings();
    void SetSettings(const tMitsubishiSettings* record);

    SInt16 GetShownModel() const { return fModel; }
    // The control group of the shown model.
    TView* GetShownGroup();

private:
    void ShowGroupOf(SInt16 model);

    tMitsubishiSettings fSnapshot{}; // the 9550 record as the panel opened
    SInt16 fModel = 1;
};

MA_DECLARE_CLASS(TMitsubishiPrinterPrefs)
