// The "Database Prefs" panel: the customer database of school picture days, how its file is split into fields,
// how strictly a look-up matches, the yearbook canvas, and how output files are named from database fields.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "prefs/DatabasePrefs.h"
#include "prefspanels/TPreferencesView.h"

// The label menu: "Leave Empty", then the labels of the 20 predefined strings.
constexpr SInt16 kDatabaseLabelMenu = 1039;

class TDatabasePreferences : public TPreferencesView {
public:
    TDatabasePreferences() = default;
    TDatabasePreferences(const TDatabasePreferences& other) = default;
    // Writes every view back into the record.
    ~TDatabasePreferences() override;
    TDatabasePreferences* Clone() const override { return new TDatabasePreferences(*this); }

    // 'usdb' goes into the record at once and dims or undims the database views; the naming choice shows the
    // field group only for naming by fields.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    // The code's factory values; the bundle's factory list is not consulted for this panel.
    void SetFactorySettings() override;
    void Revert() override;
    // Never: the window's Revert button stays disabled for this panel.
    bool IsChanged() override { return false; }
    void ViewsEnable(bool enable) override;

    void SetSettings(const tDatabasePrefs* record);
    // The yearbook pop-up lists the canvases of print to file.
    void SetupCanvasMenu();

private:
    // The database views, dimmed while the database is not in use.
    void ShowInUse(bool inUse);

    tDatabasePrefs fSnapshot{};
};

// Empties the label menu and fills it anew.
void InitializeLabelPopup();

MA_DECLARE_CLASS(TDatabasePreferences)
