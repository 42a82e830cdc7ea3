/*
 * Builds a window that shows the listed pictures with their orders, prices and grand total,
 * together with a second copy out of sight that is laid out in pages for printing. DoPostCreate
 * makes the copy and its print handler, then fills the window with Setup and the copy with
 * SetupForPrinting. Both take their pictures from ShownPictures and their blocks from
 * summaryMakeBlock; each block reads its picture's order file and answers with its price. Blocks
 * are found again by an identifier made from the picture's place in the input list, so the list
 * must keep its order while the window is open. A changed order is written to its file first, then
 * the block is read again and Reset renews the totals and the copy.
 */
#include "station/app/OrderSummaryWindow.h"

#include "foundation/FileLookup.h"
#include "foundation/ImageImportExport.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TStdPrintHandler.h"
#include "platform/macapp/TViewServer.h"
#include "platform/quickdraw/Fonts.h"
#include "prefs/GeneralPrefs.h"
#include "prefs/PrintPackages.h"
#include "prefs/PrintServerPrefs.h"
#include "prefs/PrintingPrefs.h"
#include "prefs/SettingsRecords.h"
#include "station/app/StationPrintCall.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/layout/TEditTextObject.h"
#include "station/orders/DatabaseRecords.h"
#include "station/orders/SchoolPhotographyView.h"
#include "station/orders/StudentOrderFiles.h"
#include "station/printing/SystemPrintHandlers.h"
#include "station/printing/TGeneralPrintHandler.h"
#include "widgets/EventPollHooks.h"
#include "widgets/FieldFormatting.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/TOffscreenPicture.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr IDType kOrderBlocks = FOUR_CHAR_CODE("n_up");
constexpr IDType kFirstOrderBlock = FOUR_CHAR_CODE("vw00");
// The identifier of place 0; a block's own is this number plus its picture's place.
constexpr SInt16 kOrderLineHeight = 14;
constexpr SInt16 kOrderLinesShown = 8;
// Widths of the package name, the quantity, the unit price and the line's amount, 210 together.
constexpr SInt16 kOrderColumns[4] = {105, 25, 40, 40};
constexpr IDType kPrintableCopy = FOUR_CHAR_CODE("prvw");
constexpr IDType kSummaryPicture = FOUR_CHAR_CODE("pict");
// The items of the printable copy that stay when it is built again: the totals' band ('tstr', 'totl', 'line', which
// hold the price texts) and the summary's picture.
constexpr IDType kKeptPrintItems[] = {FOUR_CHAR_CODE("tstr"), FOUR_CHAR_CODE("totl"), kSummaryPicture,
                                      FOUR_CHAR_CODE("line")};
// Where the copy lies in the window: out of sight.
constexpr long kPrintableCopyPlace = 3000;
// The order blocks start below the summary's picture; the totals take the band below the last block.
constexpr long kBelowSummaryPicture = 175;
constexpr long kTotalsBandHeight = 70;

CStr255_AC summaryAmount(Float32 value) {
    CStr255_AC text;
    Float2String(double(value), CStr255_AC("###0.00"), text);
    return text;
}

// An item that is absent or is not static text is passed over without a message.
void summaryShow(TView* view, IDType id, const CStr255_AC& text) {
    if (auto* shown = dynamic_cast<TStaticText*>(view->FindSubView(id)))
        shown->SetText(text, true);
}

// A picture that is null or has no file gives an empty spec.
FSSpec summarySpecOf(const TImageFileObject* picture) {
    FSSpec spec{};
    if (picture != nullptr && picture->GetFile() != nullptr)
        picture->GetFile()->GetFileSpec(spec);
    return spec;
}

// The picture's order file, or the preset order (package k, quantity 0) when it has none.
tStudentOrderStruct summaryOrderOf(const TImageFileObject* picture) {
    tStudentOrderStruct order{};
    for (SInt16 k = 0; k < kOrderEntries; ++k)
        order.entries[k] = {SInt16(k + 1), 0};
    readStudentOrderFile(summarySpecOf(picture), &order);
    return order;
}

// Shows the picture in the block's 'pict': its own image (a copy, or itself when `borrow` is set) or, without one,
// the input handler's thumbnail of it.
void summaryShowPicture(TView* block, TNELVFileHandler* handler, SInt16 place, bool borrow) {
    auto* view = dynamic_cast<TOffscreenPicture*>(block->FindSubView(kSummaryPicture));
    TImageFileObject* picture = handler->ImageAt(place);
    if (view == nullptr || picture == nullptr)
        return;
    GWorldPtr image = nullptr;
    bool owned = true;
    if (picture->GetOffscreen() != nullptr) {
        // A copy belongs to the view and goes with it; a borrowed image still belongs to the
        // picture, so the view must not dispose of it. Borrowing spares the printable copy a
        // second duplicate of each image.
        owned = !borrow;
        image = borrow ? picture->GetOffscreen() : myDuplicateGWorld(picture->GetOffscreen());
    } else {
        // The handler makes the thumbnail of its current file, so this picture is made current
        // first and stays so afterwards. The view owns the thumbnail even when `borrow` is set.
        handler->SetCurrentFile(place);
        image = handler->GetThumbnailImage();
    }
    view->SetDoDisposeOffscreen(owned);
    view->SetOffscreen(image);
}

// The order block of the picture at `place` of the list, made from the description at (0, y) in `holder`: its
// identifier, its picture, its name and its order. One for printing borrows the picture's image, draws it for
// printing and grows with its order; none when the description makes no order block.
TOrderView* summaryMakeBlock(TView* holder, SInt16 viewID, long y, TNELVFileHandler* handler, SInt16 place,
                             bool forPrinting) {
    auto* block = dynamic_cast<TOrderView*>(gViewServer->DoCreateViews(nullptr, holder, viewID, CLongPoint_AC(0, y)));
    if (block == nullptr)
        return nullptr;
    // Plain addition on the four-character code, not decimal digits: place 3 gives 'vw03', while
    // place 10 gives 'vw0:', the character after '9'. OrderViewOf does the same sum, so the two
    // must change together.
    block->SetIdentifier(IDType(UInt32(kFirstOrderBlock) + UInt32(place)));
    summaryShowPicture(block, handler, place, forPrinting);
    if (TView* picture = block->FindSubView(kSummaryPicture); picture != nullptr && forPrinting)
        picture->SetDrawForPrinting(true);
    // The picture is not checked for null here: the places passed in come from ShownPictures,
    // which leaves null pictures out.
    summaryShow(block, FOUR_CHAR_CODE("file"), handler->ImageAt(place)->GetFileName());
    block->Setup(handler->ImageAt(place), forPrinting);
    return block;
}

// Finds the picture by its pointer and counts from 1; 0 means it is not in the list.
SInt16 summaryPlaceOf(const TImageFileObject* picture) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler != nullptr)
        for (SInt16 i = 1; i <= handler->GetNumberOfFiles(); ++i)
            if (handler->ImageAt(i) == picture)
                return i;
    return 0;
}

} // namespace

// Shipping is not taxed, and the total is summed from the values, not from the formatted texts. A
// subtotal of 40.00 at 7.5 percent with 5.00 shipping gives 3.00 tax and 48.00 in total.
OrderSummaryTexts OrderSummaryAmounts(Float32 subtotal, Float32 taxPercent, Float32 shipping) {
    const Float32 tax = (taxPercent / 100.0f) * subtotal;
    OrderSummaryTexts texts;
    texts.subtotal = summaryAmount(subtotal);
    texts.tax = summaryAmount(tax);
    texts.taxLabel = CStr255_AC(("Sales Tax " + summaryAmount(taxPercent).ToString() + "%:").c_str());
    texts.shipping = summaryAmount(shipping);
    texts.total = summaryAmount(subtotal + (shipping + tax));
    return texts;
}

// The order lines

Float32 TOrderListView::Setup(const FSSpec& picture, bool grow) {
    // Rows and columns are taken out first because Setup runs again on the same grid after an
    // order is changed.
    DelRowFirst(GetNumberOfRows());
    DelColFirst(GetNumberOfColumns());
    fLines.clear();
    Float32 subtotal = 0;
    tStudentOrderStruct order{};
    for (SInt16 k = 0; k < kOrderEntries; ++k)
        order.entries[k] = {SInt16(k + 1), 0};
    // Without a readable order file the grid has no lines and the subtotal stays 0.
    if (readStudentOrderFile(picture, &order)) {
        // Only as many entries count as there are packages, with at least 1 and at most the
        // entries an order holds. Quantities beyond that are neither shown nor priced.
        const SInt16 entries = std::clamp<SInt16>(GetNumberOfPackages(), 1, kOrderEntries);
        for (SInt16 k = 0; k < entries; ++k)
            if (order.entries[k].quantity > 0) {
                fLines.push_back(order.entries[k]);
                // The price is that of the package named in the entry, whatever the entry's
                // position. Two of a package at 10.00 and one at 5.50 make two lines and a
                // subtotal of 25.50.
                subtotal += GetPackagePrice(order.entries[k].package) * Float32(order.entries[k].quantity);
            }
    }
    if (!fLines.empty())
        InsRowLast(SInt16(fLines.size()), kOrderLineHeight);
    for (SInt16 width : kOrderColumns)
        InsColLast(1, width);
    if (grow && fLines.size() > size_t(kOrderLinesShown))
        if (TView* holder = GetSuperView()) {
            CLongRect_AC frame;
            holder->GetFrame(frame);
            // The view around the grid grows to fit every line: 11 lines of 14 make it 154 high
            // instead of the 112 that 8 lines take. On screen, where `grow` is not set, the frame
            // is left as it is.
            frame.bottom = frame.top + long(kOrderLineHeight) * long(fLines.size());
            holder->SetFrame(frame, true);
        }
    return subtotal;
}

void TOrderListView::GetText(const GridCell& cell, CStr255_AC& text) {
    text = CStr255_AC();
    // Cells count from 1 and the lines from 0, so row 1 is the first line; a row outside the lines
    // gives empty text.
    if (cell.v < 1 || size_t(cell.v) > fLines.size())
        return;
    const tStudentOrderEntry& line = fLines[size_t(cell.v - 1)];
    // Looked up at each call rather than kept with the line, so a drawn cell follows the package's
    // present price.
    const Float32 price = GetPackagePrice(line.package);
    switch (cell.h) {
    case 1:
        text = GetMyPackageName(line.package);
        break;
    case 2:
        text = CStr255_AC(std::to_string(line.quantity).c_str());
        break;
    case 3:
        text = summaryAmount(price);
        break;
    case 4:
        text = summaryAmount(Float32(line.quantity) * price);
        break;
    default:
        break;
    }
}

void TOrderListView::DrawCell(const GridCell& cell, const CLongRect_AC& rect) {
    CStr255_AC text;
    GetText(cell, text);
    TextStyle style = GetTextStyle();
    style.tsFont = 3; // Geneva
    style.tsSize = 10;
    style.tsColor = RGBColor{0, 0, 0};
    SetTextStyle(style, false);
    SetPortTextStyle();
    const Rect box = ViewToQD(rect);
    const SInt16 width = StringWidth(text.Ptr());
    // The two money columns are set against the right edge, the others against the left, each 2
    // away from it. In a box from 130 to 170, a price 30 wide starts at 138.
    MoveTo(cell.h >= 3 ? SInt16(box.right - 2 - width) : SInt16(box.left + 2), SInt16(box.bottom - 3));
    DrawString(text.Ptr());
}

// One picture's block

Float32 TOrderView::Setup(TImageFileObject* picture, bool grow) {
    // Lets the grid read the order and keeps the sum as the block's price, which the window later
    // adds up through GetTotalPrice. A block without a grid has a price of 0.
    fPicture = picture;
    fTotalPrice = 0;
    if (auto* grid = dynamic_cast<TOrderListView*>(FindSubView(FOUR_CHAR_CODE("grid"))))
        fTotalPrice = grid->Setup(summarySpecOf(picture), grow);
    fExtraHeight = 0;
    if (auto* grid = dynamic_cast<TOrderListView*>(FindSubView(FOUR_CHAR_CODE("grid")));
        grow && grid != nullptr && grid->LineCount() > kOrderLinesShown) {
        // The grid has already enlarged the view around it; the block must grow by the same
        // difference. For 11 lines that is 154 less 112, so 42.
        fExtraHeight = SInt16(kOrderLineHeight * grid->LineCount() - kOrderLineHeight * kOrderLinesShown);
        CLongRect_AC frame;
        GetFrame(frame);
        // Added to the present frame, so a growing Setup counts on a newly made block; a second
        // one would add the height again.
        frame.bottom += fExtraHeight;
        SetFrame(frame, true);
    }
    summaryShow(this, FOUR_CHAR_CODE("subt"), summaryAmount(fTotalPrice));
    return fTotalPrice;
}

// Lets the operator edit the picture's order, writes it, and brings this block, the window's
// totals and the printable copy up to date. A cancelled window changes nothing.
void TOrderView::ChangeOrder() {
    if (fPicture == nullptr)
        return;
    CStr255_AC student = getCustomerNameFromFileName(fPicture->GetFileName());
    CStr255_AC fileName = fPicture->GetFileName();
    // An open school window knows the customer and file shown to the operator, so its texts
    // replace those derived from the file name.
    if (TSchoolPhotographyView* school = openSchoolPhotographyView()) {
        student = school->GetCurrentCustomer();
        if (auto* shown = dynamic_cast<TStaticText*>(school->FindSubView(FOUR_CHAR_CODE("file"))))
            fileName = shown->GetText();
    }
    const tStudentOrderStruct order = summaryOrderOf(fPicture);
    tStudentOrderStruct confirmed{};
    if (!PoseQuantityWindow(fPicture->GetOffscreen(), student, &fileName, &order, confirmed))
        return;
    // Written whether or not the school window is open: a change confirmed here is the picture's order.
    writeStudentOrderFile(summarySpecOf(fPicture), &confirmed);
    // Setup reads the order back from the file, so it must come after the write. The block on
    // screen keeps its size.
    Setup(fPicture, false);
    // The block holds no pointer to its window, so it climbs through the views that contain it
    // until it meets the summary.
    for (TView* holder = GetSuperView(); holder != nullptr; holder = holder->GetSuperView())
        if (auto* summary = dynamic_cast<TOrderSummaryWindow*>(holder)) {
            summary->Reset();
            break;
        }
}

// Answers -1 when the block has no picture, otherwise what StationPrint answers.
SInt16 TOrderView::PrintOrder() {
    if (fPicture == nullptr)
        return -1;
    // Read from the file at each print, so the last confirmed order is the one printed.
    const tStudentOrderStruct order = summaryOrderOf(fPicture);
    StationPrintRequest request;
    request.what = cPrint_Order;
    request.order = &order;
    // The request names the picture by its place in the list, looked up now by pointer rather than
    // taken from the block's identifier.
    request.imageNumber = summaryPlaceOf(fPicture);
    request.background = getMyPrintServerPrefs()->backgroundPrinting != 0;
    return StationPrint(request);
}

// Buttons are told apart by identifier. An event with no source, or from another item, goes on to
// the base class.
void TOrderView::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (id == FOUR_CHAR_CODE("edit"))
        ChangeOrder();
    else if (id == FOUR_CHAR_CODE("prnt"))
        PrintOrder();
    else
        TView::DoEvent(eventNumber, source, event);
}

// The summary

bool TOrderSummaryWindow::IsCurrentStudent(const CStr255_AC& fileName) {
    TSchoolPhotographyView* school = openSchoolPhotographyView();
    if (school == nullptr)
        return false;
    CStr255_AC student =
        getCustomerNameFromFileName(CStr255_AC(ConstStr255Param(school->GetCurrentPictureSpec().name)));
    CStr255_AC name = fileName;
    // Both names go to capitals, so the comparison ignores letter case.
    convertStringToUpper(student);
    convertStringToUpper(name);
    const std::string_view s = student.View(), n = name.View();
    // An empty student name would be the beginning of every file name, so it matches none.
    if (s.empty() || n.size() < s.size() || n.compare(0, s.size(), s) != 0)
        return false;
    // The name must end there: SMITH is not SMITHSON.
    return n.size() == s.size() || n[s.size()] == '_' || n[s.size()] == '.';
}

TOrderSummaryWindow::TOrderSummaryWindow() = default;

// Copies the window part only: the printable copy and its print handler belong to one window and
// are not taken over from `other`.
TOrderSummaryWindow::TOrderSummaryWindow(const TOrderSummaryWindow& other) : TWindow(other) {}

TOrderSummaryWindow::~TOrderSummaryWindow() = default;

// Answers with the handler of the printable copy, so printing the window prints the copy's pages
// and not the controls on screen.
TStdPrintHandler* TOrderSummaryWindow::GetPrintHandler() const {
    return GetStdPrintHandlerOf(fPrintableCopy);
}

// The order matters: the copy must exist before its handlers are attached, and its handler must be
// there before SetupForPrinting, which takes the page height from it.
void TOrderSummaryWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    if (gViewServer != nullptr)
        fPrintableCopy = gViewServer->DoCreateViews(nullptr, this, kOrderPrintCopyView,
                                                    CLongPoint_AC(kPrintableCopyPlace, kPrintableCopyPlace));
    if (fPrintableCopy != nullptr) {
        // The copy's handler is a behaviour of the copy, freed with it; the window's passes 'summ' on to it.
        auto* printer = new TStdPrintHandler(nullptr, fPrintableCopy);
        printer->InstallMargins(CLongRect_AC(0, 0, 0, 0));
        fRedirectedPrintHandler = std::make_unique<TRedirectedPrintHandler>(this);
        fRedirectedPrintHandler->SetViewToPrint(fPrintableCopy);
    }
    TNELVFileHandler* handler = getCurrentInputHandler();
    TMyProgressIndicator* progress = getTMyProgressIndicator();
    // Two steps for each picture, as Setup and SetupForPrinting each walk the whole list once: 30
    // pictures make 60 steps.
    progress->Start(2L * (handler != nullptr ? handler->GetNumberOfFiles() : 0), kGettingOrdersProgressView,
                    CStr255_AC("Getting Orders\xC9"), 0);
    // Set only around the two walks; it lets AdvanceProgress work, and it must be cleared before
    // the indicator is stopped.
    fGatheringOrders = true;
    Setup();
    SetupForPrinting(fPrintableCopy);
    fGatheringOrders = false;
    progress->Stop();
}

// Gives the places to show, counted from 1 and in list order. Both walks use it, so the window and
// the copy choose pictures by the same rule.
std::vector<SInt16> TOrderSummaryWindow::ShownPictures() const {
    std::vector<SInt16> shown;
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr)
        return shown;
    const bool showAll = GetCustomerOrderFields(*getMyCustomerOrderPrefs()).showAllPictures != 0;
    const bool sitting = handler->IsStartSitting();
    for (SInt16 i = 1; i <= handler->GetNumberOfFiles(); ++i) {
        // At the start of a sitting the pictures of every student qualify, otherwise only the
        // current student's. The order file is looked for last, and only when the settings do not
        // ask for all pictures.
        const TImageFileObject* picture = handler->ImageAt(i);
        if (picture != nullptr && (sitting || IsCurrentStudent(picture->GetFileName())) &&
            (showAll || doesStudentHaveOrders(summarySpecOf(picture))))
            shown.push_back(i);
    }
    return shown;
}

void TOrderSummaryWindow::AdvanceProgress() const {
    // Only while the window is being built: a stopped indicator would open its window again.
    if (!fGatheringOrders)
        return;
    if (TMyProgressIndicator* progress = gProgressIndicator)
        progress->Continue(1);
    doApplicationPollEvent();
}

TOrderView* TOrderSummaryWindow::OrderViewOf(SInt16 imageNumber) {
    // The window's own blocks: the printable copy holds blocks of the same identifiers.
    TView* blocks = FindSubView(kOrderBlocks);
    // Null for a picture that has no block, which callers use to pass over pictures not shown.
    return blocks != nullptr
               ? dynamic_cast<TOrderView*>(blocks->FindSubView(IDType(UInt32(kFirstOrderBlock) + UInt32(imageNumber))))
               : nullptr;
}

// Stacks one block for each shown picture, each starting where the one before ends, and sums their
// prices. Blocks already there are not removed, so this is for a newly made window; later changes
// go through Reset.
void TOrderSummaryWindow::Setup() {
    TView* blocks = FindSubView(kOrderBlocks);
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (blocks == nullptr || handler == nullptr || gViewServer == nullptr)
        return;
    const std::vector<SInt16> shown = ShownPictures();
    Float32 total = 0;
    long y = 0;
    long count = 0;
    // Walks every picture and not just the shown ones, so that the progress advances once for
    // each, as its total expects.
    for (SInt16 i = 1; i <= handler->GetNumberOfFiles(); ++i) {
        if (std::find(shown.begin(), shown.end(), i) != shown.end()) {
            if (TOrderView* block = summaryMakeBlock(blocks, kOrderBlockView, y, handler, i, false)) {
                total += block->GetTotalPrice();
                CLongRect_AC frame;
                block->GetFrame(frame);
                y += frame.bottom - frame.top;
                ++count;
            }
        }
        AdvanceProgress();
    }
    CalculateTotalPrice(this, total);
    CLongRect_AC frame;
    blocks->GetFrame(frame);
    frame.bottom = frame.top + kOrderBlockHeight * count;
    blocks->SetFrame(frame, true);
}

// Rebuilds the copy from the order files at each call: old blocks go, the summary's picture is
// loaded, new blocks are stacked page by page and the totals follow. `y` is the running foot of
// what has been placed.
void TOrderSummaryWindow::SetupForPrinting(TView* printView) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (printView == nullptr || handler == nullptr || gViewServer == nullptr)
        return;
    const TStdPrintHandler* printer = GetStdPrintHandlerOf(printView);
    // Without a print handler the height is 0, which turns off the page breaks below, and
    // everything simply follows on.
    const long pageHeight = printer != nullptr ? printer->GetInkRect().bottom : 0;
    // A list of its own, because removing items while walking the view's list would disturb the
    // walk.
    const std::vector<TView*> items = printView->GetSubViews();
    for (TView* item : items)
        if (std::find(std::begin(kKeptPrintItems), std::end(kKeptPrintItems), item->GetIdentifier()) ==
            std::end(kKeptPrintItems)) {
            // Taken out of the view before it is deleted, so the view keeps no pointer to a freed
            // item.
            printView->RemoveSubView(item);
            delete item;
        }
    long y = 0;
    if (auto* picture = dynamic_cast<TOffscreenPicture*>(printView->FindSubView(kSummaryPicture))) {
        const FSSpec file = GetCustomerOrderOverlayFile(*getMyCustomerOrderPrefs());
        GWorldPtr image = file.name[0] != 0 && IsExistingFile(file) ? getGWorldFromFileSpec(file) : nullptr;
        picture->SetDrawForPrinting(true);
        // The image is loaded for this view alone, so the view disposes of it.
        picture->SetDoDisposeOffscreen(true);
        picture->SetOffscreen(image);
        // Without the picture its place goes to the orders.
        picture->Show(image != nullptr, false);
        if (image != nullptr)
            y = kBelowSummaryPicture;
    }
    // A block, or the totals' band, that would reach past a page's foot starts the next page.
    long pages = 1;
    const auto place = [&](TView* view) {
        CLongRect_AC frame;
        view->GetFrame(frame);
        const long height = frame.GetHeight();
        view->Locate(CLongPoint_AC(frame.left, y), false);
        y += height;
        // With pages 700 high, a block of 100 placed at 640 would end at 740. It moves to 700, the
        // next one starts at 800, and the second page is now the current one.
        if (pageHeight > 0 && y > pages * pageHeight && height <= pageHeight) {
            view->Locate(CLongPoint_AC(frame.left, pages * pageHeight), false);
            y = pages * pageHeight + height;
            ++pages;
        }
    };
    const std::vector<SInt16> shown = ShownPictures();
    Float32 total = 0;
    for (SInt16 i = 1; i <= handler->GetNumberOfFiles(); ++i) {
        if (std::find(shown.begin(), shown.end(), i) != shown.end()) {
            if (TOrderView* block = summaryMakeBlock(printView, kOrderPrintBlockView, y, handler, i, true)) {
                total += block->GetTotalPrice();
                // The block has already grown with its order, so the height measured here is
                // final.
                place(block);
            }
        }
        AdvanceProgress();
    }
    CalculateTotalPrice(printView, total);
    // The totals' band below the last block, kept whole on one page.
    TView* band = printView->FindSubView(FOUR_CHAR_CODE("totl"));
    // Kept apart from `y` because the three items are placed from the same line: the rule 2 below
    // it, 'totl' 6 and 'tstr' 8.
    const long bandTop = y;
    // Only items directly in the copy are moved; one that lies inside another moves along with its
    // holder.
    for (IDType id : {FOUR_CHAR_CODE("line"), FOUR_CHAR_CODE("tstr"), FOUR_CHAR_CODE("totl")})
        if (TView* item = printView->FindSubView(id); item != nullptr && item->GetSuperView() == printView) {
            CLongRect_AC frame;
            item->GetFrame(frame);
            const long offset = item == band ? 6 : id == FOUR_CHAR_CODE("line") ? 2 : 8;
            item->Locate(CLongPoint_AC(frame.left, bandTop + offset), false);
        }
    // With pages 700 high and the band at 650, its foot would be at 720, so all three items move
    // down by 50 to the next page. The second condition leaves a band alone that already starts at
    // the top of a page.
    if (pageHeight > 0 && bandTop + kTotalsBandHeight > pages * pageHeight && bandTop > (pages - 1) * pageHeight) {
        const long moved = pages * pageHeight - bandTop;
        for (IDType id : {FOUR_CHAR_CODE("line"), FOUR_CHAR_CODE("tstr"), FOUR_CHAR_CODE("totl")})
            if (TView* item = printView->FindSubView(id); item != nullptr && item->GetSuperView() == printView)
                item->Locate(item->GetLocation() + CLongPoint_AC(0, moved), false);
        y += moved;
    }
    CLongRect_AC frame;
    printView->GetFrame(frame);
    // The copy ends below the band, so its height takes in every page that has something on it.
    frame.bottom = frame.top + y + kTotalsBandHeight;
    printView->SetFrame(frame, false);
}

// Serves the window and the copy alike. Tax and shipping are read from the settings at each call,
// so a change there shows at the next recalculation.
void TOrderSummaryWindow::CalculateTotalPrice(TView* view, Float32 subtotal) {
    const CustomerOrderFields settings = GetCustomerOrderFields(*getMyCustomerOrderPrefs());
    const OrderSummaryTexts texts = OrderSummaryAmounts(subtotal, settings.salesTax, settings.shipping);
    summaryShow(view, FOUR_CHAR_CODE("ttlp"), texts.subtotal);
    summaryShow(view, FOUR_CHAR_CODE("stax"), texts.tax);
    summaryShow(view, FOUR_CHAR_CODE("taxs"), texts.taxLabel);
    summaryShow(view, FOUR_CHAR_CODE("shah"), texts.shipping);
    summaryShow(view, FOUR_CHAR_CODE("tota"), texts.total);
}

// Adds up the prices the window's blocks already hold, so a changed block must have run its Setup
// first. Only the printable copy is built anew.
void TOrderSummaryWindow::Reset() {
    Float32 total = 0;
    if (TNELVFileHandler* handler = getCurrentInputHandler())
        for (SInt16 i = 1; i <= handler->GetNumberOfFiles(); ++i)
            if (TOrderView* block = OrderViewOf(i))
                total += block->GetTotalPrice();
    CalculateTotalPrice(this, total);
    SetupForPrinting(FindSubView(kPrintableCopy));
}

void TOrderSummaryWindow::PrintAllOrders() {
    tPrintingPrefs* printing = getMyPrintingPrefs();
    const SInt16 removing = printing->removePrinted;
    if (removing != 0) {
        // The loop below and the block identifiers both count on places that stay put. If a
        // printed picture left the list, those behind it would move up one place and no longer
        // match their blocks.
        printing->removePrinted = 0;
        DisplayNormalMessage("Printed Images will not be removed from the thumbnail bar!");
    }
    // Pictures without a block in the window are not printed; each of the others goes out as a
    // print request of its own.
    if (TNELVFileHandler* handler = getCurrentInputHandler())
        for (SInt16 i = 1; i <= handler->GetNumberOfFiles(); ++i)
            if (TOrderView* block = OrderViewOf(i))
                block->PrintOrder();
    // The operator's setting comes back once every request has been made.
    printing->removePrinted = removing;
}

void TOrderSummaryWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    // 'pral' prints each picture's order and 'summ' the summary itself, through the handler that
    // redirects to the copy.
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (id == FOUR_CHAR_CODE("pral"))
        PrintAllOrders();
    else if (id == FOUR_CHAR_CODE("summ")) {
        // One copy of the printable copy, without the print dialog.
        if (fRedirectedPrintHandler != nullptr)
            fRedirectedPrintHandler->DoMenuCommand(cPrintOne);
    } else if (id == FOUR_CHAR_CODE("uplo"))
        return;
    else
        TWindow::DoEvent(eventNumber, source, event);
}

MA_DEFINE_CLASS(TOrderListView)
MA_DEFINE_CLASS(TOrderView)
MA_DEFINE_CLASS(TOrderSummaryWindow)

void RegisterOrderSummaryClasses() {
    // The window and its blocks are made from view templates, which need their classes registered,
    // so this must run before ShowOrderSummary. A further class used there needs both its macro
    // line and a call here.
    RegisterClass_TOrderListView();
    RegisterClass_TOrderView();
    RegisterClass_TOrderSummaryWindow();
}

void ShowOrderSummary() {
    if (gViewServer == nullptr)
        return;
    TWindow* summary = gViewServer->NewTemplateWindow(kOrderSummaryWindowView, nullptr);
    if (summary == nullptr)
        return;
    // The orders are gathered while the window is created, so it is complete when it is posed. The
    // call returns when the operator dismisses it.
    summary->PoseModally();
    // Set before Close, so that closing also frees the window and with it the printable copy.
    summary->SetFreeOnClosing(true);
    summary->Close();
}
