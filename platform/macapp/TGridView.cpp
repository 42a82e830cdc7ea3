#include "platform/macapp/TGridView.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "platform/quickdraw/Fonts.h"

#include <algorithm>

TGridView::TGridView() {
    SetDefChoice(mListItemHit);
}

void TGridView::ReadFields(CViewFields_AC& fields) {
    TControl::ReadFields(fields);
    const bool shaped =
        fields.Has("rows") || fields.Has("columns") || fields.Has("rowHeight") || fields.Has("columnWidth");
    const long rows = fields.GetInteger("rows", fRows);
    const long columns = fields.GetInteger("columns", fColumns);
    const long rowHeight = fields.GetInteger("rowHeight", fRowHeight);
    const long columnWidth = fields.GetInteger("columnWidth", fColumnWidth);
    if (rows < 0 || rows > 32767 || columns < 0 || columns > 32767)
        fields.Fail("\"rows\" and \"columns\" must lie from 0 to 32767");
    if (rowHeight < 1 || rowHeight > 32767 || columnWidth < 1 || columnWidth > 32767)
        fields.Fail("\"rowHeight\" and \"columnWidth\" must lie from 1 to 32767");
    fRows = SInt16(rows);
    fColumns = SInt16(columns);
    fRowHeight = SInt16(rowHeight);
    fColumnWidth = SInt16(columnWidth);
    if (shaped)
        Fit();
}

void TGridView::Fit() {
    Resize(CLongPoint_AC(long(fColumns) * fColumnWidth, long(fRows) * fRowHeight), true);
}

void TGridView::InsRowLast(SInt16 count) {
    if (count <= 0)
        return;
    fRows = SInt16(std::min<long>(long(fRows) + count, 32767));
    Fit();
}

void TGridView::InsColLast(SInt16 count) {
    if (count <= 0)
        return;
    fColumns = SInt16(std::min<long>(long(fColumns) + count, 32767));
    Fit();
}

void TGridView::DelRowAt(SInt16 row, SInt16 count) {
    if (row < 1 || row > fRows || count <= 0)
        return;
    count = std::min<SInt16>(count, SInt16(fRows - row + 1));
    std::set<std::pair<SInt16, SInt16>> kept;
    for (auto [r, c] : fSelection) {
        if (r < row)
            kept.insert({r, c});
        else if (r >= row + count)
            kept.insert({SInt16(r - count), c});
    }
    fSelection = kept;
    fRows = SInt16(fRows - count);
    Fit();
}

void TGridView::DelColAt(SInt16 column, SInt16 count) {
    if (column < 1 || column > fColumns || count <= 0)
        return;
    count = std::min<SInt16>(count, SInt16(fColumns - column + 1));
    std::set<std::pair<SInt16, SInt16>> kept;
    for (auto [r, c] : fSelection) {
        if (c < column)
            kept.insert({r, c});
        else if (c >= column + count)
            kept.insert({r, SInt16(c - count)});
    }
    fSelection = kept;
    fColumns = SInt16(fColumns - count);
    Fit();
}

void TGridView::SetCellSize(SInt16 columnWidth, SInt16 rowHeight) {
    fColumnWidth = std::max<SInt16>(columnWidth, 1);
    fRowHeight = std::max<SInt16>(rowHeight, 1);
    Fit();
}

bool TGridView::IsValidCell(const GridCell& cell) const {
    return cell.v >= 1 && cell.v <= fRows && cell.h >= 1 && cell.h <= fColumns;
}

void TGridView::GetCellRect(const GridCell& cell, CLongRect_AC& rect) const {
    const long left = long(cell.h - 1) * fColumnWidth;
    const long top = long(cell.v - 1) * fRowHeight;
    rect = CLongRect_AC(left, top, left + fColumnWidth, top + fRowHeight);
}

bool TGridView::IdentifyPoint(const CLongPoint_AC& point, GridCell& cell) const {
    if (point.h < 0 || point.v < 0)
        return false;
    cell = GridCell(SInt16(point.h / fColumnWidth + 1), SInt16(point.v / fRowHeight + 1));
    return IsValidCell(cell);
}

void TGridView::InvalidateCell(const GridCell& cell) {
    CLongRect_AC rect;
    GetCellRect(cell, rect);
    InvalidateRect(rect);
}

void TGridView::DrawCell(const GridCell&, const CLongRect_AC&) {}

void TGridView::Draw(const CLongRect_AC& area) {
    for (SInt16 row = 1; row <= fRows; ++row) {
        for (SInt16 column = 1; column <= fColumns; ++column) {
            GridCell cell(column, row);
            CLongRect_AC rect;
            GetCellRect(cell, rect);
            if (!rect.Intersects(area))
                continue;
            DrawCell(cell, rect);
            if (IsCellSelected(cell)) {
                CRect_AC r = ViewToQD(rect);
                InvertRect(&r);
            }
        }
    }
}

void TGridView::SelectCell(const GridCell& cell, bool extend, bool highlight, bool select) {
    if (!extend)
        DeselectAll(highlight);
    if (!IsValidCell(cell))
        return;
    if (select)
        fSelection.insert(Key(cell));
    else
        fSelection.erase(Key(cell));
    if (highlight)
        InvalidateCell(cell);
}

bool TGridView::IsCellSelected(const GridCell& cell) const {
    return fSelection.count(Key(cell)) != 0;
}

GridCell TGridView::FirstSelectedCell() const {
    if (fSelection.empty())
        return GridCell(0, 0);
    auto [row, column] = *fSelection.begin();
    return GridCell(column, row);
}

void TGridView::DeselectAll(bool highlight) {
    if (highlight)
        for (auto [row, column] : fSelection)
            InvalidateCell(GridCell(column, row));
    fSelection.clear();
}

void TGridView::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC) {
    if (!IsViewEnabled() || IsDimmed())
        return;
    GridCell cell;
    if (!IdentifyPoint(theMouse, cell))
        return;
    const bool extend = event != nullptr && event->IsShiftKeyPressed();
    SelectCell(cell, extend, true, !(extend && IsCellSelected(cell)));
    DoChoice(GetDefChoice(), event);
}

void TTextGridView::DrawCell(const GridCell& cell, const CLongRect_AC& rect) {
    CStr255_AC text;
    GetText(cell, text);
    if (text.IsEmpty())
        return;
    CRect_AC r = ViewToQD(rect);
    FontInfo info;
    GetFontInfo(&info);
    MoveTo(SInt16(r.left + 3), SInt16(r.top + (r.GetHeight() + info.ascent - info.descent) / 2));
    DrawString(text.Ptr());
}

void TTextGridView::GetText(const GridCell&, CStr255_AC& text) {
    text = CStr255_AC();
}

MA_DEFINE_CLASS(TGridView)
MA_DEFINE_CLASS(TTextGridView)
