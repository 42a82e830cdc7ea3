/*
 * Turns a printer kind and a canvas into a print handler, and uses it to print, preview, save to a
 * file or queue background jobs. handlerForKind picks the class, CreatePrintHandler sets it up,
 * and the installed dispatcher calls make a fresh handler for each request. In the foreground,
 * PrepareForPrint composes a page from the canvas's template, sends out the earlier pages of a
 * repeating canvas itself and returns the last one. In the background, PrepareBackgroundJobs
 * checks folders and template before WriteTemplateJobs writes the jobs and starts the processor.
 * The print settings and gCurrentPrintImageInfo are shared by all handlers, so GetPrintSettings
 * has to run for the handler about to print.
 */
#include "station/printing/PrinterHandlers.h"

#include "foundation/ColorProfiles.h"
#include "foundation/FileLookup.h"
#include "foundation/GrayScale.h"
#include "foundation/ImageFileNames.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/ReaderSlots.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "prefs/FujiPrinterPrefs.h"
#include "prefs/KodakPrinterPrefs.h"
#include "prefs/MitsubishiPrinterPrefs.h"
#include "prefs/OutputPrefs.h"
#include "prefs/OverlayFolderPrefs.h"
#include "prefs/PreferenceDocument.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/PrintingPrefs.h"
#include "prefs/SettingsRecords.h"
#include "prefs/SonyPrinterPrefs.h"
#include "records/ChromaKeySettingsRecord.h"
#include "station/input/TNELVFileHandler.h"
#include "station/picturefiles/ImageFileOutput.h"
#include "station/preview/SepiaToning.h"
#include "station/preview/TOneUpPreviewImage.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/printcount/PrintCountFiles.h"
#include "station/printing/CDOutput.h"
#include "station/printing/FlashOutput.h"
#include "station/printing/JobHeaderSettings.h"
#include "station/printing/PrintDispatcherCalls.h"
#include "station/printing/PrintImageInfo.h"
#include "station/printing/PrintServerFolders.h"
#include "station/printing/SystemPrintHandlers.h"
#include "station/printing/TPrintToFileHandler.h"
#include "station/printing/TPrintView.h"
#include "widgets/EventPollHooks.h"
#include "widgets/TMyProgressIndicator.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>

namespace {

constexpr SInt16 kTemplateMessages = 4600;
constexpr SInt16 kTemplateMissingItem = 3;
constexpr SInt16 kNotEnoughMarkedAlert = 1002;
constexpr SInt16 kBackgroundProgressWindow = 9002;
constexpr SInt16 kQuantityWindow = 1028;
constexpr IDType kQuantityField = FOUR_CHAR_CODE("numb");
constexpr IDType kQuantityCancel = FOUR_CHAR_CODE("canc");
constexpr IDType kQuestionText = FOUR_CHAR_CODE("str ");
// The save-as types of the save dialog's pop-up: the first saves the picture as it is, the third is JPEG.
constexpr short kUnconvertedSaveAsType = 1;
constexpr short kJpegSaveAsType = 3;

// The current colour record of a Sony kind: the UP-DR150 and UP-DR200 records are globals of their own.
myUpdColorAdjustInfo2* sonyRecord(tPrinterType kind) {
    // The result can be null for a kind without a record, so callers test it before reading.
    switch (kind) {
    case kSonyUPDR150Kind:
        return &gCurUpdR150ColorAdjSettings;
    case kSonyUPDR200Kind:
        return &gCurUpdR200ColorAdjSettings;
    default:
        return getMyUpdColorAdjustInfoPtr(kind);
    }
}

// Where a model's print settings take their colour record from.
enum class tSettingsSource { base, sony, kodak, fuji };

// A model: its family and characteristics id. The family's settings come first, as each model's own
// initialisation runs its family's before setting its id.
class TModelPrintHandler : public TNelvPrintHandler {
public:
    // Only keeps the ids. They reach fFamily and fCharacteristics when InitializePrinterSettings
    // runs, so a handler made without CreatePrintHandler must call that itself. The name is held
    // as a bare pointer and has to outlive the handler; the table passes string literals.
    TModelPrintHandler(const char* name, SInt16 family, SInt16 characteristics, tSettingsSource source,
                       tPrinterType recordKind)
        : fName(name), fModelFamily(family), fModelCharacteristics(characteristics), fSource(source),
          fRecordKind(recordKind) {}
    void InitializePrinterSettings() override {
        fFamily = fModelFamily;
        fCharacteristics = fModelCharacteristics;
    }
    // The colour settings in use and the model's colour record, over what the base fills.
    tPrintSettings* GetPrintSettings() override {
        // The base call comes first because it clears colorSettingsInUse and colorAdjustRecord. A
        // model whose record is missing therefore ends with "not in use" and null, not with the
        // values of the model used before.
        tPrintSettings* settings = TNelvPrintHandler::GetPrintSettings();
        switch (fSource) {
        case tSettingsSource::base:
            break;
        case tSettingsSource::sony:
            if (myUpdColorAdjustInfo2* record = sonyRecord(fRecordKind)) {
                settings->colorSettingsInUse = UInt8(record->useSettings);
                settings->colorAdjustRecord = record;
                // The flag is only 0 or 1 while the type keeps its stored value: a record with
                // type 2 gives laminate 1 and laminationType 2.
                gCurrentPrintImageInfo.laminate = record->laminationType != 0 ? 1 : 0;
                gCurrentPrintImageInfo.laminationType = record->laminationType;
            }
            break;
        case tSettingsSource::kodak:
            // Kodak settings count as in use without a condition, and colorAdjustRecord stays null
            // from the base, since the only preference read here is the laminate choice.
            settings->colorSettingsInUse = 1;
            gCurrentPrintImageInfo.laminate = getMyKodakPrinterPrefs()->laminate != 0 ? 1 : 0;
            break;
        case tSettingsSource::fuji:
            if (myFujiColorAdjustInfo* record = getMyFujiPrinterPrefs(fRecordKind)) {
                settings->colorSettingsInUse = UInt8(record->useSettings);
                settings->colorAdjustRecord = record;
            }
            break;
        }
        return settings;
    }
    // Fuji handlers hand the record back; Sony handlers take its values (the Sony colour globals are the
    // printer panel's, which keeps them itself here).
    void* SetColorSettingsForPrinter(void* record) override {
        return fModelFamily == kFujiFamily || fModelFamily == kSonyFamily ? record : nullptr;
    }
    const char* fName;

private:
    SInt16 fModelFamily;
    SInt16 fModelCharacteristics;
    tSettingsSource fSource;
    tPrinterType fRecordKind;
};

// One row of the factory's choice. When make is set, CreatePrintHandler calls it and reads none of
// the other fields; otherwise a name leads to a TModelPrintHandler built from the rest, and no
// name to the plain base class.
struct tHandlerKind {
    const char* name;
    SInt16 family;
    SInt16 characteristics;
    // The classes with outputs of their own are made by their own maker; the models are table entries.
    TNelvPrintHandler* (*make)() = nullptr;
    tSettingsSource settings = tSettingsSource::base;
    tPrinterType recordKind = 0; // the kind whose colour record the settings point at
};

// The makers return a new object that belongs to the caller, who frees it with DestroyPrintHandler
// or holds it in a unique_ptr.
TNelvPrintHandler* makePrintToFileHandler() {
    return new TPrintToFileHandler;
}

TNelvPrintHandler* makeFloppyHandler() {
    return new TFloppyPrintHandler;
}

// The system printer's handler: the extra pages of a repeat-page canvas are printed one by one through the
// preview window's print handler (and its print dialog); the last page goes back to that handler's print.
class TChooserPrintHandler : public TModelPrintHandler {
public:
    // Being a model handler, this class gets its name in PrintHandlerClassName from the first cast
    // there and needs no branch of its own.
    TChooserPrintHandler()
        : TModelPrintHandler("TChooserPrintHandler", 0, kSystemPrintingCharacteristics, tSettingsSource::base, 0) {}
    // Takes the page over: it is disposed here when there is no system handler, and handed to
    // PrintOne otherwise. OutputPagesButTheLast goes on to the next page only after a 0, so a
    // failed or refused print ends the run.
    SInt16 DoPrint(GWorldPtr page, bool) override {
        TNamedStdPrintHandler* system = PreviewSystemPrintHandler();
        if (system == nullptr) {
            myDisposeGWorld(page, false);
            return kNoPrinterOutput;
        }
        return system->PrintOne(page) ? SInt16(0) : kNoPrinterOutput;
    }
};

TNelvPrintHandler* makeCDHandler() {
    return new TCDPrintHandler;
}

TNelvPrintHandler* makeChooserHandler() {
    return new TChooserPrintHandler;
}

// The factory's table: kind → class (family, characteristics id). A null name is the base class; kinds with no
// entry give no handler.
bool handlerForKind(SInt16 kind, tHandlerKind* out, bool* silent) {
    *silent = false;
    // The kind is sorted by its output first; only kinds that give printer data fall through to
    // the table of models below. A kind with no output fails with silent still false, which makes
    // CreatePrintHandler show its message.
    switch (PrinterKindOutput(kind)) {
    case tKindOutput::none:
        return false;
    case tKindOutput::printToFile:
        *out = {"TPrintToFileHandler", 0, 0, makePrintToFileHandler};
        return true;
    case tKindOutput::flash:
        *out = {"TFloppyPrintHandler", 0, 0, makeFloppyHandler};
        return true;
    case tKindOutput::cd:
        *out = {nullptr, 0, 0, makeCDHandler};
        return true;
    case tKindOutput::systemPrinter:
        *out = {nullptr, 0, 0, makeChooserHandler};
        return true;
    case tKindOutput::printerData:
        break;
    }
    switch (kind) {
    case kSonyUPD8800Kind:
        *out = {"TSony8800PrintHandler", kSonyFamily, 1, nullptr, tSettingsSource::sony, kSonyUPD8800Kind};
        return true;
    case kSony5500Kind:
        *out = {"TSony5500PrintHandler", kSonyFamily, 2, nullptr, tSettingsSource::sony, kSony5500Kind};
        return true;
    // No settings source is named, so this model keeps the base settings: colour settings off and
    // no record.
    case kSony1500Kind:
        *out = {"TSony1500PrintHandler", kSonyFamily, 3};
        return true;
    case kKodakXLS8600Kind:
        *out = {"TKodakXLS8600PrintHandler", kKodakFamily, 10, nullptr, tSettingsSource::kodak};
        return true;
    case kKodakDS8650Kind:
        *out = {"TKodakDS8650PrintHandler", kKodakFamily, 11, nullptr, tSettingsSource::kodak};
        return true;
    case kKodakDS8657Kind:
        *out = {"TKodakDS8657PrintHandler", kKodakFamily, 12, nullptr, tSettingsSource::kodak};
        return true;
    case kSonyUPDR150Kind:
    case kSonyUPDR200Kind:
        *out = {"TSonyDR150PrintHandler", kSonyFamily, 24, nullptr, tSettingsSource::sony, kSonyUPDR150Kind};
        return true;
    // The 300 dpi kind shares the id and the colour record of the UP-D8800, so a change to that
    // record shows in both.
    case kSonyUPD8800At300dpiKind:
        *out = {"TSony8800dpi300PrintHandler", kSonyFamily, 1, nullptr, tSettingsSource::sony, kSonyUPD8800Kind};
        return true;
    case kFujiPictrography3000Kind:
        *out = {"TFuji3000PrintHandler", kFujiFamily, 20, nullptr, tSettingsSource::fuji, kFujiPictrography3000Kind};
        return true;
    case kFujiPictrography4000Kind:
    case kFujiPictrography3500Kind:
        *out = {"TFuji4000PrintHandler", kFujiFamily, 21, nullptr, tSettingsSource::fuji, kFujiPictrography4000Kind};
        return true;
    case kSonyD50Kind:
        *out = {"TSonyD50PrintHandler", kSonyFamily, 8, nullptr, tSettingsSource::sony, kSonyD50Kind};
        return true;
    // The one kind refused without a message: the caller gets a null handler and nothing is shown.
    case kFujiNC600Kind:
        *silent = true;
        return false;
    case kSonyUPDR100Kind:
        *out = {"TSonyDR100PrintHandler", kSonyFamily, 24, nullptr, tSettingsSource::sony, kSonyUPDR100Kind};
        return true;
    // A kind that gives printer data but has no model class still gets a handler, the base one,
    // whose DoPrint prints nothing.
    default:
        *out = {nullptr, 0, 0};
        return true;
    }
}

// FSMakeFSSpec gives noErr only when the item is there; for a missing one it returns fnfErr even
// though it can fill in the spec, so the result is what counts, not the spec.
bool fileExists(const FSSpec& spec) {
    FSSpec found{};
    return FSMakeFSSpec(spec.vRefNum, spec.parID, spec.name, &found) == noErr;
}

} // namespace

// Resets the shared settings record and returns a pointer to it, so the next call, for any
// handler, overwrites what an earlier caller holds. The mirror and grey flags of
// gCurrentPrintImageInfo follow the canvas, where colour 0 means grey; without a canvas they keep
// their former values.
tPrintSettings* TNelvPrintHandler::GetPrintSettings() {
    tPrintSettings* settings = getMyPrintSettings();
    settings->checkMediaType = UInt8(getMyPrintingPrefs()->printerDataFlag != 0 ? 1 : 0);
    settings->colorSettingsInUse = 0;
    settings->colorAdjustRecord = nullptr;
    if (fCanvas) {
        setPrintImageInfoSetTrueFalse(&gCurrentPrintImageInfo.mirror, fCanvas->mirror);
        setPrintImageInfoSetTrueFalse(&gCurrentPrintImageInfo.printAsGrey, fCanvas->color == 0 ? 1 : 0);
    }
    return settings;
}

// Goes by the object's class, not by its printer kind. A null handler gives null, and a handler
// matching none of the casts is named as the base class.
const char* PrintHandlerClassName(const TNelvPrintHandler* handler) {
    if (!handler)
        return nullptr;
    if (auto* model = dynamic_cast<const TModelPrintHandler*>(handler))
        return model->fName;
    if (dynamic_cast<const TPrintToFileHandler*>(handler))
        return "TPrintToFileHandler";
    if (dynamic_cast<const TFloppyPrintHandler*>(handler))
        return "TFloppyPrintHandler";
    if (dynamic_cast<const TCDPrintHandler*>(handler))
        return "TCDPrintHandler";
    return "TNelvPrintHandler";
}

// Returns a handler that the caller owns, or null when the kind has none. The canvas pointer is
// passed on as it is, and the methods that need a canvas test for null themselves.
TNelvPrintHandler* CreatePrintHandler(SInt16 printerType, const tNewCanvasSizesVersion14* canvas) {
    tHandlerKind kind{};
    bool silent = false;
    if (!handlerForKind(printerType, &kind, &silent)) {
        if (!silent)
            DisplayNormalMessage("Printer Currently Not Supported!");
        return nullptr;
    }
    // The maker is tested before the name, because the print-to-file and floppy rows have both and
    // must become their own classes, not table models.
    TNelvPrintHandler* handler = kind.make   ? kind.make()
                                 : kind.name ? new TModelPrintHandler(kind.name, kind.family, kind.characteristics,
                                                                      kind.settings, kind.recordKind)
                                             : new TNelvPrintHandler;
    handler->SetCanvas(canvas);
    handler->InitializePrinterSettings();
    handler->SetPrinterType(printerType);
    return handler;
}

void DestroyPrintHandler(SInt16, TNelvPrintHandler* handler) {
    delete handler;
}

// Only the name is taken from the canvas; the volume and directory stored with it are ignored in
// favour of the station's templates folder. The file may not exist, so callers check it with
// fileExists.
FSSpec CanvasTemplateFile(const tNewCanvasSizesVersion14& canvas) {
    const FSSpec folder = StationTemplatesFolder();
    FSSpec file{};
    file.vRefNum = folder.vRefNum;
    file.parID = folder.parID;
    // A Pascal string holds its length in byte 0, so a name of 12 characters needs 13 bytes
    // copied.
    std::memcpy(file.name, canvas.templateFile.name, size_t(canvas.templateFile.name[0]) + 1);
    return file;
}

// Only print mode 2 has a minimum; other modes, or no canvas, pass at once. Pictures are numbered
// from 1, and a source without its count or mark function counts as having none marked. On failure
// the operator has already been told, so callers just stop.
bool TNelvPrintHandler::MarkedEnoughImages(const tPageImageSource& images) const {
    if (!fCanvas || fCanvas->printMode != 2)
        return true;
    SInt16 marked = 0;
    const SInt16 n = images.count ? images.count() : 0;
    for (SInt16 i = 1; i <= n; ++i)
        if (images.isMarked && images.isMarked(i))
            ++marked;
    if (marked >= fCanvas->minimumMarked)
        return true;
    SysBeep(2);
    const std::string minimum = std::to_string(fCanvas->minimumMarked);
    // Builds a Pascal string by hand: a minimum of 12 becomes the bytes 2, '1', '2'. The other
    // three parameters are set to empty strings so that no text from an earlier alert shows
    // through.
    Str255 first{UInt8(minimum.size())};
    std::memcpy(first + 1, minimum.data(), minimum.size());
    const UInt8 empty[1] = {0};
    ParamText(first, empty, empty, empty);
    Alert(kNotEnoughMarkedAlert, nullptr);
    return false;
}

// Composes the page and returns it to the caller, who must dispose of it or hand it on. Null means
// there is nothing left to print: a check failed, an error was reported, or the run of repeated
// pages ended early.
GWorldPtr TNelvPrintHandler::PrepareForPrint(SInt16 imageNumber, bool preview) {
    if (!fCanvas)
        return nullptr;
    const FSSpec templateFile = CanvasTemplateFile(*fCanvas);
    if (!fileExists(templateFile)) {
        DisplayNormalMessage(kTemplateMessages, kTemplateMissingItem);
        return nullptr;
    }
    const tPageImageSource images = InputHandlerImageSource();
    if (!MarkedEnoughImages(images))
        return nullptr;
    // Print mode 3 runs through the pictures from the start, so the picture asked for is ignored.
    if (fCanvas->printMode == 3)
        imageNumber = 1;
    // A preview is composed at the preview settings' resolution ('lowr' on), else at 72 dpi, with the input
    // handler in its preview state until the page is made.
    const tPreviewPrefStruct* previewPrefs = getMyPreviewPrefs();
    const SInt16 resolution = !preview                                 ? fCanvas->resolution
                              : previewPrefs->highResPrintPreview != 0 ? previewPrefs->printPreviewDpi
                                                                       : SInt16(72);
    TNELVFileHandler* input = getCurrentInputHandler();
    // A guard object, so that the handler's preview state is switched off on every way out,
    // including the early return after ReadObjects and the return from the catch block. With no
    // input handler, or for a real print, it does nothing.
    struct PreviewState {
        TNELVFileHandler* input;
        PreviewState(TNELVFileHandler* handler, bool on) : input(on ? handler : nullptr) {
            if (input)
                input->SetPreview(true);
        }
        ~PreviewState() {
            if (input)
                input->SetPreview(false);
        }
        PreviewState(const PreviewState&) = delete;
        PreviewState& operator=(const PreviewState&) = delete;
    } previewState(input, preview);
    GWorldPtr page = nullptr;
    try {
        TPrintView view;
        view.SetCanvas(fCanvas);
        view.SetImageSource(images);
        // The view has to know its canvas and picture source and have read the template before it
        // can draw. A nonzero result means the template could not be read.
        if (view.ReadObjects(templateFile) != 0)
            return nullptr;
        page = view.Draw4Printing(resolution, imageNumber);
        // The template one-up mode shows its page as the operator arranged it.
        if (page && getAppMode() != kPreviewModeTemplateOneUp)
            FinishPage(page, *fCanvas);
        // Sends out the finished page and the following ones, and leaves the last in `page`. The
        // variable is passed by reference and may come back null.
        if (page && RepeatsPages())
            OutputPagesButTheLast(view, page, resolution, preview, images);
    } catch (const CException_AC&) {
        // OutputPagesButTheLast clears `page` before it gives a page away, so what is still held
        // here has not been taken over and is disposed only once.
        if (page)
            myDisposeGWorld(page, false);
        DisplayNormalMessage("Could not complete printing because an error occurred\xC9");
        return nullptr;
    }
    return page;
}

// Pages saved to a file are not repeated, since one file holds one page. The flag is read while
// the page is being composed, so SetSaveToFile must be called before PrepareForPrint.
bool TNelvPrintHandler::RepeatsPages() const {
    return fCanvas != nullptr && fCanvas->repeat != 0 && (fCanvas->printMode == 2 || fCanvas->printMode == 3) &&
           !fSaveToFile;
}

// On entry `page` is the first page, drawn and finished. On a normal end it is the last page, not
// yet output; after a killed preview, a failed print or a page that cannot be drawn it is null, so
// the caller prints nothing more.
void TNelvPrintHandler::OutputPagesButTheLast(TPrintView& view, GWorldPtr& page, SInt16 resolution, bool preview,
                                              const tPageImageSource& images) {
    const SInt16 mode = fCanvas->printMode;
    // Read after the first page was drawn, as the view's placed-picture count is needed here.
    // Layouts of marked groups use the number of their special objects instead.
    const SInt32 perPage =
        mode == 2 && view.IsSpecialMarkedLayout() ? view.SpecialCountImageObjects() : view.fPlacedImages;
    SInt32 toPrint = 0;
    const SInt16 count = images.count ? images.count() : 0;
    // Mode 3 counts the pictures that are not static, mode 2 the marked ones. Without an isStatic
    // function every picture counts; without isMarked none does.
    for (SInt16 i = 1; i <= count; ++i)
        if (mode == 3 ? !(images.isStatic && images.isStatic(i)) : (images.isMarked && images.isMarked(i)))
            ++toPrint;
    // A page that takes no picture would never get through the pictures: it is the only page.
    if (perPage <= 0)
        return;
    // With 10 pictures and 4 to a page, done is 4 and then 8: pages one and two go out, and the
    // pages starting at the 5th and 9th pictures are composed. At 12 the loop ends with page three
    // still in hand.
    for (SInt32 done = perPage; done < toPrint; done += perPage) {
        ++view.fPageIndex;
        // The preview and the output take the page over.
        GWorldPtr output = page;
        // Cleared before the call, so that an exception in the preview or the print does not make
        // PrepareForPrint dispose of a page it no longer owns.
        page = nullptr;
        if (preview) {
            const SInt16 shown = DoPrintPreview(output, true, CStr255_AC(), nullptr);
            myNewApplicationPollEvent();
            if (shown == kPrintPreviewKilled)
                return;
        } else if (DoPrint(output, false) != 0) {
            return;
        }
        if (gProgressIndicator)
            gProgressIndicator->Start(-1, 0);
        // All the pictures go on from the print view's next picture, the marked ones from the first not yet taken.
        page = view.Draw4Printing(resolution, mode == 3 ? view.fNextImage : view.NthMarkedImage(SInt16(done + 1)));
        if (!page)
            return;
        // PrepareForPrint finishes the first page only; each later one needs mirror, grey and tone
        // applied here.
        FinishPage(page, *fCanvas);
    }
}

// Changes the page in place. Grey comes before the tone, so a canvas with colour 0 and a sepia
// tone still ends up toned. If the toning fails, a message is shown and the page is used all the
// same.
void FinishPage(GWorldPtr page, const tNewCanvasSizesVersion14& canvas) {
    if (canvas.mirror)
        doMirrorTheImageInGWorld(page);
    if (canvas.color == 0)
        doGrayScaleTheImageInGWorld(page);
    if (canvas.tone == kToneSepia || canvas.tone == kToneOldTimeColor) {
        if (!ConvertOffscreenToSepiaNew(page, getMySepiatonePrefs()->tone, page, canvas.tone))
            DisplayNormalMessage("Converting to SepiaTone\xC9 failed");
    }
}

SInt16 TNelvPrintHandler::DoPrint(GWorldPtr page, bool) {
    // Called for its effect on the shared settings and gCurrentPrintImageInfo; the returned
    // pointer is not needed.
    GetPrintSettings();
    auto status = [](const char* text) {
        if (gProgressIndicator)
            gProgressIndicator->SetStatus(CStr255_AC(text));
    };
    status("Waiting For Printer");
    status("Dispose Image Offscreen\xC9");
    if (page)
        myDisposeGWorld(page, false);
    status("Print job completed\xC9");
    // The base handler has no printer of its own: nothing was printed, whatever the status said.
    return kNoPrinterOutput;
}

// Takes the page over and disposes of it on success, failure and exception alike; the caller must
// not touch it afterwards. The file type is the current save-as type, so CanPrintToFile has to run
// first to set it.
bool TNelvPrintHandler::PrintToFile(GWorldPtr page, const CFSSpec_AC& file) {
    if (!page)
        return false;
    bool saved = false;
    try {
        matchInputAndOutput(page);
        if (gProgressIndicator)
            gProgressIndicator->SetStatus(CStr255_AC("Saving File\xC9"));
        FSSpec spec = file;
        // The file made above is the one written: it is replaced, not given a " copy" name.
        saved = GetValidFileFSSpec(CStr255_AC(ConstStr255Param(file.name)), spec, true, true) == noErr &&
                NewSaveOffscreenToFile(getCurrentSaveAsType(), page, CFSSpec_AC(spec), true);
    } catch (...) {
        myDisposeGWorld(page, false);
        throw;
    }
    myDisposeGWorld(page, false);
    // Only a saved page is counted; a failed save leaves the print count as it was.
    if (saved)
        addToPrintCount(1, kCountSavedToFile, getMyPrinterType(), getCurrentCanvasNumber());
    return saved;
}

// Asks the operator for the file before any page is composed. `file` is written only when the
// answer is true; a null `file` gives false before the dialog is opened.
bool TNelvPrintHandler::CanPrintToFile(CFSSpec_AC* file) {
    CStr255_AC extension;
    if (TNELVFileHandler* input = getCurrentInputHandler())
        extension = getExtensionFromSourceFile(input->GetFileName());
    // Set before the dialog, so that it starts from the stored preference, and read again
    // afterwards because the operator can pick another type there.
    setCurrentSaveAsType(getMyOutputPrefs()->saveAsFileType);
    FSSpec chosen{};
    if (file == nullptr || !ReadOr("PrintDispatcherCalls.chooseSaveFile",
                                   InstalledPrintDispatcherCalls().chooseSaveFile, false, extension, chosen))
        return false;
    // A composed page has no file of its own that could be saved as it is, so the unconverted type
    // is turned into JPEG.
    if (getCurrentSaveAsType() == kUnconvertedSaveAsType)
        setCurrentSaveAsType(kJpegSaveAsType);
    *file = CFSSpec_AC(chosen);
    return true;
}

// Makes every check that can stop a background print before a job is written, then fills the
// context. On false the operator has been told, except when there is no canvas, and the context
// and template file must not be used.
bool TNelvPrintHandler::PrepareBackgroundJobs(const tPageImageSource& images, bool priority, tJobContext& context,
                                              FSSpec& templateFile) {
    if (!validateSpoolerFolder()) {
        DisplayNormalMessage("Could not find Printserver Folder");
        return false;
    }
    // The result is not looked at: a failed folder keeps its old ID, and the test below decides by
    // the images folder alone. This call has to come before that test, because it stores the IDs.
    createImageAndJobFolders();
    const tPrintServerPrefs& server = *getMyPrintServerPrefs();
    if (server.imagesDirID == 0 || server.imagesVRefNum == kUnsetSpoolVolume) {
        DisplayNormalMessage("Could not find Images Folder");
        return false;
    }
    if (!fCanvas || !MarkedEnoughImages(images))
        return false;
    templateFile = CanvasTemplateFile(*fCanvas);
    if (!fileExists(templateFile)) {
        DisplayNormalMessage(kTemplateMessages, kTemplateMissingItem);
        return false;
    }
    // Filled by position, so the order must match the struct's fields. One volume is enough, since
    // the working folders all lie on the spool folder's volume.
    context.folders = {server.printJobsVRefNum, server.printJobsDirID, server.imagesDirID, server.unknownJobsDirID};
    context.priority = priority;
    context.header.printerKind = UInt16(fPrinterType);
    // The call is virtual, so a model's own colour flag goes into the job header, and its laminate
    // choice is set in gCurrentPrintImageInfo on the way.
    if (tPrintSettings* settings = GetPrintSettings())
        context.header.printOptionByte = settings->colorSettingsInUse;
    SInt16 quantity = 1;
    getPrintImageInfoDoPrintQuantity(&quantity);
    context.header.quantity = UInt16(quantity);
    // A kind-8 job keeps the print settings the operator chose in the print dialog.
    if (fPrinterType == kSystemPrinterKind && context.printRecord.empty())
        context.printRecord = CurrentSystemPrintRecord();
    return true;
}

// The frame shared by both kinds of background print: it reads the template, opens the progress
// window, lets `pages` write the jobs and starts the processor. The view lives only as long as the
// call to `pages`, so the function must not keep a reference to it.
OSErr TNelvPrintHandler::WriteTemplateJobs(const FSSpec& templateFile, const tPageImageSource& images,
                                           bool stopProgress, const std::function<OSErr(TPrintView& view)>& pages) {
    OSErr result = noErr;
    // Remembers whether the window was opened here, so that Stop is not called for a progress run
    // started elsewhere.
    bool progressStarted = false;
    try {
        TPrintView view;
        view.SetCanvas(fCanvas);
        view.SetImageSource(images);
        if (view.ReadObjects(templateFile) != 0)
            return -1;
        if (gProgressIndicator) {
            gProgressIndicator->Start(long(view.Objects().GetSize()), kBackgroundProgressWindow,
                                      CStr255_AC("Preparing For Background Printing"), 0);
            gProgressIndicator->SetStatus(CStr255_AC("Writing Object"));
            progressStarted = true;
        }
        result = pages(view);
    } catch (const CException_AC&) {
        // After an exception the window is closed even when stopProgress is false.
        if (progressStarted && gProgressIndicator)
            gProgressIndicator->Stop();
        DisplayNormalMessage("Could not complete Printing because an error occurred");
        return -1;
    }
    if (stopProgress && progressStarted && gProgressIndicator)
        gProgressIndicator->Stop();
    // Reached even when `pages` returned an error, because some jobs may have been written before
    // it; a template that cannot be read or an exception returns earlier and does not start the
    // processor.
    LaunchSpoolerApp(true);
    return result;
}

// Writes a single job in the one-up form. The priority comes in through the context, which is a
// copy, so the caller's own stays unchanged.
OSErr TNelvPrintHandler::CreateJobFile4BackgroundPrintingNew(SInt16 imageIndex, const tPageImageSource& images,
                                                             tJobContext context) {
    FSSpec templateFile{};
    if (!PrepareBackgroundJobs(images, context.priority, context, templateFile))
        return -1;
    if (fCanvas->printMode == 3)
        imageIndex = 1;
    context.oneUpForm = true;
    return WriteTemplateJobs(templateFile, images, true, [&](TPrintView& view) -> OSErr {
        return WriteBackgroundJob(view, context, imageIndex).result == noErr ? OSErr(noErr) : OSErr(-1);
    });
}

// Writes the job of the first page and then, for modes 2 and 3 on a canvas with `page` set, one
// job for each further page. An error does not stop the run: the remaining jobs are still written
// and the result is -1.
OSErr TNelvPrintHandler::CreateJobFile4BackgroundPrinting(SInt16 firstImage, bool priority, bool stopProgress,
                                                          const tPageImageSource& images, tJobContext context) {
    FSSpec templateFile{};
    if (!PrepareBackgroundJobs(images, priority, context, templateFile))
        return -1;
    const SInt16 mode = fCanvas->printMode;
    if (mode == 3)
        firstImage = 1;
    return WriteTemplateJobs(templateFile, images, stopProgress, [&](TPrintView& view) -> OSErr {
        OSErr result = WriteBackgroundJob(view, context, firstImage).result == noErr ? OSErr(noErr) : OSErr(-1);
        if ((mode != 2 && mode != 3) || fCanvas->page == 0)
            return result;
        // A page of marked-image groups places one picture per group.
        const SInt16 n =
            mode == 2 && view.IsSpecialMarkedLayout() ? view.SpecialCountImageObjects() : view.CountImageObjects();
        SInt16 total = 0;
        const SInt16 count = images.count ? images.count() : 0;
        for (SInt16 i = 1; i <= count; ++i)
            if (mode == 3 ? !(images.isStatic && images.isStatic(i)) : images.isMarked && images.isMarked(i))
                ++total;
        if (context.newOneUpMode) {
            // Each job's sub-job takes the next picture: the pages run until the sub-jobs took every picture (all
            // of them, static ones too, or the marked ones).
            const SInt16 all = mode == 3 ? count : total;
            // With 7 pictures and 2 to a page, the further jobs start at 3, 5 and 7, unless
            // fCKCount reaches 7 sooner. The test n > 0 matters: with no picture objects k would
            // never grow.
            for (SInt16 k = n; n > 0 && k < all && view.fCKCount < all; k = SInt16(k + n)) {
                ++view.fPageIndex;
                if (WriteBackgroundJob(view, context, SInt16(k + 1)).result != noErr)
                    result = -1;
            }
            return result;
        }
        // With 10 pictures and 4 to a page, k is 4 and then 8, which makes three jobs with the
        // first one. In mode 2 they start at 5 and 9.
        for (SInt16 k = n; n > 0 && k < total; k = SInt16(k + n)) {
            ++view.fPageIndex;
            // Static pictures are left out of the mode 3 total, so k + 1 need not be the next
            // picture's number; the view knows where the last page stopped.
            const SInt16 next = mode == 3 ? view.fNextImage : SInt16(k + 1);
            if (WriteBackgroundJob(view, context, next).result != noErr)
                result = -1;
        }
        return result;
    });
}

// Shows the number window and waits for the operator. No value means Cancel or a window that could
// not be made; without a question the window keeps its own text.
std::optional<long> AskForNumber(const char* question, std::optional<long> shown) {
    TWindow* window = gViewServer ? gViewServer->NewTemplateWindow(kQuantityWindow, nullptr) : nullptr;
    if (window == nullptr)
        return std::nullopt;
    if (question != nullptr)
        if (auto* text = dynamic_cast<TStaticText*>(window->FindSubView(kQuestionText)))
            text->SetText(CStr255_AC(question), false);
    auto* number = dynamic_cast<TNumberText*>(window->FindSubView(kQuantityField));
    if (number != nullptr && shown)
        number->SetValue(*shown, false);
    // The operator types the number straight away: the field is the target, its text selected.
    if (number) {
        number->SetTarget();
        number->SetSelection(0, 255, false);
    }
    const IDType dismisser = window->PoseModally();
    std::optional<long> value;
    // Every way of closing other than Cancel counts as an answer, and a window without the number
    // field answers 1. The value is read before Close, while the field still exists.
    if (dismisser != kQuantityCancel)
        value = number ? number->GetValue() : 1L;
    window->Close();
    return value;
}

// The system printer is not asked about, and its quantity stays as passed in. For other kinds the
// answer is held between 1 and 32767, so 0 becomes 1 and 40000 becomes 32767. False means
// cancelled, with the quantity unchanged.
bool DoPromptForPrintQuantity(SInt16 printerType, SInt16& quantity) {
    if (printerType != kSystemPrinterKind) {
        const std::optional<long> asked = AskForNumber(nullptr);
        if (!asked)
            return false;
        quantity = SInt16(std::max(1L, std::min(*asked, long(SHRT_MAX))));
    }
    // Redraws the front window at once, as the closed dialog may have left part of it uncovered.
    if (gApplication)
        if (TWindow* front = gApplication->GetFrontWindow())
            front->Update();
    return true;
}

// Unlike the quantity, a package number may be 0: the answer is held between 0 and 32767, so -3
// becomes 0. On Cancel `package` keeps its value.
bool DoPromptForPackageNumber(SInt16& package) {
    const std::optional<long> asked = AskForNumber("Enter Package Number");
    if (!asked)
        return false;
    package = SInt16(std::clamp(*asked, 0L, long(SHRT_MAX)));
    return true;
}

// Each printer family stores its copies in a different place. A kind without stored copies, or
// with a missing Sony, Mitsubishi or Kodak 8500 record, gives 1, and the result is true in every
// case.
bool GetPrintQuantityFromPrefs(SInt16 printerType, SInt16& quantity) {
    auto sony = [](tPrinterType kind) {
        const myUpdColorAdjustInfo2* record = sonyRecord(kind);
        // Slots count from 0, so index 9 is the tenth slot.
        return record ? SInt16(record->slots[9].value) : SInt16(1);
    };
    auto mitsubishi = [](SInt16 model) {
        const tMitsubishiSettings* record = getMyMitsubishiPrinterPrefs(model);
        return record ? record->copies : SInt16(1);
    };
    const tPrinterKindInfo& row = PrinterKindInfo(printerType);
    switch (printerType) {
    case kSonyUPD8800Kind:
    case kSonyUPD8800At300dpiKind:
        quantity = sony(kSonyUPD8800Kind);
        break;
    case kSony5500Kind:
    case kSony1500Kind:
    case kSonyUPDR150Kind:
    case kSonyD50Kind:
    case kSonyUPDR100Kind:
    case kSonyUPDR200Kind:
        quantity = sony(printerType);
        break;
    case kKodakXLS8600Kind:
    case kKodakDS8650Kind:
    case kKodakDS8657Kind:
        quantity = getMyKodakPrinterPrefs()->copies;
        break;
    case kMitsubishi9000Kind:
    case kMitsubishi8000Kind:
        // The Mitsubishi preferences are looked up by the model number from the kind's table row,
        // not by the printer kind.
        quantity = mitsubishi(row.mitsubishiModel);
        break;
    case kFujiPictrography3000Kind:
    case kFujiPictrography4000Kind:
    case kFujiNC600Kind:
    case kFujiPictrography3500Kind:
        // The Fuji models share the Pictrography 3000's copies.
        quantity = SInt16(getMyFujiPrinterPrefs(kFujiPictrography3000Kind)->slots[10].value);
        break;
    case kKodak8500Kind:
        // Stored like the Sony records: the copies are slot 10.
        quantity = getMyKodak8500PrinterPrefs() ? SInt16(getMyKodak8500PrinterPrefs()->slots[9].value) : SInt16(1);
        break;
    default:
        quantity = 1;
        break;
    }
    return true;
}

// Fills the dispatcher's slots with the functions of this module. Each call makes its own handler
// and frees it at the end, so nothing set on a handler lasts from one job to the next.
void InstallPrinterHandlerCalls(PrintDispatcherCalls& calls) {
    calls.quantityFromPrefs = [](tPrinterType kind) {
        SInt16 quantity = 1;
        GetPrintQuantityFromPrefs(kind, quantity);
        return quantity;
    };
    calls.promptForQuantity = [](tPrinterType kind, SInt16& quantity) {
        return DoPromptForPrintQuantity(kind, quantity);
    };
    calls.promptForPackageNumber = [](SInt16& package) { return DoPromptForPackageNumber(package); };
    calls.canMakePrintHandler = [](const tCanvasPrintJob& job) {
        // Makes a real handler just to see whether one can be made, so an unsupported kind shows
        // its message at this point.
        TNelvPrintHandler* handler = CreatePrintHandler(job.kind, job.canvas);
        DestroyPrintHandler(job.kind, handler);
        return handler != nullptr;
    };
    // The pictures' own files: the order files of a print-to-file canvas copied into the print-to-file folder, or
    // the flash and CD outputs' copied into their working folders.
    calls.copyOriginals = [](const tCanvasPrintJob& job) -> SInt16 {
        // A kind without a handler needs no test of its own: casting a null pointer gives null, so
        // all three casts fail and the result is -1.
        std::unique_ptr<TNelvPrintHandler> handler(CreatePrintHandler(job.kind, job.canvas));
        if (auto* flash = dynamic_cast<TFloppyPrintHandler*>(handler.get()))
            return flash->CopyOriginals(job.imageNumber, job.preview);
        if (auto* cd = dynamic_cast<TCDPrintHandler*>(handler.get()))
            return cd->CopyOriginals(job.imageNumber, job.preview);
        auto* toFile = dynamic_cast<TPrintToFileHandler*>(handler.get());
        if (toFile == nullptr || !toFile->IsOrderMode())
            return -1;
        return toFile->SendOrderFile(job.imageNumber, job.preview);
    };
    auto keyingSettings = [](const TImageObject& frame, CStream_AC* stream, SInt16 resolution) {
        // The slot is looked up when a frame is written, not when this function is made, so a
        // writer installed later is still used.
        if (const auto& write = InstalledPrintDispatcherCalls().writeKeyingSettings) {
            write(frame, stream, resolution);
            return;
        }
        ReportEmptyHookSlot("PrintDispatcherCalls.writeKeyingSettings");
        auto settings = std::make_unique<tChromaKeySettings>();
        WriteChromaKeySettingsStream(stream, *settings); // the reader stays in step
    };
    // Gathers everything the job files need into a context and passes it to one of the two job
    // writers. job.canvas must not be null, as it is dereferenced for the header settings.
    calls.writeBackgroundJob = [keyingSettings](const tCanvasPrintJob& job) -> OSErr {
        std::unique_ptr<TNelvPrintHandler> handler(CreatePrintHandler(job.kind, job.canvas));
        if (!handler)
            return -1;
        tJobContext context;
        FillJobHeaderSettings(job.kind, *job.canvas, context.header);
        if (TNELVFileHandler* input = getCurrentInputHandler()) {
            std::vector<char> buffer(kCustomerBufferSize, 0);
            input->GetCurrentCustomerBuffer(buffer.data());
            context.customerBuffer.assign(buffer.begin(), buffer.end());
            CStr255_AC package;
            input->GetPackageName(package);
            context.header.packageName = package.ToString();
            // Asks for the input handler again at each copied picture, as it runs later, while the
            // jobs are written. An empty string means there is no handler or it did not accept the
            // file.
            context.imageCopied = [](const FSSpec& source) {
                TNELVFileHandler* handler = getCurrentInputHandler();
                if (!handler || !handler->SetCurrentPathForFile(source))
                    return std::string();
                // One zeroed byte more than the path size, so that a path filling the whole buffer
                // still ends in a zero when it is turned into a string.
                std::vector<char> path(kCurrentPathSize + 1, 0);
                handler->GetCurrentPath(path.data());
                return std::string(path.data());
            };
        }
        if (job.dropViewMode == 5 || job.dropViewMode == 6) {
            context.dropViewMode = job.dropViewMode;
            context.newOneUpMode = job.templateWindowOpen;
            if (TNELVFileHandler* input = getCurrentInputHandler())
                context.header.graphicsName = input->GetGraphicsName().ToString();
            // Captures the template page itself, not the job, and looks up the installed writer
            // only when a sub-job is due.
            context.writeSubJob = [page = job.templatePage](TPrintView& view, CStream_AC* stream, SInt16 first) {
                return ReadOr("PrintDispatcherCalls.writeTemplateSubJob",
                              InstalledPrintDispatcherCalls().writeTemplateSubJob, tSubJobWritten{}, page, view, stream,
                              first);
            };
        }
        context.writeKeyingSettings = keyingSettings;
        // The one-up form takes its priority from the context, while the other writer gets it as
        // an argument. The sub-job writer set here replaces one set above for drop view modes 5
        // and 6.
        if (job.oneUpForm) {
            context.priority = job.priority;
            context.writeSubJob = [dropTemplate = job.ckTemplate](TPrintView&, CStream_AC* stream, SInt16 image) {
                return ReadOr("PrintDispatcherCalls.writeTemplateFileSubJob",
                              InstalledPrintDispatcherCalls().writeTemplateFileSubJob, tSubJobWritten{}, dropTemplate,
                              stream, image);
            };
            return handler->CreateJobFile4BackgroundPrintingNew(job.imageNumber, InputHandlerImageSource(),
                                                                std::move(context));
        }
        return handler->CreateJobFile4BackgroundPrinting(job.imageNumber, job.priority, true, InputHandlerImageSource(),
                                                         std::move(context));
    };
    // Prints, previews or saves one request and waits for it to end. With a repeating canvas the
    // earlier pages have gone out inside PrepareForPrint, and only the last one is handled here.
    calls.printInForeground = [](const tCanvasPrintJob& job) -> SInt16 {
        std::unique_ptr<TNelvPrintHandler> handler(CreatePrintHandler(job.kind, job.canvas));
        if (!handler)
            return -1;
        // Must come before PrepareForPrint, which uses it to decide whether pages repeat.
        handler->SetSaveToFile(job.toFile);
        // A page saved to a file is composed only once the operator named the file.
        CFSSpec_AC file;
        if (job.toFile && !handler->CanPrintToFile(&file))
            return -1;
        // A drag-and-drop page composes itself (its frames show the pictures the operator placed).
        GWorldPtr page = job.dropPage != nullptr ? ReadOr("PrintDispatcherCalls.composeDropPage",
                                                          InstalledPrintDispatcherCalls().composeDropPage,
                                                          GWorldPtr(nullptr), job.dropPage, job.preview, job.toFile)
                                                 : handler->PrepareForPrint(job.imageNumber, job.preview);
        if (!page)
            return -1;
        // Tested before the preview, so a job that asks for both is saved and not shown.
        // PrintToFile frees the page whatever the outcome.
        if (job.toFile)
            return handler->PrintToFile(page, file) ? 0 : -1;
        // A preview is shown (the preview takes the page): 0, or 102 when the operator killed it.
        if (job.preview) {
            // The progress display is stopped before the preview opens.
            if (gProgressIndicator)
                gProgressIndicator->Stop();
            return DoPrintPreview(page, true, CStr255_AC(), nullptr) == kPrintPreviewKilled ? kPrintPreviewKilled
                                                                                            : SInt16(0);
        }
        // The handler takes the page over, and any error it returns is passed on as -1.
        return handler->DoPrint(page, false) == 0 ? 0 : -1;
    };
}
