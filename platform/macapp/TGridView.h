// Grids of cells: TGridView has rows and columns numbered from 1, each row with its own height and each column
// with its own width, inserted and removed anywhere, and a selection of cells. A click selects the cell under the
// mouse (shift adds to the selection) and reports mListItemHit, the event carrying the click count. The row and
// column selection commands (TRowSelectCommand, TColumnSelectCommand) select whole rows or columns and follow a
// drag. TTextGridView draws each cell's text, which a subclass gives through GetText; TTextListView is the
// one-column list of texts, one item a row, whose subclasses give each item's text through GetItemText.
#pragma once

#include "platform/macapp/TControl.h"
#include "platform/macapp/TTracker.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

// A cell: h is the column, v the row, both from 1.
using GridCell = CPoint_AC;

class TGridView : public TControl {
public:
    TGridView();
    TGridView(const TGridView&) = default;
    TGridView* Clone() const override { return new TGridView(*this); }
    void ReadFields(CViewFields_AC& fields) override;
    void Draw(const CLongRect_AC& area) override;
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;

    // Shape (the view is resized to hold every cell). Rows and columns inserted before one beyond the last are
    // appended; a height or width below 1 takes the grid's default one. Counts stop at 32767.
    SInt16 GetNumberOfRows() const { return SInt16(fRowHeights.size()); }
    SInt16 GetNumberOfColumns() const { return SInt16(fColumnWidths.size()); }
    void InsRowBefore(SInt16 beforeRow, SInt16 count, SInt16 height);
    void InsRowFirst(SInt16 count, SInt16 height = 0) { InsRowBefore(1, count, height); }
    void InsRowLast(SInt16 count, SInt16 height = 0) { InsRowBefore(SInt16(GetNumberOfRows() + 1), count, height); }
    void InsColBefore(SInt16 beforeColumn, SInt16 count, SInt16 width);
    void InsColFirst(SInt16 count, SInt16 width = 0) { InsColBefore(1, count, width); }
    void InsColLast(SInt16 count, SInt16 width = 0) { InsColBefore(SInt16(GetNumberOfColumns() + 1), count, width); }
    // Removes `count` rows from `row` on, with their selection; the rows below move up.
    void DelRowAt(SInt16 row, SInt16 count);
    void DelRowFirst(SInt16 count) { DelRowAt(1, count); }
    void DelRowLast(SInt16 count) { DelRowAt(SInt16(GetNumberOfRows() - count + 1), count); }
    void DelColAt(SInt16 column, SInt16 count);
    void DelColFirst(SInt16 count) { DelColAt(1, count); }
    void DelColLast(SInt16 count) { DelColAt(SInt16(GetNumberOfColumns() - count + 1), count); }
    // The height of the row (the default one for a row the grid does not have).
    SInt16 GetRowHeight(SInt16 row) const;
    SInt16 GetColWidth(SInt16 column) const;
    // Gives `count` rows from `row` on the height (the default for rows inserted later stays).
    void SetRowHeight(SInt16 row, SInt16 count, SInt16 height);
    void SetColWidth(SInt16 column, SInt16 count, SInt16 width);
    // The defaults for new rows and columns, given to every present one too.
    void SetCellSize(SInt16 columnWidth, SInt16 rowHeight);
    SInt16 GetDefaultRowHeight() const { return fRowHeight; }
    SInt16 GetDefaultColWidth() const { return fColumnWidth; }

    // Cells
    bool IsValidCell(const GridCell& cell) const;
    void GetCellRect(const GridCell& cell, CLongRect_AC& rect) const;
    // The cell under the point, or false when there is none.
    bool IdentifyPoint(const CLongPoint_AC& point, GridCell& cell) const;
    void InvalidateCell(const GridCell& cell);
    virtual void DrawCell(const GridCell& cell, const CLongRect_AC& rect);
    // Whether a click or a selection command may select the cell; every valid cell in the base.
    virtual bool CanSelectCell(const GridCell& cell);

    // Selection
    // Selects (or deselects) the cell; without extend every other cell is deselected first; highlight redraws.
    void SelectCell(const GridCell& cell, bool extend, bool highlight, bool select);
    // The same for every cell of rows first to last (or columns), in either order, that may be selected.
    void SelectRows(SInt16 first, SInt16 last, bool extend, bool highlight, bool select);
    void SelectColumns(SInt16 first, SInt16 last, bool extend, bool highlight, bool select);
    bool IsCellSelected(const GridCell& cell) const;
    // Whether every cell of the row (column) is selected; false for an empty one.
    bool IsRowSelected(SInt16 row) const;
    bool IsColumnSelected(SInt16 column) const;
    bool AnyCellSelected() const { return !fSelection.empty(); }
    long CountSelectedCells() const { return long(fSelection.size()); }
    // The first (last) selected cell in row order, or (0, 0).
    GridCell FirstSelectedCell() const;
    GridCell LastSelectedCell() const;
    void DeselectAll(bool highlight);
    // Scrolls the nearest scroller so that the first selected cell shows.
    void ScrollSelectionIntoView(bool redraw);

    // Help balloons of single cells (an empty text takes the cell's away): over a cell with one it is the
    // grid's balloon, elsewhere the grid's own help text is.
    void SetCellHelpText(const GridCell& cell, const CStr255_AC& text);
    CStr255_AC GetCellHelpText(const GridCell& cell) const;
    bool GetHelpBalloonAtPoint(const CLongPoint_AC& local, CStr255_AC& text, CLongRect_AC& area) override;

private:
    friend class TCellSelectCommand;
    using CellSet = std::set<std::pair<SInt16, SInt16>>; // (row, column)
    // Adds (or takes out) the cells of the rows and columns, in either order, that may be selected.
    void MarkBlock(CellSet& cells, SInt16 firstRow, SInt16 lastRow, SInt16 firstColumn, SInt16 lastColumn, bool select);
    // Makes the selection exactly these cells, redrawing the ones that changed when highlight is set.
    void ReplaceSelection(const CellSet& cells, bool highlight);
    void Fit();
    static std::pair<SInt16, SInt16> Key(const GridCell& cell) { return {cell.v, cell.h}; }
    // Inserts `count` entries of `size` before index `before` (1-based) of the sizes; answers how many went in.
    static SInt16 InsertSizes(std::vector<SInt16>& sizes, SInt16 before, SInt16 count, SInt16 size);

    std::vector<SInt16> fRowHeights;
    std::vector<SInt16> fColumnWidths;
    SInt16 fRowHeight = 16;
    SInt16 fColumnWidth = 100;
    CellSet fSelection;
    std::map<std::pair<SInt16, SInt16>, CStr255_AC> fCellHelp; // (row, column)
};

class TTextGridView : public TGridView {
public:
    TTextGridView() = default;
    TTextGridView(const TTextGridView&) = default;
    TTextGridView* Clone() const override { return new TTextGridView(*this); }
    void DrawCell(const GridCell& cell, const CLongRect_AC& rect) override;
    // The cell's text; empty in the base.
    virtual void GetText(const GridCell& cell, CStr255_AC& text);
};

// A list of texts in one column as wide as the view: item n is row n. A click selects the item (shift extends
// the selection from the first selected item to it, command adds or removes it) through SelectItem, then reports
// mListItemHit with the click count; the up and down arrows move a single selection.
class TTextListView : public TTextGridView {
public:
    TTextListView();
    TTextListView(const TTextListView&) = default;
    TTextListView* Clone() const override { return new TTextListView(*this); }
    void ReadFields(CViewFields_AC& fields) override;
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    void DoKeyEvent(TToolboxEvent* event) override;
    // The column follows the view's width; the height follows the items.
    void SetFrame(const CLongRect_AC& frame, bool invalidate) override;

    // Items
    SInt16 GetNumberOfItems() const { return GetNumberOfRows(); }
    void InsItemBefore(SInt16 item, SInt16 count) { InsRowBefore(item, count, 0); }
    void InsItemFirst(SInt16 count) { InsRowFirst(count); }
    void InsItemLast(SInt16 count) { InsRowLast(count); }
    void DelItemAt(SInt16 item, SInt16 count) { DelRowAt(item, count); }
    void DelItemFirst(SInt16 count) { DelRowFirst(count); }
    void DelItemLast(SInt16 count) { DelRowLast(count); }
    void DelAllItems() { DelRowFirst(GetNumberOfItems()); }
    // The item's text; empty in the base.
    virtual void GetItemText(long item, CStr255_AC& text);
    void GetText(const GridCell& cell, CStr255_AC& text) override { GetItemText(cell.v, text); }

    // Selection: the standard selection of an item (without extend the others are deselected first).
    virtual void SelectItem(SInt16 item, bool extend, bool highlight, bool select);
    bool IsItemSelected(SInt16 item) const { return IsCellSelected(GridCell(1, item)); }
    // The first (last) selected item, or 0.
    SInt16 FirstSelectedItem() const { return FirstSelectedCell().v; }
    SInt16 LastSelectedItem() const { return LastSelectedCell().v; }
    // The first item whose text is the given one, or 0.
    SInt16 FindItem(const CStr255_AC& text);
};

// The selection commands of a grid: posted at a click, they select on the next pass and follow the drag while
// the button is held, from the cell pressed to the cell under the mouse. A plain click selects the one row (cell,
// column) alone; with byShift the selection extends from the first selected one to the mouse; with byCommand the
// row pressed is added or removed and the drag adds or removes the same way. Rows (columns) the grid refuses
// (CanSelectCell) are left out. The grid reports mListItemHit at the release.
class TCellSelectCommand : public TTracker {
public:
    enum class Unit { kCell, kRow, kColumn };
    TCellSelectCommand(TGridView* itsView, const CLongPoint_AC& theMouse, bool byShift, bool byCommand,
                       Unit unit = Unit::kCell);
    TTracker* TrackMouse(TrackPhase aTrackPhase, CLongPoint_AC& anchorPoint, CLongPoint_AC& previousPoint,
                         CLongPoint_AC& nextPoint, bool mouseDidMove) override;
    void DoIt() override;

    static constexpr CommandNumber kSelectCommand = 1100;

private:
    TGridView* Grid() const;
    // The cell under the point, pinned into the grid.
    GridCell PinnedCell(const CLongPoint_AC& point) const;
    void SelectRange(const GridCell& to);

    Unit fUnit;
    bool fByShift;
    bool fByCommand;
    bool fSelecting = true;
    GridCell fAnchorCell;
    std::set<std::pair<SInt16, SInt16>> fBefore; // the selection before the press, (row, column)
};

class TRowSelectCommand : public TCellSelectCommand {
public:
    TRowSelectCommand(TGridView* itsView, const CLongPoint_AC& theMouse, bool byShift, bool byCommand)
        : TCellSelectCommand(itsView, theMouse, byShift, byCommand, Unit::kRow) {}
};

class TColumnSelectCommand : public TCellSelectCommand {
public:
    TColumnSelectCommand(TGridView* itsView, const CLongPoint_AC& theMouse, bool byShift, bool byCommand)
        : TCellSelectCommand(itsView, theMouse, byShift, byCommand, Unit::kColumn) {}
};
