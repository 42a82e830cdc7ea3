/*
 * Keeps help texts current by polling: on idle, a behaviour compares its GetInfoString with the
 * text its view or cell has and writes only a difference. The view balloons share one DoIdle and
 * vary just in where GetInfoString finds the text. The strip variant also sets its cell's text on
 * construction and clears it on destruction.
 */
#include "widgets/InfoBalloons.h"

#include "platform/carbon/Events.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/TApplication.h"
#include "widgets/TBaseImportList.h"

namespace {

constexpr long kBalloonIdleTicks = 30;

} // namespace

TShowBalloonBehavior::TShowBalloonBehavior(TView* view, SInt16 stringList, SInt16 stringIndex, SInt16 placement)
    : TBehavior(kIdentifier), fStringList(stringList), fStringIndex(stringIndex), fView(view), fPlacement(placement) {
    SetIdleFreq(kBalloonIdleTicks);
}

CStr255_AC TShowBalloonBehavior::GetInfoString() const {
    Str255 text;
    // A zero length byte makes this a valid empty Pascal string, which is the answer for an index
    // of 0 or less.
    text[0] = 0;
    if (fStringIndex > 0)
        GetIndString(text, fStringList, fStringIndex);
    return CStr255_AC(text);
}

bool TShowBalloonBehavior::DoIdle(IdlePhase phase) {
    TView* view = GetView();
    if (phase == idleContinue && view != nullptr && view->IsShown()) {
        const CStr255_AC text = GetInfoString();
        if (!(view->GetHelpText() == text))
            view->SetHelpText(text);
    }
    // The base class gets every phase, even when the text was left alone.
    return TBehavior::DoIdle(phase);
}

TShowBCImageBalloonBehavior::TShowBCImageBalloonBehavior(TView* view, SInt16 placement, const CStr255_AC& text)
    : TShowBalloonBehavior(view, 0, 0, placement), fText(text) {}

TOverlayShowBalloonBehavior::TOverlayShowBalloonBehavior(TView* view, const CStr255_AC& text, SInt16 placement)
    : TShowBalloonBehavior(view, 0, -1, placement), fText(text) {}

void FreeBalloons(std::vector<TBehavior*>& balloons) {
    for (TBehavior* balloon : balloons) {
        // Detached before the delete, so the application does not keep a pointer to a freed
        // behaviour.
        if (gApplication != nullptr)
            gApplication->RemoveBehavior(balloon);
        delete balloon;
    }
    balloons.clear();
}

// The cell has its text from the start; the idle calls keep it as the strip's name changes.
THGridViewBalloonBehavior::THGridViewBalloonBehavior(TBaseImportList* grid, SInt16, const CLongPoint_AC& cell)
    : TBehavior(FOUR_CHAR_CODE("    ")), fGrid(grid), fList(grid), fCell(cell) {
    SetIdleFreq(kBalloonIdleTicks);
    if (grid != nullptr)
        grid->SetCellHelpText(GridCell(SInt16(cell.h), SInt16(cell.v)), GetInfoString());
}

// A copy gives the same cell its text.
THGridViewBalloonBehavior::THGridViewBalloonBehavior(const THGridViewBalloonBehavior& other)
    : TBehavior(other), fGrid(other.fGrid), fList(other.fList), fCell(other.fCell) {}

// When the strip has gone first, GetGridView answers null and nothing is touched.
THGridViewBalloonBehavior::~THGridViewBalloonBehavior() {
    if (TBaseImportList* list = GetGridView())
        list->SetCellHelpText(GridCell(SInt16(fCell.h), SInt16(fCell.v)), CStr255_AC());
}

// fList is a plain pointer that does not notice the strip's end; fGrid does, so fList may be used
// only through this check.
TBaseImportList* THGridViewBalloonBehavior::GetGridView() const {
    return fGrid.Get() != nullptr ? fList : nullptr;
}

CStr255_AC THGridViewBalloonBehavior::GetInfoString() const {
    CStr255_AC text;
    // The column comes from the cell but the row is fixed: cell (3, 1) gets the text of cell (3,
    // 2).
    if (TBaseImportList* list = GetGridView())
        list->GetText(GridCell(SInt16(fCell.h), 2), text);
    return text;
}

bool THGridViewBalloonBehavior::DoIdle(IdlePhase phase) {
    TBaseImportList* list = GetGridView();
    if (phase == idleContinue && list != nullptr && list->IsShown() && !Button()) {
        const GridCell cell(SInt16(fCell.h), SInt16(fCell.v));
        const CStr255_AC text = GetInfoString();
        if (!(list->GetCellHelpText(cell) == text))
            list->SetCellHelpText(cell, text);
    }
    return TBehavior::DoIdle(phase);
}
