// The General Options panel (speed or memory, the operator-password switch and its change) and the Customer Order
// panel (what the school order summary shows, the tax and shipping it prices with, and the overlay graphic printed
// on order sheets).
#pragma once

#include "foundation/ReaderSlots.h"
#include "platform/files/Files.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "prefs/GeneralPrefs.h"
#include "prefs/SettingsRecords.h"
#include "prefspanels/TPreferencesView.h"

// What the two panels ask of the station above them: the operator-password change dialog (changePassword), and the
// overlay-file choice of the customer-order panel: the overlay folder, hiding or showing its cache files, the
// chooser (prompt 32) and whether the chosen file lies in a folder of the graphics folder (which tells the operator
// otherwise). The shell installs them; missing, the password is not changed, no file is chosen and none is valid.
struct GeneralPanelHooks {
    HookSlot<SInt16()> changePassword;
    HookSlot<FSSpec()> overlayFolder;
    HookSlot<void(const FSSpec& folder, bool show)> showCacheFiles;
    HookSlot<OSErr(FSSpec* file)> chooseOverlayFile;
    HookSlot<bool(const FSSpec& file)> validOverlayFile;
};
// Installs the hooks; the hooks before are given back.
GeneralPanelHooks SetGeneralPanelHooks(GeneralPanelHooks hooks);

class TGeneralPreferences : public TPreferencesView {
public:
    TGeneralPreferences() = default;
    TGeneralPreferences(const TGeneralPreferences& other) = default;
    // The record's byte becomes 1 when 'spee' is on, else 0.
    ~TGeneralPreferences() override;
    TGeneralPreferences* Clone() const override { return new TGeneralPreferences(*this); }

    void DoPostCreate(TDocument* itsDocument) override;
    // 'chpw' changes the operator password; 'enpw' switches the password only when the operator gives it, and is
    // put back otherwise.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void SetFactorySettings() override;
    void Revert() override;
    bool IsChanged() override;
    // 'enpw' and 'chpw' are not switched.
    void ViewsEnable(bool enable) override;

    // The speed choice from the record, the password switch from the password record.
    void SetSettings(const tGeneralPrefs* record);

private:
    tGeneralPrefs fSnapshot{};
};

class TCustomerOrderPrefs : public TPreferencesView {
public:
    TCustomerOrderPrefs() = default;
    TCustomerOrderPrefs(const TCustomerOrderPrefs& other) = default;
    // Writes the two switches, the tax and the shipping amount (read as doubles, stored as floats).
    ~TCustomerOrderPrefs() override;
    TCustomerOrderPrefs* Clone() const override { return new TCustomerOrderPrefs(*this); }

    void DoPostCreate(TDocument* itsDocument) override;
    // 'chng' chooses the overlay file; nothing else is the panel's.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void SetFactorySettings() override;
    void Revert() override;
    // Only the two switches count: the tax, the shipping amount and the overlay file do not enable Revert.
    bool IsChanged() override;
    void ViewsEnable(bool enable) override;

    // The switches, tax and shipping of the given record; the overlay file's name always of the global record.
    void SetSettings(const tCustomerOrderPref* record);
    // The overlay file chosen and stored at once (Revert does not undo it); whether a file was taken.
    bool SelectOverlayFile();

private:
    tCustomerOrderPref fSnapshot{};
};

MA_DECLARE_CLASS(TGeneralPreferences)
MA_DECLARE_CLASS(TCustomerOrderPrefs)
