/*
 * Describes what is being dragged, with the click point and the frame in global coordinates so
 * that they stay meaningful from one window to another. A package is filled by its initializing
 * method after construction; the drag then shifts and draws it through virtual calls. The base
 * class leaves those empty, and the layout package implements them for a rectangle.
 */
#include "widgets/TDataPackage.h"

#include "platform/macapp/TView.h"
#include "platform/quickdraw/QuickDraw.h"

// With no view the point is returned unchanged, as if it were global already.
CLongPoint_AC ViewToGlobalPt(const TView* view, const CLongPoint_AC& point) {
    return view != nullptr ? view->LocalToGlobal(point) : point;
}

CLongPoint_AC GlobalToViewPt(const TView* view, const CLongPoint_AC& point) {
    return view != nullptr ? view->GlobalToLocal(point) : point;
}

TDataPackage::~TDataPackage() = default;

void TDataPackage::IDataPackage(TView* view, const CLongPoint_AC& pointInView, OSType type) {
    fSourceView = CHandlerRef_AC<TView>(view);
    fClickPoint = ViewToGlobalPt(view, pointInView);
    fDataType = type;
    fCurrentWindow = nullptr;
}

void TDataPackage::Offset(const CLongPoint_AC&) {}

void* TDataPackage::GetData() {
    return nullptr;
}

bool TDataPackage::ContainsType(OSType type) {
    return type == fDataType;
}

void TDataPackage::Draw() {}

TLayoutObjectPackage::~TLayoutObjectPackage() = default;

void TLayoutObjectPackage::ILayoutObjectPackage(TView* view, const CLongPoint_AC& pointInView, OSType type,
                                                const CLongRect_AC& frameInView, TImageFileObject* imageFileObject,
                                                SInt16 nodeIndex) {
    IDataPackage(view, pointInView, type);
    // Each corner is converted by itself, so the frame does not depend on the view's units
    // matching global ones.
    fObjectFrame =
        CLongRect_AC(ViewToGlobalPt(view, frameInView.GetTopLeft()), ViewToGlobalPt(view, frameInView.GetBotRight()));
    fImageFileObject = imageFileObject;
    fNodeIndex = nodeIndex;
}

void TLayoutObjectPackage::Offset(const CLongPoint_AC& delta) {
    // Both corners move by the same amount: left 100 and right 180 become 105 and 185 for a
    // horizontal step of 5.
    fObjectFrame.Offset(delta);
}

void TLayoutObjectPackage::Draw() {
    CRect_AC r = fObjectFrame.ToRect();
    FrameRect(&r);
}
