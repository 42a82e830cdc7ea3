// The Drag Manager: drags that may leave the program or come into it (files from the file manager, a picture's
// number, a text), as opposed to the station's own in-window drags of data packages. A drag holds items, each with
// its flavours (a type, flags and bytes) in the order they were added. The sender makes it (NewDrag,
// AddDragItemFlavor, SetDragItemBounds), tracks it from a mouse-down (TrackDrag, with the outline that follows the
// mouse) and frees it (DisposeDrag).
//
// On the receiving side the framework is every window's tracking and receive handler: over a window the deepest
// shown view under the mouse that WillAcceptDrop (or the nearest view above it that does) is the target and carries
// the drag highlight; at the drop the target's DoMakeDragDropCommand(cDrop, drag) makes the command that is done on
// the next pass. Files no view takes go to the application's OpenOld, as files handed over by the Finder do. A
// drop nobody takes is refused.
//
// Points are global. The presenter tracks the drag: headless it follows the mouse over the program's own windows;
// on a display it is the window system's drag, so that the file manager and other programs take part.
#pragma once

#include "platform/carbon/Events.h"
#include "platform/files/Files.h"
#include "platform/macapp/MacAppTypes.h"
#include "platform/macapp/TEventHandler.h"
#include "platform/quickdraw/QuickDraw.h"

#include <functional>
#include <string>
#include <vector>

class TWindow;

struct OpaqueDragRef;
using DragRef = OpaqueDragRef*;
using DragReference = DragRef;
using DragItemRef = UInt32;
using FlavorType = OSType;
using FlavorFlags = UInt32;
using DragAttributes = UInt32;
using DragTrackingMessage = SInt16;

enum : FlavorType {
    kDragFlavorTypeHFS = FOUR_CHAR_CODE("hfs "), // an HFSFlavor: a file or folder
    flavorTypeHFS = kDragFlavorTypeHFS,
    kScrapFlavorTypeText = FOUR_CHAR_CODE("TEXT"), // Mac OS Roman text
};

enum : FlavorFlags {
    flavorSenderOnly = 0x00000001, // only the sending program sees the flavour
    flavorSenderTranslated = 0x00000002,
    flavorNotSaved = 0x00000004,
    flavorSystemTranslated = 0x00000100,
};

enum : DragAttributes {
    kDragHasLeftSenderWindow = 0x00000001,
    kDragInsideSenderApplication = 0x00000002,
    kDragInsideSenderWindow = 0x00000004,
};

enum : DragTrackingMessage {
    kDragTrackingEnterHandler = 1,
    kDragTrackingEnterWindow = 2,
    kDragTrackingInWindow = 3,
    kDragTrackingLeaveWindow = 4,
    kDragTrackingLeaveHandler = 5,
};

enum : OSErr {
    badDragRefErr = -1850,
    badDragItemErr = -1851,
    badDragFlavorErr = -1852,
    duplicateFlavorErr = -1853,
    cantGetFlavorErr = -1854,
    duplicateHandlerErr = -1855,
    handlerNotFoundErr = -1856,
    dragNotAcceptedErr = -1857,
};

// The framework's command number of a drop.
inline constexpr CommandNumber cDrop = 351;

// A file or folder in a drag ('hfs '). A folder's type is 'fold' and its creator 'MACS'.
struct HFSFlavor {
    OSType fileType = 0;
    OSType fileCreator = 0;
    UInt16 fdFlags = 0;
    FSSpec fileSpec{};
};
inline constexpr OSType kFolderFlavorFileType = FOUR_CHAR_CODE("fold");
inline constexpr OSType kFolderFlavorCreator = FOUR_CHAR_CODE("MACS");

// Making and freeing
OSErr NewDrag(DragRef* drag);
OSErr DisposeDrag(DragRef drag);
// Adds a flavour to the item (made by its first flavour); a type the item has already is duplicateFlavorErr.
OSErr AddDragItemFlavor(DragRef drag, DragItemRef item, FlavorType type, const void* data, Size dataSize,
                        FlavorFlags flags);
OSErr SetDragItemFlavorData(DragRef drag, DragItemRef item, FlavorType type, const void* data, Size dataSize,
                            UInt32 dataOffset);
// The item's bounds (global coordinates): where it is drawn; the outline follows them when TrackDrag has none.
OSErr SetDragItemBounds(DragRef drag, DragItemRef item, const Rect* itemBounds);
OSErr GetDragItemBounds(DragRef drag, DragItemRef item, Rect* itemBounds);

// Reading a drag
OSErr CountDragItems(DragRef drag, UInt16* numItems);
// Items are numbered from 1 in the order they were made.
OSErr GetDragItemReferenceNumber(DragRef drag, UInt16 index, DragItemRef* item);
OSErr CountDragItemFlavors(DragRef drag, DragItemRef item, UInt16* numFlavors);
OSErr GetFlavorType(DragRef drag, DragItemRef item, UInt16 index, FlavorType* type);
OSErr GetFlavorFlags(DragRef drag, DragItemRef item, FlavorType type, FlavorFlags* flags);
OSErr GetFlavorDataSize(DragRef drag, DragItemRef item, FlavorType type, Size* dataSize);
// Copies at most *dataSize bytes from dataOffset on; *dataSize becomes the number copied.
OSErr GetFlavorData(DragRef drag, DragItemRef item, FlavorType type, void* dataPtr, Size* dataSize, UInt32 dataOffset);
// The mouse now and where the drop lands (the same here: nothing pins the mouse).
OSErr GetDragMouse(DragRef drag, Point* mouse, Point* globalPinnedMouse);
OSErr GetDragOrigin(DragRef drag, Point* globalInitialMouse);
OSErr GetDragModifiers(DragRef drag, SInt16* modifiers, SInt16* mouseDownModifiers, SInt16* mouseUpModifiers);
OSErr GetDragAttributes(DragRef drag, DragAttributes* flags);

// Tracking: follows the mouse from the mouse-down until the release with the outline (a region in global
// coordinates; null or empty: the items' bounds) under it. noErr when the drop was taken, dragNotAcceptedErr when
// nobody took it, userCanceledErr when the operator pressed Escape or command-period.
OSErr TrackDrag(DragRef drag, const EventRecord* theEvent, RgnHandle theRegion);
// After a mouse-down at the global point: true once the mouse moved away from it with the button still down,
// false when the button was let go first (a click, not a drag).
Boolean WaitMouseMoved(Point initialGlobalMouse);

// The drag highlight: a frame inside (or around) the region, in the coordinates of the window the drag is over;
// one at a time, HideDragHilite draws the window there again.
OSErr ShowDragHilite(DragRef drag, RgnHandle hiliteFrame, Boolean inside);
OSErr HideDragHilite(DragRef drag);
inline constexpr SInt16 kDragHiliteWidth = 2;
inline constexpr RGBColor kDragHiliteColor{0x2000, 0x5000, 0xD000};

// The outline of a drag the program follows itself (a tracker over its own windows, where TrackDrag's outline is
// the window system's): what `draw` draws in global coordinates with the outline's pen (the grey pattern, so that
// a frame is dotted, by exclusive-or), over every shown framework window at once; each window's offscreen image is
// the port, seen in global coordinates. The screen shows it at the next tracking pause. Hide draws it again in the
// same windows, which takes it away; showing it elsewhere hides it first. Hide it while what `draw` needs is still
// there.
class DragOutline {
public:
    DragOutline() = default;
    DragOutline(const DragOutline&) = delete;
    DragOutline& operator=(const DragOutline&) = delete;

    void Show(std::function<void()> draw);
    void Hide();
    bool IsShown() const { return static_cast<bool>(fDraw); }

private:
    void DrawInWindows();

    std::function<void()> fDraw;
    std::vector<CHandlerRef_AC<TWindow>> fWindows;
};

// Hands what was drawn outside an update in every shown window (feedback, an outline, a highlight) to the screen
// now, as a tracking pause does.
void PresentDrawnAreas();

// The framework's handlers, called by the presenters: a drag entering, moving in and leaving a window (true while
// something in the window takes it at the mouse), and the drop on it.
bool TrackDragInWindow(TWindow& window, DragRef drag, DragTrackingMessage message);
OSErr ReceiveDragInWindow(TWindow& window, DragRef drag);

// What the presenters tell a drag, and ask of it.
namespace dragstate {
void SetMouse(DragRef drag, Point globalMouse, UInt16 modifiers);
// A drag that came from outside the program (built by the presenter from what the window system handed it).
void SetFromOutside(DragRef drag);
// The outline TrackDrag was given, or the union of the items' bounds; empty when there is none.
Rect OutlineBounds(DragRef drag);
// Whether the pixel (global coordinates) lies in the outline.
bool InOutline(DragRef drag, Point global);
// The files of the drag's 'hfs ' flavours, in item order.
std::vector<FSSpec> Files(DragRef drag);
} // namespace dragstate
