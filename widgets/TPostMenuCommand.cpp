/*
 * Carries a menu command number through the command queue and hands it to DoMenuCommand of the
 * application or of one view when the command runs. The number given at construction is both the
 * command's own number and the one dispatched. The window variant only passes its window on as the
 * view.
 */
#include "widgets/TPostMenuCommand.h"

#include "platform/carbon/DateTime.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TView.h"
#include "platform/macapp/TWindow.h"

TDeferredMenuCommand::TDeferredMenuCommand(CommandNumber commandNumber, UInt32 number)
    : TCommand(commandNumber, gApplication), fNumber(number), fCreationTime(TickCount()) {}

bool TDeferredMenuCommand::IsReadyToExecute() {
    return true;
}

TPostMenuCommand::TPostMenuCommand(CommandNumber commandNumber, UInt32 number)
    : TDeferredMenuCommand(commandNumber, number) {}

void TPostMenuCommand::DoIt() {
    if (gApplication != nullptr)
        gApplication->DoMenuCommand(GetCommandNumber());
}

TPostViewMenuCommand::TPostViewMenuCommand(TView* view, CommandNumber commandNumber, UInt32 number)
    : TDeferredMenuCommand(commandNumber, number), fView(view) {}

// Both conditions must hold: the framework's own check and a view that still exists behind the
// handle.
bool TPostViewMenuCommand::IsStillValid() const {
    return TCommand::IsStillValid() && fView.Get() != nullptr;
}

void TPostViewMenuCommand::DoIt() {
    if (TView* view = fView.Get())
        view->DoMenuCommand(GetCommandNumber());
}

TPostWindowMenuCommand::TPostWindowMenuCommand(TWindow* window, CommandNumber commandNumber, UInt32 number)
    : TPostViewMenuCommand(window, commandNumber, number) {}
