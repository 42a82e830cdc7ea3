// Deferred menu commands: a menu command carried out on a later pass of the event loop, as if the operator had
// chosen it, by the application, one window or one view. The caller builds one and hands it to the application
// with PostCommand; it runs at the next command pass.
//
// The caller's number (0, 30 or 60) and the tick count at creation are kept but do not hold the command back:
// callers rely only on it running after the present event. A window or view the command is addressed to may close
// before that pass; the command holds it through a handle and does nothing when it is gone.
#pragma once

#include "platform/macapp/TCommand.h"

class TView;
class TWindow;

// What the deferred menu commands share: the caller's number and the tick count at creation, kept but never holding
// the command back.
class TDeferredMenuCommand : public TCommand {
public:
    bool IsReadyToExecute() override;

    UInt32 GetNumber() const { return fNumber; }
    UInt32 GetCreationTime() const { return fCreationTime; }

protected:
    TDeferredMenuCommand(CommandNumber commandNumber, UInt32 number);

private:
    UInt32 fNumber;
    UInt32 fCreationTime;
};

// The menu command carried out by the application.
class TPostMenuCommand : public TDeferredMenuCommand {
public:
    TPostMenuCommand(CommandNumber commandNumber, UInt32 number);
    void DoIt() override;
};

// The menu command carried out by one view, if it is still there.
class TPostViewMenuCommand : public TDeferredMenuCommand {
public:
    TPostViewMenuCommand(TView* view, CommandNumber commandNumber, UInt32 number);

    bool IsStillValid() const override;
    void DoIt() override;

private:
    CHandlerRef_AC<TView> fView;
};

// The menu command carried out by one window, if it is still open: a window is the view it is addressed to.
class TPostWindowMenuCommand : public TPostViewMenuCommand {
public:
    TPostWindowMenuCommand(TWindow* window, CommandNumber commandNumber, UInt32 number);
};
