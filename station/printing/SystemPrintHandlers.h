// Printing on a system printer (printer kind 8) from the station: the page of the system-print canvas composed by
// the preview window, placed on the printer's page and printed with the print settings the operator chose in the
// system print dialog. The view that holds the page, the preview window's print handler (its settings read from
// and saved to the print-dialog settings file) and the window's behaviour that hands the print commands on.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TStdPrintHandler.h"
#include "platform/macapp/TView.h"
#include "platform/printing/SystemPrinter.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <functional>
#include <string>
#include <vector>

class TPreviewImageWindow;
class TWindow;

// The canvas number of the system-print canvas (set by the print dispatcher), whether a print went through the
// print dialog during this run, and whether the page for the system printer is being composed.
extern SInt16 gChooserCanvasNumber;
extern bool gDidSelectedChooser;
extern bool isPrintingThroughSpooler;

// The view the print handler prints: it owns the page it was given and disposes it once drawn.
class TChooserPrint : public TView {
public:
    TChooserPrint() = default;
    // The copy takes the page over (the original gives it up), so that only one view disposes it.
    TChooserPrint(const TChooserPrint& other);
    TChooserPrint& operator=(const TChooserPrint&) = delete;
    ~TChooserPrint() override;
    TChooserPrint* Clone() const override { return new TChooserPrint(*this); }

    void SetOffScreen(GWorldPtr page);
    GWorldPtr GetOffScreen() const { return fOffscreen; }
    // The page's resolution: 142 dpi, or the system-print canvas's when the current printer kind is 8.
    static SInt16 ImageResolution();
    // Draws the page onto the printer's page, turned to its orientation when the settings' 'matc' asks for it: a
    // new offscreen the caller disposes, none without a page. The view's page is disposed. An empty printable
    // area shows "Emtpy" and the drawing goes on.
    GWorldPtr DrawOnPrinter(const printing::PrinterPage& printerPage);

private:
    mutable GWorldPtr fOffscreen = nullptr;
};
MA_DECLARE_CLASS(TChooserPrint)

// What the print handler asks of the station above it: the desktop-printer toggle script run after a print.
struct tSystemPrintNeighbours {
    std::function<void()> toggleDesktopPrinters;
};

class TNamedStdPrintHandler {
public:
    TNamedStdPrintHandler(TChooserPrint* view, tSystemPrintNeighbours neighbours);
    TNamedStdPrintHandler(const TNamedStdPrintHandler&) = delete;
    TNamedStdPrintHandler& operator=(const TNamedStdPrintHandler&) = delete;

    // The default settings: the system's default printer with its own options (the 'fdpi' resolution is the
    // page's when the printer tells none).
    void SetDefaultPrintInfo();
    // 177 and 178 print the system-print canvas's page when its template is in the template folder (false, not
    // handled, when it is not); other commands are not handled.
    bool DoPrintCommand(long command);
    // Composes the page through the preview window and prints it (178 through the print dialog); true when it
    // was printed.
    bool Print(long command);
    // The settings are kept in the print-dialog settings file whatever file the framework names.
    void SavePrintInfo();
    bool RestorePrintInfo();
    // The settings record a kind-8 job keeps (its 'PRNT' 128).
    std::vector<UInt8> GetPrintRecord() const;
    std::string GetDocName() const { return "Nelv-2000 Composite Page"; }
    // The fit check before the print dialog (alert 1008 when the template's page is larger than the printable
    // area; its second button cancels), then the dialog: true to print.
    bool PoseJobDialog();
    // An extra page of a repeat-page canvas: colour-matched, mirrored when 'mirr' asks for it and printed through
    // the print dialog. The page is the handler's from then on.
    bool PrintOne(GWorldPtr page);
    void SetImageWindow(TPreviewImageWindow* window);

    const printing::PrintSettings& GetPrintInfo() const { return fSettings; }
    void SetPrintInfo(const printing::PrintSettings& settings) { fSettings = settings; }
    // Why the last print did not go through (empty when it did or was cancelled).
    const std::string& LastFailure() const { return fFailure; }

private:
    // The framework's print of the view's page: the job dialog for 178, then the page. Counts nothing.
    bool PrintViewPage(long command);

    TChooserPrint* fView;
    TPreviewImageWindow* fWindow = nullptr;
    tSystemPrintNeighbours fNeighbours;
    printing::PrintSettings fSettings;
    std::string fFailure;
};

// A window's behaviour that passes its print commands on to the print handler of the view it prints: the preview
// window's system-print handler, or the framework's print handler of a view (the order summary's printable copy).
class TRedirectedPrintHandler {
public:
    explicit TRedirectedPrintHandler(TWindow* owner) : fOwner(owner) {}
    // True when the command was handled. A print of a view by the framework's handler that does not go through
    // says why.
    bool DoMenuCommand(long command);
    // The commands it enables with a view to print: 178 and 176.
    std::vector<long> EnabledCommands() const;
    void SetViewToPrint(TView* view, TNamedStdPrintHandler* handler);
    // The view is printed by the framework's print handler attached to it.
    void SetViewToPrint(TView* view) { SetViewToPrint(view, nullptr); }

private:
    TWindow* fOwner;
    TView* fViewToPrint = nullptr;
    TNamedStdPrintHandler* fPrintHandler = nullptr;
};

// Makes the print handler of the preview window's print view (a TChooserPrint) and the window's redirecting
// handler, which live as long as the window; those of an earlier preview window are freed. None when the view is
// not a TChooserPrint.
struct PreviewSystemPrintHandlers;
PreviewSystemPrintHandlers AttachSystemPrintHandlers(TPreviewImageWindow* window, TView* printView,
                                                     tSystemPrintNeighbours neighbours);
// The print handler of the open preview window, or none.
TNamedStdPrintHandler* PreviewSystemPrintHandler();
// The settings record a kind-8 background job keeps: the preview window's print handler's, else the one saved in
// the print-dialog settings file, else the preference file's; empty when there is none (the processor then
// prints with the system printer's defaults).
std::vector<UInt8> CurrentSystemPrintRecord();
