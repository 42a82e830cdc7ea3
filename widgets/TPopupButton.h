// Buttons that open a pop-up when held: TIconPopupButton (an icon button) and TPopupButton (a titled button, which
// also opens its pop-up at once on a control-click). Held for the hold test's 33 ticks without the mouse moving,
// the pop-up opens and the button is unhighlighted; released earlier, or moved away, the press is an ordinary
// button click.
#pragma once

#include "platform/macapp/TButton.h"

class TIconPopupButton : public TIconButton {
public:
    TIconPopupButton() = default;
    TIconPopupButton(const TIconPopupButton&) = default;
    ~TIconPopupButton() override;
    TIconPopupButton* Clone() const override { return new TIconPopupButton(*this); }
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
};

class TPopupButton : public TButton {
public:
    TPopupButton() = default;
    TPopupButton(const TPopupButton&) = default;
    ~TPopupButton() override;
    TPopupButton* Clone() const override { return new TPopupButton(*this); }
    // With exactly the control key (caps lock may be on), the pop-up is posted at once.
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
};

// The hold-or-click handling both buttons share.
void HoldOrClick(TButton* button, CLongPoint_AC& theMouse, TToolboxEvent* event);
