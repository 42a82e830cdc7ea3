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

// What the pop-up commands share: the window they act on, held through a handle, and the pop-up they open in it.
class TWindowPopupCommand : public TCommand {
public:
    // True while the window is open.
    bool IsStillValid() const override;
    // Focuses the window, reads the mouse there and opens the pop-up; nothing when the window closed or has no such
    // pop-up.
    void DoIt() override;

protected:
    TWindowPopupCommand(TView* view, IDType popupIdentifier);
    // Moves the pop-up to the mouse (in the window's coordinates) and lets the operator choose.
    virtual void OpenPopup(TPopup* popup, const CLongPoint_AC& mouse) = 0;
    // Hides the pop-up after the choice and redraws the window, if it is still open.
    void HideAndRedraw(TPopup* popup) const;

    CHandlerRef_AC<TView> fTargetView;
    IDType fPopupIdentifier;
};

class TPopupCommand : public TWindowPopupCommand {
public:
    // Picks the pop-up and the event identifier for the pressed control, and sets up the menus of the choice.
    TPopupCommand(TView* view, IDType identifier);

    IDType GetPopupIdentifier() const { return fPopupIdentifier; }
    IDType GetEventIdentifier() const { return fEventIdentifier; }

protected:
    void OpenPopup(TPopup* popup, const CLongPoint_AC& mouse) override;

private:
    IDType fEventIdentifier = 0;
};

// A label's own pop-up: the pop-up with the label's identifier, which comes before the label in view order.
class TStaticTextPopupCommand : public TWindowPopupCommand {
public:
    TStaticTextPopupCommand(TView* view, IDType identifier, bool resetAfter);

protected:
    void OpenPopup(TPopup* popup, const CLongPoint_AC& mouse) override;

private:
    bool fResetAfter;
};

// The folder-path pop-up 'path'.
class TPathPopupCommand : public TWindowPopupCommand {
public:
    explicit TPathPopupCommand(TView* view);

protected:
    void OpenPopup(TPopup* popup, const CLongPoint_AC& mouse) override;
};

// The menus the pop-up command sets up, and the items it changes.
enum : SInt16 { kSittingPopupMenu = 2001, kPrintPopupMenu = 2003, kPathPopupMenu = 2017 };
