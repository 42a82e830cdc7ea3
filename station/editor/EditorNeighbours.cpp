#include "station/editor/EditorNeighbours.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/quickdraw/Fonts.h"
#include "platform/quickdraw/QuickDraw.h"
#include "station/editor/TLayoutView.h"
#include "station/editor/TTemplateView.h"
#include "station/layout/TLayoutObject.h"

#include <algorithm>
#include <vector>

MA_DEFINE_CLASS(TLayoutObjectListView)

void SetObjectSettings(TLayoutObject&, TLayoutView&) {}

void ClearSelectionNow(TLayoutView& view) {
    const std::vector<void*> selected(view.GetSelection()->begin(), view.GetSelection()->end());
    for (void* entry : selected) {
        auto* object = static_cast<TLayoutObject*>(entry);
        view.DelObject(object);
        delete object;
    }
}

void OffsetSelectionNow(TLayoutView& view, const CLongPoint_AC& delta) {
    view.OffsetObjects(view.GetSelection(), delta);
}

void ChangeOrderNow(CList_AC& objects, const CSortedList_AC& selection, CommandNumber command) {
    std::vector<void*> order(objects.begin(), objects.end());
    auto selected = [&](void* entry) { return selection.Search(entry) != kEmptyIndex_AC; };
    switch (command) {
    case 1100: // one forward: each selected object swaps with the unselected one above it
        for (size_t i = order.size(); i-- > 1;)
            if (selected(order[i - 1]) && !selected(order[i]))
                std::swap(order[i - 1], order[i]);
        break;
    case 1102: // one backward
        for (size_t i = 1; i < order.size(); ++i)
            if (selected(order[i]) && !selected(order[i - 1]))
                std::swap(order[i - 1], order[i]);
        break;
    case 1101: // to the front, keeping their order among themselves
        std::stable_partition(order.begin(), order.end(), [&](void* entry) { return !selected(entry); });
        break;
    case 1103: // to the back
        std::stable_partition(order.begin(), order.end(), selected);
        break;
    default:
        return;
    }
    objects.DeleteAll();
    for (void* entry : order)
        objects.InsertLast(entry);
}

void TLayoutObjectListView::SetObjectList(CList_AC* objects, TLayoutView* view) {
    fObjects = objects;
    fView = view;
    ForceRedraw();
}

void TLayoutObjectListView::Draw(const CLongRect_AC&) {
    if (fObjects == nullptr)
        return;
    const RGBColor ink{0, 0, 0}, marked{0x2000, 0x4000, 0xC000};
    SInt16 row = 0;
    for (ArrayIndex_AC i = fObjects->GetSize(); i >= 1; --i, ++row) {
        auto* object = static_cast<TLayoutObject*>(fObjects->At(i));
        const bool selected = fView != nullptr && fView->IsObjectSelected(object);
        RGBForeColor(selected ? &marked : &ink);
        Str255 code;
        code[0] = 4;
        for (int c = 0; c < 4; ++c)
            code[1 + c] = UInt8(object->fType >> (24 - 8 * c));
        const CPoint_AC at = ViewToQDPt(CLongPoint_AC(6, 14 + 16 * row));
        MoveTo(at.h, at.v);
        DrawString(code);
    }
    RGBForeColor(&ink);
}

void TLayoutObjectListView::DoUpdate(long change, MDependable_AC* changedObject, void* object,
                                     CDependencySpace_AC* space) {
    ForceRedraw();
    TView::DoUpdate(change, changedObject, object, space);
}

MA_DEFINE_CLASS(TTemplateView)

void TTemplateView::PlaceAutoNode(const CStr255_AC&) {}
