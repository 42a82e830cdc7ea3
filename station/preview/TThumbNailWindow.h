// The thumbnail window ('tnwd') above the preview window: a bar that cannot be moved, its strip of cells centred in
// it, and the cells' image pop-up menus and mark boxes. The window remembers the thumbnail of the last mouse-down,
// so that a release over the same thumbnail shows its picture.
#pragma once

#include "widgets/TAlignWindow.h"

// The part of a cell over its picture ('pict'): the image pop-up menu 'popu' and the mark box 'mark'. The pop-up's
// list commands are posted to the picture, so that they run after the event; its view commands go to the picture
// at once.
class THideNameView : public TView {
public:
    THideNameView() = default;
    THideNameView(const THideNameView&) = default;
    THideNameView* Clone() const override { return new THideNameView(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
};

class TThumbNailWindow : public TTopBarWindow {
public:
    TThumbNailWindow() = default;
    TThumbNailWindow(const TThumbNailWindow&) = default;
    TThumbNailWindow* Clone() const override { return new TThumbNailWindow(*this); }

    // The top bar's place, then the strip centred in as many whole cells as fit.
    void DoPostCreate(TDocument* itsDocument) override;
    // A cell's mark box marks or unmarks the cell's picture.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    void SetMouseDownIdentifier(unsigned long image) { fMouseDownImage = image; }
    unsigned long GetMouseDownIdentifier() const { return fMouseDownImage; }

    static constexpr IDType kIdentifier = FOUR_CHAR_CODE("tnwd");

private:
    unsigned long fMouseDownImage = 0;
};

// The thumbnail window's description.
inline constexpr SInt16 kThumbnailWindowView = 1201;

void RegisterThumbnailWindowClasses();
