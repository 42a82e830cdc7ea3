// The application object's menu set-up and the menu commands it carries out itself: what the target chain hands
// up from the windows and views, the start-up's posted commands and the ways out.
#include "foundation/FileCopying.h"
#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/Volumes.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Menus.h"
#include "platform/macapp/MenuCommands.h"
#include "platform/macapp/TBehavior.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "prefs/BarcodeAppPrefs.h"
#include "prefs/DatabasePrefs.h"
#include "prefs/FactoryDefaults.h"
#include "prefs/InputPrefs.h"
#include "prefs/LegacyPrefFile.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/OperatorPassword.h"
#include "prefs/PreferenceDocument.h"
#include "prefs/SettingsExport.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "prefs/StartSittingPrefs.h"
#include "station/app/NUpPOSViewWindow.h"
#include "station/app/OrderSummaryWindow.h"
#include "station/app/ProcessLookup.h"
#include "station/app/SessionPrintQueue.h"
#include "station/app/SettingsCommand.h"
#include "station/app/SettingsFileCommands.h"
#include "station/app/SittingFolder.h"
#include "station/app/StartUpSplash.h"
#include "station/app/TNelv2000Application.h"
#include "station/app/UtilitiesWindow.h"
#include "station/camerabase/TCameraHandler.h"
#include "station/chromakey/ChromaKeyForPrint.h"
#include "station/input/TNELVFileHandler.h"
#include "station/orders/CustomerDatabase.h"
#include "station/palettes/TNewAllToolsWindow.h"
#include "station/preview/ExternalMonitors.h"
#include "station/preview/SlideShow.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/printing/TPrintQueueWindow.h"
#include "widgets/TFloatWindowHandler.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/TPostMenuCommand.h"
#include "widgets/TQDDevice.h"
#include "widgets/TestThreadWindow.h"
#include "widgets/WindowLookup.h"

#include <vector>

namespace {

// Commands enabled whatever is open.
constexpr CommandNumber kAlwaysEnabled[] = {104,
                                            105,
                                            cOpenCustomerDatabase,
                                            1251,
                                            1252,
                                            1253,
                                            1235,
                                            1218,
                                            1186,
                                            1014,
                                            cOpenPrintQueueWindow,
                                            cOpenSessionPrintWindow,
                                            cOpenNUpPOSWindow,
                                            cRetileImages,
                                            1182,
                                            1214,
                                            1351,
                                            cGrabImage,
                                            cAboutNelv,
                                            cCopyLegacyPreferences,
                                            cOpenOperationsManual};
// The input list's commands the application carries out on the current input handler, and when each is enabled:
// by the number of pictures in the list, the number marked, whether all are marked and whether the handler is in a
// sitting.
enum class ListRule { always, anyFiles, anyMarked, someUnmarked, anyFilesInSitting, anyMarkedInSitting };
struct ListCommand {
    CommandNumber command;
    ListRule rule;
};
constexpr ListCommand kListCommands[] = {
    {kMarkAllCommand, ListRule::always},
    {kDeleteAllCommand, ListRule::anyFiles},
    {kRemoveAllCommand, ListRule::anyFiles},
    {kUnmarkAllCommand, ListRule::anyMarked},
    {kDeleteMarkedCommand, ListRule::anyMarked},
    {kRemoveMarkedCommand, ListRule::anyMarked},
    {kDeleteUnmarkedCommand, ListRule::someUnmarked},
    {kRemoveUnmarkedCommand, ListRule::someUnmarked},
    {cSaveAllToSittingFolder, ListRule::anyFilesInSitting},
    {cSaveAllToImagesFolder, ListRule::anyFiles},
    {cSaveMarkedToSittingFolder, ListRule::anyMarkedInSitting},
    {cSaveMarkedToImagesFolder, ListRule::anyMarked},
    {kSaveAllAsCommand, ListRule::anyFiles},
    {kSaveMarkedAsCommand, ListRule::anyMarked},
    {cSaveCropped, ListRule::anyFiles},
    {1162, ListRule::anyFiles},
    {1192, ListRule::anyFiles},
    {1180, ListRule::always},
    {1181, ListRule::always},
    {1189, ListRule::always},
    {1170, ListRule::always},
    {1171, ListRule::always},
    {1172, ListRule::always},
    {1175, ListRule::always},
    {1176, ListRule::always},
    {1177, ListRule::always},
};

bool IsListCommandEnabled(ListRule rule, SInt16 files, SInt16 marked, bool sitting) {
    switch (rule) {
    case ListRule::always:
        return true;
    case ListRule::anyFiles:
        return files > 0;
    case ListRule::anyMarked:
        return marked > 0;
    case ListRule::someUnmarked:
        return marked > 0 && marked < files;
    case ListRule::anyFilesInSitting:
        return files > 0 && sitting;
    case ListRule::anyMarkedInSitting:
        return marked > 0 && sitting;
    }
    return false;
}

// Commands enabled while the start window exists.
constexpr CommandNumber kWithStartWindow[] = {cReturnToStartWindow, cSaveSettingsFile, cLoadSettingsFile,
                                              cSavePackagesFile,    cLoadPackagesFile, cNewPreviewImages,
                                              cChoosePreviewImages, cNewPCCardSitting, cStartDirectConnect};
constexpr IDType kAuthorizationWindowID = FOUR_CHAR_CODE("auth");
constexpr IDType kDesignWindowID = FOUR_CHAR_CODE("dswd");
constexpr IDType kTemplateEditorWindowID = FOUR_CHAR_CODE("tmpd");
constexpr IDType kChoiceWindowID = FOUR_CHAR_CODE("mych");
constexpr IDType kLayoutViewID = FOUR_CHAR_CODE("layo");
// The idle frequency that stops a behaviour's idling, and the slide show's own.
constexpr long kNeverIdleFrequency = 0x7FFFFFFF;
constexpr long kSlideShowIdleTicks = 30;

void SetBehaviourIdleFrequency(TEventHandler& owner, long ticks) {
    for (TBehavior* behaviour : owner.GetBehaviors())
        behaviour->SetIdleFreq(ticks);
}

// Where the saving commands put the copies: the current sitting folder (1052, 1160) or the main images folder of the
// sitting-folders settings (1054, 1161), as a volume and the folder's own directory ID; none (all zero) without one.
FSSpec SaveCommandFolder(CommandNumber command) {
    if (command == cSaveAllToSittingFolder || command == cSaveMarkedToSittingFolder)
        return gSittingFSSpec;
    FSSpec folder{};
    if (const tSittingDirectoryStruct* folders = getMySittingDirectoryPrefs()) {
        folder.vRefNum = folders->mainVRefNum;
        folder.parID = folders->mainDirID;
    }
    return folder;
}

} // namespace

void TNelv2000Application::DoSetupMenus() {
    TApplication::DoSetupMenus();
    for (CommandNumber command : kAlwaysEnabled)
        Enable(command, true);
    if (const tDatabasePrefs* database = getMyDatabasePrefs())
        Enable(cSortByDatabaseField, database->useDatabase != 0);
    if (GetStartWindow() != nullptr)
        for (CommandNumber command : kWithStartWindow)
            Enable(command, true);
    if (TNELVFileHandler* handler = getCurrentInputHandler()) {
        handler->DoSetupMyMenus();
        const SInt16 files = handler->GetNumberOfFiles();
        const SInt16 marked = handler->GetNumberOfMarkedImages();
        const bool sitting = handler->IsStartSitting();
        for (const ListCommand& entry : kListCommands)
            Enable(entry.command, IsListCommandEnabled(entry.rule, files, marked, sitting));
        Enable(cOpenCameraWindow, sitting);
        auto* preview = dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(kPreviewWindowIdentifier));
        Enable(1178, preview != nullptr && !preview->GetPackageMode());
        Enable(1174, preview != nullptr && preview->GetMode() != kPreviewModeDragAndDrop);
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
        ReturnToStartWindow();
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
    case cCopyLegacyPreferences:
        CopyLegacyPreferencesFromOwnFolder();
        break;
    case cRetileImages:
        if (TNELVFileHandler* handler = getCurrentInputHandler())
            handler->RetileImages();
        break;
    case kMarkAllCommand:
    case kUnmarkAllCommand:
        if (TNELVFileHandler* handler = getCurrentInputHandler())
            handler->MarkAllImages(commandNumber == kMarkAllCommand, true);
        break;
    case kDeleteUnmarkedCommand:
    case kDeleteMarkedCommand:
    case kDeleteAllCommand:
        if (TNELVFileHandler* handler = getCurrentInputHandler())
            handler->DeleteMarkedImages(commandNumber);
        break;
    case kRemoveUnmarkedCommand:
    case kRemoveMarkedCommand:
    case kRemoveAllCommand:
        if (TNELVFileHandler* handler = getCurrentInputHandler())
            handler->RemoveMarkedImages(commandNumber);
        break;
    case cSortByDatabaseField:
        if (TNELVFileHandler* handler = getCurrentInputHandler())
            handler->SortByDbField();
        break;
    case cSaveAllToSittingFolder:
    case cSaveAllToImagesFolder:
        if (TNELVFileHandler* handler = getCurrentInputHandler()) {
            // Without a folder (no sitting yet) nothing is written anywhere else in its place.
            if (const FSSpec folder = SaveCommandFolder(commandNumber); folder.vRefNum != 0 || folder.parID != 0)
                handler->SaveAllToFolder(folder.vRefNum, folder.parID, true, nullptr);
        }
        break;
    case cSaveMarkedToSittingFolder:
    case cSaveMarkedToImagesFolder:
        if (TNELVFileHandler* handler = getCurrentInputHandler()) {
            if (const FSSpec folder = SaveCommandFolder(commandNumber); folder.vRefNum != 0 || folder.parID != 0)
                handler->SaveMarkedToFolder(folder.vRefNum, folder.parID, true);
        }
        break;
    case kSaveAllAsCommand:
    case kSaveMarkedAsCommand:
        if (TNELVFileHandler* handler = getCurrentInputHandler())
            handler->SaveAllOrMarkedAs(commandNumber, true);
        break;
    case cSaveCropped:
        if (TNELVFileHandler* handler = getCurrentInputHandler())
            handler->SaveAsCropped();
        break;
    case cGrabImage:
        if (TCameraHandler* camera = getCurrentCameraHandler())
            camera->GrabImage();
        break;
    case 1182:
        if (fFloatWindowHandler != nullptr)
            fFloatWindowHandler->ResetAllFloatWindowLocations();
        // The chroma-key template mode keeps the window where it is.
        if (auto* preview = dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(kPreviewWindowIdentifier));
            preview != nullptr && preview->GetMode() != kPreviewModeChromaKeyTemplate)
            preview->SetWindowToDefaultLocation();
        if (auto* tools = dynamic_cast<TNewAllToolsWindow*>(FindWindowWithIdentifier(TNewAllToolsWindow::kIdentifier)))
            tools->SetDefaultLocation();
        break;
    case 1170:
    case 1171:
    case 1172:
    case 1174:
    case 1175:
    case 1176:
    case 1177:
    case 1178:
        if (auto* preview = dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(kPreviewWindowIdentifier)))
            preview->ChoosePrintOption(commandNumber);
        break;
    case 1214:
        // The preview window's floating windows come back as its own setting keeps them.
        if (auto* preview = dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(kPreviewWindowIdentifier)))
            preview->ShowFloatWindows(true, false);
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
    case cNewPreviewImages:
    case cChoosePreviewImages:
        // The option key asks for a folder whose sub-folders' pictures are taken.
        DoNewPreviewImages((HeldModifiers() & optionKey) != 0);
        break;
    case cNewPCCardSitting:
        NewPCCardSitting(0);
        break;
    case cStartDirectConnect:
        StartDirectConnectWithoutCard();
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
    case cOpenCameraWindow:
        OpenCameraWindow();
        break;
    case cOpenPrintQueueWindow:
        OpenPrintQueueWindow();
        break;
    case cOpenSessionPrintWindow:
        OpenSessionPrintWindow();
        break;
    case cOpenNUpPOSWindow:
        OpenNUpPOSViewWindow();
        break;
    case cOrderSummary:
        // The preview window's command, for the student of the school window.
        ShowOrderSummary();
        break;
    case cOpenCustomerDatabase:
        TestImportFileWindow();
        break;
    case 1251: // the thread test window
        testDummyThread();
        break;
    case 1252: // the number of displays
        TestMulipleDevice();
        break;
    case 1253: // the chroma-key test window
        TestChromaKey();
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

void TNelv2000Application::GetFileTypeList(CommandNumber itsCommandNumber, std::vector<OSType>& fileTypes) {
    switch (itsCommandNumber) {
    case cOpenPictures:
        fileTypes = {FOUR_CHAR_CODE("PICT"), FOUR_CHAR_CODE("TIFF"), FOUR_CHAR_CODE("JPEG")};
        break;
    case cOpenSettings:
        fileTypes = {FOUR_CHAR_CODE("pref")};
        break;
    case cOpenColorProfile:
        fileTypes = {FOUR_CHAR_CODE("prof")};
        break;
    default:
        TApplication::GetFileTypeList(itsCommandNumber, fileTypes);
    }
}

void TNelv2000Application::OpenStartWindow() {
    TWindow* start = gViewServer->NewTemplateWindow(kStartWindowView, nullptr);
    SetStartWindow(start);
    start->Open();
    UpdateAllWindows();
    // The slide show's behaviour, which commands 1186 and 1218 find (made once).
    if (GetBehaviorWithIdentifier(kSlideShowBehaviorID) == nullptr)
        AddBehavior(new TSlideShowBehavior(kSlideShowBehaviorID));
    // The external monitors cover their displays when their use flag is on now (once: the server lives on).
    if (getMyExternalVideoPref()->useExternalMonitors != 0) {
        if (getTExternalVideoWindowServer() == nullptr)
            new TExternalVideoWindowServer;
        getTExternalVideoWindowServer()->DoInit();
    }
    getTMyProgressIndicator();
    // A templates folder without a chroma-key folder gets the default one.
    setupNewCKFolder();
}

void TNelv2000Application::OpenCameraWindow() {
    TWindow* camera = FindWindowWithIdentifier(kCameraWindowIdentifier);
    if (camera == nullptr)
        camera = NewTaskWindow(kCameraWindowView);
    if (camera == nullptr)
        return;
    camera->Open();
    camera->Select();
}

TPrintQueueWindow* GetPrintQueueWindow() {
    // Made once and kept: the queue it shows lives on while the window is closed.
    if (gPrintQueueWindow == nullptr) {
        gPrintQueueWindow = NewTaskWindow(kPrintQueueWindowView);
        if (gPrintQueueWindow != nullptr)
            gPrintQueueWindow->SetFreeOnClosing(false);
    }
    return dynamic_cast<TPrintQueueWindow*>(gPrintQueueWindow);
}

void TNelv2000Application::OpenPrintQueueWindow() {
    GetPrintQueueWindow();
    if (gPrintQueueWindow != nullptr)
        gPrintQueueWindow->Open();
}

void TNelv2000Application::CopyLegacyPreferencesFromOwnFolder() {
    // The older version's file lies beside the executable; without it nothing is asked and nothing copied.
    if (gPackAppvRefNum == 0 && gPackAppDirID == 0)
        return;
    FSSpec source{};
    if (FSMakeFSSpec(gPackAppvRefNum, gPackAppDirID, v12PrefFileName, &source) != noErr || !IsExistingFile(source))
        return;
    FSSpec legacy{};
    if (!GetPreferenceFile(&legacy))
        return;
    // The copy replaces every setting of the file: the operator password is asked first.
    if (!MaySettingsBeReplacedWholesale())
        return;
    TFile from(source);
    TFile to(legacy);
    if (const OSErr err = myNewCopyDataAndResourceFork(&from, &to); err != noErr)
        displayFileResultCode(err);
}

void TNelv2000Application::DoQuitCommand(bool askThere) {
    if (FindWindowWithIdentifier(kAuthorizationWindowID) != nullptr)
        return;
    TWindow* front = GetActiveWindow(false);
    if (PostQuitToLayoutEditor(front))
        return;
    if (front != nullptr && front->GetIdentifier() == kChoiceWindowID) {
        DisplayNormalMessage("Please click 'OK' or 'Cancel' and then choose Quit\xC9");
        return;
    }
    TWindow* start = GetStartWindow();
    // Any other window in front: back to the start window (the sitting's questions on the way), and the quit goes on
    // from there; a way back the operator stopped keeps the program running.
    if (front != nullptr && front != start) {
        DoMenuCommand(cReturnToStartWindow);
        if (!askThere || start == nullptr || !start->IsShown() || GetActiveWindow(false) != start)
            return;
    }
    if (Alert(kQuitAlertID, nullptr) == 1)
        return;
    if (PrintCountShownAtQuit())
        DoMenuCommand(cShowPrintCount);
    QuitThroughFramework();
}

void TNelv2000Application::ReturnToStartWindow() {
    TWindow* preview = FindWindowWithIdentifier(kPreviewWindowIdentifier);
    // The barcode station's special packages are offered before the sitting's pictures leave the list; a package
    // that does not validate keeps the operator in the preview window.
    if (auto* previewWindow = dynamic_cast<TPreviewImageWindow*>(preview)) {
        if (previewWindow->PrintSpecialPackage() == 0)
            return;
        if (getMyBarcodeAppPrefs()->secondBeforeLeaving != 0 && previewWindow->PrintSpecialPackage2() == 0)
            return;
    }
    if (FindWindowWithIdentifier(kAuthorizationWindowID) != nullptr)
        return;
    TWindow* front = GetActiveWindow(false);
    if (front != nullptr &&
        (front->GetIdentifier() == kDesignWindowID || front->GetIdentifier() == kTemplateEditorWindowID)) {
        PostQuitToLayoutEditor(front);
        return;
    }
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler != nullptr)
        handler->CheckIfDeleteAllImages();
    const bool inSitting = handler != nullptr && handler->IsStartSitting();
    if (TCameraHandler* camera = getCurrentCameraHandler(); camera != nullptr && inSitting) {
        camera->ProcessFunction11();
        camera->ProcessFunction12();
    }
    if (inSitting && getMyStartSittingPrefs()->copyImages.unmountCard != 0 &&
        getMyInputPrefs()->sourceKind == FOUR_CHAR_CODE("file")) {
        unMountVolume();
    }
    if (gUtilitiesWindow != nullptr) {
        TWindow* utilities = gUtilitiesWindow;
        gUtilitiesWindow = nullptr;
        utilities->SetFreeOnClosing(true);
        utilities->Close();
    }
    if (preview != nullptr) {
        fPreviewWindow = nullptr;
        preview->SetFreeOnClosing(true);
        preview->Close();
    }
    if (handler != nullptr) {
        handler->SetStartSitting(false);
        handler->ClearFileList();
    }
    if (TWindow* start = GetStartWindow()) {
        start->Show(true, true);
        start->Select();
    }
    ShowMenuBar();
}

bool TNelv2000Application::PostQuitToLayoutEditor(TWindow* front) {
    if (front == nullptr ||
        (front->GetIdentifier() != kDesignWindowID && front->GetIdentifier() != kTemplateEditorWindowID))
        return false;
    // The editor closes itself first, asking about unsaved changes.
    if (TView* layout = front->FindSubView(kLayoutViewID))
        PostCommand(new TPostViewMenuCommand(layout, cQuit, 0));
    return true;
}

void TNelv2000Application::QuitThroughFramework() {
    TApplication::DoMenuCommand(cQuit);
}
