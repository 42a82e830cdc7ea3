// The parts of the layout editor around its view that are not built yet, in their least form: the object settings
// windows, the object list window's view and the template view's automatic nodes (each says what is missing).
#pragma once

#include "platform/macapp/CList_AC.h"
#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TView.h"

class TLayoutObject;
class TLayoutView;

// Opens the object's settings window on the view (SettingsWindows.h).
// FIXME: the settings windows of file overlays, group photos and the text kinds are not built: a
// click on such an object opens no window.
void SetObjectSettings(TLayoutObject& object, TLayoutView& view);

// The string list of the stamps' kinds, which name the stamps in the object list.
constexpr SInt16 kStampNameStrings = 4114;
// The name the object list shows for an object: its kind ("Image A" for the first image frame, "Node (M-2)" for a
// node showing picture 2, a file-name stamp in a template with the letter of the frame before it).
void GetObjectListName(TLayoutView& view, const TLayoutObject& object, CStr255_AC& name);

// FIXME: the object list window's view is not built in full: it lists the objects' names, top object first, and
// follows the layout's changes, but shows no pictures of their kinds, takes no clicks and cannot reorder.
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
