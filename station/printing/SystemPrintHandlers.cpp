/*
 * Prints the preview window's page on the system printer. A menu command passes through
 * TRedirectedPrintHandler, which picks the handler to serve it; TNamedStdPrintHandler then has the
 * window compose the page, colour-matches and mirrors it, and hands it to TChooserPrint, which
 * owns it until it is redrawn at the printer's size and sent as a job. The print settings live in
 * the handler, are loaded from a settings file when the window is set and are saved after an
 * accepted print dialog. AttachSystemPrintHandlers must run first, because it creates both
 * handlers and keeps them alive in one static list.
 */
#include "station/printing/SystemPrintHandlers.h"

#include "foundation/ColorProfiles.h"
#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "platform/carbon/Dialogs.h"
#include "platform/macapp/TApplication.h"
#include "platform/printing/PrintDialog.h"
#include "prefs/ChooserPrefs.h"
#include "prefs/PreferenceDocument.h"
#include "prefs/PrinterKinds.h"
#include "station/input/TNELVFileHandler.h"
#include "station/picturefiles/SystemPrintPage.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/printcount/PrintCountFiles.h"
#include "station/printing/BackgroundJobWriter.h"
#include "station/printing/PrinterHandlers.h"
#include "station/printing/TPrintView.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/WindowLookup.h"

#include <cmath>
#include <memory>
#include <utility>

MA_DEFINE_CLASS(TChooserPrint)

namespace {

constexpr SInt16 kScreenResolution = 142;
constexpr SInt16 kTemplateMessages = 4600;
constexpr SInt16 kTemplateMissingItem = 3;
constexpr SInt16 kPageTooLargeAlert = 1008;
constexpr SInt16 kPageTooLargeCancel = 2;
constexpr SInt16 kPrintCountKindPrint = 1;
// The print-dialog settings file is the station's own; the record is the one a job keeps.
constexpr OSType kSettingsFileCreator = FOUR_CHAR_CODE("HVKz");
constexpr OSType kSettingsFileType = FOUR_CHAR_CODE("pref");

TPreviewImageWindow* previewWindow() {
    return dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(TPreviewImageWindow::kIdentifier));
}

// The page as the system printer takes it: colour-matched to the output and mirrored when 'mirr' asks for it.
void preparePage(GWorldPtr page) {
    matchInputAndOutput(page);
    if (getMyChooserPrefs()->mirrorImage != 0)
        doMirrorTheImageInGWorld(page);
}

void stopProgress() {
    if (TMyProgressIndicator* progress = getTMyProgressIndicator())
        progress->Stop();
}

} // namespace

// Copying moves the page: the new view takes it and the source is left with none. Both destructors
// dispose their page, so a shared pointer would be disposed twice.
TChooserPrint::TChooserPrint(const TChooserPrint& other) : TView(other), fOffscreen(other.fOffscreen) {
    other.fOffscreen = nullptr;
}

TChooserPrint::~TChooserPrint() {
    myDisposeGWorld(fOffscreen, false);
}

// Takes ownership of the page and disposes the one held before; null just drops the held page. The
// comparison keeps a page that is set again from being disposed while still in use.
void TChooserPrint::SetOffScreen(GWorldPtr page) {
    if (fOffscreen != page)
        myDisposeGWorld(fOffscreen, false);
    fOffscreen = page;
}

// The chooser canvas's own resolution counts for the system printer alone, and then only when
// positive; every other case gets kScreenResolution.
SInt16 TChooserPrint::ImageResolution() {
    const tNewCanvasSizesVersion14* canvas = getChooserCanvas();
    if (getMyPrinterType() == kSystemPrinterKind && canvas != nullptr && canvas->resolution > 0)
        return canvas->resolution;
    return kScreenResolution;
}

// Uses up the held page: it is disposed and cleared whether or not the drawing succeeded, so a
// second call returns null until SetOffScreen is called again. The caller owns the page returned.
GWorldPtr TChooserPrint::DrawOnPrinter(const printing::PrinterPage& printerPage) {
    // Kept as it always was: the message, and the drawing goes on (into nothing).
    if (printerPage.width <= 0 || printerPage.height <= 0)
        DisplayNormalMessage("Emtpy");
    if (fOffscreen == nullptr)
        return nullptr;
    GWorldPtr printed =
        DrawOnPrinterPage(fOffscreen, ImageResolution(), getMyChooserPrefs()->matchOrientation != 0, printerPage);
    myDisposeGWorld(fOffscreen, false);
    fOffscreen = nullptr;
    return printed;
}

TNamedStdPrintHandler::TNamedStdPrintHandler(TChooserPrint* view, tSystemPrintNeighbours neighbours)
    : fView(view), fNeighbours(std::move(neighbours)) {
    SetDefaultPrintInfo();
}

void TNamedStdPrintHandler::SetDefaultPrintInfo() {
    fSettings = printing::PrintSettings{};
}

// Also loads the saved settings. When there are none, or they can't be decoded, the settings
// already held stay in force.
void TNamedStdPrintHandler::SetImageWindow(TPreviewImageWindow* window) {
    fWindow = window;
    RestorePrintInfo();
}

void TNamedStdPrintHandler::SavePrintInfo() {
    FSSpec file{};
    if (!GetChooserPrinterPrefFile(&file) ||
        !StorePrintRecord(file, GetPrintRecord(), kSettingsFileCreator, kSettingsFileType))
        DisplayNormalMessage("Could not save the print settings");
}

// Decodes into a local first, so a missing or unreadable record returns false with fSettings
// untouched.
bool TNamedStdPrintHandler::RestorePrintInfo() {
    FSSpec file{};
    if (!GetChooserPrinterPrefFile(&file))
        return false;
    const std::vector<UInt8> record = ReadSavedPrintRecord(file);
    printing::PrintSettings settings;
    if (record.empty() || !printing::DecodePrintSettings(record.data(), record.size(), settings))
        return false;
    fSettings = settings;
    return true;
}

std::vector<UInt8> TNamedStdPrintHandler::GetPrintRecord() const {
    const std::vector<unsigned char> bytes = printing::EncodePrintSettings(fSettings);
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

// True means the command was taken, not that a page came out: the result of Print is dropped.
// False means another command, no chooser canvas or no template file, and nothing has been
// composed by then.
bool TNamedStdPrintHandler::DoPrintCommand(long command) {
    if (command != cPrintOne && command != cPrint)
        return false;
    const tNewCanvasSizesVersion14* canvas = getChooserCanvas();
    if (canvas == nullptr)
        return false;
    FSSpec templateFile = CanvasTemplateFile(*canvas);
    if (!IsExistingTemplateFile(templateFile))
        return false;
    Print(command);
    return true;
}

// Composes the window's page and prints it, then does the bookkeeping that belongs to a printed
// page. A missing window or page ends early with fFailure empty; a page that was composed passes
// to the view, which disposes it on every path.
bool TNamedStdPrintHandler::Print(long command) {
    flushStickyFingers();
    fFailure.clear();
    GWorldPtr page = nullptr;
    if (fWindow != nullptr) {
        // The flag is raised just for this call, so that composing done for other reasons doesn't
        // see it.
        isPrintingThroughSpooler = true;
        page = fWindow->GetPrintOffscreen(false, false, true);
        isPrintingThroughSpooler = false;
    }
    if (page == nullptr) {
        stopProgress();
        return false;
    }
    preparePage(page);
    fView->SetOffScreen(page);
    const bool printed = PrintViewPage(command);
    if (printed) {
        if (getMyChooserPrefs()->toggleDesktopPrinters != 0 && fNeighbours.toggleDesktopPrinters)
            fNeighbours.toggleDesktopPrinters();
        addToPrintCount(1, kPrintCountKindPrint, kSystemPrinterKind, gChooserCanvasNumber);
        if (TNELVFileHandler* input = getCurrentInputHandler())
            input->SavePrintedFiles(false);
        // Once a print through the dialog has succeeded, TRedirectedPrintHandler lets cPrintOne go
        // straight to the printer with the settings chosen here.
        if (command == cPrint)
            gDidSelectedChooser = true;
    }
    stopProgress();
    if (gApplication != nullptr)
        gApplication->UpdateAllWindows();
    if (fWindow != nullptr && fWindow->IsOpen()) {
        fWindow->Show(false, false);
        fWindow->Show(true, true);
    }
    return printed;
}

// Prints the page the view holds, asking with the dialog for cPrint and using the current settings
// as they are for cPrintOne. Whatever the result, the view holds no page afterwards. A cancelled
// dialog adds no text to fFailure, while the later failures fill it and show it.
bool TNamedStdPrintHandler::PrintViewPage(long command) {
    if (command == cPrint && !PoseJobDialog()) {
        fView->SetOffScreen(nullptr);
        return false;
    }
    printing::PrinterPage printerPage;
    // The resolution offered to GetPrinterPage is the preference when positive, otherwise the
    // view's.
    const SInt16 fallback = getMyChooserPrefs()->printResolution > 0 ? getMyChooserPrefs()->printResolution
                                                                     : TChooserPrint::ImageResolution();
    if (!printing::GetPrinterPage(fSettings, fallback, printerPage, &fFailure)) {
        fView->SetOffScreen(nullptr);
        DisplayNormalMessage(("Could not print: " + fFailure).c_str());
        return false;
    }
    GWorldPtr printed = fView->DrawOnPrinter(printerPage);
    // DrawOnPrinter has already released the view's page, so there is nothing to drop here.
    if (printed == nullptr) {
        fFailure = "the printer's page could not be made";
        DisplayNormalMessage(("Could not print: " + fFailure).c_str());
        return false;
    }
    // The page is drawn at the printer's resolution already: it is sent as it is.
    const int job =
        PrintOnSystemPrinter(fSettings, printed, SInt16(printerPage.resolution), false, GetDocName(), fFailure);
    // Disposed before the job number is tested, so a refused job doesn't leak the page.
    myDisposeGWorld(printed, false);
    if (job <= 0) {
        DisplayNormalMessage(("Could not print: " + fFailure).c_str());
        return false;
    }
    return true;
}

// Checks that the canvas's page fits the printer's area, then poses the dialog. False when there
// is no canvas or readable template, when the operator cancels the size alert, or when the dialog
// is cancelled.
bool TNamedStdPrintHandler::PoseJobDialog() {
    printing::PrinterPage printerPage;
    const SInt16 fallback = getMyChooserPrefs()->printResolution > 0 ? getMyChooserPrefs()->printResolution
                                                                     : TChooserPrint::ImageResolution();
    const bool known = printing::GetPrinterPage(fSettings, fallback, printerPage, nullptr);
    const tNewCanvasSizesVersion14* canvas = getChooserCanvas();
    TPrintView layout;
    if (canvas == nullptr || layout.ReadObjects(CanvasTemplateFile(*canvas)) != 0) {
        DisplayNormalMessage(kTemplateMessages, kTemplateMissingItem);
        return false;
    }
    // Without a printer the dialog is where the operator chooses one: no fit check.
    if (known) {
        const double resolution = printerPage.resolution;
        // Template sizes are in points, 72 to the inch, and are rounded to printer pixels: 432
        // points at 300 per inch gives 1800.5, cut to 1800.
        long height = long(double(layout.fPageHeight) * resolution / 72.0 + 0.5);
        long width = long(double(layout.fPageWidth) * resolution / 72.0 + 0.5);
        const bool pagePortrait = height > width;
        const bool areaPortrait = printerPage.height > printerPage.width;
        // With matchOrientation the page may be turned to fit. A page 1200 wide and 1800 high on
        // an area 1800 wide and 1200 high is swapped and passes; unswapped it would raise the
        // alert.
        if (getMyChooserPrefs()->matchOrientation != 0 && pagePortrait != areaPortrait)
            std::swap(height, width);
        if (width > printerPage.width || height > printerPage.height) {
            SysBeep(1);
            // The alert is a warning: any answer but cancel goes on to the dialog.
            if (MacAppAlert(kPageTooLargeAlert) == kPageTooLargeCancel)
                return false;
        }
    }
    // The dialog edits a copy, so cancelling leaves the current settings and the saved file as
    // they were.
    printing::PrintSettings chosen = fSettings;
    if (!printing::PosePrintDialog(GetDocName(), chosen))
        return false;
    fSettings = chosen;
    SavePrintInfo();
    return true;
}

// Prints a page composed elsewhere, always through the dialog, and takes ownership of it. Unlike
// Print, it adds nothing to the print count and doesn't touch the window.
bool TNamedStdPrintHandler::PrintOne(GWorldPtr page) {
    if (page == nullptr)
        return false;
    preparePage(page);
    fView->SetOffScreen(page);
    return PrintViewPage(cPrint);
}

bool TRedirectedPrintHandler::DoMenuCommand(long command) {
    // Without a handler of its own, the command goes to the one belonging to the view. A failure
    // that left no text, such as a cancelled dialog, stays silent, and the command still counts as
    // handled.
    if (fPrintHandler == nullptr) {
        TStdPrintHandler* handler = GetStdPrintHandlerOf(fViewToPrint);
        if (handler == nullptr || (command != cPrint && command != cPrintOne))
            return false;
        if (!handler->Print(command) && !handler->LastFailure().empty())
            DisplayNormalMessage(("Could not print: " + handler->LastFailure()).c_str());
        return true;
    }
    const tNewCanvasSizesVersion14* canvas = getCurrentCanvas();
    if (canvas == nullptr)
        DisplayNormalMessage("TRedirectedPrintHandler::DoMenuCommand: Nil getCurrentCanvas Ptr!");
    else
        setChooserCanvas(canvas);
    // Until a print through the dialog has succeeded, printing one copy poses the dialog too. This
    // comes before the test below, so the changed command can also be sent to the preview window.
    if (command == cPrintOne && !gDidSelectedChooser)
        command = cPrint;
    auto* preview = dynamic_cast<TPreviewImageWindow*>(fOwner);
    // For printer kinds other than the system printer, the preview window carries out cPrint
    // itself.
    if (command == cPrint && getMyPrinterType() != kSystemPrinterKind && preview != nullptr) {
        preview->DoMenuCommand(command);
        return true;
    }
    if (fViewToPrint != nullptr && fPrintHandler != nullptr && fPrintHandler->DoPrintCommand(command))
        return true;
    return false;
}

std::vector<long> TRedirectedPrintHandler::EnabledCommands() const {
    if (fViewToPrint == nullptr)
        return {};
    return {cPrint, cPageSetup};
}

// Both pointers are borrowed. A null handler makes DoMenuCommand look up the view's own.
void TRedirectedPrintHandler::SetViewToPrint(TView* view, TNamedStdPrintHandler* handler) {
    fViewToPrint = view;
    fPrintHandler = handler;
}

namespace {

// The handlers of the preview window, kept for as long as it may print.
struct tWindowPrintHandlers {
    TPreviewImageWindow* window = nullptr;
    std::unique_ptr<TNamedStdPrintHandler> print;
    // Declared after `print` so that it is destroyed first, since it holds a plain pointer to that
    // handler.
    std::unique_ptr<TRedirectedPrintHandler> redirected;
};
std::vector<tWindowPrintHandlers>& attachedHandlers() {
    static std::vector<tWindowPrintHandlers> handlers;
    return handlers;
}

} // namespace

// Builds and links the two handlers for the window and returns plain pointers that stay owned by
// the list, valid until the next successful call. When the window is null or the view isn't a
// TChooserPrint, the answer is empty and the earlier handlers are kept.
PreviewSystemPrintHandlers AttachSystemPrintHandlers(TPreviewImageWindow* window, TView* printView,
                                                     tSystemPrintNeighbours neighbours) {
    auto* view = dynamic_cast<TChooserPrint*>(printView);
    if (window == nullptr || view == nullptr)
        return {};
    // Only one preview window prints at a time: the handlers of an earlier one are not used again.
    attachedHandlers().clear();
    tWindowPrintHandlers handlers;
    handlers.window = window;
    handlers.print = std::make_unique<TNamedStdPrintHandler>(view, std::move(neighbours));
    handlers.print->SetImageWindow(window);
    handlers.redirected = std::make_unique<TRedirectedPrintHandler>(window);
    handlers.redirected->SetViewToPrint(view, handlers.print.get());
    // Taken before the move below empties the unique pointers; the handlers themselves don't
    // change address.
    const PreviewSystemPrintHandlers answer{handlers.print.get(), handlers.redirected.get()};
    attachedHandlers().push_back(std::move(handlers));
    return answer;
}

// An entry can outlast its window, so matching the window's address isn't enough: the open window
// must also name this handler as its own.
TNamedStdPrintHandler* PreviewSystemPrintHandler() {
    TPreviewImageWindow* preview = previewWindow();
    if (preview == nullptr)
        return nullptr;
    for (const tWindowPrintHandlers& handlers : attachedHandlers())
        if (handlers.window == preview && handlers.print.get() == preview->GetStdPrintHandler())
            return handlers.print.get();
    return nullptr;
}

// Looks in order at the live handler, the chooser's settings file and the preference file. An
// empty record in the settings file falls through to the next; the result is empty when no source
// has one.
std::vector<UInt8> CurrentSystemPrintRecord() {
    if (const TNamedStdPrintHandler* handler = PreviewSystemPrintHandler())
        return handler->GetPrintRecord();
    FSSpec file{};
    if (GetChooserPrinterPrefFile(&file))
        if (std::vector<UInt8> record = ReadSavedPrintRecord(file); !record.empty())
            return record;
    if (GetPreferenceFile(&file))
        return ReadSavedPrintRecord(file);
    return {};
}
