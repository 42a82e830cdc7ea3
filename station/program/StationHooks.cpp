#include "station/program/StationHooks.h"

#include "foundation/FileLookup.h"
#include "foundation/ImageImportExport.h"
#include "foundation/Messages.h"
#include "foundation/Volumes.h"
#include "platform/macapp/TFile.h"
#include "platform/navigation/qt/QtNavigation.h"
#include "prefs/FolderReferences.h"
#include "prefs/FoundationReaders.h"
#include "prefs/PrintPackages.h"
#include "prefs/PrinterKinds.h"
#include "prefs/panels/TGraphicsPrefs.h"
#include "station/app/AddFilesDialogs.h"
#include "station/app/AppleScripts.h"
#include "station/app/FileDialogs.h"
#include "station/app/FoundationReaders.h"
#include "station/app/HelperApplications.h"
#include "station/app/LayoutEntryPoints.h"
#include "station/app/OperatorPasswordDialogs.h"
#include "station/app/ProcessLookup.h"
#include "station/app/SettingsCommand.h"
#include "station/app/StationFolderTree.h"
#include "station/app/TNelv2000Application.h"
#include "station/camera/base/TCameraHandler.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/composition/TDropPreviewImageKeying.h"
#include "station/composition/TDropView.h"
#include "station/editor/TemplateThumbnails.h"
#include "station/input/CardSearch.h"
#include "station/input/FoundationReaders.h"
#include "station/input/ImageCopyCalls.h"
#include "station/input/ImageListChanges.h"
#include "station/input/InputHandlerHooks.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/InputHandlerWindows.h"
#include "station/input/PerImageRecords.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/orders/EmailEntry.h"
#include "station/orders/InputCalls.h"
#include "station/orders/StudentIdentification.h"
#include "station/preview/PreviewGeometry.h"
#include "station/preview/PreviewPaletteReaders.h"
#include "station/preview/ProductionStation.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/preview/TPrintPreviewWindow.h"
#include "station/preview/colour/GenericUtilityController.h"
#include "station/program/EditorHooks.h"
#include "station/program/InputPolling.h"
#include "station/program/PrintingHooks.h"
#include "widgets/PopupCommandReaders.h"
#include "widgets/TMasterDirectoryWindow.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/TOffscreenPicture.h"
#include "widgets/WindowLookup.h"

#include <memory>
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
    // FIXME: the input settings record, the input handlers and the print-server settings' poll flag answer these
    // once they are built.
    PopupCommandReaders popups;
    popups.inputType = [] { return SInt16(0); };
    popups.isStartSitting = [] { return false; };
    popups.printsThroughSpooler = [] { return false; };
    SetPopupCommandReaders(std::move(popups));
    // FIXME: the input handlers count the marked pictures once they are built.
    SetMarkedPictureCountQuery([] { return SInt16(0); });

    // FIXME: the one-to-one preview window (DoPrintPreviewNew) installs this once it is built; until then a
    // picture asked for it is not shown (and is disposed of).
    InstallInputPreviewCalls({nullptr, [](GWorldPtr, SInt16, const CStr255_AC&) { return false; }});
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
    // The camera side's school filter applies in the preview window's special database mode too.
    setSpecialDatabaseModeQuery([] { return gIsSpecialDbMode; });
    calls.previewMode = [] {
        const auto* preview =
            dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(TPreviewImageWindow::kIdentifier));
        return preview != nullptr ? preview->GetMode() : SInt16(0);
    };
    // A picture without a keying record takes the chroma-key template's with its colour record, else the
    // station's defaults.
    calls.newPictureKeyingRecord = [](const FSSpec& picture, tCKImageProperties& record) {
        auto colour = std::make_unique<myCocoaImageColorAdjustInfo>();
        record = tCKImageProperties{};
        if (loadFromTemplateFile(&record, colour.get())) {
            saveColorAdjustToFile(picture, colour.get());
            return;
        }
        record = tCKImageProperties{};
        loadFromDefault(&record);
    };
    // The folder list's backup hands each sitting folder to the backup program, then runs its disc script.
    calls.backupFolder = [](const FSSpec& folder) { return myJumpToBackupAppWithFile(folder); };
    calls.runWriteToCDScript = [] { ExecuteScript(ScriptFileSpec(kWriteToCDScript)); };
    // FIXME: the camera side's naming and the backup command are the camera handlers' and the application shell's,
    // which are not built; their calls stay empty. The sitting folder's and the card's calls are installed by the
    // application object as it makes the handler, and so are the barcode sitting's; the print counts and the idle
    // frequency beside (PrintingHooks.cpp, InputPolling.cpp).
    SetInputHandlerCalls(std::move(calls));
}

// The preview window's page of the chroma-key modes: the drop view 'view' of the current mode's main view and its
// first picture view 'pict'; either is none when the window, the view or the frame is missing.
struct ChromaKeyPage {
    TDropView* page = nullptr;
    TDropPreviewImage* picture = nullptr;
};
ChromaKeyPage FindChromaKeyPage() {
    ChromaKeyPage found;
    auto* preview = dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(TPreviewImageWindow::kIdentifier));
    TView* mainView = preview != nullptr ? preview->GetPreviewMainView(preview->GetMode()) : nullptr;
    found.page =
        mainView != nullptr ? dynamic_cast<TDropView*>(mainView->FindSubView(FOUR_CHAR_CODE("view"))) : nullptr;
    if (found.page != nullptr)
        found.picture = dynamic_cast<TDropPreviewImage*>(found.page->GetFirstViewOfType(TDropView::kFrameIdentifier));
    return found;
}

// The position of the file in the current input list; 0 when it is not there.
SInt16 ListPositionOf(const TNELVFileHandler& handler, const FSSpec& file) {
    for (SInt16 i = 1; i <= handler.GetNumberOfFiles(); ++i) {
        TImageFileObject* image = handler.ImageAt(i);
        FSSpec spec{};
        if (image != nullptr && image->GetFile() != nullptr) {
            image->GetFile()->GetFileSpec(spec);
            if (compareFSSpec(spec, file))
                return i;
        }
    }
    return 0;
}

// What the input handler's copies of images ask of the shell and the preview window: the Save As dialog, the
// chroma-key page and its template, the page composed for an image.
void InstallInputCopyCalls() {
    InputCopyCalls calls;
    calls.chooseSaveFile = mySaveImageCopyAs;
    calls.chromaKeyPreview = [] {
        const ChromaKeyPage found = FindChromaKeyPage();
        if (found.picture == nullptr)
            return ChromaKeyPreviewState::kMissing;
        return found.picture->HasPicture() ? ChromaKeyPreviewState::kImageLoaded : ChromaKeyPreviewState::kNoImage;
    };
    calls.currentTemplateName = [] {
        const auto* preview =
            dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(TPreviewImageWindow::kIdentifier));
        return preview != nullptr ? CStr255_AC(preview->GetTemplateSpec().name) : CStr255_AC();
    };
    calls.renderChromaKeyPage = [](const FSSpec& image) -> GWorldPtr {
        const ChromaKeyPage found = FindChromaKeyPage();
        TNELVFileHandler* handler = getCurrentInputHandler();
        const tNewCanvasSizesVersion14* canvas = getCurrentCanvas();
        if (found.picture == nullptr || handler == nullptr || canvas == nullptr)
            return nullptr;
        const SInt16 position = ListPositionOf(*handler, image);
        if (position == 0)
            return nullptr;
        // The frame shows the image with its own stored keying record; the page is composed with it at the print
        // resolution of the current canvas.
        found.picture->LoadImage(position, false);
        if (!found.picture->HasPicture())
            return nullptr;
        return found.page->Draw4CKPrintingNew(canvas->resolution);
    };
    // The e-mail pass hands each picture's address to the customer e-mail record.
    calls.setFirstCustomerEmail = setFirstCustomerEmailAddress;
    SetInputCopyCalls(std::move(calls));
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
    InstallInputCopyCalls();
    // The input handlers' print counts and the print-server folders' launching of the processor.
    InstallPrintingHooks();
    // The preview window's heights, its 'pwwi' flag, its main views and the showing of its floating windows; its
    // message and alert; the card search's bringing of the barcode helper forward.
    InstallPreviewPaletteReaders();
    PreviewWindowCalls preview = SetPreviewWindowCalls({});
    preview.showMessage = [](const CStr255_AC& message) { DisplayNormalMessagePascal(message); };
    preview.askAlert = [](SInt16 alertID) { return MacAppAlert(alertID); };
    // The preview window's menus in the menu bar while it shows.
    preview.workingFileMenu = [](bool install) { install ? InstallNewFileMenu() : UnInstallNewFileMenu(); };
    preview.menu = [](SInt16 menuID, bool install) { install ? InstallNewMenu(menuID) : UnInstallNewMenu(menuID); };
    // The colour panel over a picture, a window of its own.
    preview.openColorPanel = [](const FSSpec& file) { return OpenColorPanelForFile(file); };
    preview.openInImageEditor = [](const FSSpec& picture) { myJumpToImageEditorWithFile(picture); };
    // FIXME: the printing subsystem's print-preview display (slide window, external monitors, the modal preview)
    // installs DoPrintPreviewWithSlideWindow here once it is built; until then the preview's own window shows
    // the zoomed and side-by-side pictures.
    preview.printPreviewWithSlideWindow = [](GWorldPtr first, GWorldPtr second, SInt16, SInt16,
                                             TImageFileObject* firstImage, TImageFileObject* secondImage) {
        return ShowPagesInPrintPreviewWindow(first, second, firstImage, secondImage);
    };
    SetPreviewWindowCalls(std::move(preview));
    // A production-station sitting makes its customer's student ID the current student.
    ProductionStationCalls production = SetProductionStationCalls({});
    production.setCurrentStudent = [](const CStr255_AC& id) { return setCurrentStudent(id); };
    SetProductionStationCalls(std::move(production));
    SetBringApplicationToFront([](OSType signature, OSType type) { MyBringApplicationToFront(signature, type); });
    InstallResizeProgressHooks();
    // A thumbnail-sized import takes the preview window's thumbnail size.
    ImageFileReaders imageFiles;
    imageFiles.thumbnailSize = [] { return Point(getThumbnailSize()); };
    InstallImageFileReaders(imageFiles);
    // The print-preview window shows a picture of the list with its file name (and takes the picture over).
    InstallInputPreviewCalls({[](GWorldPtr picture, const CStr255_AC& name, TImageFileObject* image) {
                                  DoPrintPreview(picture, false, name, image);
                                  return true;
                              },
                              nullptr});
    // The graphics panel's overlay folder, and the sepia panel's Apply told to the pictures of the current list.
    SetGraphicsPanelHooks({[] { return gOverlayFilesFSSpec; },
                           [] {
                               if (TNELVFileHandler* handler = getCurrentInputHandler();
                                   handler && handler->GetFileList())
                                   handler->GetFileList()->Changed(kToneSettingsChanged, nullptr);
                           }});
    // The shell's ways into the layout editor, and what the editor asks of the shell.
    InstallLayoutEditorHooks();
    // The layout editor's pictures of a layout's page, written by the utilities window's thumbnail passes.
    LayoutEditorCalls layouts = SetLayoutEditorCalls({});
    layouts.createThumbnail4TemplateFile = createThumbnail4TemplateFile;
    layouts.createThumbnail4CKTemplateFile = createThumbnail4CKTemplateFile;
    SetLayoutEditorCalls(std::move(layouts));
    InstallAnswersOfFoldersNotBuilt();
}

void InstallStationDisplayPanels() {
    const bool display = nav::InstallQtNavigationPresenterIfDisplay();
    // The input handler's poll on idle; headless, the station starts its hot-folder sitting itself.
    InstallInputPolling(!display);
}
