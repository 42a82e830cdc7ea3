// Drop targets: a view sets up a drag handler for itself, which goes into one registry of all handlers in the
// order they were set up; the data dragger finds the handler under the mouse that accepts its package, highlights
// it, and on release hands the package to the handler's drop function. A handler lives as long as the view that
// made it (the view frees it) and leaves the registry when it is freed.
#pragma once

#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/TEventHandler.h"
#include "platform/quickdraw/QuickDraw.h"

#include <vector>

class TDataPackage;
class TScroller;
class TView;
class TWindow;

// Called on a drop with the target view, the point in its coordinates (inside its visible extent) and the package.
using DropFunction = void (*)(TView* view, const CLongPoint_AC& pointInView, TDataPackage* package);

class TDragHandler {
public:
    TDragHandler() = default;
    TDragHandler(const TDragHandler&) = delete;
    TDragHandler& operator=(const TDragHandler&) = delete;
    // Leaves the registry.
    virtual ~TDragHandler();

    // Remembers the view, its scroller and window, the drop function, and joins the end of the registry.
    void IDragHandler(TView* view, DropFunction dropFunction);

    // False in the base.
    virtual bool AcceptsPackage(TDataPackage* package);
    // Highlight on and off.
    virtual void EnterHandler(TDataPackage* package);
    virtual void LeaveHandler(TDataPackage* package);
    // The point in view coordinates, pulled inside the visible extent; highlight off; the drop function.
    virtual void HandleDrop(const CLongPoint_AC& globalPoint, TDataPackage* package);

    // The view is shown and the global point lies in its drop bounds.
    bool ContainsMouse(const CLongPoint_AC& globalPoint) const;
    // Draws the highlight once (it is drawn by exclusive-or, so a second time removes it) when `on` changes.
    void HiliteFeedBack(bool on);
    bool IsHighlighted() const { return fHighlighted; }

    TView* GetView() const { return fView.Get(); }
    TWindow* GetWindow() const { return fWindow.Get(); }
    TScroller* GetScroller() const { return fScroller.Get(); }

    // The registry (fgDragHandlers), in set-up order; null before the first handler was set up.
    static const std::vector<TDragHandler*>* GetRegistry();
    static bool IsRegistered(const TDragHandler* handler);

private:
    void HiliteDropBounds();

    CHandlerRef_AC<TScroller> fScroller;
    CHandlerRef_AC<TView> fView;
    CHandlerRef_AC<TWindow> fWindow;
    DropFunction fDropFunction = nullptr;
    bool fHighlighted = false;
};

class TSimpleDragHandler : public TDragHandler {
public:
    TSimpleDragHandler() = default;
    ~TSimpleDragHandler() override;
    void ISimpleDragHandler(TView* view, DropFunction dropFunction, OSType type);
    // Whether the package contains the accepted type.
    bool AcceptsPackage(TDataPackage* package) override;
    OSType GetAcceptedType() const { return fAcceptedType; }

private:
    OSType fAcceptedType = 0;
};

// Makes and sets up a handler for the view; the view keeps it and frees it.
TSimpleDragHandler* NewSimpleDragHandler(TView* view, DropFunction dropFunction, OSType type);

// The view's visible extent, where drops land.
void GetDropBounds(const TView* view, CLongRect_AC& bounds);

// The colour the drop highlight is asked for in (the exclusive-or frame does not show it).
inline constexpr RGBColor kDropHiliteColor{46000, 39000, 65535};
