// The windows of the start-sitting panel's copy-images settings: the copy-images window itself (1382) with the
// naming description, the sub-folder window (1098) and the backup-folder window (1290) of each of the five backup
// folders it offers.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TWindow.h"
#include "prefs/StartSittingPrefs.h"

constexpr SInt16 kCopyImagesWindowID = 1382;
constexpr SInt16 kSubFolderWindowID = 1098;
constexpr SInt16 kBackupFolderWindowID = 1290;
// The icons of a sub-folder made (130) or not (131).
constexpr SInt16 kSubFolderOnIcon = 130;
constexpr SInt16 kSubFolderOffIcon = 131;
// The prompt of the backup folder's dialog (string list 4112).
constexpr SInt16 kBackupFolderPrompt = 13;

// Runs the copy-images window on the record's copy-images part (the current start-sitting record's): the record is
// written only when it is dismissed with OK, except what its own windows write on their own OK.
void GotoCopyImagePrefsWindow(tCopyImagesPref* record);

// Shows the naming mode's description in the window's 'txtb'. A mode above 7 is set to 2 in the record (and keeps
// the "Undefined Option" text): stored settings of earlier versions rely on that repair.
void AdjustBaseNameOptionView(TWindow* window, tCopyImagesPref* record);
// The sub-folder window (1098) showing the record's sub-folders: icon 130 for a folder that is on, 131 for one that
// is off, and the five names.
void ShowSubFolders(TWindow* window, const tCopyImagesPref& copy);

class TCustomCopyPrefWindow : public TWindow {
public:
    TCustomCopyPrefWindow() = default;
    TCustomCopyPrefWindow(const TCustomCopyPrefWindow&) = default;
    ~TCustomCopyPrefWindow() override = default;
    TCustomCopyPrefWindow* Clone() const override { return new TCustomCopyPrefWindow(*this); }

    // Validates the start-sitting record, dims 'copy' where the input forces copying, and adjusts the views.
    void DoPostCreate(TDocument* itsDocument) override;
    // 'stbn' the custom file-name window, 'chfn' the sub-folder window, 'cnf1' to 'cnf5' the backup folders.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    void AdjustViews();
    void GotoCustomizeBackupWindow(tBackupFilesStruct* record, SInt16 aliasID);

private:
    void RunSubFolderWindow();
};

class TSelectFolderWindow : public TWindow {
public:
    TSelectFolderWindow() = default;
    TSelectFolderWindow(const TSelectFolderWindow&) = default;
    ~TSelectFolderWindow() override = default;
    TSelectFolderWindow* Clone() const override { return new TSelectFolderWindow(*this); }

    // 'fol1' to 'fol5' flip their icon; 'edt1' to 'edt5' rename the sub-folder (written on the name window's OK).
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
};

class TCustomizeBackupWindow : public TWindow {
public:
    TCustomizeBackupWindow() = default;
    TCustomizeBackupWindow(const TCustomizeBackupWindow&) = default;
    ~TCustomizeBackupWindow() override = default;
    TCustomizeBackupWindow* Clone() const override { return new TCustomizeBackupWindow(*this); }

    // 'chdf' chooses the folder. The choice is shown and held by the window: the record takes it (and its alias
    // waits for the settings to be saved) only when the window is dismissed with OK.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    void SetBackupFilesPtr(tBackupFilesStruct* record, SInt16 aliasID);
    void AdjustViews();
    // Shows the folder of the record, or the one chosen since.
    void ShowFolder();
    // What OK writes of the folder choice: the volume, directory and volume name, and the held alias.
    void TakeChosenFolder();

private:
    tBackupFilesStruct* fRecord = nullptr;
    SInt16 fAliasID = 0;
    bool fChosen = false;
    SInt16 fChosenVRefNum = 0;
    SInt32 fChosenDirID = 0;
};

MA_DECLARE_CLASS(TCustomCopyPrefWindow)
MA_DECLARE_CLASS(TSelectFolderWindow)
MA_DECLARE_CLASS(TCustomizeBackupWindow)
