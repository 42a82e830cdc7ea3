/*
 * Turns clicks into selection changes and tells the window about them. A hit TIconSelect first
 * marks itself chosen, then hands the event on through TIcon; when it reaches the enclosing
 * TNoBoxCluster, the other subviews are turned off and the window hears the icon's identifier. An
 * icon's picture id and its highlight flag move together in HiliteState, which relies on that
 * pairing to know which way to step.
 */
#include "widgets/IconChoices.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TGridView.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"

namespace {

constexpr SInt16 kFolderClosedIcon = 130;

bool isListSignature(const std::string& signature) {
    return signature == "TGridView" || signature == "TTextGridView" || signature == "TTextListView";
}

} // namespace

void TDeselectCellScroller::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) {
    TScroller::DoMouseCommand(theMouse, event, hysteresis);
    const std::vector<TView*>& subviews = GetSubViews();
    if (subviews.empty() || !isListSignature(subviews.front()->GetStandardSignature()))
        return;
    auto* list = dynamic_cast<TGridView*>(subviews.front());
    if (list == nullptr || !list->AnyCellSelected())
        return;
    // Rows and columns count from 1, and GridCell takes the column first.
    for (SInt16 row = 1; row <= list->GetNumberOfRows(); ++row)
        for (SInt16 column = 1; column <= list->GetNumberOfColumns(); ++column) {
            const GridCell cell(column, row);
            list->SelectCell(cell, false, false, false);
            list->InvalidateCell(cell);
        }
    // Sent after the last cell is deselected, so a handler that reads the list finds no selection.
    if (TWindow* window = GetWindow())
        window->HandleEvent(kListSelectionCleared, this, nullptr);
}

void TNoBoxCluster::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    auto* icon = dynamic_cast<TView*>(source);
    // Hits count only from direct subviews; others just go on to TCluster.
    if (eventNumber == mIconHit && icon != nullptr && icon->GetSuperView() == this) {
        // The loop runs over a copy, because a turn-off handler may change the subview list.
        for (TView* sub : std::vector<TView*>(GetSubViews()))
            if (sub != icon)
                sub->HandleEvent(mTurnOff, this, nullptr);
        // Stored before the window is told, so its handler already gets the new icon from
        // GetChosenIcon.
        fChosen = icon->GetIdentifier();
        if (TWindow* window = GetWindow())
            window->HandleEvent(EventNumber(fChosen), this, nullptr);
    }
    TCluster::DoEvent(eventNumber, source, event);
}

void TNoBoxCluster::Draw(const CLongRect_AC&) {}

void TIconSelect::ReadFields(CViewFields_AC& fields) {
    TIcon::ReadFields(fields);
    fSelected = fields.GetBoolean("selected", fSelected);
}

void TIconSelect::DoPostCreate(TDocument* itsDocument) {
    TIcon::DoPostCreate(itsDocument);
    // An icon that starts chosen with id 200 leaves this call showing 201 and highlighted.
    HiliteState(false, true);
    // The cluster is told directly, so an initial choice sends no event to the window.
    if (fSelected)
        if (auto* cluster = dynamic_cast<TNoBoxCluster*>(GetSuperView()))
            cluster->SetChosenIcon(GetIdentifier());
}

void TIconSelect::SetState(bool state, bool redraw) {
    if (state == fSelected)
        return;
    fSelected = state;
    // False means not pressed; HiliteState itself turns that into highlighted for a chosen icon.
    HiliteState(false, redraw);
}

void TIconSelect::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    switch (eventNumber) {
    case mIconHit:
        if (source == this)
            SetState(true, true);
        TIcon::DoEvent(eventNumber, source, event);
        break;
    case mTurnOn:
        SetState(true, true);
        break;
    case mTurnOff:
        SetState(false, true);
        break;
    default:
        TIcon::DoEvent(eventNumber, source, event);
        break;
    }
}

void TIconSelect::HiliteState(bool state, bool redraw) {
    // A chosen icon that is already highlighted ignores presses and releases, so its id cannot
    // step a second time.
    if (fSelected && IsHilited())
        return;
    if (fSelected)
        state = !state; // a chosen icon shows its highlighted picture while it is not pressed
    // The flag still holds the old state here: id 200 unhighlighted becomes 201, and 201
    // highlighted goes back to 200. The flag must therefore be updated after the id. An id of -1
    // is left alone.
    if (GetIconID() != -1 && state != IsHilited())
        SetIconID(SInt16(IsHilited() ? GetIconID() - 1 : GetIconID() + 1), redraw);
    TView::HiliteState(state, false);
}

void TFolderIcon::DoMouseCommand(CLongPoint_AC&, TToolboxEvent*, CPoint_AC) {
    // Any id other than 130 steps down by one, so 131 returns to 130.
    SetIconID(GetIconID() == kFolderClosedIcon ? SInt16(kFolderClosedIcon + 1) : SInt16(GetIconID() - 1), true);
}

void TFolderIcon::HiliteState(bool state, bool) {
    TView::HiliteState(state, false);
}

MA_DEFINE_CLASS(TDeselectCellScroller)
MA_DEFINE_CLASS(TNoBoxCluster)
MA_DEFINE_CLASS(TIconSelect)
MA_DEFINE_CLASS(TFolderIcon)
