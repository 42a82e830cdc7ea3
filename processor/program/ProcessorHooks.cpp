#include "processor/program/ProcessorHooks.h"

#include "foundation/ColorProfiles.h"
#include "foundation/FileLookup.h"
#include "foundation/ImageImportExport.h"
#include "foundation/NamingSettings.h"
#include "foundation/ShellCalls.h"
#include "foundation/ShellDialogs.h"
#include "foundation/StationFolders.h"
#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSOpenPanel.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/files/Files.h"
#include "platform/macapp/CCooperativeThread_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/navigation/qt/QtNavigation.h"
#include "prefs/CanvasCodec.h"
#include "prefs/FactoryDefaults.h"
#include "prefs/FolderReferences.h"
#include "prefs/FoundationReaders.h"
#include "prefs/LegacyPrefFile.h"
#include "prefs/OperatorPassword.h"
#include "prefs/PrintPackages.h"
#include "prefspanels/PreferencesWindowHooks.h"
#include "prefspanels/TGeneralPreferences.h"
#include "prefspanels/TGraphicsPrefs.h"
#include "prefspanels/TPrintServerPrefs.h"
#include "processor/app/ProcessedJobsPrefs.h"
#include "processor/app/ProcessorFolders.h"
#include "processor/imaging/ImageFileHelpers.h"
#include "processor/imaging/ImagingHooks.h"
#include "processor/jobs/TPrintBGBehavior.h"
#include "processor/jobs/TPrintJobTaskManager.h"
#include "processor/program/OutputHooks.h"
#include "processor/render/PrinterDataDestination.h"
#include "processor/render/SpoolerPrintView.h"
#include "station/picturefiles/ValidInputFiles.h"
#include "station/printcount/PrintCountFiles.h"
#include "widgets/PaletteReaders.h"
#include "widgets/TMasterDirectoryWindow.h"
#include "widgets/TMyProgressIndicator.h"

#include <cstring>
#include <memory>
#include <optional>

namespace {

// Each job's page is the renderer's. Its photo-printer pages go into the processed-jobs folder as the settings name
// it when the job is taken (the preferences window may have pointed it elsewhere since the last job), counted in the
// processor's own print count files; the print center is launched from the application folder.
std::unique_ptr<TJobPageView> MakeProcessorPageView(TJobPageHost* host) {
    processor::tPrinterDataDestination destination;
    FSSpec toBePrinted{};
    std::memcpy(&toBePrinted, &getMyProcessedJobsPrefs()->folder, sizeof toBePrinted);
    const SInt32 folder = GetFolderDirID(toBePrinted);
    if (folder != 0)
        destination.folder = FSSpec{toBePrinted.vRefNum, folder, {}};
    destination.addToPrintCount = [](SInt16 quantity, SInt16 countKind, SInt16 printerKind, SInt16 canvas) {
        addToPrintCount(quantity, countKind, printerKind, canvas);
    };
    processor::SetPrinterDataDestination(std::move(destination));
    processor::SetPrintToFileDestinationFromSettings();
    return MakeSpoolerPrintView(host);
}

// What the station's shell answers in the station, as the processor has it: its application folder, no templates,
// nodes or sitting folders of its own, no splash, and the event loop served only from the main thread (the job
// thread's long steps keep the windows drawn through myPollEvent instead).
void InstallShellAnswers() {
    StationFolderReaders folders;
    folders.applicationFolder = [] { return FSSpec{processor::appvRefNum, processor::appDirID, {}}; };
    folders.templatesFolder = [] { return FSSpec{}; };
    folders.oneUpTemplatesFolder = [] { return FSSpec{}; };
    folders.nodesFolder = [] { return FSSpec{}; };
    InstallStationFolderReaders(folders);
    ShellCalls shell;
    shell.serveEventsOnce = [] {
        if (gApplication != nullptr && CCooperativeThread_AC::GetCurrentThread() == nullptr)
            gApplication->PollEvent(false);
    };
    shell.redrawAllWindows = [] { myApplicationPollEvent(); };
    shell.splashStatus = [](TView*, ConstStr255Param) {};
    InstallShellCalls(shell);
    // The progress indicator's status line is the status window's (the controller's) in the processor.
    ColorSyncReaders colorSync;
    colorSync.status = [](ConstStr255Param text) {
        if (gPrintBGBehavior != nullptr)
            gPrintBGBehavior->SetStatus(CStr255_AC(text).ToString());
    };
    InstallColorSyncReaders(colorSync);
    // The processor imports pictures whole: it shows no thumbnails.
    ImageFileReaders imageFiles;
    imageFiles.thumbnailSize = [] { return Point{0, 0}; };
    InstallImageFileReaders(imageFiles);
}

// The station's parts the processor does not have.
void InstallAnswersOfPartsNotInTheProcessor() {
    NamingSettingsReaders naming;
    naming.currentSittingFolderName = [] { return CStr255_AC(""); };
    // The picture names are the processor's image handler's, which are the station's.
    naming.isPictureFile = [](const CStr255_AC& fileName) { return bool(isValidFileForHere(fileName)); };
    InstallNamingSettingsReaders(naming);
    SetPreviewWindowOpenQuery([] { return false; });
    SetMarkedPictureCountQuery([] { return SInt16(0); });
    // The processor drives no camera: a reset leaves the camera records as they are.
    SetCameraSettingsReset([] {});
    SetHelperFolderReader([](SInt16) { return std::optional<FSSpec>(); });
    SetEmailBufferLoader([](const char*, size_t) {});
    // The processor imports its settings through its own export's keys (processor/app); the station's wholesale
    // replacements of its settings have no place here and are refused.
    SetSettingsReplaceGate([] { return false; });
    // The preferences window has no start window to wait for, no locks and no password to unlock one.
    PreferencesWindowHooks windowHooks;
    windowHooks.startWindowShown = [] { return true; };
    windowHooks.askOperatorPassword = [] { return false; };
    SetPreferencesWindowHooks(std::move(windowHooks));
    // No preview window, thumbnail or print-toolbar palettes: the factory heights, nothing hidden.
    PaletteReaders palettes;
    palettes.thumbNailWindowHeight = [] { return kFactoryThumbnailWindowHeight; };
    palettes.printToolbarWindowHeight = [] { return kFactoryPrintToolbarWindowHeight; };
    palettes.previewWindowFlag = [] { return false; };
    palettes.showFloatWindows = [](TWindow*, bool, bool) {};
    SetPaletteReaders(std::move(palettes));
    // The station's file dialogs that the settings panels may ask for: the processor's panels choose folders only,
    // so a file asked for is answered as cancelled.
    ShellDialogs dialogs;
    dialogs.chooseFile = [](FSSpec*, OSType, SInt16) { return OSErr(userCanceledErr); };
    dialogs.saveFile = [](FSSpec*, ConstStr255Param, OSType, ConstStr255Param) { return OSErr(userCanceledErr); };
    dialogs.chooseImageFile = [](FSSpec*) { return OSErr(userCanceledErr); };
    InstallShellDialogs(dialogs);
    // The processor keeps no current overlay category: an old preference file's category is not taken over.
    SetLegacyOverlayCategoryCall([](ConstStr255Param) {});
    // The graphics panel's categories are those of the processor's graphics folder; it has no picture list to tell
    // of a new sepia tone.
    SetGraphicsPanelHooks({[] { return processor::GetProcessorGraphicsFolder(); }, [] {}});
    // The station's general and customer-order panels, which the processor's list does not show: no operator
    // password to change, and no overlay graphic chosen.
    GeneralPanelHooks general;
    general.changePassword = [] { return SInt16(0); };
    general.overlayFolder = [] { return processor::GetProcessorGraphicsFolder(); };
    general.showCacheFiles = [](const FSSpec&, bool) {};
    general.chooseOverlayFile = [](FSSpec*) { return OSErr(userCanceledErr); };
    general.validOverlayFile = [](const FSSpec&) { return false; };
    SetGeneralPanelHooks(std::move(general));
    // The keyer the renderer shares with the station brings the station's progress indicator and its resize hooks;
    // the processor's own resizes do not use them.
    InstallResizeProgressHooks();
}

} // namespace

void InstallProcessorHooks() {
    // The preference store's records: naming, folder volumes, colour settings, JPEG quality.
    InstallPrefsFoundationReaders();
    InstallShellAnswers();
    InstallAnswersOfPartsNotInTheProcessor();
    SetPrintCountProgramIsProcessor(true);
    InstallJobPageViewFactory(MakeProcessorPageView);
    // The image helpers' progress step and redraw are the status window's.
    processor::tProcessorImagingHooks imaging;
    imaging.idleProgress = [] {
        if (gProgressIndicator != nullptr)
            gProgressIndicator->IdleProgress();
    };
    imaging.pollEvent = [] { myPollEvent(); };
    processor::InstallProcessorImagingHooks(imaging);
    // The preferences window's folder buttons: the open panel, for folders only, starting in the folder shown.
    InstallFolderChooser([](SInt16& volume, SInt32& directoryID, bool, SInt16) {
        cocoa::NSOpenPanelRequest request;
        request.canChooseFiles = false;
        request.canChooseDirectories = true;
        if (std::optional<std::filesystem::path> start = files::FolderPath(volume, directoryID))
            request.directory = start->string();
        std::optional<std::string> chosen = cocoa::RunOpenPanel(request);
        SInt16 chosenVolume = 0;
        SInt32 chosenFolder = 0;
        if (!chosen || !files::FolderID(*chosen, &chosenVolume, &chosenFolder))
            return false;
        volume = chosenVolume;
        directoryID = chosenFolder;
        return true;
    });
    // A spool folder chosen in the preferences window gets its working folders at once.
    SetSpoolFolderChosenCall([] { processor::createImageAndJobFolders(); });
    // The print-to-file destination's calls from the start; its folders are read from the settings as each job is
    // taken.
    processor::InstallPrintToFileCalls();
    HookStartUpDone();
}

void InstallProcessorDisplayPanels() {
    cocoa::InstallQtPanelPresenters();
    // The save dialog of the print-count window's reports.
    nav::InstallQtNavigationPresenterIfDisplay();
    // The alert panels stay the framework's alerts, as every other alert of the processor.
    cocoa::SetAlertPanelPresenter(nullptr);
}
