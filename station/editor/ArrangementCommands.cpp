/*
 * Carries out the layout editor's order, clear and nudge commands on a TLayoutView, each working
 * from the copy of the selection taken when it was made. The order commands differ only in
 * BuildOrder: DoIt fills fOrder through it, and UpdateLayoutObjects then exchanges that list and
 * the selection with the view's, so the same exchange serves Do, Undo and Redo. The clear command
 * passes its objects between the layout and itself, with fOut telling who owns them. The view is
 * reached through a handler reference, and the layout is left alone once that yields null.
 */
#include "station/editor/ArrangementCommands.h"

#include "station/editor/TLayoutView.h"
#include "station/layout/TLayoutObject.h"

#include <vector>

// The entries are handled as bare pointers and not followed here, so the list may still name an
// object that has been freed.
CSortedList_AC ObjectsStillInLayout(TLayoutView& view, const CList_AC& objects) {
    CSortedList_AC present;
    for (void* entry : objects)
        if (view.GetLayoutObjects()->Contains(entry))
            present.Insert(entry);
    return present;
}

// Order commands

TChangeOrderCommand::TChangeOrderCommand(CommandNumber command, TLayoutView& view)
    : TCommand(command, view.GetContext(command), true, true, view.GetContext(command)),
      fSelection(new CSortedList_AC(*view.GetSelection())), fOrder(new CList_AC), fView(&view),
      fMoved(new CSortedList_AC(*view.GetSelection())) {}

TChangeOrderCommand::~TChangeOrderCommand() {
    // The lists only: the objects belong to the layout.
    delete fSelection;
    delete fOrder;
    delete fMoved;
}

bool TChangeOrderCommand::IsObjectSelected(const TLayoutObject* object) const {
    // Asks the copy made at construction, not the view's selection of now. fSelection would not
    // do, since an exchange replaces it.
    return fMoved->Search(object) != kEmptyIndex_AC;
}

void TChangeOrderCommand::UpdateLayoutObjects() {
    TLayoutView* view = fView.Get();
    if (view == nullptr)
        return;
    // The held order must hold the very objects the layout holds now; a layout read again since (its objects freed
    // and made anew) is left alone.
    CList_AC* current = view->GetLayoutObjects();
    // Equal sizes and each held object found in the view's list mean the same set, as long as
    // neither list names an object twice.
    if (current->GetSize() != fOrder->GetSize())
        return;
    for (void* entry : *fOrder)
        if (!current->Contains(entry))
            return;
    // Copied before SetLayoutObjects replaces it: this is what the next exchange puts back.
    auto* selection = new CSortedList_AC(*view->GetSelection());
    view->SetLayoutObjects(fOrder, fSelection, 0);
    view->InvalidateObjects(fMoved);
    // The list pointers change hands: the view has the one passed in, and its former list is now
    // this command's to delete. The old fSelection is deleted just below, so the view must not
    // keep that pointer.
    fOrder = current;
    delete fSelection;
    fSelection = selection;
    view->ForceRedraw();
}

void TChangeOrderCommand::DoIt() {
    TLayoutView* view = fView.Get();
    if (view == nullptr)
        return;
    // Leftover entries would make the new order longer than the layout's list, and
    // UpdateLayoutObjects would then refuse it.
    fOrder->DeleteAll();
    BuildOrder(*view->GetLayoutObjects(), *fOrder);
    UpdateLayoutObjects();
}

void TMoveFrontCommand::BuildOrder(const CList_AC& objects, CList_AC& order) const {
    // Two passes keep the relative order within each group: A B C D with A and C moved becomes B D
    // A C.
    for (void* entry : objects)
        if (!IsObjectSelected(static_cast<TLayoutObject*>(entry)))
            order.InsertLast(entry);
    for (void* entry : objects)
        if (IsObjectSelected(static_cast<TLayoutObject*>(entry)))
            order.InsertLast(entry);
}

void TMoveBackCommand::BuildOrder(const CList_AC& objects, CList_AC& order) const {
    for (void* entry : objects)
        if (IsObjectSelected(static_cast<TLayoutObject*>(entry)))
            order.InsertLast(entry);
    for (void* entry : objects)
        if (!IsObjectSelected(static_cast<TLayoutObject*>(entry)))
            order.InsertLast(entry);
}

void TMoveForwardCommand::BuildOrder(const CList_AC& objects, CList_AC& order) const {
    // From the front: a moved object is placed at once, behind what is placed already; an object that does not
    // move waits until the next such object (or the end), so that the moved ones met meanwhile pass in front of it.
    void* held = nullptr;
    // Back to front A B C with B moved: C is held, B is placed, A sends C in behind B, and A
    // itself goes in at the end, giving A C B. Moved neighbours stay together, and one already at
    // the front stays there.
    for (ArrayIndex_AC index = objects.GetSize(); index >= 1; --index) {
        void* entry = objects.At(index);
        if (IsObjectSelected(static_cast<TLayoutObject*>(entry))) {
            order.InsertFirst(entry);
            continue;
        }
        if (held != nullptr)
            order.InsertFirst(held);
        held = entry;
    }
    if (held != nullptr)
        order.InsertFirst(held);
}

// The mirror image of TMoveForwardCommand, walking from the back and appending: A B C with B moved
// gives B A C, as A is held until C comes.
void TMoveBackwardCommand::BuildOrder(const CList_AC& objects, CList_AC& order) const {
    void* held = nullptr;
    for (void* entry : objects) {
        if (IsObjectSelected(static_cast<TLayoutObject*>(entry))) {
            order.InsertLast(entry);
            continue;
        }
        if (held != nullptr)
            order.InsertLast(held);
        held = entry;
    }
    if (held != nullptr)
        order.InsertLast(held);
}

TChangeOrderCommand* NewMoveForwardCommand(CommandNumber command, TLayoutView& view) {
    return new TMoveForwardCommand(command, view);
}

TChangeOrderCommand* NewMoveFrontCommand(CommandNumber command, TLayoutView& view) {
    return new TMoveFrontCommand(command, view);
}

TChangeOrderCommand* NewMoveBackwardCommand(CommandNumber command, TLayoutView& view) {
    return new TMoveBackwardCommand(command, view);
}

TChangeOrderCommand* NewMoveBackCommand(CommandNumber command, TLayoutView& view) {
    return new TMoveBackCommand(command, view);
}

TChangeOrderCommand* NewChangeOrderCommand(CommandNumber command, TLayoutView& view) {
    switch (command) {
    case cLayoutOneForward:
        return NewMoveForwardCommand(command, view);
    case cLayoutToFront:
        return NewMoveFrontCommand(command, view);
    case cLayoutOneBackward:
        return NewMoveBackwardCommand(command, view);
    case cLayoutToBack:
        return NewMoveBackCommand(command, view);
    // Callers have to test for this null before posting the command.
    default:
        return nullptr;
    }
}

// Clearing

TClearSelectionCommand::TClearSelectionCommand(CommandNumber command, TLayoutView& view)
    : TCommand(command, view.GetContext(command), true, true, view.GetContext(command)), fRemoved(*view.GetSelection()),
      fView(&view) {}

TClearSelectionCommand::~TClearSelectionCommand() {
    if (fOut)
        FreeRemoved();
}

void TClearSelectionCommand::FreeRemoved() {
    // The pointers are copied out and both lists emptied before the first delete, so neither list
    // names a freed object while the destructors run. Clearing fOut afterwards keeps a Commit
    // followed by the destructor from freeing twice.
    const std::vector<void*> removed(fRemoved.begin(), fRemoved.end());
    fRemoved.DeleteAll();
    fRemovedInOrder.DeleteAll();
    for (void* entry : removed)
        delete static_cast<TLayoutObject*>(entry);
    fOut = false;
}

void TClearSelectionCommand::DoIt() {
    TLayoutView* view = fView.Get();
    // A second run while the objects are out would find none of them in the layout and overwrite
    // both lists with empty ones, losing the objects.
    if (view == nullptr || fOut)
        return;
    // Only what is in the layout now is taken out (and then owned here), and it is put back in the drawing order it
    // had, so that an undone clear of the front objects gives the very layout back.
    CList_AC inOrder;
    for (void* entry : *view->GetLayoutObjects())
        if (fRemoved.Search(entry) != kEmptyIndex_AC)
            inOrder.InsertLast(entry);
    fRemoved = ObjectsStillInLayout(*view, fRemoved);
    fRemovedInOrder = inOrder;
    for (void* entry : inOrder)
        view->DelObject(static_cast<TLayoutObject*>(entry));
    fOut = true;
}

void TClearSelectionCommand::UndoIt() {
    TLayoutView* view = fView.Get();
    if (view == nullptr || !fOut)
        return;
    // From here the layout owns the objects again, so Commit and the destructor leave them alone.
    // With the view gone fOut stays true, and they are freed with the command.
    fOut = false;
    const std::vector<void*> removed(fRemovedInOrder.begin(), fRemovedInOrder.end());
    // B and D cleared from A B C D come back as A C B D.
    for (void* entry : removed) {
        view->AddObject(static_cast<TLayoutObject*>(entry));
        view->SelectObject(static_cast<TLayoutObject*>(entry), true, false);
    }
}

void TClearSelectionCommand::Commit() {
    // Done for good: the removed objects are nobody else's.
    if (fOut)
        FreeRemoved();
}

TClearSelectionCommand* MakeClearSelectionCommand(CommandNumber command, TLayoutView& view) {
    return new TClearSelectionCommand(command, view);
}

// Nudging

TOffsetObjectsCommand::TOffsetObjectsCommand(CommandNumber command, TLayoutView& view, const CLongPoint_AC& delta)
    : TCommand(command, view.GetContext(command), true, true, view.GetContext(command)), fDelta(delta),
      fObjects(*view.GetSelection()), fView(&view) {}

void TOffsetObjectsCommand::Offset(const CLongPoint_AC& delta) {
    if (TLayoutView* view = fView.Get()) {
        // Tested anew on each Do, Undo and Redo, while fObjects itself stays whole. The filtered
        // list lives only for this call, so the view must not keep its address.
        const CSortedList_AC present = ObjectsStillInLayout(*view, fObjects);
        view->OffsetObjects(&present, delta);
    }
}

TOffsetObjectsCommand* MakeOffsetObjectsCommand(CommandNumber command, TLayoutView& view, const CLongPoint_AC& delta) {
    return new TOffsetObjectsCommand(command, view, delta);
}
