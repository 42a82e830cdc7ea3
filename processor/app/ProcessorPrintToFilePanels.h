// The processor's "Print To File" and "Print To File Sets" panels. The first holds only what the processor's own
// print to file uses of its record: the folder, whether the default folder is used when it is missing ('defa') and
// whether files are written through a working folder ('sapc'). The second edits the four print-to-file sets, one
// at a time as the 'path' pop-up picks it. A folder chosen in either goes into the record at once, but its alias
// is only held until the window's OK (its Cancel reads the settings again and drops it).
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "prefs/PrintToFilePrefs.h"
#include "prefspanels/TPreferencesView.h"

// The folder chooser's prompt of both panels.
constexpr SInt16 kPrintToFileSetFolderPrompt = 23;

namespace processor {

class TPrintToFilePrefs : public TPreferencesView {
public:
    TPrintToFilePrefs() = default;
    TPrintToFilePrefs(const TPrintToFilePrefs& other) : TPreferencesView(other) {}
    // A built panel stores its two check boxes back into the record.
    ~TPrintToFilePrefs() override;
    TPrintToFilePrefs* Clone() const override { return new TPrintToFilePrefs(*this); }
    // 'chng' chooses the folder.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    void SetFactorySettings() override;
    // The check boxes and the folder as the panel was opened.
    void Revert() override;
    // A check box or the folder differs from the opening.
    bool IsChanged() override;
    void ViewsEnable(bool enable) override;

    void SetSettings(const tPrintToFilePrefs* record);
    // Shows the folder; one that can be found goes into the record (its alias held when `holdAlias`).
    void UpdateFolderString(const tFolderFSSpec& folder, bool holdAlias);

private:
    tPrintToFilePrefs fSnapshot{};
    bool fBuilt = false;
};

class TPrintToFileSetPrefs : public TPreferencesView {
public:
    TPrintToFileSetPrefs() = default;
    TPrintToFileSetPrefs(const TPrintToFileSetPrefs& other) : TPreferencesView(other) {}
    // A built panel stores its views into the set shown, whatever the window was closed with: its Cancel reads
    // the settings again.
    ~TPrintToFileSetPrefs() override;
    TPrintToFileSetPrefs* Clone() const override { return new TPrintToFileSetPrefs(*this); }
    // A change of 'path' stores the views into the set shown until then and shows the one picked; 'chng' chooses
    // the shown set's folder; 'frmt' puts its file type's extension into 'exte'; 'nmtp' enables the base-name
    // group for naming mode 1 only.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    // The set shown gets its factory values.
    void SetFactorySettings() override;
    // Shows the copy of set 1 taken when the panel was built.
    void Revert() override;
    bool IsChanged() override { return false; }
    void ViewsEnable(bool enable) override;

    void SetSettings(const tSpecialPrintToFilePref& record);
    // The views into set `set` (1 to 4).
    void GetSettings(SInt16 set);
    // Shows the folder; one that can be found becomes the shown set's folder (its alias held when `holdAlias`).
    void UpdateFolderString(const tFolderFSSpec& folder, bool holdAlias);
    SInt16 GetShownSet() const { return fShownSet; }

private:
    void ShowSet(SInt16 set);

    tSpecialPrintToFilePref fSnapshot{};
    SInt16 fShownSet = 1;
    bool fBuilt = false;
};

void RegisterProcessorPrintToFilePanelClasses();

MA_DECLARE_CLASS(TPrintToFilePrefs)
MA_DECLARE_CLASS(TPrintToFileSetPrefs)

} // namespace processor
