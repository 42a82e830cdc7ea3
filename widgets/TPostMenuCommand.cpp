#include "widgets/TPostMenuCommand.h"

#include "platform/carbon/DateTime.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TView.h"
#include "platform/macapp/TWindow.h"

TPostMenuCommand::TPostMenuCommand(CommandNumber commandNumber, UInt32 number)
    : TCommand(commandNumber, gApplication), fNumber(number), fCreationTime(TickCount()) {}

TPostMenuCommand::~TPostMenuCommand() = default;

bool TPostMenuCommand::IsReadyToExecute() {
    return true;
}

void TPostMenuCommand::DoIt() {
    if (gApplication != nullptr)
        gApplication->DoMenuCommand(GetCommandNumber());
}

TPostWindowMenuCommand::TPostWindowMenuCommand(TWindow* window, CommandNumber commandNumber, UInt32 number)
    : TCommand(commandNumber, gApplication), fNumber(number), fCreationTime(TickCount()), fWindow(window) {}

TPostWindowMenuCommand::~TPostWindowMenuCommand() = default;

bool TPostWindowMenuCommand::IsReadyToExecute() {
    return true;
}

bool TPostWindowMenuCommand::IsStillValid() const {
    return TCommand::IsStillValid() && fWindow.Get() != nullptr;
}

void TPostWindowMenuCommand::DoIt() {
    if (TWindow* window = fWindow.Get())
        window->DoMenuCommand(GetCommandNumber());
}

TPostViewMenuCommand::TPostViewMenuCommand(TView* view, CommandNumber commandNumber, UInt32 number)
    : TCommand(commandNumber, gApplication), fNumber(number), fCreationTime(TickCount()), fView(view) {}

TPostViewMenuCommand::~TPostViewMenuCommand() = default;

bool TPostViewMenuCommand::IsReadyToExecute() {
    return true;
}

bool TPostViewMenuCommand::IsStillValid() const {
    return TCommand::IsStillValid() && fView.Get() != nullptr;
}

void TPostViewMenuCommand::DoIt() {
    if (TView* view = fView.Get())
        view->DoMenuCommand(GetCommandNumber());
}
