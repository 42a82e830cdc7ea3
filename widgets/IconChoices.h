// Choosing and unchoosing with the mouse: a scroller whose empty area clears its list's selection, a group of icons
// that behave as radio buttons, and a folder icon that flips between two pictures.
#pragma once

#include "platform/macapp/TButton.h"
#include "platform/macapp/TPicture.h"
#include "platform/macapp/TScroller.h"

// The station's event for a list whose selection a click beside its cells cleared; the scroller is the source.
inline constexpr EventNumber kListSelectionCleared = 102;

// A scroller around a grid, text grid or text list view (its first subview).
class TDeselectCellScroller : public TScroller {
public:
    TDeselectCellScroller() = default;
    TDeselectCellScroller(const TDeselectCellScroller&) = default;
    ~TDeselectCellScroller() override = default;
    TDeselectCellScroller* Clone() const override { return new TDeselectCellScroller(*this); }
    // After the framework's own handling, a list with a selection loses all of it and the window hears 102.
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
};

// A group of icon choices with no frame and no title. A hit of one of its icons turns the others off and tells the
// window the chosen icon's identifier as the event number. The chosen icon is kept here, since the framework's
// cluster only knows its radio buttons.
class TNoBoxCluster : public TCluster {
public:
    TNoBoxCluster() = default;
    TNoBoxCluster(const TNoBoxCluster&) = default;
    ~TNoBoxCluster() override = default;
    TNoBoxCluster* Clone() const override { return new TNoBoxCluster(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void Draw(const CLongRect_AC& area) override;

    IDType GetChosenIcon() const { return fChosen; }
    void SetChosenIcon(IDType identifier) { fChosen = identifier; }

private:
    IDType fChosen = kNoIdentifier;
};

// One icon of a group: icon id n is its normal picture, n + 1 the highlighted one shown while it is chosen. The
// view description's "selected" says whether it starts chosen.
class TIconSelect : public TIcon {
public:
    TIconSelect() = default;
    TIconSelect(const TIconSelect&) = default;
    ~TIconSelect() override = default;
    TIconSelect* Clone() const override { return new TIconSelect(*this); }
    void ReadFields(CViewFields_AC& fields) override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    void HiliteState(bool state, bool redraw) override;

    bool IsSelected() const { return fSelected; }
    void SetState(bool state, bool redraw);

private:
    bool fSelected = false;
};

// An icon that goes from picture 130 to 131 and back with each click, telling nobody.
class TFolderIcon : public TIcon {
public:
    TFolderIcon() = default;
    TFolderIcon(const TFolderIcon&) = default;
    ~TFolderIcon() override = default;
    TFolderIcon* Clone() const override { return new TFolderIcon(*this); }
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    void HiliteState(bool state, bool redraw) override;
};
