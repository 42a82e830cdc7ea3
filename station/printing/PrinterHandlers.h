// Printer handlers: one short-lived object per canvas of a print, made by the factory from the printer kind, that
// knows what differs between output destinations: the printer family and characteristics, the print settings,
// composing a page in the foreground and writing the page as background jobs.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CFSSpec_AC.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "prefs/PrinterKinds.h"
#include "station/printing/BackgroundJobWriter.h"
#include "station/printing/TGeneralPrintHandler.h" // kFloppyFolder, kFlashCardFolder
#include "station/printing/TPrintView.h"

#include <functional>
#include <optional>

struct tPrintSettings;
struct PrintDispatcherCalls;

enum : SInt16 { kSonyFamily = 1, kFujiFamily = 2, kKodakFamily = 3 };
constexpr SInt16 kSystemPrintingCharacteristics = 8;
// What the base DoPrint answers: it has no output of its own, so nothing was printed.
constexpr SInt16 kNoPrinterOutput = -1;

class TNelvPrintHandler {
public:
    TNelvPrintHandler() = default;
    // Handlers are deleted through the base (DestroyPrintHandler), so the destructor is virtual.
    virtual ~TNelvPrintHandler() = default;
    TNelvPrintHandler(const TNelvPrintHandler&) = delete;
    TNelvPrintHandler& operator=(const TNelvPrintHandler&) = delete;

    virtual void InitializePrinterSettings() {}
    virtual tPrintSettings* GetPrintSettings();
    virtual void* SetColorSettingsForPrinter(void*) { return nullptr; }
    // Composes the canvas's page in the foreground (the caller owns it); null on failure, after the message.
    virtual GWorldPtr PrepareForPrint(SInt16 imageNumber, bool preview);
    // Outputs a composed page and disposes it; 0 printed. The base has no output: the page is disposed and the
    // result is kNoPrinterOutput.
    virtual SInt16 DoPrint(GWorldPtr page, bool debug);

    void SetCanvas(const tNewCanvasSizesVersion14* canvas) { fCanvas = canvas; }
    const tNewCanvasSizesVersion14* GetCanvas() const { return fCanvas; }
    void SetPrinterType(SInt16 kind) { fPrinterType = kind; }
    SInt16 GetPrinterType() const { return fPrinterType; }
    void SetSaveToFile(bool on) { fSaveToFile = on; }
    bool GetSaveToFile() const { return fSaveToFile; }
    SInt16 GetCharacteristics() const { return fCharacteristics; }
    SInt16 GetFamily() const { return fFamily; }
    // Saves a composed page as the file (its name made valid, the file created) with the current save-as type,
    // colour-matched for the printer when the colour settings ask, disposes the page and counts one page saved to
    // a file. False when the file could not be made or written (then nothing is counted); an exception disposes
    // the page and passes on.
    bool PrintToFile(GWorldPtr page, const CFSSpec_AC& file);
    // Asks for the file a page is saved to: the name proposed ends in the current picture's extension and the type
    // starts as the output settings' save-as type; the first type (no conversion) saves JPEG. False when cancelled.
    bool CanPrintToFile(CFSSpec_AC* file);
    // In print mode 2, fewer marked images than the canvas's minimum: a beep, alert 1002, false.
    bool MarkedEnoughImages(const tPageImageSource& images) const;

    // Writes one job per page of the canvas into the print-jobs folder and starts the processor: 0, or -1 when a
    // folder, the template or a page's job failed.
    OSErr CreateJobFile4BackgroundPrinting(SInt16 firstImage, bool priority, bool stopProgress,
                                           const tPageImageSource& images, tJobContext context);
    // Writes the one job of the one-up form (the context's writer gives its sub-job, with picture imageIndex, or 1
    // in print mode 3) as a priority job, closes the progress window and starts the processor: 0, or -1 when a
    // folder, the template or the job failed.
    OSErr CreateJobFile4BackgroundPrintingNew(SInt16 imageIndex, const tPageImageSource& images, tJobContext context);

protected:
    // The background jobs' common start: the print server's folders, enough marked pictures, the canvas's
    // template, and the context's folders, kind, print option, quantity and print record. False after the message.
    bool PrepareBackgroundJobs(const tPageImageSource& images, bool priority, tJobContext& context,
                               FSSpec& templateFile);
    // The template read into a page view, the progress window started, the pages written, the processor started
    // (the progress window closed when asked): the pages' result, or -1 when the template cannot be read or an
    // exception stopped the writing ("Could not complete Printing because an error occurred").
    OSErr WriteTemplateJobs(const FSSpec& templateFile, const tPageImageSource& images, bool stopProgress,
                            const std::function<OSErr(TPrintView& view)>& pages);

    // A canvas of the marked or all pictures that repeats them over as many pages as they fill (never when saving
    // to a file).
    bool RepeatsPages() const;
    // Outputs the composed page and each further one but the last (shown in the print preview, else printed),
    // and leaves the last in `page` for the caller to output; null when an output failed, the operator killed a
    // preview or a page could not be composed.
    void OutputPagesButTheLast(TPrintView& view, GWorldPtr& page, SInt16 resolution, bool preview,
                               const tPageImageSource& images);

    SInt16 fCharacteristics = 0;
    SInt16 fResolution = 0;
    SInt16 fFamily = 0;
    const tNewCanvasSizesVersion14* fCanvas = nullptr;
    bool fSaveToFile = false;
    SInt16 fPrinterType = 0;
};

// The class a printer kind gets (for the tests and the log): its name, or null for none.
const char* PrintHandlerClassName(const TNelvPrintHandler* handler);

// Makes the handler of the kind, then sets the canvas, initialises the printer settings and sets the kind; null,
// after "Printer Currently Not Supported!", for kinds 0, 14, 35 and outside 0 to 47; null silently for kind 19.
TNelvPrintHandler* CreatePrintHandler(SInt16 printerType, const tNewCanvasSizesVersion14* canvas);
void DestroyPrintHandler(SInt16 printerType, TNelvPrintHandler* handler);

// The canvas's finishing of a composed page: mirrored, grey when the canvas is not in colour, toned sepia (99) or
// old-time colour (98).
void FinishPage(GWorldPtr page, const tNewCanvasSizesVersion14& canvas);

// Asks for the number of prints in window 1028 (none for the system printer, kind 8): false, the quantity
// unchanged, when the operator cancels; otherwise the number typed (below 1 becomes 1), then the front window is
// redrawn.
bool DoPromptForPrintQuantity(SInt16 printerType, SInt16& quantity);
// Poses the number window 1028, its question in 'str ' when one is given and its field holding `shown` when given:
// the number typed, or nothing when the operator cancels or the window cannot be made.
std::optional<long> AskForNumber(const char* question, std::optional<long> shown = std::nullopt);
// Asks for the package number in the same window, its text "Enter Package Number": false when the operator
// cancels, otherwise the number typed.
bool DoPromptForPackageNumber(SInt16& package);

// The copies the printer panel of the kind stores (1 for kinds without one); always true.
bool GetPrintQuantityFromPrefs(SInt16 printerType, SInt16& quantity);

// The template file of a canvas in the template folder.
FSSpec CanvasTemplateFile(const tNewCanvasSizesVersion14& canvas);

// Fills the dispatcher's printer-handler slots: canMakePrintHandler, writeBackgroundJob, printInForeground,
// copyOriginals (the print-to-file order files), quantityFromPrefs, promptForQuantity and promptForPackageNumber.
void InstallPrinterHandlerCalls(PrintDispatcherCalls& calls);
