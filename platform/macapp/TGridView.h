// Grids of cells: TGridView has rows and columns of one height and width each, numbered from 1, and a selection
// of cells; a click selects the cell under the mouse (shift adds to the selection) and reports mListItemHit, the
// event carrying the click count. TTextGridView draws each cell's text, which a subclass gives through GetText.
#pragma once

#include "platform/macapp/TControl.h"

#include <set>
#include <utility>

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

    // Shape (the view is resized to hold every cell)
    SInt16 GetNumberOfRows() const { return fRows; }
    SInt16 GetNumberOfColumns() const { return fColumns; }
    void InsRowLast(SInt16 count);
    void InsColLast(SInt16 count);
    // Removes `count` rows from `row` on, with their selection.
    void DelRowAt(SInt16 row, SInt16 count);
    void DelColAt(SInt16 column, SInt16 count);
    SInt16 GetRowHeight() const { return fRowHeight; }
    SInt16 GetColumnWidth() const { return fColumnWidth; }
    void SetCellSize(SInt16 columnWidth, SInt16 rowHeight);

    // Cells
    bool IsValidCell(const GridCell& cell) const;
    void GetCellRect(const GridCell& cell, CLongRect_AC& rect) const;
    // The cell under the point, or false when there is none.
    bool IdentifyPoint(const CLongPoint_AC& point, GridCell& cell) const;
    void InvalidateCell(const GridCell& cell);
    virtual void DrawCell(const GridCell& cell, const CLongRect_AC& rect);

    // Selection
    // Selects (or deselects) the cell; without extend every other cell is deselected first; highlight redraws.
    void SelectCell(const GridCell& cell, bool extend, bool highlight, bool select);
    bool IsCellSelected(const GridCell& cell) const;
    bool AnyCellSelected() const { return !fSelection.empty(); }
    // The first selected cell in row order, or (0, 0).
    GridCell FirstSelectedCell() const;
    void DeselectAll(bool highlight);

private:
    void Fit();
    static std::pair<SInt16, SInt16> Key(const GridCell& cell) { return {cell.v, cell.h}; }

    SInt16 fRows = 0;
    SInt16 fColumns = 0;
    SInt16 fRowHeight = 16;
    SInt16 fColumnWidth = 100;
    std::set<std::pair<SInt16, SInt16>> fSelection; // (row, column)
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
