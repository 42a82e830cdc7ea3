// The system printer (printer kind 8) in the processor: the page of a background job printed on a printer the
// operating system knows, without any dialog, with the print settings the station kept in the job file. The page
// is placed on the printer's page at the page's own resolution, scaled down only when it does not fit, turned to
// the printer page's orientation and centred.
#pragma once

#include "platform/files/Files.h"
#include "platform/printing/SystemPrinter.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "station/picturefiles/SystemPrintPage.h"

#include <string>

namespace processor {

// The placement rules are the station's, which both programs share.
using ::computeAdjustedRect;
using ::rescaleImageForChooserPrinting;

// The view the print job draws: it owns the page it was given and disposes it once drawn.
class TChooserPrint {
public:
    TChooserPrint() = default;
    ~TChooserPrint();
    TChooserPrint(const TChooserPrint&) = delete;
    TChooserPrint& operator=(const TChooserPrint&) = delete;

    void SetOffScreen(GWorldPtr page, SInt16 dpi);
    GWorldPtr GetOffScreen() const { return fOffscreen; }
    SInt16 GetDPI() const { return fDPI; }
    // Draws the page into the printer's page (white, its printable area at its device resolution), turned to the
    // printer page's orientation: a new offscreen the caller disposes, none without a page. The view's page is
    // disposed.
    GWorldPtr Draw(const printing::PrinterPage& printerPage);

private:
    GWorldPtr fOffscreen = nullptr;
    SInt16 fDPI = 72;
};

// The print handler of the processor's system-printer jobs: the document name is the job file's, the print
// settings those kept in the job file (else the system printer's defaults).
class TNelvChooserPrintHandler {
public:
    explicit TNelvChooserPrintHandler(TChooserPrint* view) : fView(view) {}
    void SetDocName(const std::string& name) { fDocName = name; }
    const std::string& GetDocName() const { return fDocName; }
    // Takes the settings record 'PRNT' 128 of the job file's resources; false (and the defaults kept) when the
    // file has none that can be read.
    bool RestorePrintInfo(const FSSpec& jobFile);
    const printing::PrintSettings& GetPrintInfo() const { return fSettings; }
    // Command 177: one copy without a dialog. True when the printer took the page; otherwise `why` tells.
    bool DoPrintCommand(long command, std::string& why);

private:
    TChooserPrint* fView;
    std::string fDocName;
    printing::PrintSettings fSettings;
};

inline constexpr const char* kCouldNotRestorePrintInfoText = "Could Not Restore Print Info Record From Job File\xC9";

} // namespace processor
