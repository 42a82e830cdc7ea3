/*
 * Runs one print request from checking to logging. Print validates the request, settles the
 * quantity, brackets CD and flash work with prepare and finish steps, then hands over to the
 * order, package, all-images or canvas routine. Orders run packages and packages run canvases, so
 * PrintCanvas is where a job is finally built and sent to the system printer, the original copier,
 * a background writer or the foreground printer. These outside steps are reached through the
 * installed table of dispatcher calls. The request's members, the current canvas globals and the
 * input handler carry state between the levels, so what a level changes for its own run has to be
 * put back afterwards.
 */
#include "station/printing/TGeneralPrintHandler.h"

#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/ReaderSlots.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/TWindow.h"
#include "prefs/Advanced2Prefs.h"
#include "prefs/ChooserPrefs.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/PrintPackages.h"
#include "prefs/PrintingPrefs.h"
#include "station/input/TImageFileList.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/layout/OverlayCategory.h"
#include "station/printcount/PrintCountFiles.h"
#include "station/printcount/PrintLog.h"
#include "station/printing/PrintImageInfo.h"
#include "station/printing/PrintServerFolders.h"
#include "station/printing/SystemPrintHandlers.h"
#include "widgets/EventPollHooks.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <string>

TGeneralPrintHandler* gCurrentPrintHandler = nullptr;
bool gPrintAllOrderMode = false;
SInt16 gCurNum = 1;
SInt16 gCurTotal = 0;
// A printer was chosen through the system print dialog in this run (single-canvas prints then skip the dialog
// when the settings say so).
bool gDidSelectedChooser = false;
// The system-print canvas's number, and whether the page for the system printer is being composed.
SInt16 gChooserCanvasNumber = 0;
bool isPrintingThroughSpooler = false;

namespace {

constexpr SInt16 kOrderNamingMode = 4;
// Item number of the Stop button in the two "continue?" alerts; another answer lets the package or
// order go on.
constexpr SInt16 kStopItem = 2;
constexpr IDType kChromaKeyToolsWindow = FOUR_CHAR_CODE("ckto");
constexpr IDType kDoneButton = FOUR_CHAR_CODE("done");

// Fetched anew at each use and not cached here.
const PrintDispatcherCalls& calls() {
    return InstalledPrintDispatcherCalls();
}

// Expands to two arguments, the slot's name for messages and the slot itself: NELV_SLOT(writeLog)
// becomes "PrintDispatcherCalls.writeLog", calls().writeLog. It must stay without parentheses, or
// the comma would become an operator and the name would be lost. In the ReadOr calls the value
// that follows is the fallback result.
#define NELV_SLOT(member) "PrintDispatcherCalls." #member, calls().member

// The session code counts as a canvas too. Orders and the all-images requests match neither this
// test nor the package one, so Print passes them by both quantity branches.
bool isCanvasRequest(SInt16 what) {
    return what == cPrint_Canvas || what == cPrint_SessionCanvas;
}

bool isPackageRequest(SInt16 what) {
    return what == cPrint_Package || what == cPrint_SessionPackage;
}

// The alert with its first parameter; the item the operator chose.
SInt16 alertWithNumber(SInt16 alertID, long number) {
    const std::string text = std::to_string(number);
    const CStr255_AC first{std::string_view(text)};
    const CStr255_AC empty;
    ParamText(first, empty, empty, empty);
    return MacAppAlert(alertID);
}

// All four parameters are emptied first, because ParamText values persist and text from an earlier
// alert could otherwise show up in this one.
SInt16 alertPlain(SInt16 alertID) {
    const CStr255_AC empty;
    ParamText(empty, empty, empty, empty);
    return MacAppAlert(alertID);
}

// Waits between two system-printer items of a package, serving the application's events all the while so that
// the windows stay drawn and the operator's input is answered.
void waitServingEvents(UInt32 ticks) {
    const UInt32 start = TickCount();
    // Unsigned subtraction keeps the wait right when the tick counter wraps: with start 0xFFFFFFF0
    // and a count of 0x10 the difference is 0x20, 32 ticks. The caller's 300 ticks are about five
    // seconds.
    while (TickCount() - start < ticks) {
        doApplicationPollEvent();
        UInt32 ignored = 0;
        // Gives up one tick per round so that the loop does not spin at full speed.
        Delay(1, &ignored);
    }
}

// The current canvas, kind, canvas number and overlay category a request changes (a package sets each item's
// canvas, the file-overlay check the category the operator chose for this print), put back when it ends.
class KeptCanvas {
public:
    // The canvas is kept as a pointer, so only the choice of canvas is restored; changes made
    // inside that canvas remain.
    KeptCanvas() : fCanvas(getCurrentCanvas()), fKind(getMyPrinterType()), fNumber(getCurrentCanvasNumber()) {
        getCurrentCategory(fCategory);
    }
    ~KeptCanvas() {
        setMyPrinterType(fKind);
        setCurrentCanvasNumber(fNumber);
        // With no current canvas at the start there is nothing to select again, and whichever
        // canvas is current by now stays so.
        if (fCanvas)
            SetCurrentCanvas(fCanvas);
        setCurrentCategory(fCategory);
    }
    KeptCanvas(const KeptCanvas&) = delete;
    KeptCanvas& operator=(const KeptCanvas&) = delete;

private:
    tNewCanvasSizesVersion14* fCanvas;
    tPrinterType fKind;
    SInt16 fNumber;
    Str31 fCategory{};
};

// The progress window of one canvas's print: what is made of it (print, preview or file output), the template
// and the printer, from the moment the printer handler is known until the print ends, however it ends.
class CanvasPrintProgress {
public:
    static constexpr SInt16 kWindow = 9001;
    // Preview takes precedence when both flags are set: the action is 2 for a preview, 3 for file
    // output and 1 for a real print. The indicator is remembered at construction, so Stop reaches
    // the same one that was started, and with no indicator the whole object does nothing.
    CanvasPrintProgress(bool preview, bool toFile, const tNewCanvasSizesVersion14& canvas, SInt16 kind)
        : fIndicator(gProgressIndicator) {
        if (fIndicator == nullptr)
            return;
        fIndicator->SetStatusAction(preview ? 2 : toFile ? 3 : 1);
        fIndicator->Start(-1, kWindow,
                          CStr255_AC(preview  ? "Preparing For Preview"
                                     : toFile ? "Preparing For File Output"
                                              : "Preparing For Print"),
                          0);
        fIndicator->SetTemplateName(CStr255_AC(ConstStr255Param(canvas.name)));
        fIndicator->SetPrinterName(getStringFromPrinterType(kind));
    }
    ~CanvasPrintProgress() {
        if (fIndicator != nullptr)
            fIndicator->Stop();
    }
    CanvasPrintProgress(const CanvasPrintProgress&) = delete;
    CanvasPrintProgress& operator=(const CanvasPrintProgress&) = delete;

private:
    TMyProgressIndicator* fIndicator;
};

// Values of a canvas's printMode. Mode 1, a canvas of the selected picture, appears as a plain 1
// in the methods below, and mode 2 also appears there as a number.
constexpr SInt16 kPrintAllImages = 3;
constexpr SInt16 kPrintMarkedImages = 2;

// While it lives, a canvas of all the pictures prints as one of the marked pictures, all of them marked.
class AllPicturesAsMarked {
public:
    // A null canvas or one in another mode leaves fCanvas null, which makes both ends of the guard
    // do nothing. The destructor can therefore put back mode 3 without having saved it.
    explicit AllPicturesAsMarked(tNewCanvasSizesVersion14* canvas)
        : fCanvas(canvas != nullptr && canvas->printMode == kPrintAllImages ? canvas : nullptr) {
        if (fCanvas == nullptr)
            return;
        if (TNELVFileHandler* input = getCurrentInputHandler())
            input->MarkAllImages(true, false);
        fCanvas->printMode = kPrintMarkedImages;
    }
    ~AllPicturesAsMarked() {
        if (fCanvas == nullptr)
            return;
        if (TNELVFileHandler* input = getCurrentInputHandler())
            input->MarkAllImages(false, true);
        fCanvas->printMode = kPrintAllImages;
    }
    AllPicturesAsMarked(const AllPicturesAsMarked&) = delete;
    AllPicturesAsMarked& operator=(const AllPicturesAsMarked&) = delete;

private:
    tNewCanvasSizesVersion14* fCanvas;
};

} // namespace

// Clears what an earlier request left in the input handler and restarts the page counters, which
// the job writer shares; a total of 0 means the pages are not yet counted. Making a second request
// while one is running therefore resets the counters for both.
TGeneralPrintHandler::TGeneralPrintHandler() {
    if (TNELVFileHandler* input = getCurrentInputHandler()) {
        input->SetPackageNoToPrint(0);
        input->SetPackageQuantity(0);
    }
    gCurNum = 1;
    gCurTotal = 0;
    gCurrentPrintHandler = this;
}

TGeneralPrintHandler::~TGeneralPrintHandler() {
    // A request made meanwhile is the current one now; this one leaves it so.
    if (gCurrentPrintHandler == this)
        gCurrentPrintHandler = nullptr;
}

// Must come before SetDragAndDropView, since it drops the view. Picture number, canvas and
// quantities are left as they were.
void TGeneralPrintHandler::PrintWhat(SInt16 what, bool background, bool priority) {
    fWhatToPrint = what;
    fBackground = background;
    fPriority = priority;
    fDropView = nullptr;
}

// A null canvas keeps the one copied earlier, and the three flags are then worked out from that
// copy and the new kind. They are recomputed on each call, so no item of a package inherits the
// flags of the item before it.
void TGeneralPrintHandler::SetCanvasToPrint(const tNewCanvasSizesVersion14* canvas, tPrinterType printerType) {
    if (canvas)
        fCanvas = *canvas;
    fPrinterType = printerType;
    fOrderFileCanvas =
        printerType == kPrintToFileKind && ReadOr(NELV_SLOT(printToFileNamingMode), SInt16(0)) == kOrderNamingMode;
    fCDOriginal = printerType == kCDKind && ReadOr(NELV_SLOT(cdSavesOriginals), false, fCanvas);
    fFlashOriginal = printerType == kFlashKind && ReadOr(NELV_SLOT(flashSavesOriginals), false, fCanvas);
}

// With the prompt setting off the caller's number is taken as it is. A cancelled prompt leaves 0,
// which Print refuses for a plain package request.
void TGeneralPrintHandler::SetPackageNumberToPrint(SInt16 number) {
    if (getMyPrintingPrefs()->askPackageNumber == 0) {
        fPackageNumber = number;
        return;
    }
    SInt16 asked = 0;
    fPackageNumber = ReadOr(NELV_SLOT(promptForPackageNumber), false, asked) ? asked : 0;
}

// The job points at this object's canvas instead of holding a copy, so it must not outlive the
// request, and later changes to fCanvas show through it.
tCanvasPrintJob TGeneralPrintHandler::jobForCanvas() const {
    return tCanvasPrintJob{fPrinterType,  &fCanvas,    fImageNumber,
                           fPrintPreview, fSaveToFile, fBackground,
                           fPriority,     fCKTemplate, dropPageComposes() ? fDropView : nullptr};
}

bool TGeneralPrintHandler::dropPageComposes() const {
    if (fDropView == nullptr)
        return false;
    // The template one-up and chroma-key modes print their page through the print view instead.
    SInt16 mode = ReadOr(NELV_SLOT(previewMode), SInt16(0));
    // Mode 0 defers to the preview settings: window 0 with a default of 5 means the page does not
    // compose itself, while window 2 with the same default means it does.
    if (mode == 0)
        mode = getMyPreviewPrefs()->defaultPreviewMode;
    return mode != 5 && mode != 6;
}

tCanvasPrintJob TGeneralPrintHandler::templateModeJob(tCanvasPrintJob job) const {
    // The preview window's template modes print the page view's template with their drag-and-drop page as its
    // sub-job; without the window the default mode of the preview settings decides, and the page view's own
    // template stands in for the page.
    const SInt16 window = ReadOr(NELV_SLOT(previewMode), SInt16(0));
    const SInt16 preferred = getMyPreviewPrefs()->defaultPreviewMode;
    // An open window in mode 5 or 6 passes its own mode on. With window 0 either preferred mode
    // gives 5, so a preference of 6 still yields 5. With window 2 and a preference of 5 neither
    // branch applies, and the mode stays as the job came in.
    job.templateWindowOpen = window == 5 || window == 6;
    if (job.templateWindowOpen)
        job.dropViewMode = window;
    else if (window == 0 && (preferred == 5 || preferred == 6))
        job.dropViewMode = 5;
    job.templatePage = job.dropViewMode != 0 ? fDropView : nullptr;
    job.oneUpForm = getMyAdvanced2Prefs()->printAllCKTemplates != 0;
    return job;
}

// Settles fImageNumber; a result of 0 or less means no picture, which ValidateCanvas refuses for
// mode 1. The first two returns leave the number alone: in the all-templates setting outside a
// production station, and in the all-images loop, where PrintPackageForAllImages has already set
// it.
void TGeneralPrintHandler::GetImageNumberToPrint(bool forPackage) {
    const tAdvanced2Prefs* advanced = getMyAdvanced2Prefs();
    if (advanced->printAllCKTemplates != 0 && advanced->productionStation == 0)
        return;
    if (fAllImagesLoop)
        return;
    if (fDropView != nullptr) {
        // The page's frames decide: a canvas of the selected picture has one when any frame shows a picture.
        if (fCanvas.printMode == 1)
            fImageNumber = ReadOr(NELV_SLOT(dropPageShowsPicture), false, fDropView) ? SInt16(1) : SInt16(-1);
        else
            fImageNumber = 1;
        return;
    }
    if (forPackage) {
        // A number given beforehand through SetImageNumberToPrint wins; the preview is asked only
        // when there is none.
        if (fImageNumber <= 0)
            fImageNumber = ReadOr(NELV_SLOT(previewImageToPrint), SInt16(-1), true);
        return;
    }
    if (fCanvas.printMode == 1) {
        if (fImageNumber <= 0)
            fImageNumber = ReadOr(NELV_SLOT(previewImageToPrint), SInt16(-1), false);
    } else {
        // Canvases not tied to the selected picture need no choice, so 1 merely marks the number
        // as valid.
        fImageNumber = 1;
    }
}

// Expects GetImageNumberToPrint to have run. Each refusal tells the operator why, so callers just
// return the failure without a message of their own.
bool TGeneralPrintHandler::ValidateCanvas() {
    if (fImageNumber <= 0 && fCanvas.printMode == 1) {
        SysBeep(2);
        DisplayNormalMessage(kPrintRefusalStrings, kNoImageToPrintMessage);
        return false;
    }
    FSSpec templateFile = fCanvas.templateFile;
    if (!IsExistingTemplateFile(templateFile)) {
        DisplayNormalMessage(kTemplateStrings, kTemplateMissingMessage);
        return false;
    }
    if (fCanvas.printMode == 2) {
        const TNELVFileHandler* input = getCurrentInputHandler();
        // Without an input handler the count is 0, so a canvas that needs at least one marked
        // picture is refused. With a minimum of 3 and 2 pictures marked, the alert shows 3, the
        // number needed.
        const SInt16 marked = input ? input->GetNumberOfMarkedImages() : 0;
        if (marked < fCanvas.minimumMarked) {
            SysBeep(2);
            alertWithNumber(kTooFewMarkedAlert, fCanvas.minimumMarked);
            return false;
        }
    }
    return true;
}

// Chooses between the two system print commands. A single canvas skips the dialog only when the
// dialog-once setting is on and a printer has already been chosen in this run; otherwise the
// package setting decides.
void TGeneralPrintHandler::DoChooserPrint4Canvas() {
    const tChooserPreferences* chooser = getMyChooserPrefs();
    SInt16 command = kChooserPrintWithoutDialog;
    if (isCanvasRequest(fWhatToPrint))
        command =
            chooser->dialogOnlyOnce != 0 && gDidSelectedChooser ? kChooserPrintWithoutDialog : kChooserPrintWithDialog;
    else
        command = chooser->dialogForPackages != 0 ? kChooserPrintWithDialog : kChooserPrintWithoutDialog;
    const tPrinterType previous = getMyPrinterType();
    // The global kind is switched for the length of the call and put back right after it, so that
    // code reading it meanwhile sees the printer kind of this request.
    setMyPrinterType(fPrinterType);
    gChooserCanvasNumber = getCurrentCanvasNumber();
    CallIfInstalled(NELV_SLOT(chooserPrint), jobForCanvas(), command);
    setMyPrinterType(previous);
}

// Prints the canvas last given to SetCanvasToPrint. Print, PrintForQueue and each package item end
// here, so checks that belong to a single canvas are made here and not in the callers.
SInt16 TGeneralPrintHandler::PrintCanvas() {
    if (fCanvasQuantity < 1)
        fCanvasQuantity = 1;
    if (fPackageQuantity < 1)
        fPackageQuantity = 1;
    // Multiplied as long so that two large SInt16 values do not wrap before the clamp: 30 of a
    // canvas in 10 packages makes 300, which is set as 200.
    const long copies = long(fCanvasQuantity) * fPackageQuantity;
    setPrintImageInfoDoPrintQuantity(static_cast<SInt16>(std::clamp<long>(copies, 1, kMaxPrintQuantity)));

    const bool previewOrFile = fPrintPreview || fSaveToFile;
    if (fOrderFileCanvas && previewOrFile) {
        DisplayNormalMessage("This print to file canvas is used to send an order");
        return kPrintFailed;
    }
    if (fCDOriginal && previewOrFile) {
        DisplayNormalMessage("Preview not supported for CD-Write with Save As Original setting");
        return kPrintFailed;
    }
    // The number has to be settled before the check, which refuses a mode 1 canvas without one.
    GetImageNumberToPrint(false);
    if (!ValidateCanvas())
        return kPrintFailed;
    // A quantity of 0 tells the input handler that a lone canvas, not a package, is being printed.
    if (TNELVFileHandler* input = getCurrentInputHandler())
        input->SetPackageQuantity(isCanvasRequest(fWhatToPrint) ? 0 : fPackageQuantity);

    if (fPrinterType == kSystemPrinterKind && !previewOrFile && getMyChooserPrefs()->alwaysPrintThroughProcessor == 0) {
        DoChooserPrint4Canvas();
        return kPrintDone;
    }
    // Real prints go to the background whatever PrintWhat was told; only previews and file output
    // keep the caller's choice.
    if (!previewOrFile)
        fBackground = true;
    // A drag-and-drop page of all the pictures prints them as the marked ones: every picture is marked and the
    // canvas prints in mode 2 for this print; the marks and the mode are taken back however the print ends.
    AllPicturesAsMarked allAsMarked(fDropView != nullptr ? &fCanvas : nullptr);
    // Built after the mode switch above, while the marks are in force. ValidateCanvas has already
    // run with the canvas still in mode 3, so the minimum of marked pictures is not applied to
    // such a page.
    const tCanvasPrintJob job = jobForCanvas();
    if (!ReadOr(NELV_SLOT(canMakePrintHandler), false, job))
        return kPrintFailed;
    // Declared after the marking guard, so it is destroyed first: the progress window closes, then
    // the marks and the mode are taken back.
    const CanvasPrintProgress progress(fPrintPreview, fSaveToFile, fCanvas, fPrinterType);

    SInt16 result = kPrintDone;
    // Tested ahead of the background branch on purpose. An order file canvas is of the
    // print-to-file kind and has fBackground set by now, so it would otherwise be written as a
    // background job instead of having its originals copied.
    if (fCDOriginal || fOrderFileCanvas || fFlashOriginal) {
        result = ReadOr(NELV_SLOT(copyOriginals), kPrintFailed, job);
    } else if (fPrinterType != kCDKind && fPrinterType != kFlashKind && fBackground) {
        // A job the writer could not make is a print that did not happen: the request stays to be printed again.
        if (job.dropPage != nullptr && getMyAdvanced2Prefs()->printAllCKTemplates == 0) {
            result = ReadOr(NELV_SLOT(writeDropPageJob), false, fDropView, fPriority) ? kPrintDone : kPrintFailed;
        } else {
            // The fallback is an error code, so a job nobody wrote counts as failed.
            const OSErr written = ReadOr(NELV_SLOT(writeBackgroundJob), OSErr(paramErr), templateModeJob(job));
            result = written == noErr ? kPrintDone : kPrintFailed;
        }
    } else {
        result = ReadOr(NELV_SLOT(printInForeground), kPrintFailed, job);
    }
    if (result == kPrintDone)
        CallIfInstalled(NELV_SLOT(writeLog), SInt16(1), getMyPrinterType(), getCurrentCanvasNumber(), SInt16(0),
                        static_cast<SInt16>(copies));
    return result;
}

// Prints the items of one package in order, each as its own canvas. An empty package counts as
// done, so it does not stop an order that contains it.
SInt16 TGeneralPrintHandler::PrintPackage() {
    GetImageNumberToPrint(true);
    const SInt16 valid = validatePackage(fPackageNumber, fImageNumber);
    if (valid == kPackageEmpty)
        return kPrintDone;
    if (valid != kPackageValid)
        return kPrintFailed;
    tPrintPackage package;
    GetPackage(fPackageNumber, package);
    TNELVFileHandler* input = getCurrentInputHandler();
    if (input) {
        input->SetPackageName(CStr255_AC(package.name));
        input->SetPackageNoToPrint(fPackageNumber);
    }
    const tPrinterType keptKind = getMyPrinterType();
    const SInt16 keptNumber = getCurrentCanvasNumber();

    SInt16 result = kPrintDone;
    // Bounds the walk through the items by the package's capacity, whatever count is stored; a
    // negative count prints nothing.
    const SInt16 count = std::clamp<SInt16>(package.itemCount, 0, kMaxPackageItems);
    for (SInt16 i = 0; i < count; ++i) {
        const tPackageItem& item = package.items[i];
        // The canvas number, the canvas copy and the printer kind must all describe this item
        // before PrintCanvas runs, because the log line takes its kind and number from the
        // globals. SetCanvasToPrint copies the canvas, so the local one may go at the end of the
        // round.
        setCurrentCanvasNumber(item.slot);
        tNewCanvasSizesVersion14 canvas{};
        getCanvasFromMasterList(item.kind, item.slot, &canvas);
        SetCanvasToPrint(&canvas, item.kind);
        setMyPrinterType(item.kind);
        fCanvasQuantity = item.quantity;
        result = PrintCanvas();
        const bool itemsRemain = i + 1 < count;
        // The wait only separates items; after the last one there is nothing to hold back.
        if (item.kind == kSystemPrinterKind && itemsRemain)
            waitServingEvents(kSystemPrinterItemWait);
        if (result == kPrintFailed || result == kPrintPreviewKilled) {
            // A failed item is reported as killed, since PrintOrder ends at once on a failure but
            // asks the operator about a killed package.
            result = kPrintPreviewKilled;
            if (itemsRemain && alertPlain(kContinuePackageAlert) == kStopItem)
                break;
        }
    }
    // The package's log line and its count are kept together, so that a station that ends between them loses or
    // doubles neither.
    if (result == kPrintDone)
        recordPackagePrint(fPackageNumber, fPackageQuantity, [&] {
            CallIfInstalled(NELV_SLOT(writeLog), SInt16(2), SInt16(0), SInt16(0), fPackageNumber, fPackageQuantity);
        });
    if (input)
        input->SetPackageName(CStr255_AC());
    // The loop leaves the last item's kind and number in the globals, so the caller's are put
    // back. A return added inside the loop would skip this.
    setMyPrinterType(keptKind);
    setCurrentCanvasNumber(keptNumber);
    return result;
}

SInt16 TGeneralPrintHandler::PrintPackageForAllImages(bool markedOnly) {
    // Set before the first package so that GetImageNumberToPrint keeps the number chosen by the
    // loop instead of asking the preview.
    fAllImagesLoop = true;
    TNELVFileHandler* input = getCurrentInputHandler();
    const TImageFileList* list = input ? input->GetFileList() : nullptr;
    if (!list)
        return kPrintDone;
    SInt16 result = kPrintDone;
    const SInt16 count = input->GetNumberOfFiles();
    // Pictures are numbered from 1. Missing entries and static images are passed over, as are
    // unmarked ones when only marked pictures are wanted.
    for (SInt16 i = 1; i <= count; ++i) {
        const TImageFileObject* image = list->ImageAt(i);
        if (!image || image->IsStaticImage() || (markedOnly && !image->IsImageMarked()))
            continue;
        fImageNumber = i;
        input->SetCurrentFile(i);
        result = PrintPackage();
    }
    return result;
}

// Adds items times quantity over the order's entries: 2 of a three-item package and 1 of a
// five-item package make 11. Entries with a quantity of 0 or less add nothing.
SInt16 TGeneralPrintHandler::CalculateNoOfPrints4Order() const {
    if (!fOrderData)
        return 0;
    SInt16 total = 0;
    for (const tStudentOrderEntry& entry : fOrderData->entries)
        if (entry.quantity > 0)
            total = static_cast<SInt16>(total + getNumberOfItemsInPackage(entry.package) * entry.quantity);
    return total;
}

SInt16 TGeneralPrintHandler::PrintOrder() {
    if (!fOrderData)
        return kPrintFailed;
    tPrintingPrefs* printing = getMyPrintingPrefs();
    const SInt16 keptAsk = printing->askQuantity;
    // The quantity question is off while the order runs, since each entry brings its own quantity.
    // This changes the shared settings, so the loop below must be left by break and not by return,
    // or the operator's setting would stay off.
    printing->askQuantity = 0;
    if (TNELVFileHandler* input = getCurrentInputHandler())
        input->SetTotalNumberOfSheets(CalculateNoOfPrints4Order());
    SInt16 result = kPrintDone;
    for (const tStudentOrderEntry& entry : fOrderData->entries) {
        if (entry.quantity <= 0)
            continue;
        fPackageQuantity = entry.quantity;
        SetPackageNumberToPrint(entry.package);
        result = PrintPackage();
        // A failure ends the order without a question, while a killed package leaves the choice to
        // the operator.
        if (result == kPrintFailed)
            break;
        if (result == kPrintPreviewKilled && alertPlain(kContinueOrderAlert) == kStopItem)
            break;
    }
    printing->askQuantity = keptAsk != 0 ? 1 : 0;
    return result;
}

SInt16 TGeneralPrintHandler::PrintForQueue(SInt16 quantity) {
    // Taken before the checks, because the file-overlay check can change the category; the early
    // returns then restore it too.
    KeptCanvas kept;
    if (ValidateAllTemplatesForEditableText() < 0)
        return kPrintFailed;
    if (ValidateAllTemplatesForFileOverlay() < 0)
        return kPrintFailed;
    fCanvasQuantity = quantity;
    // Checked before printing starts, and only for print-to-file canvases, which need the folder.
    if (fPrinterType == kPrintToFileKind && !ReadOr(NELV_SLOT(printToFileFolderValid), false)) {
        DisplayNormalMessage("Please Point to a Valid Print To File Directory!!!");
        return kPrintFailed;
    }
    const SInt16 result = PrintCanvas();
    // Only printed pictures are handled as printed; a failed print keeps the queue's request and its pictures.
    if (result == kPrintDone)
        CallIfInstalled(NELV_SLOT(savePrintedFiles), false);
    return result;
}

// Checks everything it can before the first page is made, so a refusal normally comes before there
// is any output. The order matters: requests, templates, quantity, media, spool folder, then
// printing and the finishing steps.
SInt16 TGeneralPrintHandler::Print() {
    if (fWhatToPrint == cPrint_Order)
        CallIfInstalled(NELV_SLOT(saveEditedImageSettings));
    // An open chroma-key tool palette is done with as its 'done' button would be, so that the keying being tuned
    // is the one printed.
    if (TWindow* tools = FindWindowWithIdentifier(kChromaKeyToolsWindow); tools != nullptr && tools->IsShown())
        if (TView* done = tools->FindSubView(kDoneButton)) {
            tools->DoEvent(mButtonHit, done, nullptr);
            myApplicationPollEvent();
        }
    if (fWhatToPrint == cPrint_Package) {
        // In session printing a plain package is queued and nothing is printed now. The session
        // codes do not enter this branch, so they print instead of being queued again.
        if (fPackageNumber != 0 && ReadOr(NELV_SLOT(sessionPrinting), false)) {
            // A print the queue did not take (no queue open, queue full, too few marked pictures) is neither
            // queued nor printed: the caller must not count it as done.
            return ReadOr(NELV_SLOT(addSessionItem), false, long(fImageNumber), long(fPackageNumber)) ? kPrintDone
                                                                                                      : kPrintFailed;
        }
        if (fPackageNumber == 0)
            return kPrintFailed;
    }
    if (isPackageRequest(fWhatToPrint)) {
        // Picture 1 stands in here because the real picture is settled only in PrintPackage, which
        // validates again with the actual number.
        const SInt16 valid = validatePackage(fPackageNumber, 1);
        if (valid == kPackageEmpty)
            return kPrintDone;
        if (valid != kPackageValid)
            return kPrintFailed;
    } else if (fWhatToPrint == cPrint_Order) {
        if (!fOrderData)
            return kPrintFailed;
        // The whole order is looked through first, so a bad entry near the end refuses it before
        // the earlier ones are printed. Empty packages pass, as PrintPackage treats them as done.
        for (const tStudentOrderEntry& entry : fOrderData->entries) {
            if (entry.quantity <= 0)
                continue;
            const SInt16 valid = validatePackage(entry.package, 1);
            if (valid != kPackageValid && valid != kPackageEmpty)
                return kPrintFailed;
        }
    }

    KeptCanvas kept;
    if (ValidateAllTemplatesForGroupPhoto() < 0)
        return kPrintFailed;
    if (ValidateAllTemplatesForEditableText() < 0)
        return kPrintFailed;
    // Compared with the refusal code alone: this check also returns -1 when nothing is wrong, so a
    // test for less than 0 would refuse ordinary prints.
    if (ValidateAllTemplatesForAttribute() == kAttributeRefused)
        return kPrintFailed;
    if (ValidateAllTemplatesForFileOverlay() < 0)
        return kPrintFailed;

    if (isCanvasRequest(fWhatToPrint) && fPrinterType == kPrintToFileKind &&
        !ReadOr(NELV_SLOT(promptForBaseName), false))
        return kPrintDone;

    const bool previewOrFile = fPrintPreview || fSaveToFile;
    // Previews and file output are never asked about; for real prints either the setting or the
    // held keys bring up the question.
    const bool doPrompt =
        !previewOrFile && (getMyPrintingPrefs()->askQuantity != 0 || ReadOr(NELV_SLOT(quantityKeysHeld), false));
    // When Print is called again on the same object, an answer already given for a canvas is kept
    // and the operator is not asked twice.
    if (!fQuantityAsked) {
        fCanvasQuantity = 1;
        fPackageQuantity = 1;
    }
    bool cdSteps = false;
    bool flashSteps = false;
    TNELVFileHandler* input = getCurrentInputHandler();
    if (isPackageRequest(fWhatToPrint)) {
        cdSteps = CheckForPrinterItemInPackage(kCDKind);
        flashSteps = CheckForPrinterItemInPackage(kFlashKind);
        if (!doPrompt)
            fPackageQuantity = ReadOr(NELV_SLOT(quantityFromPrefs), SInt16(1), fPrinterType);
        else if (!ReadOr(NELV_SLOT(promptForQuantity), false, fPrinterType, fPackageQuantity))
            return kPrintFailed;
        // The expected sheets cover all copies: 2 of a four-item package make 8.
        if (input)
            input->SetTotalNumberOfSheets(
                static_cast<SInt16>(fPackageQuantity * getNumberOfItemsInPackage(fPackageNumber)));
    } else if (isCanvasRequest(fWhatToPrint)) {
        cdSteps = fPrinterType == kCDKind;
        flashSteps = fPrinterType == kFlashKind;
        if (!doPrompt)
            fCanvasQuantity = ReadOr(NELV_SLOT(quantityFromPrefs), SInt16(1), fPrinterType);
        else if (!fQuantityAsked && !ReadOr(NELV_SLOT(promptForQuantity), false, fPrinterType, fCanvasQuantity))
            return kPrintFailed;
        fQuantityAsked = true;
        if (input)
            input->SetTotalNumberOfSheets(fCanvasQuantity);
    }
    if (cdSteps) {
        // Falls back to true, so when the burner's state cannot be told the request is refused as
        // if a disc were being burned. The preparation must wait until this test has passed.
        if (ReadOr(NELV_SLOT(discBurnerRunning), true)) {
            DisplayNormalMessage("A CD is Currently Being Burned!\rPlease Wait for Existing CD to be done...");
            return kPrintFailed;
        }
        CallIfInstalled(NELV_SLOT(prepareCD));
    }
    if (flashSteps)
        CallIfInstalled(NELV_SLOT(prepareFlash));

    // Without the spool folder nothing can be handed to the processor: the request is refused, not reported done.
    if (!previewOrFile && !validateSpoolerFolder()) {
        DisplayNormalMessage("Could not locate SPOOLER FOLDER!!!");
        return kPrintFailed;
    }

    SInt16 result = kPrintDone;
    switch (fWhatToPrint) {
    case cPrint_Canvas:
    case cPrint_SessionCanvas:
        result = PrintCanvas();
        break;
    case cPrint_Package:
    case cPrint_SessionPackage:
        result = PrintPackage();
        break;
    case cPrint_Order:
        result = PrintOrder();
        break;
    case cPrint_PackageForAllImages:
        result = PrintPackageForAllImages(false);
        break;
    case cPrint_PackageForMarkedImages:
        result = PrintPackageForAllImages(true);
        break;
    default:
        break;
    }
    // Finishing runs only after a real print that was neither failed nor killed. Its result
    // replaces the print's, and the test below reads that one before the pictures are handled as
    // printed.
    if (result != kPrintFailed && result != kPrintPreviewKilled && !previewOrFile) {
        if (cdSteps)
            result = ReadOr(NELV_SLOT(finishCD), kPrintFailed);
        if (flashSteps)
            result = ReadOr(NELV_SLOT(finishFlash), kPrintFailed);
    }
    if (result == kPrintDone)
        CallIfInstalled(NELV_SLOT(savePrintedFiles), fPrintPreview);
    // Done whatever the print's result was, but not after the early returns above.
    if (fDropView != nullptr)
        CallIfInstalled(NELV_SLOT(dropPageToFirstPage), fDropView);
    return result;
}
