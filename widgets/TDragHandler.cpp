/*
 * Keeps the views' drop targets in one shared list and draws the frame that marks a target.
 * IDragHandler must run first: it binds the handler to its view and lists it, and the destructor
 * takes it out again. Hovering is bracketed by EnterHandler and LeaveHandler, and HandleDrop ends
 * it. The mouse test, the drop point and the frame all start from GetDropBounds, so they agree on
 * the area.
 */
#include "widgets/TDragHandler.h"

#include "platform/macapp/TScroller.h"
#include "platform/macapp/TView.h"
#include "platform/macapp/TWindow.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "platform/quickdraw/QuickDraw.h"
#include "widgets/TDataPackage.h"

#include <algorithm>

namespace {
// Made with the first handler and kept for the whole run.
std::vector<TDragHandler*>* fgDragHandlers = nullptr;
} // namespace

// The rectangle is reset first, so a null view yields the default rectangle and not the caller's
// old numbers.
void GetDropBounds(const TView* view, CLongRect_AC& bounds) {
    bounds = CLongRect_AC();
    if (view != nullptr)
        view->GetVisibleExtent(bounds);
}

const std::vector<TDragHandler*>* TDragHandler::GetRegistry() {
    return fgDragHandlers;
}

// Only the address is compared; the handler itself is not read.
bool TDragHandler::IsRegistered(const TDragHandler* handler) {
    return fgDragHandlers != nullptr &&
           std::find(fgDragHandlers->begin(), fgDragHandlers->end(), handler) != fgDragHandlers->end();
}

TDragHandler::~TDragHandler() {
    // A handler that was never set up is not in the list, and then nothing is erased; the others
    // keep their order.
    if (fgDragHandlers != nullptr)
        fgDragHandlers->erase(std::remove(fgDragHandlers->begin(), fgDragHandlers->end(), this), fgDragHandlers->end());
}

void TDragHandler::IDragHandler(TView* view, DropFunction dropFunction) {
    fView = CHandlerRef_AC<TView>(view);
    // A null view leaves the scroller and window null too; ContainsMouse then answers false and
    // HandleDrop returns at once.
    fScroller = CHandlerRef_AC<TScroller>(view != nullptr ? view->GetScroller(false) : nullptr);
    fWindow = CHandlerRef_AC<TWindow>(view != nullptr ? view->GetWindow() : nullptr);
    fDropFunction = dropFunction;
    fHighlighted = false;
    if (fgDragHandlers == nullptr)
        fgDragHandlers = new std::vector<TDragHandler*>;
    // Setting up the same handler again rebinds it but keeps its place, so it is listed once.
    if (!IsRegistered(this))
        fgDragHandlers->push_back(this);
}

bool TDragHandler::AcceptsPackage(TDataPackage*) {
    return false;
}

void TDragHandler::EnterHandler(TDataPackage*) {
    HiliteFeedBack(true);
}

void TDragHandler::LeaveHandler(TDataPackage*) {
    HiliteFeedBack(false);
}

bool TDragHandler::ContainsMouse(const CLongPoint_AC& globalPoint) const {
    TView* view = fView.Get();
    if (view == nullptr || !view->IsVisible())
        return false;
    CLongRect_AC bounds;
    GetDropBounds(view, bounds);
    return bounds.Contains(GlobalToViewPt(view, globalPoint));
}

void TDragHandler::HandleDrop(const CLongPoint_AC& globalPoint, TDataPackage* package) {
    TView* view = fView.Get();
    if (view == nullptr)
        return;
    CLongRect_AC bounds;
    GetDropBounds(view, bounds);
    const CLongPoint_AC point = ConstrainTo(GlobalToViewPt(view, globalPoint), bounds);
    // The frame goes before the drop function runs: that function may redraw the view, and a later
    // exclusive-or would then paint a frame instead of removing one.
    HiliteFeedBack(false);
    if (fDropFunction != nullptr)
        fDropFunction(view, point, package);
}

void TDragHandler::HiliteFeedBack(bool on) {
    // Keeps the drawing paired: on, on, off draws twice and leaves the view as it was, where three
    // drawings would leave a frame behind.
    if (on == fHighlighted)
        return;
    HiliteDropBounds();
    fHighlighted = on;
}

void TDragHandler::HiliteDropBounds() {
    TView* view = fView.Get();
    if (view == nullptr)
        return;
    KeptGWorld kept;
    if (view->Focus()) {
        CLongRect_AC bounds;
        GetDropBounds(view, bounds);
        CRect_AC r = view->ViewToQD(bounds);
        // The highlight colour is asked for as the station always did; the exclusive-or pen ignores it here, as
        // QuickDraw's pattern modes did.
        PenSize(3, 3);
        // The second drawing restores the pixels only if it covers the same rectangle with the
        // same pen size.
        PenMode(patXor);
        FrameRect(&r);
        // Later drawing in this port must not inherit the thick inverting pen.
        PenNormal();
        if (TWindow* window = view->GetWindow())
            window->NoteDrawnArea(CLongRect_AC(r));
    }
    TView::InvalidateFocus();
}

TSimpleDragHandler::~TSimpleDragHandler() = default;

void TSimpleDragHandler::ISimpleDragHandler(TView* view, DropFunction dropFunction, OSType type) {
    IDragHandler(view, dropFunction);
    fAcceptedType = type;
}

bool TSimpleDragHandler::AcceptsPackage(TDataPackage* package) {
    return package != nullptr && package->ContainsType(fAcceptedType);
}

TSimpleDragHandler* NewSimpleDragHandler(TView* view, DropFunction dropFunction, OSType type) {
    auto* handler = new TSimpleDragHandler;
    handler->ISimpleDragHandler(view, dropFunction, type);
    return handler;
}
