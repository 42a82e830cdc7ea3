#include "widgets/InfoBalloons.h"

#include "platform/carbon/Resources.h"

namespace {

constexpr long kBalloonIdleTicks = 30;

} // namespace

TShowBalloonBehavior::TShowBalloonBehavior(TView* view, SInt16 stringList, SInt16 stringIndex, SInt16 placement)
    : TBehavior(kIdentifier), fStringList(stringList), fStringIndex(stringIndex), fView(view), fPlacement(placement) {
    SetIdleFreq(kBalloonIdleTicks);
}

CStr255_AC TShowBalloonBehavior::GetInfoString() const {
    Str255 text;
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
    return TBehavior::DoIdle(phase);
}

TShowBCImageBalloonBehavior::TShowBCImageBalloonBehavior(TView* view, SInt16 placement, const CStr255_AC& text)
    : TShowBalloonBehavior(view, 0, 0, placement), fText(text) {}

TOverlayShowBalloonBehavior::TOverlayShowBalloonBehavior(TView* view, const CStr255_AC& text, SInt16 placement)
    : TShowBalloonBehavior(view, 0, -1, placement), fText(text) {}

THGridViewBalloonBehavior::THGridViewBalloonBehavior(TGridView* grid, const GridCell& cell, const CStr255_AC& text,
                                                     SInt16 placement)
    : TShowBalloonBehavior(grid, 0, -1, placement), fCell(cell), fText(text) {
    if (grid != nullptr)
        grid->SetCellHelpText(fCell, fText);
}

THGridViewBalloonBehavior::~THGridViewBalloonBehavior() {
    if (auto* grid = dynamic_cast<TGridView*>(GetView()))
        grid->SetCellHelpText(fCell, CStr255_AC());
}

bool THGridViewBalloonBehavior::DoIdle(IdlePhase phase) {
    auto* grid = dynamic_cast<TGridView*>(GetView());
    if (phase == idleContinue && grid != nullptr && !(grid->GetCellHelpText(fCell) == fText))
        grid->SetCellHelpText(fCell, fText);
    return TBehavior::DoIdle(phase);
}
