#include "station/program/StationHooks.h"

#include "foundation/FileLookup.h"
#include "foundation/ImageImportExport.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/Volumes.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/TFile.h"
#include "platform/navigation/qt/QtNavigation.h"
#include "platform/notices/qt/DBusNotices.h"
#include "platform/printing/qt/QtPrintDialog.h"
#include "platform/usb/AccessIO.h"
#include "platform/usb/LibusbBus.h"
#include "prefs/BackupFolderPrefs.h"
#include "prefs/FactoryDefaults.h"
#include "prefs/FolderReferences.h"
#include "prefs/FoundationReaders.h"
#include "prefs/InputPrefs.h"
#include "prefs/PrintPackages.h"
#include "prefs/PrintServerPrefs.h"
#include "prefs/PrinterKinds.h"
#include "prefspanels/TGraphicsPrefs.h"
#include "station/app/AddFilesDialogs.h"
#include "station/app/AppleScripts.h"
#include "station/app/CardCleanUp.h"
#include "station/app/FileDialogs.h"
#include "station/app/FoundationReaders.h"
#include "station/app/HelperApplications.h"
#include "station/app/LayoutEntryPoints.h"
#include "station/app/OperatorPasswordDialogs.h"
#include "station/app/ProcessLookup.h"
#include "station/app/SettingsCommand.h"
#include "station/app/SittingFolder.h"
#include "station/app/SittingStart.h"
#include "station/app/StartUpSplash.h"
#include "station/app/StationFolderTree.h"
#include "station/app/TNelv2000Application.h"
#include "station/app/about/NewAboutBoxController.h"
#include "station/camera/CanonCameraSettings.h"
#include "station/camera/TNikonBaseCameraHandler.h"
#include "station/camera/kodak/TClickBalanceWindow.h"
#include "station/camera/kodak/TKodakCameraHandler.h"
#include "station/camerabase/TCameraHandler.h"
#include "station/chromakey/ChromaKeyForPrint.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/composition/TDropPreviewImageKeying.h"
#include "station/composition/TDropView.h"
#include "station/editor/OverlayBrowsers.h"
#include "station/editor/TemplateThumbnails.h"
#include "station/input/CardSearch.h"
#include "station/input/FoundationReaders.h"
#include "station/input/ImageCopyCalls.h"
#include "station/input/ImageListChanges.h"
#include "station/input/InputHandlerHooks.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/InputHandlerWindows.h"
#include "station/input/TDummyCameraHandler.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/layout/TAttributeObject.h"
#include "station/layout/TOverlayObject.h"
#include "station/layoutkeying/ChromaKeyOrderWindow.h"
#include "station/layoutkeying/ComposedPageRendering.h"
#include "station/layoutkeying/KeyCommands.h"
#include "station/layoutkeying/KeyingWindow.h"
#include "station/orders/EmailEntry.h"
#include "station/orders/InputCalls.h"
#include "station/orders/SelectImageWindow.h"
#include "station/orders/StudentIdentification.h"
#include "station/palettes/PaletteClasses.h"
#include "station/palettes/PaletteSupport.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/preview/ExternalMonitors.h"
#include "station/preview/PreviewGeometry.h"
#include "station/preview/PreviewPaletteReaders.h"
#include "station/preview/ProductionStation.h"
#include "station/preview/SlideShow.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/preview/TPrintPreviewWindow.h"
#include "station/preview/TRGBValuesWindow.h"
#include "station/preview/ThumbnailTools.h"
#include "station/preview/colour/GenericUtilityController.h"
#include "station/printing/TBackupFilesCommand.h"
#include "station/printing/TGeneralPrintHandler.h"
#include "station/printing/TPrintView.h"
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

// The pictures the current input handler holds, as the pop-up command and the print packages ask for them.
TNELVFileHandler* CurrentHandler() {
    return getCurrentInputHandler();
}

// The print mode of the canvas being printed (1 the selected picture, 2 marked pictures, 3 all pictures); the
// current canvas's outside a print.
SInt16 CanvasPrintModeBeingPrinted() {
    if (gCurrentPrintHandler != nullptr)
        return gCurrentPrintHandler->GetCanvasBeingPrinted()->printMode;
    const tNewCanvasSizesVersion14* canvas = getCurrentCanvas();
    return canvas != nullptr ? canvas->printMode : SInt16(kPrintSelected);
}

// What the pop-up command, the print packages and the keyer ask of the input settings, the input handlers and the
// print-server settings.
void InstallInputAnswers() {
    PopupCommandReaders popups;
    popups.inputType = [] { return getMyInputPrefs()->inputType; };
    popups.isStartSitting = [] {
        const TNELVFileHandler* handler = CurrentHandler();
        return handler != nullptr && handler->IsStartSitting();
    };
    popups.printsThroughSpooler = [] { return getMyPrintServerPrefs()->backgroundPrinting != 0; };
    SetPopupCommandReaders(std::move(popups));
    // Factory Settings reset the camera records too; their factory values are the camera side's.
    SetCameraSettingsReset([] {
        setMyNikonCameraSettingsToDefault();
        setMyCanonCameraSettingsToDefault();
    });
    // A package with a canvas that prints marked pictures needs at least one marked picture in the list.
    SetMarkedPictureCountQuery([] {
        const TNELVFileHandler* handler = CurrentHandler();
        return handler != nullptr ? handler->GetNumberOfMarkedImages() : SInt16(0);
    });
    // The keyer softens a print preview's matte at the preview's resolution, not the canvas's.
    SetPrintPreviewQuery([] {
        const TNELVFileHandler* handler = CurrentHandler();
        return handler != nullptr && handler->IsPrintPreview();
    });
}

// The parts of the station that are not built yet: each slot is marked with what replaces it, and either answers
// the least form given here or leaves the reader's own answer for a missing part.
void InstallStandInsOfPartsNotBuilt() {
    // Every part of the station is built: nothing stands in.
}

// The keying window's dialogs start in the chroma-key items folder; the keying views reach the page's pictures.
void InstallKeyingWindowAnswers() {
    KeyingWindowCalls window;
    window.keyItemsFolder = []() -> std::optional<FSSpec> {
        if (gChromaKeyItemsFolder.vRefNum == 0 && gChromaKeyItemsFolder.parID == 0)
            return std::nullopt;
        return gChromaKeyItemsFolder;
    };
    InstallKeyingWindowCalls(std::move(window));
    // A double click on a keyed result of the chroma-key order window edits it in the large preview.
    SetChromaKeyTemplateEditor([](TView* resultView) {
        if (auto* result = dynamic_cast<TCKView*>(resultView))
            result->EditCurrentTemplate();
    });
    // The palettes' keying view works on the frame's own keyer and pictures: the prepared picture, what it is keyed
    // over and the keyed result.
    PaletteKeyingViewCalls palette;
    palette.prepare = [](TView* keyingView, TDropPreviewImage* frame) {
        auto* tools = dynamic_cast<TChromaKeyTools*>(keyingView);
        if (tools == nullptr || frame == nullptr)
            return;
        tools->SetWorkingEnvironMent(frame->GetChromaKeyMgr(), frame->GetViewOffscreen(), frame->GetOverlayOffscreen(),
                                     frame->GetCompositeOffscreen(), frame);
        tools->InitializeModes();
        tools->Refresh(false);
    };
    palette.resetModes = [](TView* keyingView) {
        if (auto* tools = dynamic_cast<TChromaKeyTools*>(keyingView)) {
            tools->InitializeModes();
            tools->Refresh(false);
        }
    };
    InstallPaletteKeyingViewCalls(std::move(palette));
    KeyedPictureCalls pictures;
    pictures.saveKeyProperties = [](TView* picture) {
        if (auto* frame = dynamic_cast<TDropPreviewImage*>(picture))
            frame->SaveCKPropertiesToFile();
    };
    pictures.matteValues = [](TView* picture, SInt16* defocus, SInt16* inward, float* shrink) {
        auto* frame = dynamic_cast<TDropPreviewImage*>(picture);
        if (frame != nullptr)
            frame->GetDefocusValues(defocus, inward, shrink);
        return frame != nullptr;
    };
    pictures.setMatteValues = [](TView* picture, SInt16 defocus, SInt16 inward, float shrink) {
        if (auto* frame = dynamic_cast<TDropPreviewImage*>(picture))
            frame->SetDefocusValues(defocus, inward, shrink);
    };
    pictures.setExclusionMask = [](TView* picture, const tChromaKeyMask& mask) {
        if (auto* frame = dynamic_cast<TDropPreviewImage*>(picture))
            frame->SetExclusionMask(tJunkMaskStructure{mask.rect, mask.flag}, nullptr);
    };
    pictures.imageFile = [](TView* picture) -> std::optional<FSSpec> {
        auto* frame = dynamic_cast<TDropPreviewImage*>(picture);
        if (frame == nullptr || frame->GetFile() == nullptr)
            return std::nullopt;
        FSSpec spec{};
        frame->GetFile()->GetFileSpec(spec);
        return spec;
    };
    pictures.prepareForDrawing = [](TView* picture) {
        if (auto* frame = dynamic_cast<TDropPreviewImage*>(picture))
            frame->Prepare4Drawing(false);
    };
    pictures.exclusionMask = [](TView* picture) -> std::optional<tChromaKeyMask> {
        auto* frame = dynamic_cast<TDropPreviewImage*>(picture);
        if (frame == nullptr)
            return std::nullopt;
        const tJunkMaskStructure mask = frame->GetExclusionMask(nullptr);
        return tChromaKeyMask{mask.rect, mask.shape};
    };
    pictures.preparedImage = [](TView* picture) -> GWorldPtr {
        auto* frame = dynamic_cast<TDropPreviewImage*>(picture);
        return frame != nullptr ? frame->GetPicture() : nullptr;
    };
    InstallKeyedPictureCalls(std::move(pictures));
}

// The drop page's RGB values window shows the pixel under the pointer; its tool palettes take the page and say
// which tool its frames use, and a double click zooms unless the chroma-key palette keys; its overlays are the
// editor's overlay views, and the pick window chooses among them.
void InstallDropViewNeighbours() {
    DropViewNeighbourCalls neighbours;
    neighbours.setDropView = SetPalettePage;
    neighbours.updatePaletteInfo = UpdatePaletteInfo;
    neighbours.paletteTool = PaletteCurrentTool;
    neighbours.doubleClickZoom = PaletteDoubleClickZoom;
    neighbours.showRGBValues = [](TView* values, SInt16 red, SInt16 green, SInt16 blue, SInt16 h, SInt16 v) {
        if (auto* view = dynamic_cast<TRGBValuesView*>(values))
            view->SetRGBValues(CPoint_AC(h, v), red, green, blue);
    };
    neighbours.overlayOf = [](TView* view) -> TOverlayObject* {
        auto* overlay = dynamic_cast<TOverlayView*>(view);
        return overlay != nullptr ? overlay->GetOverlayObject() : nullptr;
    };
    neighbours.updateRelativeGraphics = [](TView* view) {
        if (auto* overlay = dynamic_cast<TOverlayView*>(view))
            overlay->UpdateRelativeGraphics();
    };
    neighbours.drawOverlay = [](TView* view, GWorldPtr offscreen, const Rect& at) {
        if (auto* overlay = dynamic_cast<TOverlayView*>(view))
            overlay->DrawWithOffset(offscreen, at);
    };
    neighbours.pickOverlay = [](const std::vector<TView*>& views) { return PickOverlayOf(views); };
    InstallDropViewNeighbourCalls(std::move(neighbours));

    OverlayViewCalls overlays;
    overlays.create = [](TView* dropView, const Rect& frame, bool maskCopy, TOverlayObject* object) {
        return NewOverlayViewOnPage(dropView, frame, maskCopy, object);
    };
    overlays.setOffscreen = [](TView* view, GWorldPtr offscreen, SInt16 mode) {
        if (auto* overlay = dynamic_cast<TOverlayView*>(view))
            overlay->SetOffscreen(offscreen, mode);
        else if (offscreen != nullptr)
            myDisposeGWorld(offscreen, false); // handed over: freed when no overlay view takes it
    };
    InstallOverlayViewCalls(overlays);
}

// What the preview window's thumbnail tools and production-station exchange ask of the station: the camera side,
// the memory card and the sitting folder.
void InstallPreviewSideCalls() {
    ThumbnailToolsCalls tools;
    tools.selectImages = [] { gotoSelectImageWindow(); };
    tools.findCamera = [] {
        TCameraHandler* camera = getCurrentCameraHandler();
        return camera != nullptr ? camera->FindCamera() : SInt16(-1);
    };
    tools.copyCardPictures = [] {
        if (TCameraHandler* camera = getCurrentCameraHandler())
            camera->ProcessFunction7();
    };
    tools.deleteCardAndUnmount = [] { DeletePCCardAndUnmount(); };
    tools.clearHotFolderSeenList = [] {
        if (auto* hotFolder = dynamic_cast<TDummyCameraHandler*>(getCurrentCameraHandler()))
            hotFolder->ClearDummyFileList();
    };
    tools.rescanHotFolder = [] {
        if (auto* hotFolder = dynamic_cast<TDummyCameraHandler*>(getCurrentCameraHandler()))
            hotFolder->ForgetFolderDate();
    };
    tools.startDirectConnectWithoutCard = [] {
        if (auto* station = dynamic_cast<TNelv2000Application*>(gApplication))
            station->StartDirectConnectWithoutCard();
    };
    tools.newPCCardSitting = [](SInt16 scheme) {
        if (auto* station = dynamic_cast<TNelv2000Application*>(gApplication))
            station->NewPCCardSitting(scheme);
    };
    tools.sittingFolder = [] { return gSittingFSSpec; };
    tools.setSittingFolder = [](const FSSpec& folder) { gSittingFSSpec = folder; };
    InstallThumbnailToolsCalls(tools);

    ProductionStationCalls production = SetProductionStationCalls({});
    production.pose = [](TWindow& window) { return window.PoseModally(); };
    // The station's picture files are the framework's plain file objects.
    production.makeFile = [](const FSSpec& picture) { return new TFile(picture); };
    SetProductionStationCalls(std::move(production));

    // The preview window's own answers from the print-server settings and the system.
    PreviewWindowCalls preview = SetPreviewWindowCalls({});
    preview.backgroundPrinting = [] { return getMyPrintServerPrefs()->backgroundPrinting != 0; };
    // The trigger board's barcode step starts the school sitting in the preview window, which asks for the student.
    preview.newSchoolSitting = [](const CStr255_AC& id) {
        auto* window = dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(TPreviewImageWindow::kIdentifier));
        return window != nullptr && window->NewSchoolPhotographySitting(id) != 0;
    };
    preview.beep = [] { SysBeep(1); };
    preview.wait = [](UInt32 ticks) { Delay(ticks, nullptr); };
    SetPreviewWindowCalls(std::move(preview));

    // The page composition's frames: the preview window's mode, the canvas being printed and the spool folder.
    FramePreviewCalls frames = GetFramePreviewCalls();
    frames.previewMode = [] {
        const auto* window =
            dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(TPreviewImageWindow::kIdentifier));
        return window != nullptr ? window->GetMode() : SInt16(0);
    };
    frames.canvasPrintMode = [] { return CanvasPrintModeBeingPrinted(); };
    // Template printing takes each frame's chroma-key picture from the counters of the page being composed.
    frames.nextChromaKeyPicture = [](bool raiseCounter) {
        TPrintView* page = TPrintView::Composing();
        if (page == nullptr)
            return SInt16(-1);
        if (raiseCounter && page->fCKNextImage < 1)
            page->fCKNextImage = 1;
        return page->GetNextCKImageFile();
    };
    // With the chroma-key order window open, a frame prints the keyed result of the picture being printed,
    // composed at print resolution in that window's drop view.
    frames.composeNUpPage = []() -> GWorldPtr {
        T_NUPCKViewWindow* orders = FindChromaKeyOrderWindow();
        const TNELVFileHandler* handler = getCurrentInputHandler();
        if (orders == nullptr || handler == nullptr)
            return nullptr;
        return orders->ComposeForPrinting(handler->GetCurrentFile());
    };
    // The resize mode a page's attribute object gives its composed page: the chroma-key order window's page or the
    // preview window's; 0 without one, and the one-up settings hold.
    frames.pageAttributeResizeMode = [](bool nUpWindow) -> SInt16 {
        TDropView* page = nullptr;
        if (!nUpWindow)
            page = PreviewWindowPage();
        else if (T_NUPCKViewWindow* orders = FindChromaKeyOrderWindow())
            page = dynamic_cast<TDropView*>(orders->FindSubView(FOUR_CHAR_CODE("drop")));
        const TLayoutObject* attribute = page != nullptr ? page->AttributeObjectExists() : nullptr;
        return attribute != nullptr ? static_cast<const TAttributeObject*>(attribute)->fResizeMode : SInt16(0);
    };
    frames.printServerFolder = [] {
        const tPrintServerPrefs* server = getMyPrintServerPrefs();
        return FSSpec{server->spoolVRefNum, server->spoolDirID, {}};
    };
    InstallFramePreviewCalls(frames);
}

// What the input handlers ask of the station: their settings from the records, the camera side and the preview
// window's mode. The memory card's clean-up and release are the application object's, installed as it makes the
// handler.
// Backs the pictures of the current list up into backup folder `entry` (1 to 5), as its record says.
void RunBackupEntry(SInt16 entry, bool colorBalance) {
    std::vector<FSSpec> pictures;
    if (TNELVFileHandler* input = getCurrentInputHandler())
        for (SInt16 i = 1; i <= input->GetNumberOfFiles(); ++i)
            if (const TImageFileObject* image = input->ImageAt(i); image != nullptr && image->GetFile() != nullptr) {
                FSSpec spec{};
                image->GetFile()->GetFileSpec(spec);
                pictures.push_back(spec);
            }
    std::vector<FSSpec> saved;
    if (const TCameraHandler* camera = getCurrentCameraHandler(); camera != nullptr && camera->GetSaveFileList())
        for (void* item : *camera->GetSaveFileList())
            saved.push_back(*static_cast<const FSSpec*>(item));
    TBackupFilesCommand backup(getMyBackUpPrefs(entry), std::move(pictures), std::move(saved), colorBalance, entry,
                               CStr255_AC(ConstStr255Param(gSittingFSSpec.name)));
    backup.DoIt();
}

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
    // A sitting's backup entry backs the current list's pictures (or the files the camera saved) up at once.
    calls.runBackup = [](SInt16 entry, bool colorBalance) { RunBackupEntry(entry, colorBalance); };
    // The folder list's backup hands each sitting folder to the backup program, then runs its disc script.
    calls.backupFolder = [](const FSSpec& folder) { return myJumpToBackupAppWithFile(folder); };
    calls.runWriteToCDScript = [] { ExecuteScript(ScriptFileSpec(kWriteToCDScript)); };
    // The camera side names the pictures of a start-sitting handler and takes its start number.
    calls.cameraBaseName = [] {
        TCameraHandler* camera = getCurrentCameraHandler();
        return camera != nullptr ? camera->GetBaseName() : CStr255_AC();
    };
    calls.cameraExtension = [] {
        TCameraHandler* camera = getCurrentCameraHandler();
        return camera != nullptr ? camera->GetExtension() : CStr255_AC();
    };
    calls.setCameraStartValue = [](SInt32 value) {
        if (TCameraHandler* camera = getCurrentCameraHandler())
            camera->SetStartValue(value);
    };
    // Kodak raw pictures of every input, developed with the settings they carry.
    calls.professionalRawImage = DecodeKodakRawFile;
    // Their colour balance: the click-balance window of the family reader that opens the file.
    calls.professionalRawColorBalance = KodakColorBalance;
    // A kept hot-folder picture goes to the monitors' server, which shows its own copies of it.
    calls.showOnExternalMonitors = [](const CStr255_AC& name, GWorldPtr picture) {
        if (TExternalVideoWindowServer* monitors = getTExternalVideoWindowServer()) {
            monitors->SetFileName(name);
            monitors->DisplayImage(CreateDisplayImageInfo(picture, nullptr));
        }
    };
    SetInputHandlerCalls(std::move(calls));
    // The sitting folder, the memory card and the barcode sitting are the application shell's; the print counts and
    // the idle frequency beside (PrintingHooks.cpp, InputPolling.cpp).
    InstallSittingCalls();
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
    // A picture's customer e-mail file fills the e-mail table before the entry shows it.
    SetEmailBufferLoader(Buffer2EmailStruct);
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
    // The about command's window.
    SetAboutBoxCall(ShowNewAboutBox);
    // The colour panel over a picture, a window of its own.
    preview.openColorPanel = [](const FSSpec& file) { return OpenColorPanelForFile(file); };
    preview.openInImageEditor = [](const FSSpec& picture) { myJumpToImageEditorWithFile(picture); };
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
    // The print-preview window shows a picture of the list with its file name (and takes the picture over); the
    // one-to-one preview shows it full screen.
    InstallInputPreviewCalls({[](GWorldPtr picture, const CStr255_AC& name, TImageFileObject* image) {
                                  DoPrintPreview(picture, false, name, image);
                                  return true;
                              },
                              [](GWorldPtr picture, SInt16 viewID, const CStr255_AC& title) {
                                  DoPrintPreviewNew(picture, viewID, false, title);
                                  return true;
                              }});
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
    InstallInputAnswers();
    InstallPreviewSideCalls();
    InstallDropViewNeighbours();
    InstallKeyingWindowAnswers();
    // The input handler's idle frequency; the poll itself comes with the display choice (InstallStationDisplayPanels).
    InstallInputIdleFrequency();
    // The monitors' stamps show the sitting's date, time and folder.
    ExternalMonitorCalls monitors = SetExternalMonitorCalls({});
    monitors.sittingStrings = [](CStr255_AC& date, CStr255_AC& time, CStr255_AC& folder) {
        GetStartSittingFolderCreationStrings(date, time, folder, 0);
    };
    monitors.showMessage = [](const CStr255_AC& message) { DisplayNormalMessagePascal(message); };
    SetExternalMonitorCalls(std::move(monitors));
    // The slide show's marked-pictures option, and the full-screen print preview of pages side by side.
    PreviewWindowCalls slides = SetPreviewWindowCalls({});
    slides.slideShowMarkedOnly = [] { return getMySlideShowPrefs()->markedOnly != 0; };
    slides.printPreviewWithSlideWindow = DoPrintPreviewWithSlideWindow;
    // The one-up picture is edited in the chroma-key tool palette.
    slides.bindEditingPalette = BindPaletteToPicture;
    slides.saveEditingPaletteSettings = SavePaletteSettings;
    SetPreviewWindowCalls(std::move(slides));
    // The drop page's keyed page in the print preview, which takes a copy over (the caller keeps its page).
    DropPreviewKeyingCalls keying = GetDropPreviewKeyingCalls();
    // The frames' tool palettes: the all-tools palette's setup mode, and the palette bound to the frame edited.
    keying.allToolsInSetupMode = PaletteInSetupMode;
    keying.setOwnerView = BindPaletteToFrame;
    keying.showPrintPreview = [](GWorldPtr page, const FSSpec&) {
        if (GWorldPtr copy = page != nullptr ? myDuplicateGWorld(page) : nullptr)
            DoPrintPreviewNew(copy, 0, false, CStr255_AC());
    };
    InstallDropPreviewKeyingCalls(std::move(keying));
    // The trigger board's layer watches the machine's USB bus for boards coming and going.
    AccessIO_UseBus(MakeLibusbBus());
    InstallStandInsOfPartsNotBuilt();
    // Notices (a flash card that may be removed) go to the desktop's notification service.
    notices::InstallDBusNotices();
    HookStartUpDone();
}

void InstallStationDisplayPanels() {
    const bool display = nav::InstallQtNavigationPresenterIfDisplay();
    printing::InstallQtPrintDialogIfDisplay();
    // The settings' and packages' export and import ask for their files with the open and save panels shown on
    // the display, as the window library's alerts are.
    if (display)
        cocoa::InstallQtPanelPresenters();
    // The input handler's poll on idle; headless, the station starts its hot-folder sitting itself.
    InstallInputPolling(!display);
}
