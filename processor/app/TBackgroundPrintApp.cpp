#include "processor/app/TBackgroundPrintApp.h"

#include "foundation/FileDeleting.h"
#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "platform/appkit/NSApplication.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Menus.h"
#include "platform/cocoa/SystemInfo.h"
#include "platform/macapp/MenuCommands.h"
#include "platform/macapp/TCommand.h"
#include "platform/macapp/TWindow.h"
#include "platform/processes/Processes.h"
#include "prefs/HeldFolderAliases.h"
#include "prefs/PrefValueStore.h"
#include "prefs/PrintServerPrefs.h"
#include "prefs/PrintToFilePrefs.h"
#include "prefspanels/PrefsClasses.h"
#include "processor/app/ImageLibraryCheck.h"
#include "processor/app/PrintToFileSets.h"
#include "processor/app/ProcessedJobsPrefs.h"
#include "processor/app/ProcessorAboutBox.h"
#include "processor/app/ProcessorCommands.h"
#include "processor/app/ProcessorFileUtilities.h"
#include "processor/app/ProcessorFolders.h"
#include "processor/app/ProcessorPreferences.h"
#include "processor/app/ProcessorPreferencesWindow.h"
#include "processor/app/TPrintCountWindow.h"
#include "processor/app/TProcessorProgressIndicator.h"
#include "processor/jobs/ProcessorLog.h"
#include "processor/jobs/TPrintBGBehavior.h"
#include "processor/jobs/TPrintJobTaskManager.h"
#include "processor/jobs/TPrintPreview.h"
#include "processor/jobs/TSortedFileList.h"
#include "station/printcount/PrintCountFiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

TBackgroundPrintApp* gBackgroundPrintApp = nullptr;

namespace {

bool gOSXVersion = false;

// A menu command run from the event loop on its next pass.
class TDeferredCommand : public TCommand {
public:
    TDeferredCommand(TApplication* application, CommandNumber command) : TCommand(command), fApplication(application) {}
    void DoIt() override { fApplication->DoMenuCommand(GetCommandNumber()); }

private:
    TApplication* fApplication;
};

// The graphics folder of the spool folder as a folder reference, made when missing; its id 0 when it cannot be.
FSSpec graphicsFolder() {
    const tPrintServerPrefs& prefs = *getMyPrintServerPrefs();
    FSSpec graphics{};
    createNewFolder(CStr255_AC(kProcessorGraphicsFolderName), prefs.spoolVRefNum, prefs.spoolDirID, &graphics);
    if (graphics.parID < 0)
        graphics.parID = 0;
    return graphics;
}

// A folder reference (volume, own id) of the print-server record, or none when the id is unset.
bool folderRef(SInt16 vRefNum, SInt32 dirID, FSSpec& folder) {
    folder = FSSpec{};
    folder.vRefNum = vRefNum;
    folder.parID = dirID;
    return vRefNum != -9999 && dirID > 0 && IsExistingDirectory(vRefNum, dirID);
}

void emptyFolder(SInt16 vRefNum, SInt32 dirID) {
    FSSpec folder{};
    if (folderRef(vRefNum, dirID, folder))
        deleteAllFilesInFolder(folder);
}

// The print-jobs folder, its "All Files" folder (made when missing) and the queue.
void emptyPrintJobs() {
    const tPrintServerPrefs& prefs = *getMyPrintServerPrefs();
    FSSpec jobs{};
    if (folderRef(prefs.printJobsVRefNum, prefs.printJobsDirID, jobs)) {
        deleteAllFilesInFolder(jobs);
        FSSpec allFiles{};
        createNewFolder(CStr255_AC(kJobFolderName), prefs.printJobsVRefNum, prefs.printJobsDirID, &allFiles);
        if (allFiles.parID > 0)
            deleteAllFilesInFolder(allFiles);
    }
    if (gJobFileList != nullptr)
        gJobFileList->FreeAll();
    if (gPrintBGBehavior != nullptr)
        gPrintBGBehavior->UpdateJobsList();
}

} // namespace

void setIsOSXVersion(bool on) {
    gOSXVersion = on;
}

bool isOSXVersion() {
    return gOSXVersion;
}

namespace {
// The application's idle call, which carries out the commands of other programs: ten times a second.
constexpr long kApplicationIdleTicks = 6;
} // namespace

TBackgroundPrintApp::TBackgroundPrintApp() {
    gBackgroundPrintApp = this;
    SetIdleFreq(kApplicationIdleTicks);
    // The menu bar, from the bundle's menus (none without them).
    for (SInt16 id : kProcessorMenuBar)
        if (GetMenuHandle(id) == nullptr)
            if (MenuHandle menu = GetMenu(id))
                InsertMenu(menu, 0);
}

TBackgroundPrintApp::~TBackgroundPrintApp() {
    // No command is taken once the application goes.
    fCommands.reset();
    processor::FreeProcessorProgressIndicator();
    // The controller and its thread go before the application's windows.
    if (TBehavior* controller = GetBehaviorWithIdentifier(kProcessingControllerID)) {
        RemoveBehavior(controller);
        delete controller;
    }
    for (SInt16 id : kProcessorMenuBar)
        if (MenuHandle menu = GetMenuHandle(id))
            DisposeMenu(menu);
    if (gBackgroundPrintApp == this)
        gBackgroundPrintApp = nullptr;
}

void TBackgroundPrintApp::DoInitialState() {
    std::printf("TBackgroundPrintApp::DoInitialState\n");
    std::fflush(stdout);
    TApplication::DoInitialState();
    IBackgroundPrintApp();
}

bool TBackgroundPrintApp::IsAnotherCopyRunning() {
    // The user's lock is how other programs find the running copy: copies of other users or sessions (cron, ssh,
    // su, a service) have their own or none, so what keeps a second copy off the jobs is the spool folder's lock.
    std::string error;
    bool heldElsewhere = false;
    if (processes::TakeInstanceLock(kProcessorProgramName, &error, &heldElsewhere))
        return false;
    if (!heldElsewhere)
        std::fprintf(stderr, "Nelv-Processor: the single-instance lock could not be taken (%s)\n", error.c_str());
    return heldElsewhere;
}

bool TBackgroundPrintApp::HoldsSpoolFolder() {
    std::string why;
    switch (processor::LockSpoolFolder(&why)) {
    case processor::SpoolFolderLock::kLocked:
    case processor::SpoolFolderLock::kNoFolder: // no jobs to take: nothing to guard
        return true;
    case processor::SpoolFolderLock::kHeldElsewhere:
        DisplayNormalMessage(kAnotherCopyText);
        return false;
    case processor::SpoolFolderLock::kFailed:
        break;
    }
    // A lock that cannot be taken never lets this copy work on the folder: another may be working on it.
    std::fprintf(stderr, "Nelv-Processor: the spool folder's lock could not be taken (%s)\n", why.c_str());
    DisplayNormalMessage("The spool folder could not be locked; the processor does not work on it");
    return false;
}

void TBackgroundPrintApp::EndProcess() {
    std::_Exit(0);
}

UInt32 TBackgroundPrintApp::HeldModifiers() {
    return GetCurrentKeyModifiers();
}

void TBackgroundPrintApp::IBackgroundPrintApp() {
    // The view classes again (main registered them already): the preferences window and its panels are built from
    // their names.
    // The processor's own forms first: a class name registered twice keeps its first class.
    RegisterProcessorAppClasses();
    RegisterPrefsClasses();
    RegisterProcessorClasses();
    if (IsAnotherCopyRunning()) {
        DisplayNormalMessage(kAnotherCopyText);
        EndProcess();
        return;
    }
    processor::ReadPreferences();
    processor::FindApplicationFolder();
    processor::SetUpSpoolFolder();
    if (!HoldsSpoolFolder()) {
        EndProcess();
        return;
    }
    // Commands of other programs, now that this is the one copy: a second copy never takes the socket.
    if (!fCommandSocket.empty()) {
        fCommands = std::make_unique<processor::TProcessorCommands>();
        fCommands->Start(fCommandSocket);
    }
    processor::SetUpPrintToFileFolder();
    processor::SetUpPrintCenterFolders();
    processor::SetUpPrintToFileSetFolders();
    processor::SetUpPrintToCDSetFolder();
    processor::SetUpWebUploadFolder();
    processor::SavePreferences();
    CheckForSpecialStartup();
    processor::SetUpPreferencesFolder();
    PostCommand(new TDeferredCommand(this, cStartController));
    // Every system this layer runs on is past the version the processor needs.
    const long version = cocoa::SystemVersionCode();
    if ((version >> 8) > 15) {
        setIsOSXVersion(true);
    } else {
        DisplayNormalMessage("This Version of Nelv Spooler Requires Mac OS-X!!");
        EndProcess();
        return;
    }
    writeStartupHeaderToLogFile();
    writeToLogFile("");
}

void TBackgroundPrintApp::ClosePreferencesWindow(bool ok) {
    if (ok) {
        processor::SavePreferences();
        // A spool folder chosen in the window is worked on only under its lock: one another copy works on ends
        // this copy, whose jobs that copy takes.
        if (!HoldsSpoolFolder())
            EndProcess();
        return;
    }
    // Cancel means cancel: a folder chosen in the window was only held; the settings are read again and the stored
    // folders found again, so the folders in use before are in use again.
    processor::ReadPreferences();
    processor::ResolveStoredFolders();
}

bool TBackgroundPrintApp::CheckForSpecialStartup() {
    if (fSpecialStartup)
        return true;
    if (HeldModifiers() & shiftKey) {
        DisplayNormalMessage("Special Startup\xC9");
        fSpecialStartup = true;
        return true;
    }
    return false;
}

void TBackgroundPrintApp::StartController() {
    if (GetBehaviorWithIdentifier(kProcessingControllerID) != nullptr)
        return;
    // What a run that ended left: the jobs it had handed on are finished (and counted when it had not counted them
    // yet) before the queue is listed, then its half-written printer-data files go.
    FinishJobsHandedOverBefore(getMyPrintServerPrefs(), [](const tHandOverCount& count) {
        addToPrintCount(count.quantity, count.countKind, count.printerKind, count.canvas);
    });
    auto* controller = new TPrintBGBehavior;
    controller->IPrintBGBehavior();
    processor::RemoveLeftoverPrinterDataFiles();
    AddBehavior(controller);
    const bool autoStart = getMyPrintServerPrefs()->autoStartProcessing != 0 && !fSpecialStartup;
    controller->EnableBackgroundPrinting(autoStart);
    processor::MakeProcessorProgressIndicator();
    processor::CheckIfQuickTimeInstalled();
}

bool TBackgroundPrintApp::IsBusy() const {
    if (gPrintJobTaskManager == nullptr || gPrintBGBehavior == nullptr)
        return false;
    const bool running = gPrintJobTaskManager->IsActive() || gPrintBGBehavior->IsBackgroundPrintingEnabled();
    const bool work = (gJobFileList != nullptr && !gJobFileList->IsEmpty()) ||
                      gPrintJobTaskManager->GetState() != kTakeNextJob || gPrintJobTaskManager->HoldsJobFile();
    return running && work;
}

void TBackgroundPrintApp::DoScriptCommand(long command) {
    if (GetBehaviorWithIdentifier(kProcessingControllerID) == nullptr)
        return;
    if (command == kScriptReopen) {
        // The processor has no documents to open again: its status window comes forward, busy or not, unless a
        // modal window is up, which stays in front of it.
        TWindow* front = GetModalWindow();
        if (front == nullptr && gPrintBGBehavior != nullptr)
            front = gPrintBGBehavior->GetStatusWindow();
        if (front != nullptr)
            front->Select();
        cocoa::NSApplication::sharedApplication().activateIgnoringOtherApps(true);
        return;
    }
    if (command != kScriptQuit)
        return;
    if (IsBusy()) {
        DisplayNormalMessage(kBusyText);
        return;
    }
    DoMenuCommand(cQuit);
}

void TBackgroundPrintApp::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (source != nullptr && source->GetIdentifier() == FOUR_CHAR_CODE("bout") && eventNumber == mButtonHit) {
        processor::showAboutBox();
        return;
    }
    TApplication::DoEvent(eventNumber, source, event);
}

bool TBackgroundPrintApp::IsServingCommands() const {
    return fCommands != nullptr && fCommands->IsServing();
}

void TBackgroundPrintApp::ServePendingCommands() {
    if (fCommands == nullptr)
        return;
    while (const std::optional<long> command = fCommands->TakeNext())
        DoScriptCommand(*command);
}

bool TBackgroundPrintApp::DoIdle(IdlePhase phase) {
    ServePendingCommands();
    return TApplication::DoIdle(phase);
}

void TBackgroundPrintApp::DoSetupMenus() {
    TApplication::DoSetupMenus();
    const bool paused = gPrintBGBehavior == nullptr || !gPrintBGBehavior->IsBackgroundPrintingEnabled();
    for (CommandNumber command : {cProcessorPreferences, cEmptyPrintJobsFolder, cEmptyUnknownJobsFolder,
                                  cEmptyImagesFolder, cEmptyEverything, cExportSettings, cImportSettings})
        Enable(command, paused);
    Enable(cShowProcessorWindow1004, true);
}

void TBackgroundPrintApp::DoMenuCommand(CommandNumber commandNumber) {
    switch (commandNumber) {
    case cProcessorNothing20:
        return;
    case cEmptyPrintJobsFolder:
    case cEmptyUnknownJobsFolder:
    case cEmptyImagesFolder:
    case cEmptyEverything:
    case cEmptyFinishedJobsFolder:
    case cEmptyGroupPhotoFolder:
        EmptyFolders(commandNumber);
        return;
    case cStartController:
        StartController();
        return;
    case cProcessorQuitNow:
        // Processing off first: the job in hand stays in "All Files" and runs again from its start next time.
        if (gPrintBGBehavior != nullptr)
            gPrintBGBehavior->EnableBackgroundPrinting(false);
        Quit();
        return;
    case cExportSettings:
        processor::SaveToNewPreferencesFile();
        return;
    case cImportSettings:
        // Answer 1 ends at once, without saving, so that the next start reads what was imported.
        if (processor::LoadFromNewPreferencesFile() && MacAppAlert(processor::kImportedAlert) == 1)
            EndProcess();
        return;
    case cProcessorPreferences:
        ClosePreferencesWindow(processor::RunPreferencesWindow());
        return;
    case cProcessorAbout:
        processor::showAboutBox();
        return;
    case cShowProcessorWindow1004:
        processor::ShowPrintCountWindow();
        return;
    default:
        TApplication::DoMenuCommand(commandNumber);
    }
}

bool TBackgroundPrintApp::AskToEmpty(const char* title) {
    const CStr255_AC text(title);
    const unsigned char empty[1] = {0};
    ParamText(text, empty, empty, empty);
    SysBeep(1);
    return MacAppAlert(kEmptyFolderAlert) == 1;
}

void TBackgroundPrintApp::EmptyFolders(CommandNumber command) {
    const tPrintServerPrefs& prefs = *getMyPrintServerPrefs();
    if (command == cEmptyGroupPhotoFolder) {
        const FSSpec graphics = graphicsFolder();
        if (graphics.parID == 0 || !AskToEmpty("GROUP PHOTO FILES FOLDER"))
            return;
        Str255 name;
        CStr255_AC groupName(kGroupPhotoFolderName);
        std::memcpy(name, static_cast<ConstStr255Param>(groupName), groupName.Length() + 1u);
        const SInt32 group = findFolder(graphics, name);
        if (group > 0)
            processor::specialDeleteAllFilesInFolder2(FSSpec{prefs.spoolVRefNum, group, {}});
        return;
    }
    if (!processor::SpoolFolderExists()) {
        DisplayNormalMessage(kNoSpoolForCleanUpText);
        return;
    }
    const char* title = command == cEmptyPrintJobsFolder     ? "PRINT JOBS FOLDER"
                        : command == cEmptyUnknownJobsFolder ? "UNKNOWN JOBS FOLDER"
                        : command == cEmptyImagesFolder      ? "IMAGES FOLDER"
                        : command == cEmptyEverything        ? "NELV-PROCESSOR FOLDER"
                                                             : "FINISHED JOBS FOLDER";
    if (!AskToEmpty(title))
        return;
    switch (command) {
    case cEmptyPrintJobsFolder:
        emptyPrintJobs();
        break;
    case cEmptyUnknownJobsFolder:
        emptyFolder(prefs.unknownJobsVRefNum, prefs.unknownJobsDirID);
        return;
    case cEmptyImagesFolder:
        emptyFolder(prefs.imagesVRefNum, prefs.imagesDirID);
        return;
    case cEmptyFinishedJobsFolder:
        emptyFolder(prefs.finishedJobsVRefNum, prefs.finishedJobsDirID);
        return;
    case cEmptyEverything: {
        emptyFolder(prefs.imagesVRefNum, prefs.imagesDirID);
        emptyFolder(prefs.unknownJobsVRefNum, prefs.unknownJobsDirID);
        emptyFolder(prefs.finishedJobsVRefNum, prefs.finishedJobsDirID);
        if (const FSSpec graphics = graphicsFolder(); graphics.parID != 0)
            processor::deleteAllFilesInSubFolders(graphics);
        emptyPrintJobs();
        break;
    }
    default:
        return;
    }
    if (gPrintBGBehavior != nullptr)
        gPrintBGBehavior->ResetAll();
}
