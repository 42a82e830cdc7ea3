// The general printing panel ("Setup Printing…"): eleven check boxes over the printing record. Deleting printed
// pictures ('depr') is offered only while removing them from the thumbnail list ('aurm') is on: switching 'aurm'
// off switches 'depr' off and dims it.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "prefs/PrintingPrefs.h"
#include "prefspanels/TPreferencesView.h"

class TPrintingPrefs : public TPreferencesView {
public:
    TPrintingPrefs() = default;
    TPrintingPrefs(const TPrintingPrefs& other) = default;
    // Writes the eleven check boxes back into the record (1 or 0 each).
    ~TPrintingPrefs() override;
    TPrintingPrefs* Clone() const override { return new TPrintingPrefs(*this); }

    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    void SetFactorySettings() override;
    void Revert() override;
    // Any check box that differs from the record as the panel found it.
    bool IsChanged() override;
    // The base behaviour, then every check box; a locked panel takes no edit, and an unlocked one offers 'depr' only
    // while 'aurm' is on.
    void ViewsEnable(bool enable) override;

    void SetSettings(const tPrintingPrefs* record);

private:
    // 'depr' enabled while 'aurm' is on, else off and dimmed.
    void FollowRemovePrinted();

    tPrintingPrefs fSnapshot{};
    bool fEnabled = true;
};

MA_DECLARE_CLASS(TPrintingPrefs)
