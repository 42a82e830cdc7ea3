// Info balloons: a short text shown while the mouse rests over a control (a thumbnail's picture name, an overlay's
// file name, a barcode picture's name, a tool icon's meaning). A window that wants them creates one behaviour per
// control, adds it to the application object, whose idle calls it then takes part in, and removes and frees it
// itself when the control goes. On each idle call, while its control exists and is shown, the behaviour gives the
// control its text as the control's help balloon, which the display shows as the desktop's tool tip while the mouse
// rests over the control (and hides when it leaves); a hidden control has none. The grid variant gives one cell of
// a thumbnail strip its text the same way, as that cell's help balloon.
#pragma once

#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TBehavior.h"
#include "platform/macapp/TGridView.h"
#include "platform/macapp/TView.h"

#include <vector>

class TBaseImportList;

class TShowBalloonBehavior : public TBehavior {
public:
    static constexpr IDType kIdentifier = FOUR_CHAR_CODE("blbh");

    // The text is entry `stringIndex` of string list `stringList`. Idles every 30 ticks.
    TShowBalloonBehavior(TView* view, SInt16 stringList, SInt16 stringIndex, SInt16 placement);
    TShowBalloonBehavior* Clone() const override { return new TShowBalloonBehavior(*this); }

    // The control, or null once it is gone.
    TView* GetView() const { return fView.Get(); }
    // Where the window asked the box to go; the desktop's tool tip places itself by the mouse.
    SInt16 GetPlacement() const { return fPlacement; }
    // The balloon's text, at most 255 characters.
    virtual CStr255_AC GetInfoString() const;

    // On the continuing idle phase, while the control exists and is shown: its help balloon becomes the text.
    bool DoIdle(IdlePhase phase) override;

protected:
    SInt16 fStringList;
    SInt16 fStringIndex;

private:
    CHandlerRef_AC<TView> fView;
    SInt16 fPlacement;
};

// A barcode picture's balloon: the text given (a copy kept by the behaviour).
class TShowBCImageBalloonBehavior : public TShowBalloonBehavior {
public:
    TShowBCImageBalloonBehavior(TView* view, SInt16 placement, const CStr255_AC& text);
    TShowBCImageBalloonBehavior* Clone() const override { return new TShowBCImageBalloonBehavior(*this); }
    CStr255_AC GetInfoString() const override { return fText; }

private:
    CStr255_AC fText;
};

// An overlay preview's balloon: the overlay file's name given.
class TOverlayShowBalloonBehavior : public TShowBalloonBehavior {
public:
    TOverlayShowBalloonBehavior(TView* view, const CStr255_AC& text, SInt16 placement);
    TOverlayShowBalloonBehavior* Clone() const override { return new TOverlayShowBalloonBehavior(*this); }
    CStr255_AC GetInfoString() const override { return fText; }

private:
    CStr255_AC fText;
};

// A tool icon's balloon: its meaning from a string list (4113 for the layout editor, 4116 for the chroma-key view).
class TIconShowBalloonBehavior : public TShowBalloonBehavior {
public:
    using TShowBalloonBehavior::TShowBalloonBehavior;
    TIconShowBalloonBehavior* Clone() const override { return new TIconShowBalloonBehavior(*this); }
};

// The balloons a window made, taken away from the application and freed; the list is left empty.
void FreeBalloons(std::vector<TBehavior*>& balloons);

// A thumbnail strip's balloon for one column: while the mouse button is up, the picture cell (column, row 1) shows
// the strip's text of the same column's row 2 (the graphic's name). Idles every 30 ticks; the cell's text goes with it.
class THGridViewBalloonBehavior : public TBehavior {
public:
    THGridViewBalloonBehavior(TBaseImportList* grid, SInt16 placement, const CLongPoint_AC& cell);
    THGridViewBalloonBehavior(const THGridViewBalloonBehavior& other);
    THGridViewBalloonBehavior& operator=(const THGridViewBalloonBehavior&) = delete;
    ~THGridViewBalloonBehavior() override;
    THGridViewBalloonBehavior* Clone() const override { return new THGridViewBalloonBehavior(*this); }

    // The strip, or null once it is gone.
    TBaseImportList* GetGridView() const;
    CLongPoint_AC GetCell() const { return fCell; }
    CStr255_AC GetInfoString() const;

    // On the continuing idle phase, while the strip exists and is shown and no mouse button is down: the cell takes
    // the text as its help balloon.
    bool DoIdle(IdlePhase phase) override;

private:
    CHandlerRef_AC<TView> fGrid;
    TBaseImportList* fList;
    CLongPoint_AC fCell;
};
