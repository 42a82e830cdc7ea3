/*
 * Prints a view page by page: each page is drawn into an offscreen, written to a temporary PNG
 * file, handed to the printer and removed. The page grid is not stored but worked out on each call
 * from fInkRect, fMargins and the view's current print extent, so a page number holds only while
 * these stay the same. Print therefore refreshes fInkRect before it counts the pages. fFailure
 * carries the reason out of whichever step stopped the printing.
 */
#include "platform/macapp/TStdPrintHandler.h"

#include "platform/imaging/ImageFiles.h"
#include "platform/macapp/MenuCommands.h"
#include "platform/macapp/TDocument.h"
#include "platform/macapp/TView.h"
#include "platform/macapp/TWindow.h"
#include "platform/posix/TemporaryFile.h"
#include "platform/printing/PrintDialog.h"

#include <algorithm>
#include <system_error>

namespace {

// Views are laid out in points.
constexpr int kViewResolution = 72;
// The framework's page while no printer tells its own: US Letter without margins.
constexpr long kLetterWidth = 612;
constexpr long kLetterHeight = 792;

// Rounds up, so a started page counts as a whole one: 800 over 792 gives 2, 792 over 792 gives 1.
// A divisor of 0 or less gives 0.
long ceilDiv(long value, long by) {
    return by > 0 ? (value + by - 1) / by : 0;
}

} // namespace

TStdPrintHandler::TStdPrintHandler(TDocument* itsDocument, TView* itsView) : fDocument(itsDocument) {
    // Called from the constructor, this runs the version of this class even when a subclass
    // overrides it.
    SetDefaultPrintInfo();
    if (itsView != nullptr)
        itsView->AddBehavior(this);
}

void TStdPrintHandler::SetDefaultPrintInfo() {
    SetPrintInfo(printing::PrintSettings{});
}

void TStdPrintHandler::SetPrintInfo(const printing::PrintSettings& settings) {
    fPrintInfo = settings;
    UpdatePage();
}

void TStdPrintHandler::UpdatePage() {
    printing::PrinterPage page;
    // The printer's pixels become points: 2550 pixels at 300 per inch are 612 points. The
    // resolution is tested before it divides. A failure is not reported here, because the Letter
    // page stands in for it.
    if (printing::GetPrinterPage(fPrintInfo, kViewResolution, page, nullptr) && page.resolution > 0 && page.width > 0 &&
        page.height > 0)
        fInkRect = CLongRect_AC(0, 0, page.width * kViewResolution / page.resolution,
                                page.height * kViewResolution / page.resolution);
    else
        fInkRect = CLongRect_AC(0, 0, kLetterWidth, kLetterHeight);
}

void TStdPrintHandler::InstallMargins(const CLongRect_AC& margins) {
    fMargins = margins;
}

CLongRect_AC TStdPrintHandler::GetPageInterior() const {
    // Margins of 36 on a Letter page leave 36, 36, 576, 756, an interior of 540 by 720.
    return CLongRect_AC(fInkRect.left + fMargins.left, fInkRect.top + fMargins.top, fInkRect.right - fMargins.right,
                        fInkRect.bottom - fMargins.bottom);
}

long TStdPrintHandler::GetPageCount() const {
    TView* view = GetView();
    if (view == nullptr)
        return 0;
    CLongRect_AC extent;
    view->GetPrintExtent(extent);
    const CLongRect_AC interior = GetPageInterior();
    if (extent.IsEmpty() || interior.IsEmpty())
        return 0;
    // An extent of 1000 by 1500 on an interior of 540 by 720 takes 3 rows of 2 pages, so 6.
    return ceilDiv(extent.GetHeight(), interior.GetHeight()) * ceilDiv(extent.GetWidth(), interior.GetWidth());
}

CLongRect_AC TStdPrintHandler::GetPageArea(long page) const {
    // This test also covers a missing view and an empty interior, as both give a count of 0; the
    // lines below rely on it for GetView and for dividing by "across".
    if (page < 1 || page > GetPageCount())
        return CLongRect_AC();
    CLongRect_AC extent;
    GetView()->GetPrintExtent(extent);
    const CLongRect_AC interior = GetPageInterior();
    const long across = ceilDiv(extent.GetWidth(), interior.GetWidth());
    // Pages run across first, then down. With 2 across, page 4 is row 1, column 1; for the 1000 by
    // 1500 extent it starts at 540, 720 and is cut off at 1000 on the right.
    const long row = (page - 1) / across;
    const long column = (page - 1) % across;
    const long left = extent.left + column * interior.GetWidth();
    const long top = extent.top + row * interior.GetHeight();
    return CLongRect_AC(left, top, std::min(extent.right, left + interior.GetWidth()),
                        std::min(extent.bottom, top + interior.GetHeight()));
}

GWorldPtr TStdPrintHandler::DrawPage(long page) const {
    const CLongRect_AC area = GetPageArea(page);
    if (area.IsEmpty())
        return nullptr;
    const Rect bounds = CLongRect_AC(0, 0, fInkRect.GetWidth(), fInkRect.GetHeight()).ToRect();
    GWorldPtr image = nullptr;
    if (NewGWorld(&image, 32, &bounds, nullptr, nullptr, 0) != noErr || image == nullptr)
        return nullptr;
    // The caller's port is put back once the page is white; DrawIntoPage is given the image
    // itself.
    CGrafPtr savedPort;
    GDHandle savedDevice;
    GetGWorld(&savedPort, &savedDevice);
    SetGWorld(image, nullptr);
    ClipRect(&bounds);
    BackColor(whiteColor);
    EraseRect(&bounds);
    SetGWorld(savedPort, savedDevice);
    const CLongRect_AC interior = GetPageInterior();
    // The image starts at 0, 0, so the ink rectangle's origin is taken off the interior's to find
    // where the view's part goes.
    GetView()->DrawIntoPage(image, area, CLongPoint_AC(interior.left - fInkRect.left, interior.top - fInkRect.top));
    return image;
}

void TStdPrintHandler::DoMenuCommand(CommandNumber commandNumber) {
    if (commandNumber == cPrint || commandNumber == cPrintOne)
        Print(commandNumber);
    else
        TBehavior::DoMenuCommand(commandNumber);
}

TView* TStdPrintHandler::GetView() const {
    return dynamic_cast<TView*>(GetOwner());
}

void TStdPrintHandler::DoSetupMenus() {
    const bool printable = GetPageCount() > 0;
    Enable(cPrint, printable);
    Enable(cPrintOne, printable);
}

bool TStdPrintHandler::Print(CommandNumber commandNumber) {
    fFailure.clear();
    if (commandNumber == cPrint && !PoseJobDialog())
        return false;
    // The page of the printer that prints now: the dialog may have chosen another.
    printing::PrinterPage printer;
    // Unlike UpdatePage, printing does not fall back to Letter: without a page from the printer it
    // stops with the reason.
    if (!printing::GetPrinterPage(fPrintInfo, kViewResolution, printer, &fFailure))
        return false;
    UpdatePage();
    const long pages = GetPageCount();
    if (pages == 0) {
        fFailure = "the view has nothing to print";
        return false;
    }
    // The first page that fails ends the loop; the jobs of earlier pages have already been handed
    // over.
    for (long page = 1; page <= pages; ++page) {
        GWorldPtr image = DrawPage(page);
        if (image == nullptr) {
            fFailure = "page " + std::to_string(page) + " could not be made";
            return false;
        }
        const std::optional<std::filesystem::path> file = posix::MakeTemporaryFile("nelv-page-");
        OSErr written = ioErr;
        if (file) {
            imaging::ImageWriteOptions options;
            // Gives the image its true size: 612 pixels at 72 per inch are 8.5 inches.
            options.dpi = kViewResolution;
            written = imaging::WriteImageFile(*file, image, imaging::ImageFileFormat::png, options);
        }
        DisposeGWorld(image);
        // Stays 0 unless PrintFile sets it, so each failure above it ends at the test below.
        int job = 0;
        if (!file)
            fFailure = "no temporary file for page " + std::to_string(page);
        else if (written != noErr)
            fFailure = "page " + std::to_string(page) + " could not be written for the printer";
        else
            job = printing::PrintFile(fPrintInfo, *file, "image/png", GetDocName(), &fFailure);
        if (file) {
            // The file goes whether or not the job was accepted. The error code keeps a failed
            // removal from throwing, and fFailure keeps its reason.
            std::error_code ignored;
            std::filesystem::remove(*file, ignored);
        }
        if (job <= 0)
            return false;
    }
    return true;
}

bool TStdPrintHandler::PoseJobDialog() {
    // The dialog works on a copy, so cancelling leaves the settings as they were.
    printing::PrintSettings chosen = fPrintInfo;
    if (!printing::PosePrintDialog(GetDocName(), chosen))
        return false;
    SetPrintInfo(chosen);
    return true;
}

std::string TStdPrintHandler::GetDocName() const {
    if (fDocument != nullptr)
        return fDocument->GetTitle().ToString();
    CStr255_AC title;
    if (TWindow* window = GetView() != nullptr ? GetView()->GetWindow() : nullptr)
        window->GetTitle(title);
    return title.ToString();
}

TStdPrintHandler* GetStdPrintHandlerOf(TView* view) {
    if (view == nullptr)
        return nullptr;
    // With several print handlers attached, the first in the view's order is returned.
    for (TBehavior* behavior : view->GetBehaviors())
        if (auto* handler = dynamic_cast<TStdPrintHandler*>(behavior))
            return handler;
    return nullptr;
}
