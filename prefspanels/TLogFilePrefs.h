// The "Log-File Prefs" panel: whether a line is written for every print, the folder of the log files and the
// location name, with the name the day's file gets.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "prefs/LogFilePrefs.h"
#include "prefspanels/TPreferencesView.h"

// The prompt of the folder dialog (string list 4112).
constexpr SInt16 kLogFolderPrompt = 40;
// What the location field sends when its text changed.
constexpr EventNumber kLocationNameChanged = 500;

class TLogFilePrefs : public TPreferencesView {
public:
    TLogFilePrefs() = default;
    TLogFilePrefs(const TLogFilePrefs& other) = default;
    // Writes the location name and the switch back into the record.
    ~TLogFilePrefs() override;
    TLogFilePrefs* Clone() const override { return new TLogFilePrefs(*this); }

    // Every button opens the folder dialog; a chosen folder goes into the record at once, its alias is held until
    // the settings are saved (the window's OK), so Cancel, which re-reads every record, leaves no trace of it. A
    // changed location name shows the file name again.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    // The record's factory values; the folder texts stay until the next choice or showing.
    void SetFactorySettings() override;
    // The location name and the switch as at opening; a folder chosen since stays chosen.
    void Revert() override;
    // Always: Revert stays available.
    bool IsChanged() override { return true; }
    void ViewsEnable(bool enable) override;

    void SetSettings(const tLogFilePrefs* record);
    // Shows the folder and its volume; a folder that can be found goes into the record (its alias held when
    // `holdAlias`).
    void UpdateFolderString(IDType source, const tFolderFSSpec* folder, bool holdAlias);

private:
    void ShowFileName(const CStr255_AC& location);

    tLogFilePrefs fSnapshot{};
};

MA_DECLARE_CLASS(TLogFilePrefs)
