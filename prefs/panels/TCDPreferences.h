// The CD output's panels: "CD-Write Prefs" (the CD's name, and per canvas of the CD output the naming dialog that
// says in which format and under which name each picture is written) and "CD-Burn Prefs" (the customer CD folder
// and the CD burn folder), with the naming dialog's window and the window that redraws itself whole.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TWindow.h"
#include "prefs/CDWritePrefs.h"
#include "prefs/panels/TPreferencesView.h"
#include "widgets/TAlignWindow.h"

// The prompt of the CD-burn folder dialogs (string list 4112).
constexpr SInt16 kCDBurnFolderPrompt = 9;
// The naming dialog's view description.
constexpr SInt16 kSaveFilePrefWindow = 1294;

class TCDWritePreferences : public TPreferencesView {
public:
    TCDWritePreferences() = default;
    TCDWritePreferences(const TCDWritePreferences& other) = default;
    // Writes the CD's name back into the record.
    ~TCDWritePreferences() override;
    TCDWritePreferences* Clone() const override { return new TCDWritePreferences(*this); }

    // A button opens the naming dialog on the entry of the canvas the pop-up shows; the dialog edits the record.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    // The whole table to its factory values.
    void SetFactorySettings() override;
    // The CD's name as at opening.
    void Revert() override;
    bool IsChanged() override { return false; }
    void ViewsEnable(bool enable) override;

    void SetSettings(const tCDWritePrefs* record);
    // The canvas pop-up lists the canvases of the CD output.
    void SetupCanvasMenu();

private:
    Str31 fSnapshotName{};
};

// The naming dialog: the format shows its extension and, for a format that renders pages, the orientation group;
// naming mode 1 shows the base-name group.
class TCDWritePrefWindow : public TWindow {
public:
    TCDWritePrefWindow() = default;
    TCDWritePrefWindow(const TCDWritePrefWindow& other) = default;
    ~TCDWritePrefWindow() override = default;
    TCDWritePrefWindow* Clone() const override { return new TCDWritePrefWindow(*this); }

    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
};

// A window drawn anew whole whenever it is activated and after every click in it.
class TCDWriteWindow : public TAlignWindow {
public:
    TCDWriteWindow() = default;
    TCDWriteWindow(const TCDWriteWindow& other) = default;
    ~TCDWriteWindow() override = default;
    TCDWriteWindow* Clone() const override { return new TCDWriteWindow(*this); }

    void SetActiveState(bool state) override;
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
};

// Poses the naming dialog modally on the record, which takes the dialog's values when it is left with OK.
void goToSaveFilePrefSettingsWindow(tSaveFilePref* record);

class TCDBurnPrefs : public TPreferencesView {
public:
    TCDBurnPrefs() = default;
    TCDBurnPrefs(const TCDBurnPrefs& other) = default;
    // Writes nothing: the record changes only through the choose buttons.
    ~TCDBurnPrefs() override = default;
    TCDBurnPrefs* Clone() const override { return new TCDBurnPrefs(*this); }

    // 'chg1' and 'chg2' choose their folder: a chosen folder goes into the record at once and its alias is held
    // until the settings are saved (the window's OK), so Cancel, which re-reads every record, leaves no trace.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // Each folder found again through its alias (one chosen in this window and not yet saved first).
    void DoPostCreate(TDocument* itsDocument) override;
    void SetFactorySettings() override {}
    void Revert() override {}
    bool IsChanged() override { return false; }

    // The folder record of 'chg1' or 'chg2' copied out of, or into, the record; false for another button.
    bool GetMyDirectory(IDType button, tFolderFSSpec* folder) const;
    bool SetMyFSSpecPtr(IDType button, const tFolderFSSpec* folder);
    // Shows the folder of the button in 'folN', 'volN' and 'serN' (N the button's last character); a folder that
    // can be found has its alias held when `holdAlias`.
    void UpdateFolderString(IDType button, const tFolderFSSpec* folder, bool holdAlias);
    void SetSettings() {}

private:
    tCDBurnPrefs fSnapshot{};
};

MA_DECLARE_CLASS(TCDWritePreferences)
MA_DECLARE_CLASS(TCDWritePrefWindow)
MA_DECLARE_CLASS(TCDWriteWindow)
MA_DECLARE_CLASS(TCDBurnPrefs)
