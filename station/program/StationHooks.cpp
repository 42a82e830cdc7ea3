#include "station/program/StationHooks.h"

#include "foundation/ImageImportExport.h"
#include "foundation/Messages.h"
#include "platform/navigation/qt/QtNavigation.h"
#include "prefs/FolderReferences.h"
#include "prefs/FoundationReaders.h"
#include "prefs/PrintPackages.h"
#include "prefs/PrintToFilePrefs.h"
#include "prefs/panels/TGraphicsPrefs.h"
#include "prefs/panels/TPrintServerPrefs.h"
#include "station/app/AddFilesDialogs.h"
#include "station/app/FileDialogs.h"
#include "station/app/FoundationReaders.h"
#include "station/app/OperatorPasswordDialogs.h"
#include "station/app/ProcessLookup.h"
#include "station/app/SettingsCommand.h"
#include "station/app/StationFolderTree.h"
#include "station/input/CardSearch.h"
#include "station/input/FoundationReaders.h"
#include "station/input/ImageListChanges.h"
#include "station/input/InputHandlerHooks.h"
#include "station/input/TNELVFileHandler.h"
#include "station/orders/InputCalls.h"
#include "station/preview/PreviewPaletteReaders.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/printing/PrintDispatcherCalls.h"
#include "station/printing/PrintServerFolders.h"
#include "station/printing/PrinterHandlers.h"
#include "widgets/PopupCommandReaders.h"
#include "widgets/TMasterDirectoryWindow.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/TOffscreenPicture.h"

#include <optional>

namespace {

// The helper folders of the folder tree; a folder the tree step could not make is none.
std::optional<FSSpec> TreeHelperFolder(SInt16 folderKind) {
    const FSSpec* folder = nullptr;
    switch (folderKind) {
    case kImageEditorFolder:
        folder = &gImageEditorFolder;
        break;
    case kBackupApplicationFolder:
        folder = &gBackupAppFolder;
        break;
    case kCameraApplicationFolder:
        folder = &gCameraAppFSSpec;
        break;
    default:
        return std::nullopt;
    }
    if (folder->vRefNum == 0 && folder->parID == 0)
        return std::nullopt;
    return *folder;
}

// The answers of folders that are not built yet: each answers what the station did before it existed, until its
// folder installs the real one here.
void InstallAnswersOfFoldersNotBuilt() {
    // FIXME: the preview window installs getThumbnailSize once it is built; until then a thumbnail-sized import is
    // full size.
    ImageFileReaders imageFiles;
    imageFiles.thumbnailSize = [] { return Point{0, 0}; };
    InstallImageFileReaders(imageFiles);

    // FIXME: the input settings record, the input handlers and the print-server settings' poll flag answer these
    // once they are built.
    PopupCommandReaders popups;
    popups.inputType = [] { return SInt16(0); };
    popups.isStartSitting = [] { return false; };
    popups.printsThroughSpooler = [] { return false; };
    SetPopupCommandReaders(std::move(popups));
    // FIXME: the input handlers count the marked pictures once they are built.
    SetMarkedPictureCountQuery([] { return SInt16(0); });

    // FIXME: the chroma-key template view installs TCKView::EditCurrentTemplate once it is built.
    SetChromaKeyTemplateEditor([](TView*) {});
    // FIXME: the order subsystem installs Buffer2EmailStruct once it is built.
    SetEmailBufferLoader([](const char*, size_t) {});
}

// The print road: the processor's start through the shell's process calls, and the dispatcher's neighbours. Where
// a neighbour is not built, its slot answers what the station does without it: no dialog is shown, so every prompt
// counts as cancelled.
void InstallPrintRoadCalls() {
    PrintServerLaunchCalls launch;
    launch.processorRunning = [] { return isAppRunning(kProcessorSignature) > 0; };
    launch.launchApplication = [](const FSSpec& application, bool reportErrors, bool show) {
        return LaunchApplicationByFSSpec(application, reportErrors, show);
    };
    InstallPrintServerLaunchCalls(launch);
    // A spool folder chosen in the preferences gets its working folders at once.
    SetSpoolFolderChosenCall([] { createImageAndJobFolders(); });

    PrintDispatcherCalls print;
    // The printer handlers: whether one can be made, the background job writer, the foreground output and the
    // quantity of the printer panels' records.
    InstallPrinterHandlerCalls(print);
    // FIXME: the copy of the original files and the system print dialog's page print; until they are built both
    // fail (-1) or do nothing.
    print.copyOriginals = [](const tCanvasPrintJob&) { return SInt16(-1); };
    print.chooserPrint = [](const tCanvasPrintJob&, SInt16) {};
    print.printToFileNamingMode = [] { return getMyPrintToFilePrefs()->namingMode; };
    print.printToFileFolderValid = [] { return validateIfAliasHandle(getMyPrintToFilePrefs()->folder); };
    // FIXME: the CD-write and flash-write records by canvas name; until then neither saves the original files.
    print.cdSavesOriginals = [](const tNewCanvasSizesVersion14&) { return false; };
    print.flashSavesOriginals = [](const tNewCanvasSizesVersion14&) { return false; };
    // FIXME: the package-number, quantity and base-name prompts and the preview window's image choice.
    print.promptForPackageNumber = [](SInt16&) { return false; };
    print.previewImageToPrint = [](bool) { return SInt16(-1); };
    print.promptForQuantity = [](tPrinterType, SInt16&) { return false; };
    print.quantityKeysHeld = [] { return false; };
    // FIXME: the editable-text check, once the layout's editable texts and the strings window are built; until
    // then no template is refused for its texts. The preview window's mode and the overlay category window are
    // not built either: no preview window (mode 0), and the category prompt counts as cancelled.
    print.validateEditableText = [] { return SInt16(0); };
    print.previewMode = [] { return SInt16(0); };
    print.promptForOverlayCategory = [] { return false; };
    print.promptForBaseName = [] { return false; };
    // FIXME: the CD and flash writers; no disc burner runs without them.
    print.discBurnerRunning = [] { return false; };
    print.prepareCD = [] {};
    print.finishCD = [] { return SInt16(-1); };
    print.prepareFlash = [] {};
    print.finishFlash = [] { return SInt16(-1); };
    // FIXME: the session print window.
    print.sessionPrinting = [] { return false; };
    print.addSessionItem = [](long, long) { return false; };
    // FIXME: the input handlers' record of printed pictures and the print-log writer.
    print.savePrintedFiles = [](bool) {};
    print.writeLog = [](SInt16, SInt16, SInt16, SInt16, SInt16) {};
    InstallPrintDispatcherCalls(print);
}

} // namespace

void InstallStationHooks() {
    // The preference store's records: naming, folder names and volumes, colour settings, JPEG quality.
    InstallPrefsFoundationReaders();
    // The input handlers: the current sitting folder's name and the test of picture file names.
    InstallInputFoundationReaders();
    // The application shell: its folders, event and redraw calls, splash status, file dialogs.
    InstallShellFoundationReaders();
    // Wholesale settings imports ask the operator password.
    InstallSettingsReplacePasswordGate();
    // The preferences window's questions: the start window, the password, the preview window.
    InstallPreferencesWindowHooks();
    InstallFolderChooser([](SInt16& volume, SInt32& directoryID, bool flag, SInt16 prompt) {
        return myChooseFolder(volume, directoryID, flag, prompt);
    });
    SetHelperFolderReader(TreeHelperFolder);
    // The input handlers' navigation dialogs, and the order part's image-number rule and folder-tree gathering.
    InstallInputHandlerDialogs({myChooseFilesOrFolders, myChooseFolderFrom});
    InstallOrderInputCalls();
    // The preview window's heights, its 'pwwi' flag, its main views and the showing of its floating windows; its
    // message and alert; the card search's bringing of the barcode helper forward.
    InstallPreviewPaletteReaders();
    PreviewWindowCalls preview;
    preview.showMessage = [](const CStr255_AC& message) { DisplayNormalMessagePascal(message); };
    preview.askAlert = [](SInt16 alertID) { return MacAppAlert(alertID); };
    SetPreviewWindowCalls(std::move(preview));
    SetBringApplicationToFront([](OSType signature, OSType type) { MyBringApplicationToFront(signature, type); });
    InstallResizeProgressHooks();
    // The graphics panel's overlay folder, and the sepia panel's Apply told to the pictures of the current list.
    SetGraphicsPanelHooks({[] { return gOverlayFilesFSSpec; },
                           [] {
                               if (TNELVFileHandler* handler = getCurrentInputHandler();
                                   handler && handler->GetFileList())
                                   handler->GetFileList()->Changed(kToneSettingsChanged, nullptr);
                           }});
    InstallPrintRoadCalls();
    InstallAnswersOfFoldersNotBuilt();
}

void InstallStationDisplayPanels() {
    nav::InstallQtNavigationPresenterIfDisplay();
}
