// The CD output's panels: "CD-Write Prefs" (the CD's name, and per canvas of the CD output the naming dialog that
// says in which format and under which name each picture is written) and "CD-Burn Prefs" (the customer CD folder
// and the CD burn folder), with the naming dialog's window and the window that redraws itself whole.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TWindow.h"
#include "prefs/CDWritePrefs.h"
#include "prefspanels/TPreferencesView.h"
#include "prefspanels/TStoredFolderPrefs.h"
#include "widgets/TAlignWindow.h"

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

// The customer CD folder and the CD burn folder; Revert and Factory Settings leave them as they are.
class TCDBurnPrefs : public TStoredFolderPrefs {
public:
    TCDBurnPrefs() = default;
    TCDBurnPrefs(const TCDBurnPrefs& other) = default;
    ~TCDBurnPrefs() override = default;
    TCDBurnPrefs* Clone() const override { return new TCDBurnPrefs(*this); }

    void SetFactorySettings() override {}

protected:
    tFolderFSSpec* FolderOf(IDType button) override;
};

MA_DECLARE_CLASS(TCDWritePreferences)
MA_DECLARE_CLASS(TCDWritePrefWindow)
MA_DECLARE_CLASS(TCDWriteWindow)
MA_DECLARE_CLASS(TCDBurnPrefs)
