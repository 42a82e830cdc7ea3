// The database panel's two lists: the labels of the import fields and the values of the previewed import record.
#include "station/orders/TImportFileWindow.h"

#include "platform/carbon/Events.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TEditText.h"
#include "platform/quickdraw/Fonts.h"
#include "platform/quickdraw/QuickDraw.h"
#include "widgets/PredefinedStrings.h"

namespace {

constexpr IDType kImportFileName = FOUR_CHAR_CODE("imfl");
constexpr IDType kLabelList = FOUR_CHAR_CODE("labl");
constexpr unsigned char kCheckMark = 0xC3; // the square-root sign of Mac OS Roman

// 9-point text of font 3, black, in the cell.
void DrawCellText(TView& view, const CStr255_AC& text, const CLongRect_AC& rect, bool flushRight) {
    TextStyle style = view.GetTextStyle();
    style.tsFont = 3;
    style.tsSize = 9;
    style.tsColor = RGBColor{0, 0, 0};
    view.SetTextStyle(style, false);
    view.SetPortTextStyle();
    const Rect cell = view.ViewToQD(rect);
    const short width = StringWidth(text.Ptr());
    // The width must be measured after the port has taken the style, since StringWidth uses the
    // port's font. With cell.right at 170 and a width of 40, flush-right text starts at 128 and
    // ends two pixels inside the edge.
    const short left = flushRight ? short(cell.right - 2 - width) : short(cell.left + 2);
    MoveTo(left, short(cell.bottom - 3));
    DrawString(text.Ptr());
}

} // namespace

TLabelListView::TLabelListView() {
    SetCellSize(155, 13);
}

// Column 1, 18 wide, takes the check mark and column 2, 155 wide, the label. Both are rebuilt
// together when fewer than two exist, so their order holds.
void TLabelListView::InitializeLabelView() {
    DelRowFirst(GetNumberOfRows());
    if (GetNumberOfColumns() < 2) {
        DelColFirst(GetNumberOfColumns());
        InsColLast(1, 18);
        InsColLast(1, 155);
    }
    // The three vectors run in parallel, row r at index r - 1. They must grow together, because
    // GetText and GetImportOrder index one by the size of another.
    fLabels.clear();
    fImportOrder.clear();
    fImportFlags.clear();
    for (int n = 1; n <= kShownFields; ++n) {
        CStr255_AC label;
        getPredefinedLabel(n, label);
        fLabels.push_back(label);
        fImportOrder.push_back(n);
        fImportFlags.push_back(true);
    }
    InsRowLast(SInt16(fLabels.size()));
    ForceRedraw();
}

// Starts again from the predefined labels, so texts given through SetLabel are lost. Fields beyond
// kShownFields get a blank label and a cleared flag; an n at or below kShownFields adds no rows
// and removes none.
void TLabelListView::SetNumberOfImportFields(SInt16 n) {
    InitializeLabelView();
    for (SInt16 field = kShownFields + 1; field <= n; ++field) {
        fLabels.emplace_back();
        fImportOrder.push_back(field);
        fImportFlags.push_back(false);
        InsRowLast(1);
    }
    ForceRedraw();
}

// A row whose flag is off answers 0 in its place, so positions still match rows: order 1, 2, 3
// with the second flag off gives 1, 0, 3.
std::vector<long> TLabelListView::GetImportOrder() const {
    std::vector<long> order = fImportOrder;
    for (size_t i = 0; i < order.size(); ++i)
        if (!fImportFlags[i])
            order[i] = 0;
    return order;
}

void TLabelListView::SetLabel(SInt16 n, const CStr255_AC& label) {
    if (n < 1 || size_t(n) > fLabels.size())
        return;
    fLabels[size_t(n - 1)] = label;
    InvalidateCell(GridCell(2, n));
}

CStr255_AC TLabelListView::GetLabel(SInt16 n) const {
    return n >= 1 && size_t(n) <= fLabels.size() ? fLabels[size_t(n - 1)] : CStr255_AC();
}

// The text is emptied first, so a row out of range or a cleared flag draws as blank.
void TLabelListView::GetText(const GridCell& cell, CStr255_AC& text) {
    text = CStr255_AC();
    if (cell.v < 1 || size_t(cell.v) > fLabels.size())
        return;
    if (cell.h == 2)
        text = fLabels[size_t(cell.v - 1)];
    else if (cell.h == 1 && fImportFlags[size_t(cell.v - 1)])
        text += kCheckMark;
}

void TLabelListView::DrawCell(const GridCell& cell, const CLongRect_AC& rect) {
    CStr255_AC text;
    GetText(cell, text);
    DrawCellText(*this, text, rect, false);
}

void TLabelListView::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent*, CPoint_AC) {
    GridCell cell;
    // A click in the check mark column ends here, so it neither selects the row nor changes its
    // flag.
    if (!IdentifyPoint(theMouse, cell) || cell.h != 2 || !CanSelectCell(cell) || IsCellSelected(cell))
        return;
    SelectCell(cell, false, true, true);
}

TImportListView::TImportListView() {
    SetCellSize(170, 13);
}

// The preview is fetched on the first call only; later calls step through the same records,
// whatever importer they pass, until CloseImportFile drops it. Direction 0 steps forward, any
// other value back.
void TImportListView::SetImporter(TImporter* importer, SInt16 direction) {
    if (importer == nullptr)
        return;
    if (fPreview == nullptr) {
        SInt16 count = 0;
        fPreview = std::shared_ptr<TDataList>(importer->GetFirstTenRecords(count).release());
        // The count is filled in by GetFirstTenRecords, so it can be read only after that call.
        fFieldCount = count;
        fIndex = 0;
    }
    const long size = fPreview->GetSize();
    // The index starts at 0, before the first record, so the first forward step shows record 1. At
    // either end the index stays, the station beeps and the same record is shown again.
    if (direction == 0) {
        if (fIndex >= size)
            SysBeep(1);
        else
            ++fIndex;
    } else {
        if (fIndex <= 1)
            SysBeep(1);
        else
            --fIndex;
    }
    fValues.clear();
    // At answers null for index 0, so an empty preview leaves no values and the list ends up
    // without rows.
    if (const TRecordObject* record = fPreview->At(fIndex))
        for (SInt16 n = 1; n <= fFieldCount; ++n)
            fValues.push_back(record->Get(n));
    DelRowFirst(GetNumberOfRows());
    if (GetNumberOfColumns() < 1)
        InsColLast(1, 170);
    InsRowLast(SInt16(fValues.size()));
    // The label list is resized to this list's row count so that labels and values line up, which
    // needs the rows inserted above first.
    if (TWindow* window = GetWindow()) {
        if (auto* labels = dynamic_cast<TLabelListView*>(window->FindSubView(kLabelList)))
            labels->SetNumberOfImportFields(GetNumberOfRows());
        if (auto* name = dynamic_cast<TStaticText*>(window->FindSubView(kImportFileName)))
            name->SetText(importer->GetFileName(), true);
    }
    ForceRedraw();
}

// Dropping the preview is what lets the next SetImporter read a new file; the index must return to
// 0 with it, or stepping would start in the middle.
void TImportListView::CloseImportFile() {
    DelRowFirst(GetNumberOfRows());
    fPreview.reset();
    fValues.clear();
    fIndex = 0;
    fFieldCount = 0;
    if (TWindow* window = GetWindow()) {
        if (auto* labels = dynamic_cast<TLabelListView*>(window->FindSubView(kLabelList)))
            labels->SetNumberOfImportFields(kShownFields);
        if (auto* name = dynamic_cast<TStaticText*>(window->FindSubView(kImportFileName)))
            name->SetText(CStr255_AC(), true);
    }
    ForceRedraw();
}

void TImportListView::GetText(const GridCell& cell, CStr255_AC& text) {
    text = cell.v >= 1 && size_t(cell.v) <= fValues.size() ? fValues[size_t(cell.v - 1)] : CStr255_AC();
}

void TImportListView::DrawCell(const GridCell& cell, const CLongRect_AC& rect) {
    CStr255_AC text;
    GetText(cell, text);
    DrawCellText(*this, text, rect, true);
}

MA_DEFINE_CLASS(TDatabaseTabbedView)
MA_DEFINE_CLASS(TLabelListView)
MA_DEFINE_CLASS(TImportListView)
