// The RGB values palette ('rgbw'): the red, green and blue values (0 to 255) and the position of the screen pixel
// under the pointer, fed by the image views as the pointer moves over them.
#pragma once

#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/TView.h"
#include "widgets/TAlignWindow.h"

class TRGBValuesWindow : public TAlignWindow {
public:
    TRGBValuesWindow() = default;
    TRGBValuesWindow(const TRGBValuesWindow&) = default;
    TRGBValuesWindow* Clone() const override { return new TRGBValuesWindow(*this); }
    // Below the thumbnail window, three pixels in.
    CPoint_AC GetOffset() const override;

    static constexpr IDType kIdentifier = FOUR_CHAR_CODE("rgbw");
};

class TRGBValuesView : public TView {
public:
    TRGBValuesView() = default;
    TRGBValuesView(const TRGBValuesView&) = default;
    TRGBValuesView* Clone() const override { return new TRGBValuesView(*this); }
    // 'red ', 'gree', 'blue' take the three values, 'horz' and 'vert' the point's coordinates, each redrawn.
    void SetRGBValues(CPoint_AC where, long red, long green, long blue);

    static constexpr IDType kIdentifier = FOUR_CHAR_CODE("rgbv");
};

// The view of the open RGB values palette, or null.
TRGBValuesView* openRGBValuesView();

void RegisterRGBValuesClasses();
