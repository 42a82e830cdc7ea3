// The layout editor's undoable arrangement commands: bringing the selected objects forward or to the front,
// sending them backward or to the back, removing them and nudging them. Each is made with the layout view's state
// of the moment (copies of its selection), posted, done by the framework and kept for Undo until the next command
// commits it.
#pragma once

#include "platform/macapp/CList_AC.h"
#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/TCommand.h"

class TLayoutObject;
class TLayoutView;

// The four order commands share one way of working: DoIt builds the new order and exchanges it (and the selection
// it holds) with the view's; Undo and Redo exchange them again.
class TChangeOrderCommand : public TCommand {
public:
    TChangeOrderCommand(CommandNumber command, TLayoutView& view);
    ~TChangeOrderCommand() override;

    bool IsObjectSelected(const TLayoutObject* object) const;
    // Installs the held order and selection in the view and keeps the view's in their place.
    void UpdateLayoutObjects();
    void DoIt() override;
    void UndoIt() override { UpdateLayoutObjects(); }
    void RedoIt() override { UpdateLayoutObjects(); }

protected:
    // The new order, back to front, from the view's object list.
    virtual void BuildOrder(const CList_AC& objects, CList_AC& order) const = 0;

private:
    CSortedList_AC* fSelection;
    CList_AC* fOrder;
    CHandlerRef_AC<TLayoutView> fView;
    CSortedList_AC* fMoved;
};

class TMoveForwardCommand : public TChangeOrderCommand {
public:
    using TChangeOrderCommand::TChangeOrderCommand;

protected:
    void BuildOrder(const CList_AC& objects, CList_AC& order) const override;
};

class TMoveFrontCommand : public TChangeOrderCommand {
public:
    using TChangeOrderCommand::TChangeOrderCommand;

protected:
    void BuildOrder(const CList_AC& objects, CList_AC& order) const override;
};

class TMoveBackwardCommand : public TChangeOrderCommand {
public:
    using TChangeOrderCommand::TChangeOrderCommand;

protected:
    void BuildOrder(const CList_AC& objects, CList_AC& order) const override;
};

class TMoveBackCommand : public TChangeOrderCommand {
public:
    using TChangeOrderCommand::TChangeOrderCommand;

protected:
    void BuildOrder(const CList_AC& objects, CList_AC& order) const override;
};

// The command of that number (1100 one forward, 1101 to the front, 1102 one backward, 1103 to the back), or none.
TChangeOrderCommand* NewChangeOrderCommand(CommandNumber command, TLayoutView& view);
TChangeOrderCommand* NewMoveForwardCommand(CommandNumber command, TLayoutView& view);
TChangeOrderCommand* NewMoveFrontCommand(CommandNumber command, TLayoutView& view);
TChangeOrderCommand* NewMoveBackwardCommand(CommandNumber command, TLayoutView& view);
TChangeOrderCommand* NewMoveBackCommand(CommandNumber command, TLayoutView& view);

// Removes the selected objects; Undo puts them back at the front, selected, in the order they had. While they are out
// of the layout the command owns them: they are freed when it is committed, or freed with it when it goes while they
// are out.
class TClearSelectionCommand : public TCommand {
public:
    TClearSelectionCommand(CommandNumber command, TLayoutView& view);
    ~TClearSelectionCommand() override;

    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override { DoIt(); }
    void Commit() override;

private:
    void FreeRemoved();

    CSortedList_AC fRemoved;
    CList_AC fRemovedInOrder; // the same objects, back to front as they were in the layout
    CHandlerRef_AC<TLayoutView> fView;
    bool fOut = false;
};

TClearSelectionCommand* MakeClearSelectionCommand(CommandNumber command, TLayoutView& view);

// Moves the objects selected when it was made by the delta (real units); Undo moves the same objects back.
class TOffsetObjectsCommand : public TCommand {
public:
    TOffsetObjectsCommand(CommandNumber command, TLayoutView& view, const CLongPoint_AC& delta);

    void DoIt() override { Offset(fDelta); }
    void UndoIt() override { Offset(CLongPoint_AC(-fDelta.h, -fDelta.v)); }
    void RedoIt() override { Offset(fDelta); }

private:
    void Offset(const CLongPoint_AC& delta);

    CLongPoint_AC fDelta;
    CSortedList_AC fObjects;
    CHandlerRef_AC<TLayoutView> fView;
};

TOffsetObjectsCommand* MakeOffsetObjectsCommand(CommandNumber command, TLayoutView& view, const CLongPoint_AC& delta);

// The objects of the list that are still in the view's layout (one removed or freed since is left out).
CSortedList_AC ObjectsStillInLayout(TLayoutView& view, const CList_AC& objects);
