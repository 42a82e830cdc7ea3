// The parts of the layout editor around its view that are not built yet, in their least form: the object list
// window's view (it says what is missing).
#pragma once

#include "platform/macapp/CList_AC.h"
#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TView.h"

class TLayoutObject;
class TTracker;
class TLayoutView;

// Opens the object's settings window on the view (SettingsWindows.h, TextSettingsWindows.h).
void SetObjectSettings(TLayoutObject& object, TLayoutView& view);

// The string list of the stamps' kinds, which name the stamps in the object list.
constexpr SInt16 kStampNameStrings = 4114;
// The name the object list shows for an object: its kind ("Image A" for the first image frame, "Node (M-2)" for a
// node showing picture 2, a file-name stamp in a template with the letter of the frame before it).
void GetObjectListName(TLayoutView& view, const TLayoutObject& object, CStr255_AC& name);

// The object list window's view: one row per object, top object first, its name drawn in blue while it is
// selected. A click on a row selects the object and opens its settings window; a row held and dragged onto another
// exchanges the two objects' places in the drawing order (not undoable).
// FIXME: the rows show no pictures of the objects' kinds (the kinds' pictures are not among the resources).
class TLayoutObjectListView : public TView {
public:
    static constexpr long kRowHeight = 16;

    TLayoutObjectListView() = default;
    TLayoutObjectListView(const TLayoutObjectListView&) = default;
    TLayoutObjectListView* Clone() const override { return new TLayoutObjectListView(*this); }

    void SetObjectList(CList_AC* objects, TLayoutView* view);
    const CList_AC* GetObjectList() const { return fObjects; }
    TLayoutView* GetLayoutView() const { return fView; }
    void Draw(const CLongRect_AC& area) override;
    void DoUpdate(long change, MDependable_AC* changedObject, void* object, CDependencySpace_AC* space) override;
    // A press held for a quarter of a second starts a row drag; a click selects (with shift adds, with command on
    // a selected row deselects) and opens the object's settings window in place of any other.
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;

    // The row under a point of the view (1 the top), 0 for none; a row's object index in the list, 0 for none.
    SInt16 RowAt(const CLongPoint_AC& point) const;
    ArrayIndex_AC ObjectIndexOfRow(SInt16 row) const;
    CLongRect_AC RowRect(SInt16 row) const;
    // The tracker of a row held at the point (command 1400, not undoable).
    TTracker* NewRowDragger(const CLongPoint_AC& point);
    // The objects of the two rows exchange their places; only the one dragged from rowA, now in rowB's place, is
    // selected, and the layout is marked changed.
    void SwapObject(SInt16 rowA, SInt16 rowB);

private:
    CList_AC* fObjects = nullptr;
    TLayoutView* fView = nullptr;
};
