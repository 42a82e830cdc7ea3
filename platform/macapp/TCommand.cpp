/*
 * Supplies the defaults of a plain command: always ready, done once DoIt returns, and redone by
 * running DoIt again.
 */
#include "platform/macapp/TCommand.h"

TCommand::TCommand(CommandNumber itsCommandNumber, TEventHandler* itsContext, bool canUndo, bool causesChange,
                   TObject* objectToNotify)
    : fCommandNumber(itsCommandNumber), fContext(itsContext), fCanUndo(canUndo), fCausesChange(causesChange),
      fObjectToNotify(objectToNotify) {}

bool TCommand::IsReadyToExecute() {
    return true;
}

bool TCommand::IsStillValid() const {
    // WasSet tells a command made without a context, which stays valid, from one whose context was
    // freed.
    return !fContext.WasSet() || fContext.Get() != nullptr;
}

void TCommand::DoIt() {}

void TCommand::UndoIt() {}

void TCommand::RedoIt() {
    DoIt();
}

void TCommand::Commit() {}

bool TCommand::Process() {
    DoIt();
    return true;
}
