// The parts of the layout editor around its view: the opening of an object's settings window, the names the
// object list gives the objects, and the object list window's view.
#pragma once

#include "platform/macapp/CList_AC.h"
#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TView.h"
#include "widgets/TBaseImportList.h"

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

// The 'PICT' resource that pictures objects of the kind in the object list (149 for a kind without its own).
SInt16 KindPictureID(OSType type);

// The object list window's view: one row per object, top object first: a picture of the object's kind, and its
// name; the rows of the selected objects are highlighted. A click on a row selects the object and opens its
// settings window; a row held and dragged onto another exchanges the two objects' places in the drawing order
// (not undoable).
class TLayoutObjectListView : public TBaseImportList {
public:
    static constexpr long kRowHeight = 36;

    TLayoutObjectListView() = default;
    TLayoutObjectListView(const TLayoutObjectListView&) = default;
    TLayoutObjectListView* Clone() const override { return new TLayoutObjectListView(*this); }

    // Three columns: the picture (36), an empty one (36) and the name (118).
    void DoPostCreate(TDocument* itsDocument) override;
    void SetObjectList(CList_AC* objects, TLayoutView* view);
    const CList_AC* GetObjectList() const { return fObjects; }
    TLayoutView* GetLayoutView() const { return fView; }

    // Cells
    // The picture of the object's kind (a copy the list frees after drawing).
    PicHandle GetPictureHandle(const GridCell& cell) override;
    void GetText(const GridCell& cell, CStr255_AC& text) override;
    // Column 2 stays empty.
    void DrawCell(const GridCell& cell, const CLongRect_AC& rect) override;

    // Following the layout view: a row per object, the rows of the selected objects selected.
    void DoUpdate(long change, MDependable_AC* changedObject, void* object, CDependencySpace_AC* space) override;
    void SelectAll(bool select);
    // The row of the object at that index of the list; nothing while the window is hidden or every object is
    // selected.
    void SelectObject(ArrayIndex_AC index, bool select);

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
    // Rows added or taken from the end until there is one per object.
    void AdjustRows();

    CList_AC* fObjects = nullptr;
    TLayoutView* fView = nullptr;
};
