// What the print dispatcher asks of the parts of the print road around it: the printer handlers with their
// background job writer and foreground outputs, the quantity prompt, the template checks, the CD and flash steps,
// the print log and the session print window. The station's start-up installs them; tests install fakes. A call
// read while empty answers as a refusal and is reported (foundation/ReaderSlots.h).
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "prefs/PrinterKinds.h"
#include "station/printing/BackgroundJobWriter.h"

#include <functional>

class CStream_AC;
class TDropView;
class TImageObject;
class TPrintView;

// What the dispatcher hands a printer handler for one canvas.
struct tCanvasPrintJob {
    tPrinterType kind;
    const tNewCanvasSizesVersion14* canvas;
    SInt16 imageNumber;
    bool preview;
    bool toFile;
    bool background;
    bool priority;
    FSSpec ckTemplate;
    // The preview window's drag-and-drop page when it composes the page itself; null otherwise.
    TDropView* dropPage = nullptr;
    // A background job of the preview window's template modes: the drop-view mode (5 or 6; 0 otherwise), whether
    // the window is open in it, and the page it handed over (null: the one the writer finds).
    SInt16 dropViewMode = 0;
    bool templateWindowOpen = false;
    TDropView* templatePage = nullptr;
    // The chroma-key templates are printed one by one (the advanced option 'mult'): one job of the one-up form,
    // whose sub-job is the chroma-key template given with the picture to print.
    bool oneUpForm = false;
};

struct PrintDispatcherCalls {
    // Printer handlers
    // Whether a printer handler can be made for the kind and canvas.
    std::function<bool(const tCanvasPrintJob& job)> canMakePrintHandler;
    // Writes the background job of the canvas; the writer's result (noErr when the job file was written).
    std::function<OSErr(const tCanvasPrintJob& job)> writeBackgroundJob;
    // Composes and outputs the canvas at once (preview, file or printer): 0, -1, or 102 for a killed preview.
    std::function<SInt16(const tCanvasPrintJob& job)> printInForeground;
    // Copies the original image files instead of composing (CD and flash originals, order file canvases).
    std::function<SInt16(const tCanvasPrintJob& job)> copyOriginals;
    // The station's save dialog for a page saved to a file, its name ending in the extension; the type chosen in
    // its pop-up becomes the current save-as type. False when cancelled.
    std::function<bool(const CStr255_AC& extension, FSSpec& file)> chooseSaveFile;
    // Prints the preview window's page through the system print dialog with command 177 or 178.
    std::function<void(const tCanvasPrintJob& job, SInt16 command)> chooserPrint;

    // The preview window's drag-and-drop page (the page composition answers: this folder may not include it)
    // Whether one of its frames shows a picture.
    std::function<bool(TDropView* page)> dropPageShowsPicture;
    // The picture to print of the first picture frame of the preview window's drag-and-drop page (0 when the
    // frame is empty), or -1 when there is no such page or frame.
    std::function<SInt16()> previewPageFirstImage;
    // Writes the page as a background job and starts the processor; false when no job was left.
    std::function<bool(TDropView* page, bool priority)> writeDropPageJob;
    // Composes the page in the foreground: a new offscreen (the caller's), or null after the message.
    std::function<GWorldPtr(TDropView* page, bool preview, bool toFile)> composeDropPage;
    // Sets the page back to its first page after a print.
    std::function<void(TDropView* page)> dropPageToFirstPage;
    // Writes the drag-and-drop page of the template modes (the one given, else the preview window's, else the page
    // view's own template) as the sub-job of the page view's job from its first image.
    std::function<tSubJobWritten(TDropView* page, TPrintView& view, CStream_AC* stream, SInt16 firstImage)>
        writeTemplateSubJob;
    // Writes the sub-job of a job of the one-up form: the template file on a page of its own, every frame with
    // picture imageIndex. Raises an exception when the template cannot be read (after its message).
    std::function<tSubJobWritten(const FSSpec& dropTemplate, CStream_AC* stream, SInt16 imageIndex)>
        writeTemplateFileSubJob;
    // The preview window's template page composed for the page view as it is (its attribute object's as-is
    // option), for the outputs that save or copy pages; null when it does not ask so. The caller owns it.
    std::function<GWorldPtr(TPrintView& view)> composeOneUpPage;
    // The keying settings block that follows a keyed frame's record in a job, at the canvas's resolution.
    std::function<void(const TImageObject& frame, CStream_AC* stream, SInt16 canvasResolution)> writeKeyingSettings;

    // Print-to-file, CD and flash settings of the canvas
    // The print-to-file naming mode (4: canvas name, number and image name, the files carry an order).
    std::function<SInt16()> printToFileNamingMode;
    // Whether the print-to-file folder's stored reference finds the folder.
    std::function<bool()> printToFileFolderValid;
    // The CD-write or flash-write record of the canvas (found by its name) saves the original files.
    std::function<bool(const tNewCanvasSizesVersion14& canvas)> cdSavesOriginals;
    std::function<bool(const tNewCanvasSizesVersion14& canvas)> flashSavesOriginals;

    // The preview window, when open, keeps the settings of the picture being edited in its file, so that an order
    // prints them.
    std::function<void()> saveEditedImageSettings;

    // The operator's package number (view 1028); false when cancelled.
    std::function<bool(SInt16& package)> promptForPackageNumber;
    // The preview window's image to print for a package or for the canvas; -1 without the window.
    std::function<SInt16(bool forPackage)> previewImageToPrint;

    // Quantities
    // The quantity the settings give the printer kind.
    std::function<SInt16(tPrinterType kind)> quantityFromPrefs;
    // Asks the operator; false when cancelled.
    std::function<bool(tPrinterType kind, SInt16& quantity)> promptForQuantity;
    // The option and command keys are both held.
    std::function<bool()> quantityKeysHeld;

    // The editable-text check: the "Edit Text Strings" window for the 20 predefined strings (false when
    // cancelled); the preview window's drag-and-drop page takes the new strings into its editable texts.
    std::function<bool()> editTextStrings;
    std::function<void()> resetPreviewEditTexts;
    // Template checks: the preview window's mode (0 without the window); the overlay category asked before a
    // print with current-category overlays (window 1124), false when cancelled.
    std::function<SInt16()> previewMode;
    std::function<bool()> promptForOverlayCategory;

    // Print-to-file base name; false when cancelled.
    std::function<bool()> promptForBaseName;
    // CD and flash steps
    std::function<bool()> discBurnerRunning;
    std::function<void()> prepareCD;
    std::function<SInt16()> finishCD;
    std::function<void()> prepareFlash;
    std::function<SInt16()> finishFlash;

    // Session printing
    std::function<bool()> sessionPrinting;
    std::function<bool(long image, long package)> addSessionItem;

    // After a print: the input handler records the printed pictures (copies, removes or unmarks them).
    std::function<void(bool preview)> savePrintedFiles;
    // The print log line.
    std::function<void(SInt16 what, SInt16 printerKind, SInt16 canvas, SInt16 package, SInt16 quantity)> writeLog;
};

void InstallPrintDispatcherCalls(const PrintDispatcherCalls& calls);
void ResetPrintDispatcherCalls();
const PrintDispatcherCalls& InstalledPrintDispatcherCalls();
