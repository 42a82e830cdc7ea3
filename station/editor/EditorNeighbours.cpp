#include "station/editor/EditorNeighbours.h"

#include "platform/carbon/Resources.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TWindow.h"
#include "platform/quickdraw/Fonts.h"
#include "platform/quickdraw/QuickDraw.h"
#include "station/editor/LayoutObjectDrawing.h"
#include "station/editor/SettingsWindows.h"
#include "station/editor/TLayoutView.h"
#include "station/editor/TTemplateView.h"
#include "station/layout/TLayoutObject.h"
#include "station/layout/TNodeViewObject.h"
#include "station/layout/TStampObject.h"

#include <string>

MA_DEFINE_CLASS(TLayoutObjectListView)

void SetObjectSettings(TLayoutObject& object, TLayoutView& view) {
    OpenObjectSettingsWindow(object, view);
}

void TLayoutObjectListView::SetObjectList(CList_AC* objects, TLayoutView* view) {
    fObjects = objects;
    fView = view;
    ForceRedraw();
}

void GetObjectListName(TLayoutView& view, const TLayoutObject& object, CStr255_AC& name) {
    // The letter of an image frame: A for the first of the layout's frames.
    auto letter = [&](const TLayoutObject* frame) {
        const SInt16 position = frame != nullptr ? view.GetImageObjectPostion(frame) : 0;
        return position > 0 ? std::string(1, char(64 + position)) : std::string("?");
    };
    std::string text = ObjectKindName(object.fType);
    if (object.fType == FOUR_CHAR_CODE("imag")) {
        text += " " + letter(&object);
    } else if (const auto* stamp = dynamic_cast<const TStampObject*>(&object)) {
        const SInt16 kind = stamp->fStringNumber;
        Str255 kindName;
        kindName[0] = 0;
        GetIndString(kindName, kStampNameStrings, kind >= 1 && kind <= 5 ? kind : 10);
        text.assign(reinterpret_cast<const char*>(kindName + 1), kindName[0]);
        const TWindow* window = view.GetWindow();
        if (kind == TStampObject::kStampFileName && window != nullptr &&
            window->GetIdentifier() == FOUR_CHAR_CODE("tmpd")) {
            const ArrayIndex_AC index = view.GetLayoutObjects()->GetEqualItemNo(&object);
            text += " " + letter(view.GetImageObjectBeforeThis(SInt16(index)));
        }
    } else if (const auto* node = dynamic_cast<const TNodeViewObject*>(&object); node != nullptr) {
        if (node->fImageNumber != 0)
            text += " (M-" + std::to_string(node->fImageNumber) + ")";
    }
    name = CStr255_AC(text.c_str());
}

void TLayoutObjectListView::Draw(const CLongRect_AC&) {
    if (fObjects == nullptr || fView == nullptr)
        return;
    const RGBColor ink{0, 0, 0}, marked{0x2000, 0x4000, 0xC000};
    TextFont(3);
    TextSize(9);
    SInt16 row = 0;
    for (ArrayIndex_AC i = fObjects->GetSize(); i >= 1; --i, ++row) {
        auto* object = static_cast<TLayoutObject*>(fObjects->At(i));
        RGBForeColor(fView->IsObjectSelected(object) ? &marked : &ink);
        CStr255_AC name;
        GetObjectListName(*fView, *object, name);
        const CPoint_AC at = ViewToQDPt(CLongPoint_AC(6, 14 + 16 * row));
        MoveTo(at.h, at.v);
        DrawString(name.Ptr());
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
