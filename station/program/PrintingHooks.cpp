#include "station/program/PrintingHooks.h"

#include "foundation/ImageFileNames.h"
#include "foundation/ShellDialogs.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/FolderReferences.h"
#include "prefs/OutputPrefs.h"
#include "prefs/PrintToFilePrefs.h"
#include "prefs/PrinterKinds.h"
#include "prefspanels/TPrintServerPrefs.h"
#include "prefspanels/TPrintToFilePrefs.h"
#include "station/app/AddFilesDialogs.h"
#include "station/app/AppleScripts.h"
#include "station/app/FileDialogs.h"
#include "station/app/HelperApplications.h"
#include "station/app/LayoutEntryPoints.h"
#include "station/app/ProcessLookup.h"
#include "station/app/SessionPrintQueue.h"
#include "station/app/SittingFolder.h"
#include "station/app/StationFolderTree.h"
#include "station/app/TNelv2000Application.h"
#include "station/camerabase/TCameraHandler.h"
#include "station/composition/TDropView.h"
#include "station/editor/CanvasEditWindow.h"
#include "station/editor/OverlayFolders.h"
#include "station/input/InputCustomerCalls.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/TNELVFileHandler.h"
#include "station/layout/LayoutSources.h"
#include "station/layoutkeying/ChromaKeyOrderWindow.h"
#include "station/layoutkeying/ComposedPageRendering.h"
#include "station/orders/CustomerDatabase.h"
#include "station/orders/DatabaseCalls.h"
#include "station/orders/OrderLogCompilation.h"
#include "station/orders/SchoolPhotographyView.h"
#include "station/orders/StudentOrderFiles.h"
#include "station/orders/StudentOrders.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/preview/TPrintToolbarWindow.h"
#include "station/printcount/PrintCountFiles.h"
#include "station/printcount/PrintLog.h"
#include "station/printing/CDOutput.h"
#include "station/printing/FlashOutput.h"
#include "station/printing/PrintDispatcherCalls.h"
#include "station/printing/PrintServerFolders.h"
#include "station/printing/PrinterHandlers.h"
#include "station/printing/SystemPrintHandlers.h"
#include "station/printing/TGeneralPrintHandler.h"
#include "station/printing/TPrintQueueWindow.h"
#include "widgets/PredefinedStringWindows.h"
#include "widgets/WindowLookup.h"

#include <cstring>
#include <memory>

namespace {

TPreviewImageWindow* PreviewWindow() {
    return dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(TPreviewImageWindow::kIdentifier));
}

// The preview window's own pages: composed through a printer handler made for the one page (the system dialog's
// kind and canvas for the system print), or by the drag-and-drop page itself; the handler is destroyed after it.
GWorldPtr ComposePreviewPage(const PreviewPageRequest& request) {
    const tPrinterType kind = request.systemDialog ? kSystemPrinterKind : getMyPrinterType();
    const tNewCanvasSizesVersion14* canvas = request.systemDialog ? getChooserCanvas() : getCurrentCanvas();
    std::unique_ptr<TNelvPrintHandler> handler(CreatePrintHandler(kind, canvas));
    if (!handler)
        return nullptr;
    handler->SetSaveToFile(request.saveToFile);
    if (request.pageView != nullptr) {
        auto* page = dynamic_cast<TDropView*>(request.pageView);
        return page != nullptr ? page->Draw4Printing(request.preview, request.saveToFile) : nullptr;
    }
    return handler->PrepareForPrint(request.imageNumber > 0 ? request.imageNumber : SInt16(1), request.preview);
}

// The prompt string of the save dialog of a page printed to a file.
constexpr SInt16 kPrintToFilePrompt = 39;

// A page of the preview window saved to a file: the printer handler asks for the file, then the page is composed.
bool PrintPreviewPageToFile(const std::function<GWorldPtr()>& compose) {
    std::unique_ptr<TNelvPrintHandler> handler(CreatePrintHandler(getMyPrinterType(), getCurrentCanvas()));
    if (!handler)
        return false;
    handler->SetSaveToFile(true);
    CFSSpec_AC file;
    if (!handler->CanPrintToFile(&file))
        return false;
    GWorldPtr page = compose();
    return page != nullptr && handler->PrintToFile(page, file);
}

// The dispatcher's neighbours. Where a neighbour is not built, its slot answers what the station does without it:
// no dialog is shown, so every prompt counts as cancelled.
void InstallPrintDispatcherNeighbours() {
    PrintDispatcherCalls print;
    // The printer handlers: whether one can be made, the background job writer, the foreground output and the
    // quantity of the printer panels' records.
    InstallPrinterHandlerCalls(print);
    // The system print dialog's kind prints through the preview window (its print view and redirecting handler).
    // A page saved to a file is named in the station's save dialog, opening in the sitting folder.
    print.chooseSaveFile = [](const CStr255_AC& extension, FSSpec& file) {
        return mySaveImageCopyAs(InputDialogsStartFolder(), kPrintToFilePrompt, extension, file);
    };
    print.chooserPrint = [](const tCanvasPrintJob& job, SInt16 command) {
        if (auto* preview = PreviewWindow())
            preview->DoChooserPrint(job.preview, job.toFile, command);
    };
    print.printToFileNamingMode = [] { return getMyPrintToFilePrefs()->namingMode; };
    print.printToFileFolderValid = [] { return validateIfAliasHandle(getMyPrintToFilePrefs()->folder); };
    // The CD-write and flash-write records of the canvas (by its name) say whether the pictures' own files are
    // written.
    print.cdSavesOriginals = [](const tNewCanvasSizesVersion14& canvas) { return CDSavesOriginals(canvas); };
    print.flashSavesOriginals = [](const tNewCanvasSizesVersion14& canvas) { return FlashSavesOriginals(canvas); };
    // The picture the preview window shows is the one a package, or a canvas of the selected picture, prints.
    print.previewImageToPrint = [](bool) {
        TPreviewImageWindow* preview = PreviewWindow();
        return preview != nullptr ? preview->GetImageToPrint(true) : SInt16(-1);
    };
    // An order prints the settings of the picture the preview window is editing.
    print.saveEditedImageSettings = [] {
        if (TPreviewImageWindow* preview = PreviewWindow())
            preview->SaveCurrentImageSettings();
    };
    // Option and command held with the print command ask for the quantity whatever the settings say.
    print.quantityKeysHeld = [] {
        constexpr UInt32 keys = optionKey | cmdKey;
        return (GetCurrentKeyModifiers() & keys) == keys;
    };
    // The print-to-file base name, asked at each print when the settings say so.
    print.promptForBaseName = [] { return promptForBaseName(); };
    // The editable texts of a template are filled in the strings window before the print, and the preview
    // window's page takes the new strings.
    print.editTextStrings = [] { return GoToSetupStringsWindowAll(); };
    print.resetPreviewEditTexts = [] {
        TPreviewImageWindow* preview = PreviewWindow();
        TView* main = preview != nullptr ? preview->GetPreviewMainView(preview->GetMode()) : nullptr;
        if (auto* page =
                main != nullptr ? dynamic_cast<TDropView*>(main->FindSubView(FOUR_CHAR_CODE("view"))) : nullptr)
            page->ResetEditText(CPoint_AC(0, 0));
    };
    // A print of overlays that follow the current category asks for the category first (window 1124).
    print.promptForOverlayCategory = [] { return promptForOverlayCategoryBeforePrinting(); };
    // The preview window's mode decides which attributes a template may carry; 0 without the window.
    print.previewMode = [] {
        const TPreviewImageWindow* preview = PreviewWindow();
        return preview != nullptr ? preview->GetMode() : SInt16(0);
    };
    // A CD print is refused while the disc-burning helper runs.
    print.discBurnerRunning = [] { return isDataBurnAppRunning() != 0; };
    // The CD output's working folder is emptied before the print and handed to the disc-burning helper after it.
    print.prepareCD = [] { Prepare4WriteCD(); };
    print.finishCD = [] { return FinishWriteCD(); };
    CDOutputCalls cd;
    cd.burnFolder = [](const FSSpec& folder) {
        FSSpec item = folder;
        return LaunchTheDocument(&item);
    };
    InstallCDOutputCalls(std::move(cd));
    // The flash output's working folder is emptied before the print and copied into the customer folder after it.
    print.prepareFlash = [] { Prepare4WriteFloppy(); };
    print.finishFlash = [] { return FinishWriteFloppy(); };
    // In session mode a package print joins the queue of the open session palette.
    print.sessionPrinting = IsSessionPrinting;
    print.addSessionItem = AddSessionPrintItem;
    // The pictures a print used are saved, moved or deleted as the input settings say, by the current handler.
    print.savePrintedFiles = [](bool preview) {
        if (TNELVFileHandler* handler = getCurrentInputHandler())
            handler->SavePrintedFiles(preview);
    };
    // A line in the day's print log for every canvas and package printed, when the log-file settings ask for it.
    // The line names the canvas of the print under way: the canvas number the dispatcher has may count enabled
    // canvases rather than slots.
    print.writeLog = [](SInt16 what, SInt16 printerKind, SInt16 canvas, SInt16 package, SInt16 quantity) {
        CStr255_AC name;
        if (gCurrentPrintHandler != nullptr)
            name = CStr255_AC(ConstStr255Param(gCurrentPrintHandler->GetCanvasBeingPrinted()->name));
        writeLog(what, printerKind, canvas, package, quantity, gCurrentPrintHandler != nullptr ? &name : nullptr);
    };
    InstallPrintDispatcherCalls(print);
    // The flash output writes into the miscellaneous folder and names the customer's folder after the student.
    FlashOutputCalls flash;
    flash.miscellaneousFolder = [] { return gMiscellaneousFolder; };
    flash.studentName = [] {
        const TCameraHandler* camera = getCurrentCameraHandler();
        return camera != nullptr ? camera->GetCurrentStudent() : CStr255_AC();
    };
    InstallFlashOutputCalls(flash);
}

// What the stamps, database fields and nodes print: the current input handler's picture, folder and package, and
// the sitting's date and time.
namespace {
constexpr SInt16 kChooseNodeFilePrompt = 6;
} // namespace

void InstallLayoutSourcesOfTheStation() {
    LayoutSources sources;
    sources.currentFileName = [] {
        TNELVFileHandler* handler = getCurrentInputHandler();
        return handler != nullptr ? handler->GetFileName() : CStr255_AC();
    };
    sources.folderName = [] {
        CStr255_AC name;
        Str63 volume{0};
        if (TNELVFileHandler* handler = getCurrentInputHandler(); handler != nullptr)
            handler->GetFolderInfo(name, volume);
        return name;
    };
    sources.pictureFolder = [] {
        FSSpec file{};
        if (TNELVFileHandler* handler = getCurrentInputHandler(); handler != nullptr)
            handler->GetCurrentFile(&file);
        return FSSpec{file.vRefNum, file.parID, {0}};
    };
    sources.packageName = [] {
        CStr255_AC name;
        if (TNELVFileHandler* handler = getCurrentInputHandler(); handler != nullptr)
            handler->GetPackageName(name);
        return name;
    };
    sources.packageQuantity = [] {
        TNELVFileHandler* handler = getCurrentInputHandler();
        return handler != nullptr ? handler->GetPackageQuantity() : SInt16(0);
    };
    sources.packageNumberToPrint = [] {
        TNELVFileHandler* handler = getCurrentInputHandler();
        return handler != nullptr ? handler->GetPackageNoToPrint() : SInt16(0);
    };
    sources.totalNumberOfSheets = [] {
        TNELVFileHandler* handler = getCurrentInputHandler();
        return handler != nullptr ? handler->GetTotalNumberOfSheets() : SInt16(0);
    };
    sources.dateAndTime = [](SInt16 format, CStr255_AC& date, CStr255_AC& time) {
        CStr255_AC folderName;
        GetStartSittingFolderCreationStrings(date, time, folderName, format);
    };
    // A database field takes its customer's value from the customer database window; without a loaded database
    // (or a record of the customer) from the customer's info file.
    sources.findInDatabase = findInDatabaseAndReturnString;
    sources.pageCustomerString = [](SInt16 n) {
        return n >= 0 && n < kRecordFields ? CStr255_AC(ConstStr255Param(myDbTempStruct.fields[n])) : CStr255_AC();
    };
    // A node whose file is missing from the nodes folder is chosen by the operator there (prompt 6).
    sources.chooseNodeFile = [](FSSpec& file) {
        return ShellChooseFile(&file, FOUR_CHAR_CODE("trpr"), kChooseNodeFilePrompt) == noErr;
    };
    // The print mode of the canvas being printed decides which pictures the stamps name.
    sources.canvasPrintMode = [] {
        if (gCurrentPrintHandler != nullptr)
            return gCurrentPrintHandler->GetCanvasBeingPrinted()->printMode;
        const tNewCanvasSizesVersion14* canvas = getCurrentCanvas();
        return canvas != nullptr ? canvas->printMode : SInt16(kPrintSelected);
    };
    InstallLayoutSources(std::move(sources));
}

// The drop view of the preview window's current mode, or none.
TDropView* PreviewPage() {
    TPreviewImageWindow* preview = PreviewWindow();
    TView* main = preview != nullptr ? preview->GetPreviewMainView(preview->GetMode()) : nullptr;
    return main != nullptr ? dynamic_cast<TDropView*>(main->FindSubView(FOUR_CHAR_CODE("view"))) : nullptr;
}

// What the print toolbar asks of the station.
void InstallPrintToolbarCalls() {
    PrintToolbarCalls toolbar;
    toolbar.bringProcessorToFront = [] {
        return MyBringApplicationToFront(kProcessorSignature, FOUR_CHAR_CODE("APPL")) == noErr;
    };
    toolbar.launchProcessor = [] { LaunchSpoolerApp(false); };
    toolbar.editPredefinedStrings = [] { return GoToSetupStringsWindowAll(); };
    toolbar.canvasPrintsSelectedPicture = [] {
        const tNewCanvasSizesVersion14* canvas = getCurrentCanvas();
        return canvas == nullptr || canvas->printMode == kPrintSelected;
    };
    toolbar.optionKeyDown = [] { return (GetCurrentKeyModifiers() & optionKey) != 0; };
    // The current picture goes to the image editor.
    toolbar.openInImageEditor = [] {
        FSSpec picture{};
        TNELVFileHandler* handler = getCurrentInputHandler();
        if (handler != nullptr && handler->GetCurrentFile(&picture) == 0 && picture.name[0] != 0)
            myJumpToImageEditorWithFile(picture);
    };
    // The drag-and-drop page's template and editable texts are reset on the page itself.
    toolbar.resetPageTemplate = [] {
        if (TDropView* page = PreviewPage())
            page->ResetTemplate();
    };
    toolbar.resetPageEditTexts = [] {
        if (TDropView* page = PreviewPage())
            page->ResetEditText(CPoint_AC(0, 0));
    };
    // The template editor opens on the current canvas's template.
    toolbar.openTemplateEditor = [](OSType kind, const FSSpec& file) {
        gotoTemplateEditor(kind, file, PreviewWindow());
    };
    toolbar.canvasTemplate = [] {
        const tNewCanvasSizesVersion14* canvas = getCurrentCanvas();
        return canvas != nullptr ? CanvasTemplateFile(*canvas) : FSSpec{};
    };
    // The customer's e-mail addresses for the picture on screen.
    toolbar.enterEmail = [] {
        if (TPreviewImageWindow* preview = PreviewWindow())
            preview->GotoEnterEmailWindow();
    };
    // The canvas dialog edits the current canvas; a new print mode asks for a new page.
    toolbar.editCanvas = [] {
        tNewCanvasSizesVersion14* canvas = getCurrentCanvas();
        if (canvas == nullptr)
            return false;
        const SInt16 before = canvas->printMode;
        EditCanvas(*canvas);
        return canvas->printMode != before;
    };
    // The printer and canvas are chosen in the layout editor's printer-and-canvas view, which shows the canvas's
    // template.
    toolbar.makePrinterCanvasView = []() -> TView* {
        return gViewServer != nullptr
                   ? gViewServer->DoCreateViews(nullptr, nullptr, kPrinterCanvasView, CLongPoint_AC(0, 0))
                   : nullptr;
    };
    toolbar.drawCanvasThumbnail = [](TView& view) {
        if (auto* layout = dynamic_cast<TOldLayoutView*>(&view))
            layout->DrawTemplateThumbnail(true);
    };
    // The queue's window is made by the first request and opens with it.
    toolbar.addToPrintQueue = [](SInt16 picture) {
        if (TPrintQueueWindow* queue = GetPrintQueueWindow())
            queue->AddItem(picture);
    };
    // The toolbar's "all orders" prints the order of every picture of the input list that has one.
    toolbar.printAllOrders = [] {
        if (TNELVFileHandler* handler = getCurrentInputHandler())
            handler->PrintAllOrders();
    };
    // The school toolbar's quantities are the picture's student order file.
    toolbar.studentOrderExists = [](const FSSpec& picture) { return doesStudentOrderFileExist(picture); };
    toolbar.readStudentOrder = [](const FSSpec& picture, tStudentOrderStruct& order) {
        return readStudentOrderFile(picture, &order);
    };
    toolbar.writeStudentOrder = [](const FSSpec& picture, const tStudentOrderStruct& order) {
        writeStudentOrderFile(picture, &order);
    };
    SetPrintToolbarCalls(std::move(toolbar));
}

// The school photography views print the student's order and single packages through the print dispatcher, and
// show the production station's customer.
void InstallSchoolViewCalls() {
    SchoolViewCalls school;
    school.printOrder = [](const tStudentOrderStruct& order, bool background) {
        tStudentOrderStruct printed = order;
        TGeneralPrintHandler handler;
        handler.PrintWhat(cPrint_Order, background, false);
        handler.SetPrintOrderData(&printed);
        BeginLayoutPrint();
        return handler.Print();
    };
    school.printPackage = [](SInt16 package, bool background) {
        if (TPreviewImageWindow* preview = PreviewWindow()) {
            preview->SaveCurrentImageSettings();
            preview->PrintPackage(package, background, false, false);
        }
    };
    school.productionStationCustomer = [](CStr255_AC& first, CStr255_AC& last) {
        first = gCustomerFirstName;
        last = gCustomerLastName;
        return !first.IsEmpty();
    };
    SetSchoolViewCalls(std::move(school));
}

// The customer database reaches the school database folder, the station's dialogs and alias files.
void InstallCustomerDatabaseCalls() {
    CustomerDatabaseCalls calls;
    calls.schoolDatabaseFolder = [] { return gSchoolDbFolderFSSpec; };
    calls.chooseFile = [](FSSpec& file, OSType type, const CStr255_AC& prompt) {
        return myChooseImportFile(&file, type, prompt);
    };
    calls.saveFile = [](FSSpec& file, const CStr255_AC& name, OSType type, const CStr255_AC& prompt) {
        return mySaveImportFile(&file, name, type, prompt);
    };
    // The info files' folder is a sub-folder of the main images folder.
    calls.chooseInfoFolder = [](FSSpec& folder) { return getInfoFileDirectory(folder); };
    calls.resolveAliasFile = [](const FSSpec& aliasFile) { return AliasFileToFSSpec(aliasFile); };
    SetCustomerDatabaseCalls(std::move(calls));
}

// The chroma-key order window: its results composed in its drop view, its orders printed through the print
// dispatcher, and the print processor brought forward or started.
void InstallChromaKeyOrderAnswers() {
    ChromaKeyOrderCalls calls;
    calls.composeResult = [](TView* dropView, const FSSpec& chromaKeyTemplate, SInt16 picture,
                             const CStr255_AC& fileName, bool highResolution) -> GWorldPtr {
        auto* drop = dynamic_cast<TDropView*>(dropView);
        if (drop == nullptr)
            return nullptr;
        drop->CleanUp();
        return drop->DrawPreviewForCKWithImage(chromaKeyTemplate, picture, fileName, true, highResolution);
    };
    calls.printPackage = [](SInt16 package, SInt16 quantity, const FSSpec* chromaKeyTemplate, SInt16 picture) {
        TGeneralPrintHandler handler;
        handler.PrintWhat(1, true, true);
        handler.SetPackageNumberToPrint(package);
        if (quantity > 0)
            handler.SetPackageQuantity(quantity);
        if (chromaKeyTemplate != nullptr)
            handler.SetCKTemplateToPrint(*chromaKeyTemplate);
        if (picture > 0)
            handler.SetImageNumberToPrint(picture);
        // The frames compose the keyed result of the current picture: the ordered one while it prints.
        TNELVFileHandler* input = getCurrentInputHandler();
        const SInt16 current = input != nullptr ? input->GetCurrentFile() : SInt16(0);
        if (input != nullptr && picture > 0)
            input->SetCurrentFile(picture);
        BeginLayoutPrint();
        handler.Print();
        if (input != nullptr && picture > 0)
            input->SetCurrentFile(current);
    };
    calls.bringProcessorToFront = [] {
        return MyBringApplicationToFront(kProcessorSignature, kApplicationProcessType) == noErr;
    };
    calls.launchProcessor = [] { LaunchSpoolerApp(false); };
    calls.addToPrintCount = [](SInt16 quantity, SInt16 kind) { addToPrintCount(quantity, kind, 0, 0); };
    InstallChromaKeyOrderCalls(std::move(calls));
}

} // namespace

void InstallPrintingHooks() {
    // The pictures taken are counted in the station's count files.
    InputHandlerCalls calls = SetInputHandlerCalls({});
    calls.addToPrintCount = [](SInt32 quantity, SInt16 kind, SInt32 printerKind, SInt32 canvas) {
        addToPrintCount(SInt16(quantity), kind, SInt16(printerKind), SInt16(canvas));
    };
    SetInputHandlerCalls(std::move(calls));
    // The print-server folders start the processor through the shell's process look-up and launching.
    InstallPrintServerLaunchCalls({[] { return isAppRunning(kProcessorSignature) > 0; }, LaunchApplicationByFSSpec});
    // A spool folder chosen in the preferences gets its working folders at once.
    SetSpoolFolderChosenCall([] { createImageAndJobFolders(); });
    InstallPrintDispatcherNeighbours();
    // The page composition's frames on drop pages, and the preview window's calls to its page view.
    InstallCompositionHooks();
    // The dispatcher prints a drag-and-drop page through the page itself.
    InstallDropPagePrinting();
    // The print view draws image frames through the keying library's renderings.
    InstallFramePrinting();
    InstallChromaKeyOrderAnswers();
    InstallLayoutSourcesOfTheStation();
    InstallPrintToolbarCalls();
    // The preview window's print requests go to the print dispatcher, one dispatcher a request.
    PreviewWindowCalls preview = SetPreviewWindowCalls({});
    preview.print = [](const PreviewPrintRequest& request) {
        TGeneralPrintHandler handler;
        handler.PrintWhat(request.what, request.throughProcessor, request.rush);
        handler.SetPrintPreview(request.preview);
        handler.SetSaveToFile(request.saveToFile);
        handler.SetDragAndDropView(dynamic_cast<TDropView*>(request.pageView));
        if (request.imageNumber != 0)
            handler.SetImageNumberToPrint(request.imageNumber);
        if (request.setsCanvas)
            handler.SetCanvasToPrint(getCurrentCanvas(), getMyPrinterType());
        if (request.packageNumber != 0)
            handler.SetPackageNumberToPrint(request.packageNumber);
        if (request.hasCKTemplate)
            handler.SetCKTemplateToPrint(request.ckTemplate);
        // A composed page left in the image cache by the last print is not this print's.
        BeginLayoutPrint();
        return handler.Print();
    };
    preview.composePrintPage = ComposePreviewPage;
    preview.sessionPrinting = IsSessionPrinting;
    InstallSchoolViewCalls();
    InstallCustomerDatabaseCalls();
    preview.printPageToFile = PrintPreviewPageToFile;
    // The system printer's print view and handlers are made with the window; its print commands go to them.
    preview.attachPrintHandlers = [](TWindow* window, TView* printView) {
        tSystemPrintNeighbours neighbours;
        neighbours.toggleDesktopPrinters = [] { doScript_ToggleDeskTopPrinters(); };
        return AttachSystemPrintHandlers(dynamic_cast<TPreviewImageWindow*>(window), printView, std::move(neighbours));
    };
    preview.systemPrintCommand = [](void* redirected, CommandNumber command) {
        static_cast<TRedirectedPrintHandler*>(redirected)->DoMenuCommand(command);
    };
    preview.saveSystemPrintSettings = [](void* handler) {
        static_cast<TNamedStdPrintHandler*>(handler)->SavePrintInfo();
    };
    SetPreviewWindowCalls(std::move(preview));
    // The input handler's customer batches (every customer's canvas, every order) print through the dispatcher in
    // the background.
    SetInputPrintCall([](const InputPrintRequest& request) {
        // A print of the every-order batch puts each order's own picture into the drop page's frames.
        struct AllOrderMode {
            explicit AllOrderMode(bool on) : before(gPrintAllOrderMode) { gPrintAllOrderMode = on; }
            ~AllOrderMode() { gPrintAllOrderMode = before; }
            bool before;
        } allOrders(request.everyOrder);
        TGeneralPrintHandler handler;
        handler.PrintWhat(request.what, true, false);
        if (request.imageNumber != 0)
            handler.SetImageNumberToPrint(request.imageNumber);
        if (request.canvas != nullptr)
            handler.SetCanvasToPrint(request.canvas, request.printerType);
        // The order's bytes come from a file buffer: copied into a record of their own, which is aligned.
        static_assert(sizeof(tStudentOrderStruct) == kStudentOrderBytes);
        tStudentOrderStruct order{};
        if (request.order != nullptr) {
            std::memcpy(&order, request.order, sizeof order);
            handler.SetPrintOrderData(&order);
        }
        BeginLayoutPrint();
        return handler.Print();
    });
}
