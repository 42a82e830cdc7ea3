// The parts of the layout editor around its view that are not built yet, in their least form: the object settings
// windows, the undoable arrangement commands, the object list window's view and the template view's automatic
// nodes (each says what is missing); and the trackers that follow the mouse, in their plain form.
#pragma once

#include "platform/macapp/CList_AC.h"
#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/TView.h"

class TCommand;
class TLayoutObject;
class TLayoutView;

// FIXME: the object settings windows are not built: no window opens for the object, so the view never holds one.
void SetObjectSettings(TLayoutObject& object, TLayoutView& view);

// The trackers that follow the mouse from a press on the page (station/editor/LayoutTrackers.cpp): resizing by a
// handle (1304), moving the selection, the rubber band and dragging a guide; each acts at the release.
TCommand* MakeResizeTracker(TLayoutView& view, TLayoutObject& object, bool keepProportions, SInt16 handle,
                            const CLongPoint_AC& point);
TCommand* MakeObjectDragger(CommandNumber command, TLayoutView& view, TLayoutObject& object,
                            const CLongPoint_AC& point);
TCommand* MakeObjectSelector(CommandNumber command, TLayoutView& view, const CLongPoint_AC& point);
TCommand* MakeLineDragger(CommandNumber command, TLayoutView& view, bool horizontal, const CLongPoint_AC& point);

// FIXME: the undoable arrangement commands are not built; these do the plain effect at once, with no undo.
// Clearing takes the selected objects out of the layout and frees them.
void ClearSelectionNow(TLayoutView& view);
// Moving offsets the selected objects.
void OffsetSelectionNow(TLayoutView& view, const CLongPoint_AC& delta);
// The new order of the object list for an arrangement command (1100 one forward, 1101 to the front, 1102 one
// backward, 1103 to the back) applied to the selected objects.
void ChangeOrderNow(CList_AC& objects, const CSortedList_AC& selection, CommandNumber command);

// FIXME: the object list window's view is not built in full: it lists the objects' type codes, top object first,
// and follows the layout's changes, but takes no clicks and cannot reorder.
class TLayoutObjectListView : public TView {
public:
    TLayoutObjectListView() = default;
    TLayoutObjectListView(const TLayoutObjectListView&) = default;
    TLayoutObjectListView* Clone() const override { return new TLayoutObjectListView(*this); }

    void SetObjectList(CList_AC* objects, TLayoutView* view);
    const CList_AC* GetObjectList() const { return fObjects; }
    void Draw(const CLongRect_AC& area) override;
    void DoUpdate(long change, MDependable_AC* changedObject, void* object, CDependencySpace_AC* space) override;

private:
    CList_AC* fObjects = nullptr;
    TLayoutView* fView = nullptr;
};
