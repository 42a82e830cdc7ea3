// Commands: work the framework carries out on a later pass of its event loop. Code hands a command to the
// application with PostCommand and returns; the command pass runs it (DoIt) and frees it. A command whose context
// was freed before the pass is dropped without running: its context is held through a handle, not a raw pointer.
#pragma once

#include "platform/macapp/TEventHandler.h"

class TCommand : public TObject {
public:
    explicit TCommand(CommandNumber itsCommandNumber = cNoCommand, TEventHandler* itsContext = nullptr,
                      bool canUndo = false, bool causesChange = false, TObject* objectToNotify = nullptr);
    TCommand(const TCommand&) = delete;
    TCommand& operator=(const TCommand&) = delete;
    ~TCommand() override = default;

    CommandNumber GetCommandNumber() const { return fCommandNumber; }
    // The context, or null when there was none or it was freed since.
    TEventHandler* GetContext() const { return fContext.Get(); }
    bool CanUndo() const { return fCanUndo; }
    bool CausesChange() const { return fCausesChange; }
    TObject* GetObjectToNotify() const { return fObjectToNotify; }

    // Whether the command pass may run it now; a command that is not ready waits for a later pass.
    virtual bool IsReadyToExecute();
    // Whether everything the command works on still exists; the pass drops a command that answers false.
    virtual bool IsStillValid() const;
    virtual void DoIt();
    virtual void UndoIt();
    virtual void RedoIt();
    // Called when an undoable command is replaced by the next one and can no longer be undone.
    virtual void Commit();

    // What the command pass calls: DoIt for a plain command. Answers whether the command was done, so that an
    // undoable one is kept for undo only then.
    virtual bool Process();

private:
    CommandNumber fCommandNumber;
    CHandlerRef_AC<TEventHandler> fContext;
    bool fCanUndo;
    bool fCausesChange;
    TObject* fObjectToNotify; // not owned, not used by the framework itself
};
