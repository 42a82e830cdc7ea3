// The processor's preferences window: the station's window and panel classes with the processor's own list of
// seven settings areas (string list 4000, no locks, no password), and the do-save flag with which the window tells
// the shown panel at its close whether its edits are kept (OK) or dropped. The settings are saved or read again by
// the application afterwards.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TGridView.h"
#include "prefspanels/TPreferencesView.h"
#include "processor/app/ProcessedJobsPrefs.h"

constexpr SInt16 kProcessorPreferencesWindowView = 1002;
constexpr SInt16 kProcessorPanelNames = 4000;
// Panel n is view description 1040 + n; 0 is the view shown for a name that is none of the seven.
constexpr SInt16 kProcessorPanelCount = 7;
constexpr SInt16 kFirstProcessorPanelView = 1040;
// The prompt of the processed-jobs folder's chooser.
constexpr SInt16 kProcessedJobsFolderPrompt = 34;

namespace processor {

// The panel shown last (1 to 7); the window opens there again while the processor runs.
extern SInt16 gLastSelectedPreference;
// The index of a panel name, 0 for a name that is none of the seven.
SInt16 PanelIndexOfName(const CStr255_AC& name);

// A panel's do-save flag: false when the panel is made; the window sets it at OK before the panel is freed, and
// panels whose edits wait for OK read it in their destructors.
void SetDoSave(const TView* panel, bool save);
bool DoSave(const TView* panel);

// The preferences command: the window posed modally; at its close the shown panel is freed with its do-save flag
// (set only for OK). True when it was closed with OK.
bool RunPreferencesWindow();

} // namespace processor

// The list of areas: one row per name of string list 4000; a click on another row shows its panel.
class TProcessorPreferencesListView : public TTextListView {
public:
    TProcessorPreferencesListView() = default;
    // A copy shows no panel.
    TProcessorPreferencesListView(const TProcessorPreferencesListView& other) : TTextListView(other) {}
    TProcessorPreferencesListView* Clone() const override { return new TProcessorPreferencesListView(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    void GetItemText(long item, CStr255_AC& text) override;

    // Frees the shown panel (without do-save: panels that wait for OK drop their edits) and shows panel `index`.
    void PrepareView(SInt16 index);
    // Frees the shown panel as it is (the window's close sets its do-save flag first).
    void DestroyShownPanel();
    TView* GetShownPanel() const { return fPanel.Get(); }

private:
    CHandlerRef_AC<TView> fPanel;
};

// The "Nelv-Print Center" panel: the processed-jobs folder ('fldr', 'volu'), the button that chooses another
// ('chng') and whether the default folder is used when it is missing ('defa').
class TProcessedJobsPrefs : public TPreferencesView {
public:
    TProcessedJobsPrefs() = default;
    TProcessedJobsPrefs(const TProcessedJobsPrefs& other) = default;
    // With the do-save flag set the default flag takes the check box.
    ~TProcessedJobsPrefs() override;
    TProcessedJobsPrefs* Clone() const override { return new TProcessedJobsPrefs(*this); }
    // 'chng' chooses a folder: it goes into the record and its alias is held until the settings are saved, so
    // the window's Cancel (which reads the settings and the stored folders again) drops the choice.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    void SetFactorySettings() override;
    void Revert() override;
    bool IsChanged() override;
    void ViewsEnable(bool enable) override;

    void SetSettings(const tProcessedJobsPrefs* record);
    // Shows the folder; with `hold` a folder that can be found becomes the record's and its alias is held.
    void UpdateFolderString(const tFolderFSSpec& folder, bool hold);

private:
    tProcessedJobsPrefs fSnapshot{};
};

// The classes of the processor's application folder, for the view descriptions. Called before the settings
// panels' own registration, so that the processor's forms of the panels (under the same names) are the ones made.
void RegisterProcessorAppClasses();

MA_DECLARE_CLASS(TProcessorPreferencesListView)
MA_DECLARE_CLASS(TProcessedJobsPrefs)
