#include "station/app/SettingsCommand.h"

#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "prefs/AllPreferences.h"
#include "prefs/CanvasCodec.h"
#include "prefs/InputPrefs.h"
#include "prefs/LegacyPrefFile.h"
#include "prefs/SettingsRecords.h"
#include "prefspanels/PreferencesWindowHooks.h"
#include "prefspanels/TGeneralPreferences.h"
#include "prefspanels/TPreferencesWindow.h"
#include "station/app/FileDialogs.h"
#include "station/app/OperatorPasswordDialogs.h"
#include "station/app/StationFolderTree.h"
#include "station/app/TMainWindow.h"
#include "station/app/TNelv2000Application.h"
#include "station/input/TNELVFileHandler.h"
#include "station/layout/OverlayCategory.h"
#include "station/layout/TOverlayObject.h"
#include "station/preview/ExternalMonitors.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/WindowLookup.h"

namespace {

constexpr IDType kCancelButton = ID("canc");
// Prompt 32 of the choose-file prompts: the customer-order panel's overlay graphic.
constexpr SInt16 kChooseOverlayFilePrompt = 32;

CHandlerRef_AC<TWindow>& startWindow() {
    static CHandlerRef_AC<TWindow> window;
    return window;
}

} // namespace

void SetStartWindow(TWindow* window) {
    startWindow() = CHandlerRef_AC<TWindow>(window);
}

TWindow* GetStartWindow() {
    return startWindow().Get();
}

void InstallPreferencesWindowHooks() {
    SetPreviewWindowOpenQuery([] { return FindWindowWithIdentifier(kPreviewWindowIdentifier) != nullptr; });
    PreferencesWindowHooks hooks;
    hooks.startWindowShown = [] {
        TWindow* start = GetStartWindow();
        return start != nullptr && start->IsOpen() && start->IsShown();
    };
    hooks.askOperatorPassword = [] { return getValidPassword() == 1; };
    SetPreferencesWindowHooks(std::move(hooks));
    // The general panel's password change and the customer-order panel's overlay graphic, chosen in the graphics
    // folder with its cache files hidden.
    GeneralPanelHooks general;
    general.changePassword = [] { return changePassword(); };
    general.overlayFolder = [] { return gOverlayFilesFSSpec; };
    general.showCacheFiles = [](const FSSpec& folder, bool show) { showHideCacheFilesInFolder(folder, show); };
    general.chooseOverlayFile = [](FSSpec* file) { return myChooseOverlayFile(file, kChooseOverlayFilePrompt); };
    general.validOverlayFile = [](const FSSpec& file) { return validateFSSpec(file, gOverlayFilesFSSpec); };
    SetGeneralPanelHooks(std::move(general));
    // An old preference file read makes its overlay folder the current category, as the settings window's OK does.
    SetLegacyOverlayCategoryCall([](ConstStr255Param name) { setCurrentCategory(name); });
}

IDType DoNelvSettingsMenuItem() {
    const SInt16 inputTypeBefore = getMyInputPrefs()->inputType;
    auto* window = dynamic_cast<TPreferencesWindow*>(gViewServer->NewTemplateWindow(kPreferencesWindowView, nullptr));
    if (window == nullptr)
        return kNoIdentifier;
    CHandlerRef_AC<TPreferencesWindow> posed(window);
    const IDType dismisser = window->PoseModally();
    if (TPreferencesWindow* still = posed.Get()) {
        // The panel writes its views back into its record before the window goes.
        if (TPreferencesListView* list = still->GetList())
            list->DestroyShownPanel();
        still->SetFreeOnClosing(true);
        still->Close();
    }
    if (dismisser == kCancelButton) {
        ReadPreferences();
        return dismisser;
    }
    // A changed input type rebuilds the input handler only while the start window is shown; otherwise the old
    // handler stays until the next rebuild.
    TWindow* start = GetStartWindow();
    if (start != nullptr && start->IsOpen() && start->IsShown()) {
        TNelv2000Application* application = GetNelvApplication();
        if (application != nullptr && getMyInputPrefs()->inputType != inputTypeBefore) {
            application->destroyFileHandler(inputTypeBefore);
            application->initializeInputHandler();
            if (TWindow* camera = FindWindowWithIdentifier(kCameraWindowIdentifier)) {
                camera->SetFreeOnClosing(true);
                camera->Close();
            }
        }
        if (auto* main = dynamic_cast<TMainWindow*>(start))
            main->UpdateTitle();
        if (TNELVFileHandler* handler = getCurrentInputHandler())
            handler->SetRotation(getMyInputPrefs()->rotation);
    }
    TMyProgressIndicator* progress = getTMyProgressIndicator();
    progress->Start(-1, kSavingPreferencesProgressView, CStr255_AC("Saving Preferences"), 0);
    SavePreferences();
    // The external monitors follow the use flag as it now stands, and cover the displays when none are yet.
    if (TExternalVideoWindowServer* monitors = getTExternalVideoWindowServer()) {
        monitors->SetDoUseExternalWindows(getMyExternalVideoPref()->useExternalMonitors != 0);
        monitors->DoInit();
    }
    setCurrentCategory(getMySelectOverlayfolderPrefs()->categoryName);
    progress->Stop();
    return dismisser;
}
