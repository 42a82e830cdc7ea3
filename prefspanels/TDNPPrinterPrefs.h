// The DNP printers' panel ("  DNP Printer"): one model at a time (1 the DS40, 2 the DS80, by the item of its printer
// pop-up 'prtr'), its sharpness and resolution pop-ups and ten sliders that show the record's factors times 100,
// each with its number 'valu' beside it. The views go into the record of the model shown when another model is
// chosen and when the panel goes; the panel always opens on the DS40 and the window's Revert button stays disabled.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "prefspanels/TPreferencesView.h"

class TDNPPrinterPrefs : public TPreferencesView {
public:
    TDNPPrinterPrefs() = default;
    TDNPPrinterPrefs(const TDNPPrinterPrefs& other) = default;
    ~TDNPPrinterPrefs() override; // GetSettings
    TDNPPrinterPrefs* Clone() const override { return new TDNPPrinterPrefs(*this); }

    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    // The factory values into the record of the model shown only, which the panel then shows.
    void SetFactorySettings() override;
    void Revert() override {}
    bool IsChanged() override { return false; }
    void ViewsEnable(bool enable) override { TPreferencesView::ViewsEnable(enable); }

    void SetSettings();
    void GetSettings();
    SInt16 GetShownModel() const { return fModel; }

private:
    SInt16 fModel = 1;
};

MA_DECLARE_CLASS(TDNPPrinterPrefs)
