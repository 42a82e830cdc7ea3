#include "station/app/SettingsCommand.h"

#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "prefs/AllPreferences.h"
#include "prefs/CanvasCodec.h"
#include "prefs/SettingsRecords.h"
#include "prefs/panels/PreferencesWindowHooks.h"
#include "prefs/panels/TPreferencesWindow.h"
#include "station/app/OperatorPasswordDialogs.h"
#include "station/layout/OverlayCategory.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/WindowLookup.h"

namespace {

constexpr IDType kCancelButton = ID("canc");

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
}

IDType DoNelvSettingsMenuItem() {
    // FIXME: the input record is not built: the input type is remembered here, so that a change can rebuild the
    // input handler below.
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
    // FIXME: the input handlers, the start window's title and the input rotation are not built: when the start
    // window is shown and the input type changed, the old input handler goes, the new one is made and the camera
    // window ('cams') closes; then the start window's title follows the settings and the input handler takes the
    // input record's rotation.
    TMyProgressIndicator* progress = getTMyProgressIndicator();
    progress->Start(-1, kSavingPreferencesProgressView, CStr255_AC("Saving Preferences"), 0);
    SavePreferences();
    // FIXME: the external-monitor server (made by the start-window command of the application object, neither built
    // yet) takes the external-monitor record's use flag and is initialised again here.
    setCurrentCategory(getMySelectOverlayfolderPrefs()->categoryName);
    progress->Stop();
    return dismisser;
}
