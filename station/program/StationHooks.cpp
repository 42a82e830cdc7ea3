#include "station/program/StationHooks.h"

#include "foundation/ImageImportExport.h"
#include "foundation/Messages.h"
#include "foundation/Volumes.h"
#include "platform/navigation/qt/QtNavigation.h"
#include "prefs/FolderReferences.h"
#include "prefs/FoundationReaders.h"
#include "prefs/PrintPackages.h"
#include "prefs/panels/TGraphicsPrefs.h"
#include "station/app/AddFilesDialogs.h"
#include "station/app/FileDialogs.h"
#include "station/app/FoundationReaders.h"
#include "station/app/OperatorPasswordDialogs.h"
#include "station/app/ProcessLookup.h"
#include "station/app/SettingsCommand.h"
#include "station/app/StationFolderTree.h"
#include "station/camera/base/TCameraHandler.h"
#include "station/input/CardSearch.h"
#include "station/input/FoundationReaders.h"
#include "station/input/ImageListChanges.h"
#include "station/input/InputHandlerHooks.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/InputHandlerWindows.h"
#include "station/input/TNELVFileHandler.h"
#include "station/orders/InputCalls.h"
#include "station/preview/PreviewPaletteReaders.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/program/InputPolling.h"
#include "station/program/PrintingHooks.h"
#include "widgets/PopupCommandReaders.h"
#include "widgets/TMasterDirectoryWindow.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/TOffscreenPicture.h"
#include "widgets/WindowLookup.h"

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

    // FIXME: the print-preview window (DoPrintPreview) and the one-to-one preview window (DoPrintPreviewNew)
    // install these once they are built; until then a picture asked for a preview is not shown (and is disposed of).
    InstallInputPreviewCalls({[](GWorldPtr, const CStr255_AC&, TImageFileObject*) { return false; },
                              [](GWorldPtr, SInt16, const CStr255_AC&) { return false; }});
    // FIXME: the chroma-key template view installs TCKView::EditCurrentTemplate once it is built.
    SetChromaKeyTemplateEditor([](TView*) {});
    // FIXME: the order subsystem installs Buffer2EmailStruct once it is built.
    SetEmailBufferLoader([](const char*, size_t) {});
}

// What the input handlers ask of the station: their settings from the records, the camera side and the preview
// window's mode. The memory card's clean-up and release are the application object's, installed as it makes the
// handler.
void InstallInputHandlerCalls() {
    SetInputHandlerSettingsReader(ReadInputHandlerSettingsFromPrefs);
    InputHandlerCalls calls = GetInputHandlerCalls();
    // The small modal windows, posed from their view descriptions.
    calls.poseWindow = PoseInputHandlerWindow;
    calls.hasCameraSide = [] { return getCurrentCameraHandler() != nullptr; };
    calls.previewMode = [] {
        const auto* preview =
            dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(TPreviewImageWindow::kIdentifier));
        return preview != nullptr ? preview->GetMode() : SInt16(0);
    };
    // FIXME: the camera side's naming and the backup command are the camera handlers' and the application shell's,
    // which are not built; their calls stay empty. The sitting folder's and the card's calls are installed by the
    // application object as it makes the handler; the print counts and the idle frequency beside (PrintingHooks.cpp,
    // InputPolling.cpp).
    SetInputHandlerCalls(std::move(calls));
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
    InstallInputHandlerCalls();
    // The input handlers' print counts and the print-server folders' launching of the processor.
    InstallPrintingHooks();
    // The preview window's heights, its 'pwwi' flag, its main views and the showing of its floating windows; its
    // message and alert; the card search's bringing of the barcode helper forward.
    InstallPreviewPaletteReaders();
    PreviewWindowCalls preview = SetPreviewWindowCalls({});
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
    InstallAnswersOfFoldersNotBuilt();
}

void InstallStationDisplayPanels() {
    const bool display = nav::InstallQtNavigationPresenterIfDisplay();
    // The input handler's poll on idle; headless, the station starts its hot-folder sitting itself.
    InstallInputPolling(!display);
}
