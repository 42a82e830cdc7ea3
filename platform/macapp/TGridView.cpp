/*
 * Keeps a grid as two lists of sizes, row heights and column widths, plus a sorted set of selected
 * cells; positions are added up from the sizes when drawing or hit testing. Inserting and deleting
 * renumber the selection, and changes of shape call Fit to resize the view. Clicks, arrow keys and
 * drags build a new set and hand it to ReplaceSelection, which works out what to redraw. The set
 * holds (row, column) pairs while a GridCell has the column first, so code here converts between
 * them with Key.
 */
#include "platform/macapp/TGridView.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "platform/quickdraw/Fonts.h"

#include <algorithm>

namespace {

// The highest SInt16, so that counts and 1-based row, column and item numbers fit their type.
constexpr long kMaxCells = 32767;

// Where the n-th entry (1-based) of the sizes starts, and the entry under a coordinate (0 when none).
long StartOf(const std::vector<SInt16>& sizes, SInt16 n) {
    // Adds up the entries before n: with sizes 40, 60 and 50, entry 3 starts at 100. An n below 2
    // gives 0, and an n past the end gives the total.
    long start = 0;
    for (SInt16 i = 1; i < n && size_t(i) <= sizes.size(); ++i)
        start += sizes[size_t(i - 1)];
    return start;
}

SInt16 EntryAt(const std::vector<SInt16>& sizes, long coordinate) {
    // Without this test a negative coordinate would lie below the first running sum and be taken
    // for entry 1.
    if (coordinate < 0)
        return 0;
    long start = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        start += sizes[i];
        // An entry owns its start but not its end: with sizes 40 and 60, coordinate 39 is in entry
        // 1, 40 is in entry 2, and 100 is past them both.
        if (coordinate < start)
            return SInt16(i + 1);
    }
    return 0;
}

long Total(const std::vector<SInt16>& sizes) {
    // The sum is a long because two entries of 20000 already pass the SInt16 range.
    long total = 0;
    for (SInt16 size : sizes)
        total += size;
    return total;
}

} // namespace

TGridView::TGridView() {
    // The click handlers and TCellSelectCommand::DoIt send whatever GetDefChoice answers, so a
    // subclass can report another choice by setting it.
    SetDefChoice(mListItemHit);
}

void TGridView::ReadFields(CViewFields_AC& fields) {
    TControl::ReadFields(fields);
    // Notes whether the description gives a shape at all; without one the view keeps the size it
    // has instead of being fitted to its cells.
    const bool shaped = fields.Has("rows") || fields.Has("columns") || fields.Has("rowHeight") ||
                        fields.Has("columnWidth") || fields.Has("columnWidths");
    // The present values serve as defaults, so a description that gives just "rows" keeps the
    // number of columns.
    const long rows = fields.GetInteger("rows", GetNumberOfRows());
    const long columns = fields.GetInteger("columns", GetNumberOfColumns());
    const long rowHeight = fields.GetInteger("rowHeight", fRowHeight);
    const long columnWidth = fields.GetInteger("columnWidth", fColumnWidth);
    if (rows < 0 || rows > kMaxCells || columns < 0 || columns > kMaxCells)
        fields.Fail("\"rows\" and \"columns\" must lie from 0 to 32767");
    if (rowHeight < 1 || rowHeight > 32767 || columnWidth < 1 || columnWidth > 32767)
        fields.Fail("\"rowHeight\" and \"columnWidth\" must lie from 1 to 32767");
    fRowHeight = SInt16(rowHeight);
    fColumnWidth = SInt16(columnWidth);
    // Starts from uniform sizes; heights or widths set singly before this call are lost.
    fRowHeights.assign(size_t(rows), fRowHeight);
    fColumnWidths.assign(size_t(columns), fColumnWidth);
    // Columns of their own widths, in order: they are the grid's columns.
    if (const cocoa::PlistValue* widths = fields.Take("columnWidths")) {
        if (!widths->isArray() || widths->array().size() > size_t(kMaxCells))
            fields.Fail("\"columnWidths\" is not an array of at most 32767 widths");
        // The array replaces the uniform columns and also their number: widths 40 and 60 make two
        // columns whatever "columns" said.
        fColumnWidths.clear();
        for (const cocoa::PlistValue& width : widths->array()) {
            if (!width.isInteger() || width.integer() < 1 || width.integer() > 32767)
                fields.Fail("\"columnWidths\" holds a width outside 1 to 32767");
            fColumnWidths.push_back(SInt16(width.integer()));
        }
    }
    if (shaped)
        Fit();
}

void TGridView::Fit() {
    // Three rows of 16 under columns of 40 and 60 make a view 100 wide and 48 high.
    Resize(CLongPoint_AC(Total(fColumnWidths), Total(fRowHeights)), true);
}

SInt16 TGridView::InsertSizes(std::vector<SInt16>& sizes, SInt16 before, SInt16 count, SInt16 size) {
    if (count <= 0)
        return 0;
    // Clips the count to the room left: with 32760 entries present, a request for 10 inserts 7. A
    // full list gives 0, which the callers take as nothing to do.
    count = SInt16(std::min<long>(count, kMaxCells - long(sizes.size())));
    // Turns the 1-based position into an offset; a position past the last entry becomes the end of
    // the vector, which appends.
    const long at = std::clamp<long>(before, 1, long(sizes.size()) + 1) - 1;
    sizes.insert(sizes.begin() + at, size_t(count), size);
    return count;
}

void TGridView::InsRowBefore(SInt16 beforeRow, SInt16 count, SInt16 height) {
    const SInt16 at = SInt16(std::clamp<long>(beforeRow, 1, long(GetNumberOfRows()) + 1));
    // The selection must move by the number InsertSizes answers, not by the count asked for, since
    // that may have been clipped.
    const SInt16 added = InsertSizes(fRowHeights, at, count, height >= 1 ? height : fRowHeight);
    if (added == 0)
        return;
    // Elements of a set cannot be changed in place, so the renumbered selection is built in a
    // second one. Inserting 2 rows before row 3 moves a selected cell of row 5 to row 7 and leaves
    // row 2 alone.
    CellSet moved;
    for (auto [r, c] : fSelection)
        moved.insert({r >= at ? SInt16(r + added) : r, c});
    fSelection = moved;
    Fit();
    ForceRedraw();
}

void TGridView::InsColBefore(SInt16 beforeColumn, SInt16 count, SInt16 width) {
    const SInt16 at = SInt16(std::clamp<long>(beforeColumn, 1, long(GetNumberOfColumns()) + 1));
    const SInt16 added = InsertSizes(fColumnWidths, at, count, width >= 1 ? width : fColumnWidth);
    if (added == 0)
        return;
    CellSet moved;
    for (auto [r, c] : fSelection)
        moved.insert({r, c >= at ? SInt16(c + added) : c});
    fSelection = moved;
    Fit();
    ForceRedraw();
}

void TGridView::DelRowAt(SInt16 row, SInt16 count) {
    if (row < 1 || row > GetNumberOfRows() || count <= 0)
        return;
    // Stops the deletion at the last row, which keeps the erase below within the vector.
    count = std::min<SInt16>(count, SInt16(GetNumberOfRows() - row + 1));
    // Pairs inside the deleted rows go into neither branch and so drop out. Deleting 2 rows from
    // row 3 turns a selected row 5 into row 3.
    CellSet kept;
    for (auto [r, c] : fSelection) {
        if (r < row)
            kept.insert({r, c});
        else if (r >= row + count)
            kept.insert({SInt16(r - count), c});
    }
    fSelection = kept;
    // Asks for the redraw while the view still has its old size, before the erase and Fit make it
    // smaller.
    ForceRedraw();
    fRowHeights.erase(fRowHeights.begin() + (row - 1), fRowHeights.begin() + (row - 1 + count));
    Fit();
}

void TGridView::DelColAt(SInt16 column, SInt16 count) {
    if (column < 1 || column > GetNumberOfColumns() || count <= 0)
        return;
    count = std::min<SInt16>(count, SInt16(GetNumberOfColumns() - column + 1));
    CellSet kept;
    for (auto [r, c] : fSelection) {
        if (c < column)
            kept.insert({r, c});
        else if (c >= column + count)
            kept.insert({r, SInt16(c - count)});
    }
    fSelection = kept;
    // As in DelRowAt, this comes before the view shrinks.
    ForceRedraw();
    fColumnWidths.erase(fColumnWidths.begin() + (column - 1), fColumnWidths.begin() + (column - 1 + count));
    Fit();
}

SInt16 TGridView::GetRowHeight(SInt16 row) const {
    return row >= 1 && row <= GetNumberOfRows() ? fRowHeights[size_t(row - 1)] : fRowHeight;
}

SInt16 TGridView::GetColWidth(SInt16 column) const {
    return column >= 1 && column <= GetNumberOfColumns() ? fColumnWidths[size_t(column - 1)] : fColumnWidth;
}

void TGridView::SetRowHeight(SInt16 row, SInt16 count, SInt16 height) {
    height = std::max<SInt16>(height, 1);
    // The arithmetic is in long so that row + count may pass 32767. The range is cut to the rows
    // present: from row -1, a count of 4 sets rows 1 and 2.
    for (long r = std::max<long>(row, 1); r < long(row) + count && r <= GetNumberOfRows(); ++r)
        fRowHeights[size_t(r - 1)] = height;
    ForceRedraw();
    Fit();
}

void TGridView::SetColWidth(SInt16 column, SInt16 count, SInt16 width) {
    width = std::max<SInt16>(width, 1);
    for (long c = std::max<long>(column, 1); c < long(column) + count && c <= GetNumberOfColumns(); ++c)
        fColumnWidths[size_t(c - 1)] = width;
    ForceRedraw();
    Fit();
}

void TGridView::SetCellSize(SInt16 columnWidth, SInt16 rowHeight) {
    fColumnWidth = std::max<SInt16>(columnWidth, 1);
    fRowHeight = std::max<SInt16>(rowHeight, 1);
    std::fill(fColumnWidths.begin(), fColumnWidths.end(), fColumnWidth);
    std::fill(fRowHeights.begin(), fRowHeights.end(), fRowHeight);
    ForceRedraw();
    Fit();
}

bool TGridView::IsValidCell(const GridCell& cell) const {
    return cell.v >= 1 && cell.v <= GetNumberOfRows() && cell.h >= 1 && cell.h <= GetNumberOfColumns();
}

void TGridView::GetCellRect(const GridCell& cell, CLongRect_AC& rect) const {
    // For columns of 40 and 60 and rows of 16, column 2 of row 1 gives left 40, top 0, right 100,
    // bottom 16. A cell past the end gets a rectangle of the default size after the last one, so
    // test with IsValidCell where that matters.
    const long left = StartOf(fColumnWidths, cell.h);
    const long top = StartOf(fRowHeights, cell.v);
    rect = CLongRect_AC(left, top, left + GetColWidth(cell.h), top + GetRowHeight(cell.v));
}

bool TGridView::IdentifyPoint(const CLongPoint_AC& point, GridCell& cell) const {
    // The cell is filled in even on a miss, with 0 for the direction that found nothing: a point
    // under the last row but within column 2 leaves column 2, row 0.
    cell = GridCell(EntryAt(fColumnWidths, point.h), EntryAt(fRowHeights, point.v));
    return IsValidCell(cell);
}

void TGridView::InvalidateCell(const GridCell& cell) {
    CLongRect_AC rect;
    GetCellRect(cell, rect);
    InvalidateRect(rect);
}

void TGridView::DrawCell(const GridCell&, const CLongRect_AC&) {}

bool TGridView::CanSelectCell(const GridCell& cell) {
    return IsValidCell(cell);
}

void TGridView::Draw(const CLongRect_AC& area) {
    long top = 0;
    for (SInt16 row = 1; row <= GetNumberOfRows(); ++row) {
        const long height = fRowHeights[size_t(row - 1)];
        // Rows run downwards, so once one starts at or below the area's bottom the rest can be
        // skipped.
        if (top >= area.bottom)
            break;
        if (top + height > area.top) {
            long left = 0;
            for (SInt16 column = 1; column <= GetNumberOfColumns(); ++column) {
                const long width = fColumnWidths[size_t(column - 1)];
                CLongRect_AC rect(left, top, left + width, top + height);
                left += width;
                if (!rect.Intersects(area))
                    continue;
                const GridCell cell(column, row);
                DrawCell(cell, rect);
                // The highlight inverts what DrawCell has just drawn, so it has to come after it;
                // an override of DrawCell need not show the selection itself.
                if (IsCellSelected(cell)) {
                    CRect_AC r = ViewToQD(rect);
                    InvertRect(&r);
                }
            }
        }
        top += height;
    }
}

void TGridView::ReplaceSelection(const CellSet& cells, bool highlight) {
    if (highlight) {
        std::vector<std::pair<SInt16, SInt16>> changed;
        // Both sets are sorted by row and then column, as this algorithm requires. Going from rows
        // 1 and 2 of a column to rows 2 and 3 invalidates rows 1 and 3; row 2 stays as it is.
        std::set_symmetric_difference(fSelection.begin(), fSelection.end(), cells.begin(), cells.end(),
                                      std::back_inserter(changed));
        for (auto [row, column] : changed)
            InvalidateCell(GridCell(column, row));
    }
    fSelection = cells;
}

void TGridView::SelectCell(const GridCell& cell, bool extend, bool highlight, bool select) {
    CellSet cells = extend ? fSelection : CellSet();
    // An invalid cell without extend still clears the selection. CanSelectCell is not asked here,
    // so callers that must respect it ask first, as DoMouseCommand does.
    if (IsValidCell(cell)) {
        if (select)
            cells.insert(Key(cell));
        else
            cells.erase(Key(cell));
    }
    ReplaceSelection(cells, highlight);
}

void TGridView::MarkBlock(CellSet& cells, SInt16 firstRow, SInt16 lastRow, SInt16 firstColumn, SInt16 lastColumn,
                          bool select) {
    // Puts the ends in order and cuts them to the grid: rows 5 to 2 become 2 to 5. In an empty
    // grid the upper end is 0 and the loops do nothing.
    const SInt16 rowFrom = std::max<SInt16>(std::min(firstRow, lastRow), 1);
    const SInt16 rowTo = std::min(std::max(firstRow, lastRow), GetNumberOfRows());
    const SInt16 columnFrom = std::max<SInt16>(std::min(firstColumn, lastColumn), 1);
    const SInt16 columnTo = std::min(std::max(firstColumn, lastColumn), GetNumberOfColumns());
    // The test for row >= 1 ends the loop when the last row is 32767, where the next step wraps to
    // a negative number.
    for (SInt16 row = rowFrom; row >= 1 && row <= rowTo; ++row)
        for (SInt16 column = columnFrom; column >= 1 && column <= columnTo; ++column) {
            const GridCell cell(column, row);
            if (!CanSelectCell(cell))
                continue;
            if (select)
                cells.insert(Key(cell));
            else
                cells.erase(Key(cell));
        }
}

void TGridView::SelectRows(SInt16 first, SInt16 last, bool extend, bool highlight, bool select) {
    CellSet cells = extend ? fSelection : CellSet();
    MarkBlock(cells, first, last, 1, GetNumberOfColumns(), select);
    ReplaceSelection(cells, highlight);
}

void TGridView::SelectColumns(SInt16 first, SInt16 last, bool extend, bool highlight, bool select) {
    CellSet cells = extend ? fSelection : CellSet();
    MarkBlock(cells, 1, GetNumberOfRows(), first, last, select);
    ReplaceSelection(cells, highlight);
}

bool TGridView::IsCellSelected(const GridCell& cell) const {
    return fSelection.count(Key(cell)) != 0;
}

bool TGridView::IsRowSelected(SInt16 row) const {
    // Without the column test a grid that has rows but no columns would pass the loop and count as
    // selected.
    if (row < 1 || row > GetNumberOfRows() || GetNumberOfColumns() == 0)
        return false;
    for (SInt16 column = 1; column <= GetNumberOfColumns(); ++column)
        if (!IsCellSelected(GridCell(column, row)))
            return false;
    return true;
}

bool TGridView::IsColumnSelected(SInt16 column) const {
    if (column < 1 || column > GetNumberOfColumns() || GetNumberOfRows() == 0)
        return false;
    for (SInt16 row = 1; row <= GetNumberOfRows(); ++row)
        if (!IsCellSelected(GridCell(column, row)))
            return false;
    return true;
}

GridCell TGridView::FirstSelectedCell() const {
    if (fSelection.empty())
        return GridCell(0, 0);
    // The set's order makes its first pair the topmost row's leftmost selected cell; the pair is
    // then turned round into column and row.
    auto [row, column] = *fSelection.begin();
    return GridCell(column, row);
}

GridCell TGridView::LastSelectedCell() const {
    if (fSelection.empty())
        return GridCell(0, 0);
    auto [row, column] = *fSelection.rbegin();
    return GridCell(column, row);
}

void TGridView::DeselectAll(bool highlight) {
    ReplaceSelection(CellSet(), highlight);
}

void TGridView::ScrollSelectionIntoView(bool redraw) {
    if (fSelection.empty())
        return;
    CLongRect_AC rect;
    GetCellRect(FirstSelectedCell(), rect);
    RevealRect(rect, CLongPoint_AC(rect.GetWidth(), rect.GetHeight()), redraw);
}

void TGridView::SetCellHelpText(const GridCell& cell, const CStr255_AC& text) {
    // The cell is not checked against the grid, so a text may be set before its row exists; it
    // shows once IdentifyPoint can find the cell.
    if (text.Length() == 0)
        fCellHelp.erase(Key(cell));
    else
        fCellHelp[Key(cell)] = text;
}

CStr255_AC TGridView::GetCellHelpText(const GridCell& cell) const {
    const auto found = fCellHelp.find(Key(cell));
    return found != fCellHelp.end() ? found->second : CStr255_AC();
}

bool TGridView::GetHelpBalloonAtPoint(const CLongPoint_AC& local, CStr255_AC& text, CLongRect_AC& area) {
    GridCell cell;
    // A point outside the cells and a cell without a text both end at end(), so one test sends
    // either to the inherited help.
    const auto found = IdentifyPoint(local, cell) ? fCellHelp.find(Key(cell)) : fCellHelp.end();
    if (found == fCellHelp.end())
        return TControl::GetHelpBalloonAtPoint(local, text, area);
    CLongRect_AC rect, visible;
    GetCellRect(cell, rect);
    GetVisibleExtent(visible);
    // Cuts the cell to its visible part before the corners are turned into window coordinates, so
    // the area leaves out what is scrolled away.
    rect = rect & visible;
    text = found->second;
    area = CLongRect_AC(LocalToWindow(rect.GetTopLeft()), LocalToWindow(rect.GetBotRight()));
    return true;
}

void TGridView::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC) {
    if (!IsEnabledInTree())
        return;
    GridCell cell;
    if (!IdentifyPoint(theMouse, cell) || !CanSelectCell(cell))
        return;
    const bool extend = event != nullptr && event->IsShiftKeyPressed();
    // A shift-click on a selected cell takes it out; any other accepted click selects. The choice
    // is sent afterwards, so its handler finds the new selection in place.
    SelectCell(cell, extend, true, !(extend && IsCellSelected(cell)));
    DoChoice(GetDefChoice(), event);
}

// TTextGridView

void TTextGridView::DrawCell(const GridCell& cell, const CLongRect_AC& rect) {
    CStr255_AC text;
    GetText(cell, text);
    if (text.IsEmpty())
        return;
    CRect_AC r = ViewToQD(rect);
    FontInfo info;
    GetFontInfo(&info);
    // Centers the text on its ascent and descent: in a row 16 high with ascent 9 and descent 2,
    // the baseline lies (16 + 9 - 2) / 2 = 11 below the top.
    MoveTo(SInt16(r.left + 3), SInt16(r.top + (r.GetHeight() + info.ascent - info.descent) / 2));
    DrawString(text.Ptr());
}

void TTextGridView::GetText(const GridCell&, CStr255_AC& text) {
    text = CStr255_AC();
}

// TTextListView

TTextListView::TTextListView() {
    // The list's single column must exist before items are added, as a row without columns has no
    // cell to hit or select. Width 0 takes the default.
    InsColFirst(1, 0);
}

void TTextListView::ReadFields(CViewFields_AC& fields) {
    if (fields.Has("rows") || fields.Has("columns") || fields.Has("columnWidths") || fields.Has("columnWidth"))
        fields.Fail("a text list has \"items\" in one column as wide as the view");
    // Goes past TGridView::ReadFields, which would read the shape as rows and columns.
    TControl::ReadFields(fields);
    const long items = fields.GetInteger("items", GetNumberOfItems());
    const long rowHeight = fields.GetInteger("rowHeight", GetDefaultRowHeight());
    if (items < 0 || items > kMaxCells)
        fields.Fail("\"items\" must lie from 0 to 32767");
    if (rowHeight < 1 || rowHeight > 32767)
        fields.Fail("\"rowHeight\" must lie from 1 to 32767");
    // Taken before the items are deleted, because the Fit in there can resize the view to the
    // column's present width.
    const SInt16 width = SInt16(std::clamp<long>(GetSize().h, 1, 32767));
    DelAllItems();
    // Sets the default height first, since InsItemLast gives new rows that default.
    SetCellSize(width, SInt16(rowHeight));
    InsItemLast(SInt16(items));
}

void TTextListView::SetFrame(const CLongRect_AC& frame, bool invalidate) {
    TTextGridView::SetFrame(frame, invalidate);
    // The column follows the view's width; the height follows the items.
    const long width = GetSize().h;
    // SetColWidth calls Fit, which resizes the view again; the test for a different width stops
    // that from going round. A width outside 1 to 32767 leaves the column as it is.
    if (width >= 1 && width <= 32767 && GetNumberOfColumns() == 1 && GetColWidth(1) != width)
        SetColWidth(1, 1, SInt16(width));
}

void TTextListView::GetItemText(long, CStr255_AC& text) {
    text = CStr255_AC();
}

void TTextListView::SelectItem(SInt16 item, bool extend, bool highlight, bool select) {
    SelectCell(GridCell(1, item), extend, highlight, select);
}

SInt16 TTextListView::FindItem(const CStr255_AC& text) {
    for (SInt16 item = 1; item <= GetNumberOfItems(); ++item) {
        CStr255_AC itemText;
        GetItemText(item, itemText);
        // The texts come from GetItemText at each call, so the search sees the items' present
        // texts; among equal ones the lowest number wins.
        if (itemText == text)
            return item;
    }
    return 0;
}

void TTextListView::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC) {
    if (!IsEnabledInTree())
        return;
    GridCell cell;
    // Uses 0 for the horizontal position so that a click beside the column still finds the item at
    // that height.
    if (!IdentifyPoint(CLongPoint_AC(0, theMouse.v), cell) || !CanSelectCell(cell))
        return;
    // SelectItem is virtual and an override may do away with the list, so self is tested before
    // the choice is sent.
    CHandlerRef_AC<TTextListView> self(this);
    const bool shift = event != nullptr && event->IsShiftKeyPressed();
    const bool command = event != nullptr && event->IsCommandKeyPressed();
    const SInt16 first = FirstSelectedItem();
    // Command goes before shift when both are held.
    if (command) {
        SelectItem(cell.v, true, true, !IsItemSelected(cell.v));
    } else if (shift && first != 0) {
        // The anchor is the first selected item at the time of the click. With items 3 and 7
        // selected, a shift-click on 5 leaves 3 to 5, and 7 is dropped.
        SelectRows(first, cell.v, false, true, true);
    } else {
        SelectItem(cell.v, false, true, true);
    }
    if (self)
        DoChoice(GetDefChoice(), event);
}

void TTextListView::DoKeyEvent(TToolboxEvent* event) {
    const unsigned char key = event != nullptr ? event->GetCharacter() : 0;
    // With several items selected the arrows start from the first: from 3 to 6, down selects 4
    // alone. With none selected either arrow selects item 1, and up at item 1 stays there.
    const SInt16 selected = FirstSelectedItem();
    if ((key == chUp || key == chDown) && GetNumberOfItems() > 0) {
        SInt16 item = selected;
        if (key == chUp)
            item = selected <= 1 ? 1 : SInt16(selected - 1);
        else
            item = selected == 0 ? 1 : std::min<SInt16>(SInt16(selected + 1), GetNumberOfItems());
        SelectItem(item, false, true, true);
        ScrollSelectionIntoView(true);
        return;
    }
    TTextGridView::DoKeyEvent(event);
}

// Selection commands

TCellSelectCommand::TCellSelectCommand(TGridView* itsView, const CLongPoint_AC& theMouse, bool byShift, bool byCommand,
                                       Unit unit)
    : TTracker(kSelectCommand, itsView, false, false, nullptr, itsView, nullptr, theMouse), fUnit(unit),
      fByShift(byShift), fByCommand(byCommand) {}

TGridView* TCellSelectCommand::Grid() const {
    // The cast relies on the constructor, which takes the view as a TGridView.
    return static_cast<TGridView*>(GetView());
}

GridCell TCellSelectCommand::PinnedCell(const CLongPoint_AC& point) const {
    TGridView* grid = Grid();
    CLongRect_AC extent;
    grid->GetExtent(extent);
    // The last coordinate inside is one less than the extent's edge: in an extent of 200 by 48,
    // the point (250, -5) becomes (199, 0). The inner max keeps the bounds in order for an empty
    // extent, as std::clamp requires.
    const CLongPoint_AC pinned(std::clamp<long>(point.h, 0, std::max<long>(extent.right - 1, 0)),
                               std::clamp<long>(point.v, 0, std::max<long>(extent.bottom - 1, 0)));
    GridCell cell;
    grid->IdentifyPoint(pinned, cell);
    return cell;
}

void TCellSelectCommand::SelectRange(const GridCell& to) {
    TGridView* grid = Grid();
    // PinnedCell can answer a cell with a 0 in it, for instance in an empty grid; the selection
    // then stays as it was.
    if (!grid->IsValidCell(to))
        return;
    // Starts again from the selection before the press, not from the current one, so a drag that
    // shrinks gives cells back. After a command-drag from row 3 to 6 and back to 4, rows 5 and 6
    // are as they were.
    TGridView::CellSet cells = fByCommand ? fBefore : TGridView::CellSet();
    const bool rows = fUnit != Unit::kColumn;
    const bool columns = fUnit != Unit::kRow;
    // A unit of rows spans all columns and a unit of columns all rows: dragging from row 2 to 4 in
    // a grid of 3 columns marks up to 9 cells.
    grid->MarkBlock(cells, rows ? fAnchorCell.v : 1, rows ? to.v : grid->GetNumberOfRows(), columns ? fAnchorCell.h : 1,
                    columns ? to.h : grid->GetNumberOfColumns(), fSelecting);
    grid->ReplaceSelection(cells, true);
    // Draws the change at once, so the highlight follows the mouse during the drag.
    grid->Update();
}

TTracker* TCellSelectCommand::TrackMouse(TrackPhase aTrackPhase, CLongPoint_AC& anchorPoint, CLongPoint_AC&,
                                         CLongPoint_AC& nextPoint, bool mouseDidMove) {
    TGridView* grid = Grid();
    if (aTrackPhase == trackBegin) {
        GridCell pressed;
        // A press outside the cells or on a refused one answers nullptr before anything has
        // changed.
        if (!grid->IdentifyPoint(anchorPoint, pressed) || !grid->CanSelectCell(pressed))
            return nullptr;
        // Must be saved before SelectRange below replaces the selection.
        fBefore = grid->fSelection;
        fAnchorCell = pressed;
        if (fByShift && !fByCommand && grid->AnyCellSelected())
            fAnchorCell = grid->FirstSelectedCell();
        if (fByCommand) {
            // Adding or removing is settled once, from the state at the press, and holds for the
            // whole drag: pressing on a selected row makes the drag deselect the rows it covers.
            fSelecting = fUnit == Unit::kRow      ? !grid->IsRowSelected(pressed.v)
                         : fUnit == Unit::kColumn ? !grid->IsColumnSelected(pressed.h)
                                                  : !grid->IsCellSelected(pressed);
        }
        SelectRange(pressed);
        return this;
    }
    // The end phase selects once more even without a move, so the final position counts; if the
    // cells are the same, ReplaceSelection finds nothing to redraw.
    if (mouseDidMove || aTrackPhase == trackEnd)
        SelectRange(PinnedCell(nextPoint));
    return this;
}

void TCellSelectCommand::DoIt() {
    // Sends the choice with a null event, unlike DoMouseCommand, so a handler must not count on an
    // event being there.
    if (TGridView* grid = Grid())
        grid->DoChoice(grid->GetDefChoice(), nullptr);
}

MA_DEFINE_CLASS(TGridView)
MA_DEFINE_CLASS(TTextGridView)
MA_DEFINE_CLASS(TTextListView)
