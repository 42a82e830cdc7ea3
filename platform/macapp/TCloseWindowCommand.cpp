/*
 * Keeps the window as the command's context and closes it when run, doing nothing if the context
 * is null or no TWindow.
 */
#include "platform/macapp/TCloseWindowCommand.h"

#include "platform/macapp/TWindow.h"

TCloseWindowCommand::TCloseWindowCommand(CommandNumber itsCommandNumber, TWindow* window)
    : TCommand(itsCommandNumber, window, false, false, nullptr) {}

TWindow* TCloseWindowCommand::GetWindow() const {
    return dynamic_cast<TWindow*>(GetContext());
}

void TCloseWindowCommand::DoIt() {
    if (TWindow* window = GetWindow())
        window->CloseByUser();
}
