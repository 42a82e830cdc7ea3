// Pop-ups that open where the operator holds the mouse down. The menu is an ordinary pop-up view of the window,
// normally out of sight; a deferred command moves it under the mouse, shows it, lets the framework track it and
// hides it again. The choice reaches the window as the pop-up's control event (mPopupHit), from a pop-up whose
// identifier was set for the time of the choice so that the window can tell which control opened it.
//
// ShowPopupIfAvailable is the hold test: it posts a TPopupCommand when the button stays down for 33 ticks without
// the mouse moving away. The commands hold their window through a handle: one closed before the command runs
// makes it do nothing.
#pragma once

#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/TCommand.h"

class TPopup;
class TView;

// Command number of the pop-up commands.
constexpr CommandNumber cPopupCommand = 1100;

// `view` is the window, `identifier` the pressed control's, `where` the press in the window's coordinates;
// `flag` is not used. True when it posted a TPopupCommand.
bool ShowPopupIfAvailable(TView* view, IDType identifier, bool flag, Point where);

class TPopupCommand : public TCommand {
public:
    // Picks the pop-up and the event identifier for the pressed control, and sets up the menus of the choice.
    TPopupCommand(TView* view, IDType identifier);
    ~TPopupCommand() override;
    bool IsStillValid() const override;
    void DoIt() override;

    IDType GetPopupIdentifier() const { return fPopupIdentifier; }
    IDType GetEventIdentifier() const { return fEventIdentifier; }

private:
    CHandlerRef_AC<TView> fTargetView;
    IDType fPopupIdentifier;
    IDType fEventIdentifier;
};

// A label's own pop-up: the pop-up with the label's identifier, which comes before the label in view order.
class TStaticTextPopupCommand : public TCommand {
public:
    TStaticTextPopupCommand(TView* view, IDType identifier, bool resetAfter);
    ~TStaticTextPopupCommand() override;
    bool IsStillValid() const override;
    void DoIt() override;

private:
    CHandlerRef_AC<TView> fTargetView;
    IDType fPopupIdentifier;
    bool fResetAfter;
};

// The folder-path pop-up 'path'.
class TPathPopupCommand : public TCommand {
public:
    explicit TPathPopupCommand(TView* view);
    ~TPathPopupCommand() override;
    bool IsStillValid() const override;
    void DoIt() override;

private:
    CHandlerRef_AC<TView> fTargetView;
    IDType fPopupIdentifier;
};

// The menus the pop-up command sets up, and the items it changes.
enum : SInt16 { kSittingPopupMenu = 2001, kPrintPopupMenu = 2003, kPathPopupMenu = 2017 };
