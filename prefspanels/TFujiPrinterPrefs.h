// The Fuji printers' panel: the colour-adjust record of one model (Pictrography 3000, 3500, 4000 or NC600, named in
// the printer pop-up 'prtr') in a group of controls built from the model's own view description (1500 to 1503) at
// the panel's origin, and freed when another model is chosen.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "prefs/PrinterKinds.h"
#include "prefspanels/TPreferencesView.h"

class TFujiPrinterPrefs : public TPreferencesView {
public:
    TFujiPrinterPrefs() = default;
    // A copy shares no group: it builds its own when it is made from a description.
    TFujiPrinterPrefs(const TFujiPrinterPrefs& other) : TPreferencesView(other) {}
    ~TFujiPrinterPrefs() override; // GetSettings
    TFujiPrinterPrefs* Clone() const override { return new TFujiPrinterPrefs(*this); }

    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    void SetFactorySettings() override;
    void Revert() override;
    bool IsChanged() override;
    void ViewsEnable(bool enable) override;

    void GetSettings();
    void SetSettings();
    void SetupForFujiPrinter(short) {}

    tPrinterType GetShownKind() const { return fKind; }
    TView* GetGroup() const { return fGroup; }

private:
    void BuildGroup(tPrinterType kind);
    void FreeGroup();

    myFujiColorAdjustInfo* fRecord = nullptr;
    tPrinterType fKind = 12;
    TView* fGroup = nullptr; // a subview of the panel, which owns it
};

MA_DECLARE_CLASS(TFujiPrinterPrefs)
