// The Sony printers' panel: the colour-adjust record of one model at a time, chosen by its name in the printer
// pop-up 'prtr', with a layout per model (ranges, dimmed fields, the lamination pop-up 'type'). The views go into
// the record shown when another model is chosen and when the panel goes.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "prefs/PrinterKinds.h"
#include "prefspanels/TPreferencesView.h"

class TSonyPrinterPrefs : public TPreferencesView {
public:
    TSonyPrinterPrefs() = default;
    TSonyPrinterPrefs(const TSonyPrinterPrefs& other) = default;
    ~TSonyPrinterPrefs() override; // GetSettings
    TSonyPrinterPrefs* Clone() const override { return new TSonyPrinterPrefs(*this); }

    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    // The factory-default value of the shown kind's key into its record (the UP-D1500, which has no key, keeps
    // its record).
    void SetFactorySettings() override;
    void Revert() override;
    bool IsChanged() override;
    void ViewsEnable(bool enable) override;

    void GetSettings();
    void SetSettings();
    void SetupFor8800();
    void SetupForD50();
    void SetupFor5500();
    void SetupFor1500();
    void SetupForR100();
    void SetupForR150();
    void SetupForCX1();
    void SetupForUPGR700();

    tPrinterType GetShownKind() const { return fKind; }

private:
    void SetupForKind(tPrinterType kind);
    // 'num1'-'num5', 'num6' and 'num7': ranges and whether each field and arrow is active.
    void SetupFields(long colourRange, bool coloursActive, long gammaMin, long gammaMax, bool gammaField,
                     bool gammaArrow, long sharpMin, long sharpMax);

    myUpdColorAdjustInfo2* fRecord = nullptr;
    tPrinterType fKind = 1;
    SInt16 fShownUseSettings = 0;
    SInt16 fShownLamination = 1;
};

MA_DECLARE_CLASS(TSonyPrinterPrefs)
