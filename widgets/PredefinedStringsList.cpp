/*
 * Shows the records in a grid and edits the selected row's label or string. The list owns one
 * handler from DoPostCreate until it is freed, and GetText takes the cell texts from it, so an
 * edit shows once the list is redrawn. A double click and the window's two buttons lead to the
 * same routine, which works on the selected row and poses a small modal window.
 */
#include "widgets/PredefinedStringsList.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "widgets/PredefinedStrings.h"

namespace {

constexpr SInt16 kEditWindowID = 1221;
constexpr SInt16 kRowHeight = 16;

} // namespace

TPredefStringsList::TPredefStringsList() = default;

TPredefStringsList::TPredefStringsList(const TPredefStringsList& other) : TTextGridView(other) {}

TPredefStringsList::~TPredefStringsList() = default; // the handler writes the 20 records as it goes

void TPredefStringsList::DoPostCreate(TDocument* itsDocument) {
    TTextGridView::DoPostCreate(itsDocument);
    fHandler = std::make_unique<TPredefinedStringHandler>();
    // Rows the view already has are counted, so only the missing ones are added.
    while (GetNumberOfRows() < kPredefinedStringCount)
        InsRowLast(1, kRowHeight);
}

void TPredefStringsList::GetText(const GridCell& cell, CStr255_AC& text) {
    text = CStr255_AC();
    // Before DoPostCreate there is no handler, and the cells read as empty.
    if (fHandler == nullptr)
        return;
    if (cell.h == 1)
        fHandler->GetLabel(cell.v, text);
    else
        fHandler->GetString(cell.v, text);
}

void TPredefStringsList::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC) {
    if (!IsEnabledInTree())
        return;
    GridCell cell;
    if (!IdentifyPoint(theMouse, cell) || !CanSelectCell(cell))
        return;
    if (event != nullptr && event->GetClickCount() >= 2) {
        // The first click of the two has selected the row already; a posted selection would come only after
        // the edit window, so the row is selected here.
        SelectRows(cell.v, cell.v, false, true, true);
        EditString();
        return;
    }
    if (gApplication != nullptr)
        gApplication->PostCommand(new TRowSelectCommand(this, theMouse, false, false));
}

void TPredefStringsList::EditLabel() {
    edit(Part::kLabel);
}

void TPredefStringsList::EditString() {
    edit(Part::kString);
}

void TPredefStringsList::edit(Part part) {
    // The row is taken before the window is posed, so the result goes to the row whose text was
    // shown, even if the selection changes meanwhile.
    const SInt16 row = GetSelectedRow();
    if (fHandler == nullptr || row < 1 || row > kPredefinedStringCount)
        return;
    TWindow* window = gViewServer->NewTemplateWindow(kEditWindowID, nullptr);
    if (window == nullptr)
        return;
    CStr255_AC value;
    if (part == Part::kLabel)
        fHandler->GetLabel(row, value);
    else
        fHandler->GetString(row, value);
    if (auto* text = dynamic_cast<TStaticText*>(window->FindSubView(ID("text"))))
        text->SetText(CStr255_AC(part == Part::kLabel ? "Edit Label" : "Edit String"), false);
    auto* name = dynamic_cast<TStaticText*>(window->FindSubView(ID("name")));
    if (name != nullptr)
        name->SetText(value, false);

    // The list may go while the window is posed (its own window closed): it is looked at again afterwards.
    CHandlerRef_AC<TPredefStringsList> self(this);
    CHandlerRef_AC<TWindow> editWindow(window);
    const bool ok = window->PoseModally() == ID("ok  ");
    // Either window may be gone after PoseModally: the edit window is closed only if it still
    // exists, and self is tested before fHandler is used, because that is a member of the list.
    // The text is read before Close, while its view still exists.
    if (editWindow) {
        if (ok && self && name != nullptr) {
            if (part == Part::kLabel)
                fHandler->SetLabel(row, name->GetText());
            else
                fHandler->SetString(row, name->GetText());
        }
        window->SetFreeOnClosing(true);
        window->Close();
    }
    if (self)
        ForceRedraw();
}

void TPredefStringsWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (eventNumber == mButtonHit && source != nullptr) {
        const IDType id = source->GetIdentifier();
        if (id == ID("edlb") || id == ID("edst")) {
            if (auto* list = dynamic_cast<TPredefStringsList*>(FindSubView(ID("prst")))) {
                if (id == ID("edlb"))
                    list->EditLabel();
                else
                    list->EditString();
            }
            // The two buttons count as handled even when no list is found; other events go on to
            // TWindow.
            return;
        }
    }
    TWindow::DoEvent(eventNumber, source, event);
}

MA_DEFINE_CLASS(TPredefStringsList)
MA_DEFINE_CLASS(TPredefStringsWindow)
