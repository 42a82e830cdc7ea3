// The second advanced settings' panel: the template modes' two print options ('mult', 'nxun'), production-station
// work ('nwst') with the station's number ('coms') and the production-station server's address ('ipad'), and the
// master server folder ('chg1' chooses it; 'fldr', 'volu' and 'serv' show it). The settings areas of the
// preferences window name no area for it, so the list does not lead to it; it is its own view description.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "prefs/Advanced2Prefs.h"
#include "prefspanels/TPreferencesView.h"

// Its view description, beyond the areas' panels.
constexpr SInt16 kAdvanced2PanelView = 1092;
// The prompt of the folder dialog (string list 4112).
constexpr SInt16 kMasterServerFolderPrompt = 17;

class TAdvanced2Preferences : public TPreferencesView {
public:
    TAdvanced2Preferences() = default;
    TAdvanced2Preferences(const TAdvanced2Preferences& other) = default;
    // Writes the three check boxes, the station number and the address back into the record.
    ~TAdvanced2Preferences() override;
    TAdvanced2Preferences* Clone() const override { return new TAdvanced2Preferences(*this); }

    // Every button opens the folder dialog. A chosen folder goes into the record at once; its alias is held until
    // the settings are saved (the window's OK), so Cancel, which re-reads every record, leaves no trace of it.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    // The record's factory values (the folder unset); the folder texts stay until the next choice or showing.
    void SetFactorySettings() override;
    void Revert() override;
    // Only 'mult' is compared with the record as the panel found it.
    bool IsChanged() override;
    void ViewsEnable(bool enable) override { TPreferencesView::ViewsEnable(enable); }

    void SetSettings(const tAdvanced2Prefs* record);
    // Shows the folder, its volume and its server; a folder that can be found goes into the record (its alias held
    // when `holdAlias`).
    void UpdateFolderString(IDType source, const tFolderFSSpec* folder, bool holdAlias);

private:
    tAdvanced2Prefs fSnapshot{};
};

MA_DECLARE_CLASS(TAdvanced2Preferences)
