// A pop-up view that moves itself out of sight (5000 pixels down) after a choice, so that it can lie in a window
// between uses; the next pop-up command moves it back under the mouse.
#pragma once

#include "platform/macapp/TPopup.h"

class TFloatingPopup : public TPopup {
public:
    TFloatingPopup() = default;
    TFloatingPopup(const TFloatingPopup&) = default;
    ~TFloatingPopup() override;
    TFloatingPopup* Clone() const override { return new TFloatingPopup(*this); }
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
};

inline constexpr long kFloatingPopupAway = 5000;
