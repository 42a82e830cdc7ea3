// The Noritsu ("  Noritsu") and Olmec OP800 ("  Olmec OP800") panels: the colour adjustments 'num1'-'num5', 'num6'
// (slot 7) and 'num8' (slot 10) of their one record each, moved with the arrows beside them. The views go into the
// record when the panel goes; no snapshot is kept, so the window's Revert button stays disabled.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "prefspanels/TPreferencesView.h"

class TNoritsuPrinterPrefs : public TPreferencesView {
public:
    TNoritsuPrinterPrefs() = default;
    TNoritsuPrinterPrefs(const TNoritsuPrinterPrefs& other) = default;
    ~TNoritsuPrinterPrefs() override; // GetSettings
    TNoritsuPrinterPrefs* Clone() const override { return new TNoritsuPrinterPrefs(*this); }

    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    void SetFactorySettings() override;
    void Revert() override {}
    bool IsChanged() override { return false; }
    void ViewsEnable(bool enable) override { TPreferencesView::ViewsEnable(enable); }

    void SetSettings();
    void GetSettings();
};

class TOlmecOP800PrinterPrefs : public TPreferencesView {
public:
    TOlmecOP800PrinterPrefs() = default;
    TOlmecOP800PrinterPrefs(const TOlmecOP800PrinterPrefs& other) = default;
    ~TOlmecOP800PrinterPrefs() override; // GetSettings
    TOlmecOP800PrinterPrefs* Clone() const override { return new TOlmecOP800PrinterPrefs(*this); }

    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    void SetFactorySettings() override;
    void Revert() override {}
    bool IsChanged() override { return false; }
    void ViewsEnable(bool enable) override { TPreferencesView::ViewsEnable(enable); }

    void SetSettings();
    void GetSettings();
};

MA_DECLARE_CLASS(TNoritsuPrinterPrefs)
MA_DECLARE_CLASS(TOlmecOP800PrinterPrefs)
