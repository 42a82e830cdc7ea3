/*
 * Implements drags on top of a window presenter: the data a drag carries, the tracking of what
 * lies under the mouse, the highlight around a target, and the drop. A sender creates a drag, adds
 * flavors and calls TrackDrag, which resets the tracking state and hands over to the presenter.
 * Enter, in and leave messages then choose the target from the drag's stored mouse position, so
 * that position has to be set before each message. A drop finds the target again and posts a
 * command instead of acting at once. The windows and views it refers to may go away during a drag,
 * so these references are fetched afresh and tested for null.
 */
#include "platform/macapp/Drag.h"

#include "platform/macapp/CList_AC.h"
#include "platform/macapp/MacWindows.h"
#include "platform/macapp/Presenter.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TCommand.h"
#include "platform/macapp/TView.h"
#include "platform/macapp/TWindow.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// One representation of an item's data. AddDragItemFlavor keeps the type unique within its item.
struct Flavor {
    FlavorType type = 0;
    FlavorFlags flags = 0;
    std::vector<unsigned char> data;
};

// The reference number is chosen by the caller and names the item in later calls. The bounds are
// in global coordinates, as InOutline compares them with a global point.
struct Item {
    DragItemRef ref = 0;
    Rect bounds{0, 0, 0, 0};
    std::vector<Flavor> flavors;
};

} // namespace

// What a DragRef points to. DisposeDrag frees it along with the outline region.
struct OpaqueDragRef {
    std::vector<Item> items;
    Point mouse{0, 0};
    Point origin{0, 0};
    UInt16 modifiers = 0;
    // Fixed when tracking starts, while modifiers follows the mouse and upModifiers is copied from
    // it at the drop.
    UInt16 downModifiers = 0;
    UInt16 upModifiers = 0;
    bool fromOutside = false;
    CHandlerRef_AC<TWindow> senderWindow;
    // Stays true once set, even if the mouse comes back, until the next TrackDrag.
    bool leftSenderWindow = false;
    RgnHandle outline = nullptr; // owned copy of TrackDrag's region
    // The window the drag is over, the view there that takes it, and where the highlight is drawn.
    CHandlerRef_AC<TWindow> overWindow;
    CHandlerRef_AC<TView> target;
    bool targetIsApplication = false; // files no view takes, for the application's OpenOld
    CHandlerRef_AC<TWindow> hiliteWindow;
    CLongRect_AC hiliteArea; // window coordinates, the frame included
};

namespace {

// The pointer goes into the items vector, so adding another item can invalidate it. The drag must
// not be null; LookUpItem makes that check for most callers.
Item* FindItem(DragRef drag, DragItemRef ref) {
    for (Item& item : drag->items)
        if (item.ref == ref)
            return &item;
    return nullptr;
}

Flavor* FindFlavor(Item& item, FlavorType type) {
    for (Flavor& flavor : item.flavors)
        if (flavor.type == type)
            return &flavor;
    return nullptr;
}

OSErr LookUpItem(DragRef drag, DragItemRef ref, Item*& found) {
    if (drag == nullptr)
        return badDragRefErr;
    found = FindItem(drag, ref);
    return found != nullptr ? OSErr(noErr) : OSErr(badDragItemErr);
}

// Reports the first thing missing, in the order drag, item, flavor, so callers can pass the error
// straight on.
OSErr LookUp(DragRef drag, DragItemRef ref, FlavorType type, Flavor*& found) {
    Item* item = nullptr;
    if (OSErr err = LookUpItem(drag, ref, item); err != noErr)
        return err;
    found = FindFlavor(*item, type);
    return found != nullptr ? OSErr(noErr) : OSErr(badDragFlavorErr);
}

// A drop of files no view takes: handed to the application on the next pass, as files handed over by the Finder.
class TOpenDroppedFilesCommand : public TCommand {
public:
    // Owns its copy of the files, because the drag may be disposed of before the command runs.
    explicit TOpenDroppedFilesCommand(std::vector<FSSpec> files) : fFiles(std::move(files)) {}
    void DoIt() override {
        if (gApplication == nullptr)
            return;
        CList_AC list;
        // Passes addresses inside fFiles, which live as long as the command and so for the whole
        // OpenOld call.
        for (FSSpec& spec : fFiles)
            list.InsertLast(&spec);
        gApplication->OpenOld(cOpen, &list);
    }

private:
    std::vector<FSSpec> fFiles;
};

bool AllItemsAreFiles(DragRef drag) {
    // std::all_of is true for an empty range, so without this test a drag with no items would
    // count as files.
    if (drag->items.empty())
        return false;
    return std::all_of(drag->items.begin(), drag->items.end(),
                       [](Item& item) { return FindFlavor(item, kDragFlavorTypeHFS) != nullptr; });
}

// The view's visible part, in window coordinates.
CLongRect_AC VisibleAreaInWindow(const TView& view) {
    CLongRect_AC visible;
    view.GetVisibleExtent(visible);
    return CLongRect_AC(view.LocalToWindow(visible.GetTopLeft()), view.LocalToWindow(visible.GetBotRight()));
}

void HiliteArea(DragRef drag, TWindow& window, const CLongRect_AC& area, bool inside) {
    RgnHandle region = NewRgn();
    const Rect r{SInt16(area.top), SInt16(area.left), SInt16(area.bottom), SInt16(area.right)};
    RectRgn(region, &r);
    // Set first because ShowDragHilite prefers this window to overWindow. The previous highlight
    // must already be gone by now, or its area would be redrawn in the wrong window; SetTarget
    // sees to that.
    drag->hiliteWindow = &window;
    ShowDragHilite(drag, region, inside);
    DisposeRgn(region);
}

void SetTarget(DragRef drag, TWindow& window, TView* view, bool application) {
    TView* old = drag->target.Get();
    // An unchanged view, or still no target, returns here, so moving the mouse within one view
    // does not redraw the highlight. The application as target has no view that would tell which
    // window is meant, so it is highlighted anew each time.
    if (old == view && drag->targetIsApplication == application && (view != nullptr || !application))
        return;
    // Must come before the new highlight, while the drag still knows the old window and area.
    HideDragHilite(drag);
    drag->target = view;
    drag->targetIsApplication = application;
    if (application)
        HiliteArea(drag, window, VisibleAreaInWindow(window), true);
    else if (view != nullptr)
        HiliteArea(drag, window, VisibleAreaInWindow(*view), true);
}

// The view that takes the drag at the mouse, or the application for files no view takes.
void FindTarget(TWindow& window, DragRef drag) {
    const CLongPoint_AC local = window.GlobalToLocal(CLongPoint_AC(drag->mouse));
    if (!window.ContainsMouse(local)) {
        SetTarget(drag, window, nullptr, false);
        return;
    }
    // Starts at the innermost view and goes outwards, so a nested view gets the drag before the
    // view that contains it. Disabled views are passed over, but the views around them are still
    // asked.
    for (TView* view = window.DeepestViewAt(local); view != nullptr; view = view->GetSuperView())
        if (view->IsEnabledInTree() && view->WillAcceptDrop(drag)) {
            SetTarget(drag, window, view, false);
            return;
        }
    // The application takes the drag only if every item has a file flavor and the window is not
    // modal; otherwise the target is cleared.
    SetTarget(drag, window, nullptr, AllItemsAreFiles(drag) && !window.IsModal() && gApplication != nullptr);
}

} // namespace

// The caller owns the new drag and ends it with DisposeDrag.
OSErr NewDrag(DragRef* drag) {
    if (drag == nullptr)
        return paramErr;
    *drag = new OpaqueDragRef;
    return noErr;
}

OSErr DisposeDrag(DragRef drag) {
    if (drag == nullptr)
        return badDragRefErr;
    // Has to run before the delete, since erasing needs the window and area stored in the drag.
    HideDragHilite(drag);
    if (drag->outline != nullptr)
        DisposeRgn(drag->outline);
    delete drag;
    return noErr;
}

OSErr AddDragItemFlavor(DragRef drag, DragItemRef ref, FlavorType type, const void* data, Size dataSize,
                        FlavorFlags flags) {
    if (drag == nullptr)
        return badDragRefErr;
    // A null pointer is allowed with size 0, which adds a flavor with no data.
    if (dataSize < 0 || (data == nullptr && dataSize > 0))
        return paramErr;
    Item* item = FindItem(drag, ref);
    // The first flavor for an unknown reference creates the item, so items are numbered in the
    // order they first appear here.
    if (item == nullptr) {
        drag->items.push_back(Item{ref, {0, 0, 0, 0}, {}});
        item = &drag->items.back();
    }
    if (FindFlavor(*item, type) != nullptr)
        return duplicateFlavorErr;
    Flavor flavor{type, flags, {}};
    if (dataSize > 0) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        flavor.data.assign(bytes, bytes + dataSize);
    }
    item->flavors.push_back(std::move(flavor));
    return noErr;
}

OSErr SetDragItemFlavorData(DragRef drag, DragItemRef ref, FlavorType type, const void* data, Size dataSize,
                            UInt32 dataOffset) {
    Flavor* flavor = nullptr;
    if (OSErr err = LookUp(drag, ref, type, flavor); err != noErr)
        return err;
    if (dataSize < 0 || (data == nullptr && dataSize > 0))
        return paramErr;
    // The data grows to fit but never shrinks. Writing 4 bytes at offset 6 into a flavor of 4
    // bytes makes it 10 bytes long, with bytes 4 and 5 zero.
    const size_t end = size_t(dataOffset) + size_t(dataSize);
    if (flavor->data.size() < end)
        flavor->data.resize(end);
    if (dataSize > 0)
        std::memcpy(flavor->data.data() + dataOffset, data, size_t(dataSize));
    return noErr;
}

OSErr SetDragItemBounds(DragRef drag, DragItemRef ref, const Rect* itemBounds) {
    Item* item = nullptr;
    if (OSErr err = LookUpItem(drag, ref, item); err != noErr)
        return err;
    if (itemBounds == nullptr)
        return paramErr;
    item->bounds = *itemBounds;
    return noErr;
}

OSErr GetDragItemBounds(DragRef drag, DragItemRef ref, Rect* itemBounds) {
    Item* item = nullptr;
    if (OSErr err = LookUpItem(drag, ref, item); err != noErr)
        return err;
    if (itemBounds == nullptr)
        return paramErr;
    *itemBounds = item->bounds;
    return noErr;
}

OSErr CountDragItems(DragRef drag, UInt16* numItems) {
    if (drag == nullptr)
        return badDragRefErr;
    if (numItems == nullptr)
        return paramErr;
    *numItems = UInt16(drag->items.size());
    return noErr;
}

OSErr GetDragItemReferenceNumber(DragRef drag, UInt16 index, DragItemRef* ref) {
    if (drag == nullptr)
        return badDragRefErr;
    // Indexes count from 1, and 0 is refused before the subtraction below could wrap.
    if (index < 1 || index > drag->items.size())
        return badDragItemErr;
    if (ref == nullptr)
        return paramErr;
    *ref = drag->items[index - 1].ref;
    return noErr;
}

OSErr CountDragItemFlavors(DragRef drag, DragItemRef ref, UInt16* numFlavors) {
    Item* item = nullptr;
    if (OSErr err = LookUpItem(drag, ref, item); err != noErr)
        return err;
    if (numFlavors == nullptr)
        return paramErr;
    *numFlavors = UInt16(item->flavors.size());
    return noErr;
}

OSErr GetFlavorType(DragRef drag, DragItemRef ref, UInt16 index, FlavorType* type) {
    Item* item = nullptr;
    if (OSErr err = LookUpItem(drag, ref, item); err != noErr)
        return err;
    // Flavors count from 1 too, in the order they were added.
    if (index < 1 || index > item->flavors.size())
        return badDragFlavorErr;
    if (type == nullptr)
        return paramErr;
    *type = item->flavors[index - 1].type;
    return noErr;
}

OSErr GetFlavorFlags(DragRef drag, DragItemRef ref, FlavorType type, FlavorFlags* flags) {
    Flavor* flavor = nullptr;
    if (OSErr err = LookUp(drag, ref, type, flavor); err != noErr)
        return err;
    if (flags == nullptr)
        return paramErr;
    *flags = flavor->flags;
    return noErr;
}

OSErr GetFlavorDataSize(DragRef drag, DragItemRef ref, FlavorType type, Size* dataSize) {
    Flavor* flavor = nullptr;
    if (OSErr err = LookUp(drag, ref, type, flavor); err != noErr)
        return err;
    if (dataSize == nullptr)
        return paramErr;
    *dataSize = Size(flavor->data.size());
    return noErr;
}

// On entry dataSize is the room in the buffer, on return the bytes copied. From a flavor of 10
// bytes, offset 8 with room for 4 copies 2.
OSErr GetFlavorData(DragRef drag, DragItemRef ref, FlavorType type, void* dataPtr, Size* dataSize, UInt32 dataOffset) {
    Flavor* flavor = nullptr;
    if (OSErr err = LookUp(drag, ref, type, flavor); err != noErr)
        return err;
    if (dataSize == nullptr || *dataSize < 0 || (dataPtr == nullptr && *dataSize > 0))
        return paramErr;
    // An offset equal to the size is allowed and copies 0 bytes, so a caller reading in pieces can
    // stop on that. It also keeps the subtraction below from wrapping.
    if (dataOffset > flavor->data.size())
        return cantGetFlavorErr;
    const size_t count = std::min(size_t(*dataSize), flavor->data.size() - dataOffset);
    if (count > 0)
        std::memcpy(dataPtr, flavor->data.data() + dataOffset, count);
    *dataSize = Size(count);
    return noErr;
}

// Both positions are the same, as no pinning is applied. Either pointer may be null.
OSErr GetDragMouse(DragRef drag, Point* mouse, Point* globalPinnedMouse) {
    if (drag == nullptr)
        return badDragRefErr;
    if (mouse != nullptr)
        *mouse = drag->mouse;
    if (globalPinnedMouse != nullptr)
        *globalPinnedMouse = drag->mouse;
    return noErr;
}

OSErr GetDragOrigin(DragRef drag, Point* globalInitialMouse) {
    if (drag == nullptr)
        return badDragRefErr;
    if (globalInitialMouse != nullptr)
        *globalInitialMouse = drag->origin;
    return noErr;
}

OSErr GetDragModifiers(DragRef drag, SInt16* modifiers, SInt16* mouseDownModifiers, SInt16* mouseUpModifiers) {
    if (drag == nullptr)
        return badDragRefErr;
    if (modifiers != nullptr)
        *modifiers = SInt16(drag->modifiers);
    if (mouseDownModifiers != nullptr)
        *mouseDownModifiers = SInt16(drag->downModifiers);
    if (mouseUpModifiers != nullptr)
        *mouseUpModifiers = SInt16(drag->upModifiers);
    return noErr;
}

OSErr GetDragAttributes(DragRef drag, DragAttributes* flags) {
    if (drag == nullptr)
        return badDragRefErr;
    if (flags == nullptr)
        return paramErr;
    DragAttributes result = 0;
    // A drag from outside has no sender here, so it reports no attributes at all.
    if (!drag->fromOutside) {
        result |= kDragInsideSenderApplication;
        if (drag->leftSenderWindow)
            result |= kDragHasLeftSenderWindow;
        // The null test keeps a drag without a sender window, over no window, from counting as
        // inside it.
        if (drag->senderWindow.Get() != nullptr && drag->overWindow.Get() == drag->senderWindow.Get())
            result |= kDragInsideSenderWindow;
    }
    *flags = result;
    return noErr;
}

OSErr TrackDrag(DragRef drag, const EventRecord* theEvent, RgnHandle theRegion) {
    if (drag == nullptr)
        return badDragRefErr;
    if (theEvent == nullptr)
        return paramErr;
    // The state of any earlier tracking is reset here, so one drag can be tracked again.
    drag->origin = drag->mouse = theEvent->where;
    drag->modifiers = drag->downModifiers = theEvent->modifiers;
    drag->fromOutside = false;
    drag->leftSenderWindow = false;
    WindowRef ref = nullptr;
    FindWindow(theEvent->where, &ref);
    // The window under the starting point counts as the sender.
    drag->senderWindow = GetWindowObject(ref);
    if (drag->outline != nullptr)
        DisposeRgn(drag->outline);
    drag->outline = nullptr;
    // Copied because the caller keeps its own region. An empty region counts as none, and the
    // outline then comes from the item bounds.
    if (theRegion != nullptr && !EmptyRgn(theRegion)) {
        drag->outline = NewRgn();
        CopyRgn(theRegion, drag->outline);
    }
    const OSErr result = CurrentWindowPresenter()->TrackDrag(drag);
    // Runs whatever the result, so a cancelled or failed drag leaves no highlight behind.
    HideDragHilite(drag);
    drag->overWindow = nullptr;
    drag->target = nullptr;
    return result;
}

// Tells a drag from a click: true once the mouse has moved more than the slop on either axis,
// false if the button is released first. Moving 3 pixels is still a click, 4 is a drag.
Boolean WaitMouseMoved(Point initial) {
    constexpr int kSlop = 3; // pixels the mouse may wander before a press is a drag
    while (StillDown()) {
        Point now;
        GetMouse(&now);
        if (std::abs(now.h - initial.h) > kSlop || std::abs(now.v - initial.v) > kSlop)
            return true;
        TrackingPause();
    }
    return false;
}

OSErr ShowDragHilite(DragRef drag, RgnHandle hiliteFrame, Boolean inside) {
    if (drag == nullptr)
        return badDragRefErr;
    if (hiliteFrame == nullptr)
        return paramErr;
    // Read before HideDragHilite below, which clears hiliteWindow.
    TWindow* window = drag->hiliteWindow.Get();
    if (window == nullptr)
        window = drag->overWindow.Get();
    // One highlight at a time; taking the old one away draws, so the window is focused after it.
    HideDragHilite(drag);
    // With no window, or one that cannot be focused, nothing is drawn and this is not an error.
    if (window == nullptr || !window->Focus())
        return noErr;
    Rect r;
    // The highlight follows the region's bounding box, not its shape.
    GetRegionBounds(hiliteFrame, &r);
    // FrameRect draws inside its rectangle, so growing it by the pen width puts the frame just
    // outside the region.
    if (!inside)
        InsetRect(&r, -kDragHiliteWidth, -kDragHiliteWidth);
    const RGBColor color = kDragHiliteColor;
    RGBColor saved;
    GetForeColor(&saved);
    PenNormal();
    PenSize(kDragHiliteWidth, kDragHiliteWidth);
    RGBForeColor(&color);
    FrameRect(&r);
    PenNormal();
    RGBForeColor(&saved);
    TView::InvalidateFocus();
    // Recorded again because HideDragHilite has cleared them. The area is taken after any growth,
    // so that erasing covers the whole frame.
    drag->hiliteWindow = window;
    drag->hiliteArea = CLongRect_AC(r.left, r.top, r.right, r.bottom);
    window->NoteDrawnArea(drag->hiliteArea);
    window->PresentDrawnArea();
    return noErr;
}

// Harmless when nothing is highlighted: the stored state is simply cleared again.
OSErr HideDragHilite(DragRef drag) {
    if (drag == nullptr)
        return badDragRefErr;
    TWindow* window = drag->hiliteWindow.Get();
    if (window != nullptr && !drag->hiliteArea.IsEmpty()) {
        // The views draw the area again: nothing under the frame needed keeping.
        window->InvalidateRect(drag->hiliteArea);
        window->UpdateWindow();
    }
    drag->hiliteArea = CLongRect_AC();
    drag->hiliteWindow = nullptr;
    return noErr;
}

// Answers whether anything would take a drop at the current mouse position.
bool TrackDragInWindow(TWindow& window, DragRef drag, DragTrackingMessage message) {
    if (drag == nullptr)
        return false;
    switch (message) {
    case kDragTrackingEnterWindow:
        drag->overWindow = &window;
        // Entering any window but the sender's means the mouse has left the sender, even if no
        // leave message came for it.
        if (drag->senderWindow.Get() != &window && !drag->fromOutside)
            drag->leftSenderWindow = true;
        FindTarget(window, drag);
        break;
    case kDragTrackingInWindow:
        drag->overWindow = &window;
        FindTarget(window, drag);
        break;
    case kDragTrackingLeaveWindow:
        SetTarget(drag, window, nullptr, false);
        // Cleared only if it still names this window, so a late leave message does not undo
        // another window's enter.
        if (drag->overWindow.Get() == &window)
            drag->overWindow = nullptr;
        if (drag->senderWindow.Get() == &window)
            drag->leftSenderWindow = true;
        return false;
    default:
        return false;
    }
    return drag->target.Get() != nullptr || drag->targetIsApplication;
}

OSErr ReceiveDragInWindow(TWindow& window, DragRef drag) {
    if (drag == nullptr)
        return badDragRefErr;
    drag->overWindow = &window;
    // Looked for again at the drop, so the result does not depend on a tracking message having
    // come for this position.
    FindTarget(window, drag);
    drag->upModifiers = drag->modifiers;
    // Both are copied out before the drag's state is cleared, and the clearing comes before any
    // command is made.
    TView* view = drag->target.Get();
    const bool application = drag->targetIsApplication;
    HideDragHilite(drag);
    drag->target = nullptr;
    drag->targetIsApplication = false;
    if (view != nullptr) {
        // The view may return no command; the drop still counts as accepted, since the view had
        // agreed to take it.
        if (TCommand* command = view->DoMakeDragDropCommand(cDrop, drag); command != nullptr && gDispatcher != nullptr)
            gDispatcher->PostCommand(command);
        return noErr;
    }
    if (application && gDispatcher != nullptr) {
        // The file list is taken out of the drag now, not when the command runs.
        gDispatcher->PostCommand(new TOpenDroppedFilesCommand(dragstate::Files(drag)));
        return noErr;
    }
    return dragNotAcceptedErr;
}

// The function is called once per window, and again to erase, so it must draw the same shape in
// global coordinates each time.
void DragOutline::Show(std::function<void()> draw) {
    Hide();
    fDraw = std::move(draw);
    if (gApplication != nullptr)
        for (TWindow* window : gApplication->GetWindows())
            if (window->IsShown() && window->GetOffscreen() != nullptr)
                fWindows.emplace_back(window);
    DrawInWindows();
}

void DragOutline::Hide() {
    // Drawing in exclusive-or a second time restores the pixels, provided they have not changed in
    // between. It has to happen before the function and the window list are dropped.
    if (fDraw)
        DrawInWindows();
    fDraw = nullptr;
    fWindows.clear();
}

void DragOutline::DrawInWindows() {
    CGrafPtr savedPort;
    GDHandle savedDevice;
    GetGWorld(&savedPort, &savedDevice);
    for (const CHandlerRef_AC<TWindow>& ref : fWindows) {
        TWindow* window = ref.Get();
        GWorldPtr offscreen = window != nullptr ? window->GetOffscreen() : nullptr;
        if (offscreen == nullptr)
            continue;
        // A port over the window's own pixels whose coordinates are global ones.
        PixMapHandle pixels = GetGWorldPixMap(offscreen);
        Rect bounds;
        GetPixBounds(pixels, &bounds);
        const CLongPoint_AC place = window->GetContentBounds().GetTopLeft();
        // Shifts the bounds so the first pixel has the content's global position: with the content
        // at (300, 200), global point (310, 220) falls on pixel (10, 20).
        OffsetRect(&bounds, SInt16(place.h - bounds.left), SInt16(place.v - bounds.top));
        GWorldPtr global = nullptr;
        // The new port draws straight into the window's own pixels and does not own them, so
        // disposing of it below leaves them in place. If it cannot be made, this window is
        // skipped.
        if (NewGWorldFromPtr(&global, k32ARGBPixelFormat, &bounds, nullptr, nullptr, 0, GetPixBaseAddr(pixels),
                             GetPixRowBytes(pixels)) != noErr)
            continue;
        SetGWorld(global, nullptr);
        Pattern grey;
        PenPat(GetQDGlobalsGray(&grey));
        PenMode(patXor);
        fDraw();
        // Restored before the disposal, so the current port is never one that has been freed.
        SetGWorld(savedPort, savedDevice);
        DisposeGWorld(global);
        // The whole window is noted because the extent of what the function drew is not known.
        // Nothing reaches the screen from here; PresentDrawnAreas does that.
        window->NoteDrawnArea(CLongRect_AC(CLongPoint_AC(), window->GetSize()));
    }
    TView::InvalidateFocus();
}

void PresentDrawnAreas() {
    if (gApplication != nullptr)
        for (TWindow* window : gApplication->GetWindows())
            window->PresentDrawnArea();
}

namespace dragstate {

// FindTarget uses this position and ReceiveDragInWindow these modifiers, so call it before passing
// on a tracking message or a drop.
void SetMouse(DragRef drag, Point globalMouse, UInt16 modifiers) {
    if (drag == nullptr)
        return;
    drag->mouse = globalMouse;
    drag->modifiers = modifiers;
}

void SetFromOutside(DragRef drag) {
    // TrackDrag sets this back to false, so it is meant for drags that do not start there.
    if (drag != nullptr)
        drag->fromOutside = true;
}

// The region given to TrackDrag wins; without one the result is the union of the item bounds, or
// an empty rectangle if no item has any.
Rect OutlineBounds(DragRef drag) {
    Rect bounds{0, 0, 0, 0};
    if (drag == nullptr)
        return bounds;
    if (drag->outline != nullptr)
        return *GetRegionBounds(drag->outline, &bounds);
    for (const Item& item : drag->items) {
        // Items with empty bounds are skipped, so one that never had bounds set does not stretch
        // the union to the origin.
        if (item.bounds.right <= item.bounds.left || item.bounds.bottom <= item.bounds.top)
            continue;
        // Still empty, so this is the first usable item and it is taken as it is.
        if (bounds.right <= bounds.left)
            bounds = item.bounds;
        else
            UnionRect(&bounds, &item.bounds, &bounds);
    }
    return bounds;
}

bool InOutline(DragRef drag, Point global) {
    if (drag == nullptr)
        return false;
    if (drag->outline != nullptr)
        return PtInRgn(global, drag->outline);
    return std::any_of(drag->items.begin(), drag->items.end(), [&](const Item& item) {
        // The right and bottom edges lie outside, as in QuickDraw's own rectangle test.
        return global.h >= item.bounds.left && global.h < item.bounds.right && global.v >= item.bounds.top &&
               global.v < item.bounds.bottom;
    });
}

std::vector<FSSpec> Files(DragRef drag) {
    std::vector<FSSpec> files;
    if (drag == nullptr)
        return files;
    for (Item& item : drag->items)
        if (Flavor* flavor = FindFlavor(item, kDragFlavorTypeHFS); flavor != nullptr) {
            HFSFlavor hfs;
            // Data too short for the record is skipped, so there can be fewer files than items.
            // The bytes are copied into a local because the vector holds them as raw unsigned
            // char.
            if (flavor->data.size() >= sizeof hfs) {
                std::memcpy(&hfs, flavor->data.data(), sizeof hfs);
                files.push_back(hfs.fileSpec);
            }
        }
    return files;
}

} // namespace dragstate
