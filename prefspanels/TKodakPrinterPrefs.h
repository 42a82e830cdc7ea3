// The Kodak printers' panel: one of four model families at a time (86xx, 6800, 8500, 9810, the item of its printer
// pop-up 'prtr') with the family's colour-adjust record, and for the 86xx also the options record (rotation,
// lamination, copies, sharpness). The sharpness pop-up 'shrp' shows item n for the stored level n + 1 wherever it
// is written, shown or compared, so the printer drivers get the levels 2 to 4 they know.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "prefspanels/TPreferencesView.h"

class TKodakPrinterPrefs : public TPreferencesView {
public:
    TKodakPrinterPrefs() = default;
    TKodakPrinterPrefs(const TKodakPrinterPrefs& other) = default;
    ~TKodakPrinterPrefs() override; // GetSettings
    TKodakPrinterPrefs* Clone() const override { return new TKodakPrinterPrefs(*this); }

    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    void SetFactorySettings() override;
    // The options snapshot in 'shrp', 'lami', 'rota' and 'num8'.
    void Revert() override;
    // 'num8', 'lami' or 'shrp' differing from the options snapshot.
    bool IsChanged() override;
    void ViewsEnable(bool enable) override;

    void GetSettings();
    void SetSettings();
    SInt16 GetShownModel() const { return fModel; }

private:
    KodakSettings fSnapshot{};
    SInt16 fModel = 1;
};

MA_DECLARE_CLASS(TKodakPrinterPrefs)
