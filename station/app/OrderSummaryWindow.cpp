#include "station/app/OrderSummaryWindow.h"

#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "platform/macapp/TEditText.h"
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
#include "station/printing/TGeneralPrintHandler.h"
#include "widgets/FieldFormatting.h"
#include "widgets/TOffscreenPicture.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr IDType kOrderBlocks = FOUR_CHAR_CODE("n_up");
constexpr IDType kFirstOrderBlock = FOUR_CHAR_CODE("vw00");
constexpr SInt16 kOrderLineHeight = 14;
constexpr SInt16 kOrderLinesShown = 8;
constexpr SInt16 kOrderColumns[4] = {105, 25, 40, 40};

CStr255_AC summaryAmount(Float32 value) {
    CStr255_AC text;
    Float2String(double(value), CStr255_AC("###0.00"), text);
    return text;
}

void summaryShow(TView* view, IDType id, const CStr255_AC& text) {
    if (auto* shown = dynamic_cast<TStaticText*>(view->FindSubView(id)))
        shown->SetText(text, true);
}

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

SInt16 summaryPlaceOf(const TImageFileObject* picture) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler != nullptr)
        for (SInt16 i = 1; i <= handler->GetNumberOfFiles(); ++i)
            if (handler->ImageAt(i) == picture)
                return i;
    return 0;
}

} // namespace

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
    DelRowFirst(GetNumberOfRows());
    DelColFirst(GetNumberOfColumns());
    fLines.clear();
    Float32 subtotal = 0;
    tStudentOrderStruct order{};
    for (SInt16 k = 0; k < kOrderEntries; ++k)
        order.entries[k] = {SInt16(k + 1), 0};
    if (readStudentOrderFile(picture, &order)) {
        const SInt16 entries = std::clamp<SInt16>(GetNumberOfPackages(), 1, kOrderEntries);
        for (SInt16 k = 0; k < entries; ++k)
            if (order.entries[k].quantity > 0) {
                fLines.push_back(order.entries[k]);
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
            frame.bottom = frame.top + long(kOrderLineHeight) * long(fLines.size());
            holder->SetFrame(frame, true);
        }
    return subtotal;
}

void TOrderListView::GetText(const GridCell& cell, CStr255_AC& text) {
    text = CStr255_AC();
    if (cell.v < 1 || size_t(cell.v) > fLines.size())
        return;
    const tStudentOrderEntry& line = fLines[size_t(cell.v - 1)];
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
    MoveTo(cell.h >= 3 ? SInt16(box.right - 2 - width) : SInt16(box.left + 2), SInt16(box.bottom - 3));
    DrawString(text.Ptr());
}

// One picture's block

Float32 TOrderView::Setup(TImageFileObject* picture, bool grow) {
    fPicture = picture;
    fTotalPrice = 0;
    if (auto* grid = dynamic_cast<TOrderListView*>(FindSubView(FOUR_CHAR_CODE("grid"))))
        fTotalPrice = grid->Setup(summarySpecOf(picture), grow);
    fExtraHeight = 0;
    if (auto* grid = dynamic_cast<TOrderListView*>(FindSubView(FOUR_CHAR_CODE("grid")));
        grow && grid != nullptr && grid->LineCount() > kOrderLinesShown) {
        fExtraHeight = SInt16(kOrderLineHeight * grid->LineCount() - kOrderLineHeight * kOrderLinesShown);
        CLongRect_AC frame;
        GetFrame(frame);
        frame.bottom += fExtraHeight;
        SetFrame(frame, true);
    }
    summaryShow(this, FOUR_CHAR_CODE("subt"), summaryAmount(fTotalPrice));
    return fTotalPrice;
}

void TOrderView::ChangeOrder() {
    if (fPicture == nullptr)
        return;
    CStr255_AC student = getCustomerNameFromFileName(fPicture->GetFileName());
    CStr255_AC fileName = fPicture->GetFileName();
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
    Setup(fPicture, false);
    for (TView* holder = GetSuperView(); holder != nullptr; holder = holder->GetSuperView())
        if (auto* summary = dynamic_cast<TOrderSummaryWindow*>(holder)) {
            summary->Reset();
            break;
        }
}

SInt16 TOrderView::PrintOrder() {
    if (fPicture == nullptr)
        return -1;
    const tStudentOrderStruct order = summaryOrderOf(fPicture);
    StationPrintRequest request;
    request.what = cPrint_Order;
    request.order = &order;
    request.imageNumber = summaryPlaceOf(fPicture);
    request.background = getMyPrintServerPrefs()->backgroundPrinting != 0;
    return StationPrint(request);
}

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
    convertStringToUpper(student);
    convertStringToUpper(name);
    const std::string_view s = student.View(), n = name.View();
    if (s.empty() || n.size() < s.size() || n.compare(0, s.size(), s) != 0)
        return false;
    // The name must end there: SMITH is not SMITHSON.
    return n.size() == s.size() || n[s.size()] == '_' || n[s.size()] == '.';
}

void TOrderSummaryWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    Setup();
}

TOrderView* TOrderSummaryWindow::OrderViewOf(SInt16 imageNumber) {
    return dynamic_cast<TOrderView*>(FindSubView(IDType(UInt32(kFirstOrderBlock) + UInt32(imageNumber))));
}

void TOrderSummaryWindow::Setup() {
    TView* blocks = FindSubView(kOrderBlocks);
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (blocks == nullptr || handler == nullptr || gViewServer == nullptr)
        return;
    const bool showAll = GetCustomerOrderFields(*getMyCustomerOrderPrefs()).showAllPictures != 0;
    const bool sitting = handler->IsStartSitting();
    Float32 total = 0;
    long y = 0;
    long shown = 0;
    for (SInt16 i = 1; i <= handler->GetNumberOfFiles(); ++i) {
        TImageFileObject* picture = handler->ImageAt(i);
        if (picture == nullptr || (!sitting && !IsCurrentStudent(picture->GetFileName())) ||
            (!showAll && !doesStudentHaveOrders(summarySpecOf(picture))))
            continue;
        auto* block = dynamic_cast<TOrderView*>(
            gViewServer->DoCreateViews(nullptr, blocks, kOrderBlockView, CLongPoint_AC(0, y)));
        if (block == nullptr)
            continue;
        block->SetIdentifier(IDType(UInt32(kFirstOrderBlock) + UInt32(i)));
        if (auto* view = dynamic_cast<TOffscreenPicture*>(block->FindSubView(FOUR_CHAR_CODE("pict")))) {
            GWorldPtr image = nullptr;
            if (picture->GetOffscreen() != nullptr) {
                image = myDuplicateGWorld(picture->GetOffscreen());
            } else {
                handler->SetCurrentFile(i);
                image = handler->GetThumbnailImage();
            }
            view->SetDoDisposeOffscreen(true);
            view->SetOffscreen(image);
        }
        summaryShow(block, FOUR_CHAR_CODE("file"), picture->GetFileName());
        total += block->Setup(picture, false);
        CLongRect_AC frame;
        block->GetFrame(frame);
        y += frame.bottom - frame.top;
        ++shown;
    }
    CalculateTotalPrice(this, total);
    CLongRect_AC frame;
    blocks->GetFrame(frame);
    frame.bottom = frame.top + kOrderBlockHeight * shown;
    blocks->SetFrame(frame, true);
}

void TOrderSummaryWindow::CalculateTotalPrice(TView* view, Float32 subtotal) {
    const CustomerOrderFields settings = GetCustomerOrderFields(*getMyCustomerOrderPrefs());
    const OrderSummaryTexts texts = OrderSummaryAmounts(subtotal, settings.salesTax, settings.shipping);
    summaryShow(view, FOUR_CHAR_CODE("ttlp"), texts.subtotal);
    summaryShow(view, FOUR_CHAR_CODE("stax"), texts.tax);
    summaryShow(view, FOUR_CHAR_CODE("taxs"), texts.taxLabel);
    summaryShow(view, FOUR_CHAR_CODE("shah"), texts.shipping);
    summaryShow(view, FOUR_CHAR_CODE("tota"), texts.total);
}

void TOrderSummaryWindow::Reset() {
    Float32 total = 0;
    if (TNELVFileHandler* handler = getCurrentInputHandler())
        for (SInt16 i = 1; i <= handler->GetNumberOfFiles(); ++i)
            if (TOrderView* block = OrderViewOf(i))
                total += block->GetTotalPrice();
    CalculateTotalPrice(this, total);
}

void TOrderSummaryWindow::PrintAllOrders() {
    tPrintingPrefs* printing = getMyPrintingPrefs();
    const SInt16 removing = printing->removePrinted;
    if (removing != 0) {
        printing->removePrinted = 0;
        DisplayNormalMessage("Printed Images will not be removed from the thumbnail bar!");
    }
    if (TNELVFileHandler* handler = getCurrentInputHandler())
        for (SInt16 i = 1; i <= handler->GetNumberOfFiles(); ++i)
            if (TOrderView* block = OrderViewOf(i))
                block->PrintOrder();
    printing->removePrinted = removing;
}

void TOrderSummaryWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (id == FOUR_CHAR_CODE("pral"))
        PrintAllOrders();
    else if (id == FOUR_CHAR_CODE("uplo"))
        return;
    else
        TWindow::DoEvent(eventNumber, source, event);
}

MA_DEFINE_CLASS(TOrderListView)
MA_DEFINE_CLASS(TOrderView)
MA_DEFINE_CLASS(TOrderSummaryWindow)

void RegisterOrderSummaryClasses() {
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
    summary->PoseModally();
    summary->SetFreeOnClosing(true);
    summary->Close();
}
