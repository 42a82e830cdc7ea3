// The command that closes a window on the next pass of the event loop, as the operator's close would: controls
// and menu commands post it so that the window is not freed while the code that posted it still runs inside it.
// A window that closed before the command ran is left alone (the command holds it as its context).
#pragma once

#include "platform/macapp/TCommand.h"

class TWindow;

class TCloseWindowCommand : public TCommand {
public:
    TCloseWindowCommand(CommandNumber itsCommandNumber, TWindow* window);

    // The window, or null when it was freed since the command was made.
    TWindow* GetWindow() const;
    // Closes the window through CloseByUser.
    void DoIt() override;
};
