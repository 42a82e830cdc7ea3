// The framework's printing of a view: a behaviour of the view it prints that takes the print commands, cuts the
// view's print extent into pages the size of the printer's printable area less the margins, draws each page's part
// of the view tree into a page image and hands it to the system printer as one job of one page. Views are laid out
// at 72 per inch, so a page is the printable area in points whatever the printer's own resolution.
#pragma once

#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/TBehavior.h"
#include "platform/printing/SystemPrinter.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <string>

class TDocument;
class TView;

// The framework's print commands: the page set-up, one copy as the settings stand, and a print through the print
// dialog.
enum : CommandNumber { cPageSetup = 176, cPrintOne = 177, cPrint = 178 };

class TStdPrintHandler : public TBehavior {
public:
    // Attaches itself to the view it prints (the view frees it); the document names the job, else the window. A
    // copy belongs to no view until one takes it.
    TStdPrintHandler(TDocument* itsDocument, TView* itsView);
    TStdPrintHandler(const TStdPrintHandler& other) = default;
    TStdPrintHandler* Clone() const override { return new TStdPrintHandler(*this); }

    // Settings
    // The system's default printer with its own options.
    virtual void SetDefaultPrintInfo();
    const printing::PrintSettings& GetPrintInfo() const { return fPrintInfo; }
    // Takes the settings and the page of their printer.
    void SetPrintInfo(const printing::PrintSettings& settings);
    // The margins (left, top, right, bottom, in points) kept clear inside the printable area.
    void InstallMargins(const CLongRect_AC& margins);

    // Pages
    // The printable area of the settings' printer in points, origin at its top-left: US Letter (612 × 792) without
    // margins while no printer tells its own.
    const CLongRect_AC& GetInkRect() const { return fInkRect; }
    // The part of a page the view prints on: the printable area less the margins.
    CLongRect_AC GetPageInterior() const;
    // The pages the view's print extent takes: rows of the interior's height, each cut into pages of its width.
    long GetPageCount() const;
    // The part of the view (view coordinates) that page `page` (1-based) prints; empty beyond the last page.
    CLongRect_AC GetPageArea(long page) const;
    // Page `page` as printed: white, the printable area's size, the page's part of the view drawn inside the
    // margins. A new offscreen the caller disposes; none beyond the last page.
    GWorldPtr DrawPage(long page) const;

    // Printing
    // cPrint and cPrintOne print the view (cPrint through the print dialog); the rest goes on to the view.
    void DoMenuCommand(CommandNumber commandNumber) override;
    void DoSetupMenus() override;
    // Prints every page; cPrint poses the job dialog first. True when every page was accepted by the printer;
    // false when cancelled (LastFailure empty) or when a page did not print (LastFailure says why).
    virtual bool Print(CommandNumber commandNumber);
    // The print dialog on the settings: true to print (the settings then hold the operator's choice).
    virtual bool PoseJobDialog();
    // The title of the jobs: the document's, else the window's.
    virtual std::string GetDocName() const;
    const std::string& LastFailure() const { return fFailure; }
    // The view it prints: its owner.
    TView* GetView() const;

private:
    // The page of the settings' printer, or US Letter at 72 dpi.
    void UpdatePage();

    TDocument* fDocument = nullptr;
    printing::PrintSettings fPrintInfo;
    CLongRect_AC fInkRect;
    CLongRect_AC fMargins;
    std::string fFailure;
};

// The framework print handler attached to the view, or null.
TStdPrintHandler* GetStdPrintHandlerOf(TView* view);
