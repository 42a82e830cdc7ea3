// The application object's menu set-up and the menu commands it carries out itself: what the target chain hands
// up from the windows and views, the start-up's posted commands and the ways out.
#include "foundation/Messages.h"
#include "platform/carbon/Dialogs.h"
#include "platform/macapp/MenuCommands.h"
#include "platform/macapp/TBehavior.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "prefs/PreferenceDocument.h"
#include "prefs/SettingsExport.h"
#include "station/app/ProcessLookup.h"
#include "station/app/SettingsCommand.h"
#include "station/app/SettingsFileCommands.h"
#include "station/app/StartUpSplash.h"
#include "station/app/TNelv2000Application.h"
#include "station/input/TNELVFileHandler.h"
#include "widgets/TFloatWindowHandler.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/WindowLookup.h"

#include <vector>

namespace {

// Commands enabled whatever is open.
constexpr CommandNumber kAlwaysEnabled[] = {104,
                                            105,
                                            1250,
                                            1251,
                                            1252,
                                            1253,
                                            1235,
                                            1218,
                                            1186,
                                            1014,
                                            1173,
                                            1156,
                                            1182,
                                            1214,
                                            1351,
                                            1083,
                                            cAboutNelv,
                                            cCopyLegacyPreferences,
                                            cOpenOperationsManual};
// Commands enabled while the start window exists.
constexpr CommandNumber kWithStartWindow[] = {cReturnToStartWindow, cSaveSettingsFile, cLoadSettingsFile,
                                              cSavePackagesFile, cLoadPackagesFile};
constexpr IDType kAuthorizationWindowID = FOUR_CHAR_CODE("auth");
// The idle frequency that stops a behaviour's idling, and the slide show's own.
constexpr long kNeverIdleFrequency = 0x7FFFFFFF;
constexpr long kSlideShowIdleTicks = 30;

void SetBehaviourIdleFrequency(TEventHandler& owner, long ticks) {
    for (TBehavior* behaviour : owner.GetBehaviors())
        behaviour->SetIdleFreq(ticks);
}

} // namespace

void TNelv2000Application::DoSetupMenus() {
    TApplication::DoSetupMenus();
    for (CommandNumber command : kAlwaysEnabled)
        Enable(command, true);
    // FIXME: the customer-database record is not built; 1254 is enabled by its useDatabase flag once it is.
    if (GetStartWindow() != nullptr)
        for (CommandNumber command : kWithStartWindow)
            Enable(command, true);
    if (TNELVFileHandler* handler = getCurrentInputHandler()) {
        handler->DoSetupMyMenus();
        // FIXME: the input list's commands (1052 to 1254: saving, marking, deleting and removing pictures) are
        // not built on the handler yet; they are enabled here by the list's counts once they are.
    }
    // A preview window that is open but not in front keeps the operator from leaving it.
    if (TWindow* preview = FindWindowWithIdentifier(kPreviewWindowIdentifier)) {
        const bool active = GetActiveWindow(false) == preview;
        Enable(cQuit, active);
        Enable(cReturnToStartWindow, active);
    }
}

void TNelv2000Application::DoMenuCommand(CommandNumber commandNumber) {
    switch (commandNumber) {
    case cAboutNelv:
        showAboutBox();
        break;
    case cNothing20:
    case cStartUpDone:
        break;
    case cQuit:
    case cScriptQuit:
        DoQuitCommand();
        break;
    case cReturnToStartWindow:
        // FIXME: the return to the start window (special packages, the sitting's end, the card, the utilities and
        // preview windows) is not built; the start window and the menu bar are shown again.
        if (TWindow* start = GetStartWindow()) {
            start->Show(true, true);
            start->Select();
        }
        ShowMenuBar();
        break;
    case cNelvSettings:
        DoNelvSettingsMenuItem();
        break;
    case cSaveSettingsFile:
        SaveToNewPreferencesFile();
        break;
    case cLoadSettingsFile:
        // The operator password is asked inside the load (the settings-replace gate) when it is in use.
        if (DoLoadSettingsFileCommand())
            EndProcess();
        break;
    case cSavePackagesFile:
        SaveToNewPackagePreferencesFile();
        break;
    case cLoadPackagesFile:
        DoLoadPackagesFileCommand();
        break;
    case cCopyLegacyPreferences: {
        FSSpec legacy{};
        if (GetPreferenceFile(&legacy))
            CopyFromOldPrefFile(legacy);
        break;
    }
    case 1182:
        if (fFloatWindowHandler != nullptr)
            fFloatWindowHandler->ResetAllFloatWindowLocations();
        // FIXME: the preview window and the all-tools window are put back to their default places once they are
        // built.
        break;
    case cStopBehaviours:
        SetBehaviourIdleFrequency(*this, kNeverIdleFrequency);
        break;
    case cRestartBehaviours:
        SetBehaviourIdleFrequency(*this, kSlideShowIdleTicks);
        break;
    case 1235:
        // Every shown floating window is made inactive and active again, which redraws its controls.
        for (TWindow* window : std::vector<TWindow*>(GetWindows()))
            if (window->IsFloating() && window->IsShown()) {
                window->SetActiveState(false);
                window->SetActiveState(true);
            }
        break;
    case cCloseActiveWindow:
        if (TWindow* active = GetActiveWindow(false))
            active->Close();
        break;
    case cOpenStartWindow:
        OpenStartWindow();
        break;
    case cCreateInputHandler:
        initializeInputHandler();
        break;
    case cRunStartUpAgain:
        InitializeApplication();
        break;
    case cShowPrintCount:
        ShowPrintCount();
        break;
    case cOpenOperationsManual:
        LaunchNelvOperationManual();
        break;
    case cQuitWithoutQuestions:
        QuitThroughFramework();
        break;
    default:
        if (TNELVFileHandler* handler = getCurrentInputHandler();
            handler != nullptr && handler->DoHandleMyMenus(commandNumber))
            break;
        TApplication::DoMenuCommand(commandNumber);
    }
}

void TNelv2000Application::OpenStartWindow() {
    TWindow* start = gViewServer->NewTemplateWindow(kStartWindowView, nullptr);
    SetStartWindow(start);
    start->Open();
    UpdateAllWindows();
    // FIXME: the slide-show behaviour of the preview is not built; a plain behaviour with its identifier stands in,
    // so that commands 1186 and 1218 find it.
    AddBehavior(new TBehavior(kSlideShowBehaviorID));
    // FIXME: the external-monitor server is not built; it is made here when the external-monitor record's use
    // flag is on, once both exist.
    getTMyProgressIndicator();
    // FIXME: the default chroma-key folder (setupNewCKFolder) is set up here once its folder globals are built.
}

void TNelv2000Application::DoQuitCommand() {
    // FIXME: only the least of quitting is built: the point-of-sale authorization window holds the quit, and with
    // the start window in front (or no window) alert 1000 asks; any other window in front returns to the start
    // window. The layout editor's windows, the 'mych' window and the print count at quit are not built.
    if (FindWindowWithIdentifier(kAuthorizationWindowID) != nullptr)
        return;
    TWindow* front = GetActiveWindow(false);
    TWindow* start = GetStartWindow();
    if (front != nullptr && front != start) {
        DoMenuCommand(cReturnToStartWindow);
        return;
    }
    if (Alert(kQuitAlertID, nullptr) == 1)
        return;
    QuitThroughFramework();
}

void TNelv2000Application::QuitThroughFramework() {
    TApplication::DoMenuCommand(cQuit);
}
