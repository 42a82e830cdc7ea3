// A pop-up menu control whose menu opens in the system font at 12 points, whatever style the control shows.
#pragma once

#include "platform/macapp/TPopup.h"

class TIncreaseFontSizePopup : public TPopup {
public:
    TIncreaseFontSizePopup() = default;
    TIncreaseFontSizePopup(const TIncreaseFontSizePopup&) = default;
    TIncreaseFontSizePopup* Clone() const override { return new TIncreaseFontSizePopup(*this); }

    // The menu runs in the system font, plain, 12 points, black; the control's own style comes back afterwards.
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;

    static TextStyle MenuTextStyle();
};
