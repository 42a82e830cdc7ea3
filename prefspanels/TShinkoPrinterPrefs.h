// The Shinko printers' panel: one model at a time (CHC-S1245, CHC-S9045, CHC-S2145, by the item of its printer
// pop-up 'prtr'), its colour adjustments 'num1'-'num5', 'num6' (slot 7) and 'num8' (slot 10), the print mode 'prmd'
// (CHC-S1245 and CHC-S2145) and the matte level 'matt' (CHC-S1245). The views go into the record of the model shown
// when another model is chosen and when the panel goes; the window's Revert button stays disabled.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "prefspanels/TPreferencesView.h"

struct tShinkoPrinterSettings;

class TShinkoPrinterPrefs : public TPreferencesView {
public:
    TShinkoPrinterPrefs() = default;
    TShinkoPrinterPrefs(const TShinkoPrinterPrefs& other) = default;
    ~TShinkoPrinterPrefs() override; // GetSettings
    TShinkoPrinterPrefs* Clone() const override { return new TShinkoPrinterPrefs(*this); }

    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    // The factory values into the record of the model shown, which the panel then shows.
    void SetFactorySettings() override;
    void Revert() override {}
    bool IsChanged() override { return false; }
    // The base behaviour, and every control but the printer pop-up: a locked panel takes no edit.
    void ViewsEnable(bool enable) override;

    void GetSettings();
    void SetSettings();
    SInt16 GetShownModel() const { return fModel; }

private:
    SInt16 fModel = 1;
};

MA_DECLARE_CLASS(TShinkoPrinterPrefs)
