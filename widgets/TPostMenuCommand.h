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

class TPostMenuCommand : public TCommand {
public:
    TPostMenuCommand(CommandNumber commandNumber, UInt32 number);
    ~TPostMenuCommand() override;

    bool IsReadyToExecute() override;
    void DoIt() override;

    UInt32 GetNumber() const { return fNumber; }
    UInt32 GetCreationTime() const { return fCreationTime; }

private:
    UInt32 fNumber;
    UInt32 fCreationTime;
};

class TPostWindowMenuCommand : public TCommand {
public:
    TPostWindowMenuCommand(TWindow* window, CommandNumber commandNumber, UInt32 number);
    ~TPostWindowMenuCommand() override;

    bool IsReadyToExecute() override;
    bool IsStillValid() const override;
    void DoIt() override;

    UInt32 GetNumber() const { return fNumber; }
    UInt32 GetCreationTime() const { return fCreationTime; }

private:
    UInt32 fNumber;
    UInt32 fCreationTime;
    CHandlerRef_AC<TWindow> fWindow;
};

class TPostViewMenuCommand : public TCommand {
public:
    TPostViewMenuCommand(TView* view, CommandNumber commandNumber, UInt32 number);
    ~TPostViewMenuCommand() override;

    bool IsReadyToExecute() override;
    bool IsStillValid() const override;
    void DoIt() override;

    UInt32 GetNumber() const { return fNumber; }
    UInt32 GetCreationTime() const { return fCreationTime; }

private:
    UInt32 fNumber;
    UInt32 fCreationTime;
    CHandlerRef_AC<TView> fView;
};
