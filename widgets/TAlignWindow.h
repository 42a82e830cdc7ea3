// Screen-aligned palettes: floating windows that reopen where the operator last hid them (the floating-window
// position keeper) and otherwise snap to one of seven places on their display. The place is the description's
// user-area value, the alignment choice:
//   1 top, 2 middle, 3 bottom of the left edge; 4 top, 5 middle, 6 bottom of the right edge; 10 the whole display.
// Four small palettes differ only in the offset added to the aligned frame.
#pragma once

#include "platform/macapp/TFloatWindow.h"

class TAlignWindow : public TFloatWindow {
public:
    TAlignWindow() = default;
    TAlignWindow(const TAlignWindow&) = default;
    TAlignWindow* Clone() const override { return new TAlignWindow(*this); }

    static constexpr long kWholeDisplayChoice = 10;

    // Placing: at the remembered top-left corner with the description's size; by the alignment rule when nothing
    // (or an all-zero frame) is remembered, and always for choice 10.
    void DoPostCreate(TDocument* itsDocument) override;
    // Places the palette by its alignment choice now.
    void AlignForChoice();
    // A visible palette that is hidden tells the position keeper its frame first.
    void Show(bool state, bool redraw) override;
    // The offset added to the aligned frame (horizontal, vertical).
    virtual CPoint_AC GetOffset() const { return CPoint_AC(0, 0); }

    long GetAlignmentChoice() const { return GetUserArea(); }
};

class TCoordinatesWindow : public TAlignWindow {
public:
    TCoordinatesWindow* Clone() const override { return new TCoordinatesWindow(*this); }
    CPoint_AC GetOffset() const override { return CPoint_AC(0, 0); }
};

class TLayoutSizeInfoWindow : public TAlignWindow {
public:
    TLayoutSizeInfoWindow* Clone() const override { return new TLayoutSizeInfoWindow(*this); }
    CPoint_AC GetOffset() const override { return CPoint_AC(0, -99); }
};

// Lies below the thumbnail and print-toolbar windows, whose heights are asked anew each time.
class TColorAdjustWindow : public TAlignWindow {
public:
    TColorAdjustWindow* Clone() const override { return new TColorAdjustWindow(*this); }
    CPoint_AC GetOffset() const override;
};

class TLayoutObjectListWindow : public TAlignWindow {
public:
    TLayoutObjectListWindow* Clone() const override { return new TLayoutObjectListWindow(*this); }
    CPoint_AC GetOffset() const override { return CPoint_AC(0, -162); }
};

// The base of the tool windows that lie as a bar across the top of their display above the preview window. They
// remember nothing; all but the combined tools palette 'natw' stay where they are put.
class TTopBarWindow : public TFloatWindow {
public:
    TTopBarWindow() = default;
    TTopBarWindow(const TTopBarWindow&) = default;
    TTopBarWindow* Clone() const override { return new TTopBarWindow(*this); }

    // Stretches the bar from one pixel right of the display's left edge to its right edge (to the preview window's
    // right, less its side views, when the preview-window flag is on), two pixels down.
    void DoPostCreate(TDocument* itsDocument) override;

    // What the side views of the preview window take off the bar's right end.
    static constexpr long kPreviewSideViewsWidth = 2 + 280;
};
