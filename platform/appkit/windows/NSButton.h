// A button of a window description: push button, check box, radio button or disclosure button (a Qt push or tool
// button, check box or radio button). States are Cocoa's: off 0, on 1, mixed -1; a check box shows mixed as Qt's
// partly checked state, a checkable button without such a state shows mixed as on. The action runs after a click
// has changed the state, with the button as sender.
#pragma once

#include "platform/appkit/windows/NSControl.h"

#include <functional>
#include <string>

namespace cocoa {

enum NSControlStateValue : int { NSMixedState = -1, NSOffState = 0, NSOnState = 1 };

class NSButton : public NSControl {
public:
    static const NSObjectKind& Kind();
    using Action = std::function<void(NSButton& sender)>;

    explicit NSButton(NSObjectRef object);
    ~NSButton() override;

    // UTF-8.
    std::string title() const;
    void setTitle(const std::string& title);

    // Off, on or mixed; any other value is taken as on, as Cocoa does.
    int state() const;
    void setState(int state);
    // Whether a click may lead to the mixed state (check boxes only).
    void setAllowsMixedState(bool allows);

    void setAction(Action action) { fAction = std::move(action); }
    // A click as the operator would make it: the state moves on and the action runs (nothing while disabled).
    void performClick();

private:
    void clicked();

    Action fAction;
    NSObjectConnection fClicked;
    bool fAllowsMixed = false;
    bool fMixedWithoutTristate = false; // a checkable button set to mixed that Qt cannot show as such
};

} // namespace cocoa
