// The "Input" panel: the source kind, the source and mode of that kind, the options for new pictures, the input
// set, the camera application and the options windows of the Kodak camera and the camera hot folder.
#pragma once

#include "platform/carbon/Menus.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "prefs/InputPrefs.h"
#include "prefspanels/TPreferencesView.h"

// Menus the panel fills: the sources of the kind shown, and the modes.
constexpr SInt16 kInputSourceMenu = 1100;
constexpr SInt16 kInputModeMenu = 1101;
// Windows it opens: the Kodak camera order and the hot-folder options.
constexpr SInt16 kKodakCameraOrderWindowID = 1095;
constexpr SInt16 kHotFolderOptionsWindowID = 1170;
// The prompt of the camera application's dialog (string list 4112).
constexpr SInt16 kCameraApplicationPrompt = 28;

class TInputPreferences : public TPreferencesView {
public:
    TInputPreferences() = default;
    // A copy shows the same record but fills menus of its own.
    TInputPreferences(const TInputPreferences& other);
    // Writes the views back into the record (GetSettings).
    ~TInputPreferences() override;
    TInputPreferences* Clone() const override { return new TInputPreferences(*this); }

    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    void SetFactorySettings() override;
    void Revert() override;
    bool IsChanged() override;
    void ViewsEnable(bool enable) override;

    void GetSettings();
    void SetSettings(const tInputPrefs* record);
    void GetSourceItems(tSource* source);
    void SetSourceItems(const tSource* source);
    void PrepareInputPopup(OSType kind);
    void PrepareModePopup(OSType kind);
    void EnableModeItems4Camera();
    // The modal hot-folder options window on the record; written back on OK.
    void GoToHotFolderSettingsWindow(tInputPrefs* record);

private:
    void ShowConfigureButtons(OSType kind, SInt16 source);
    void ChooseCameraApplication();
    void RunKodakOrderWindow();
    void FillSetPopup();

    tInputPrefs fSnapshot{};
    MenuHandle fSources = nullptr;
    MenuHandle fModes = nullptr;
    MenuHandle fSets = nullptr;
};

MA_DECLARE_CLASS(TInputPreferences)
