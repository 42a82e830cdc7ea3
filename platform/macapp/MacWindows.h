// The Window Manager's side of the framework's windows: the window record behind a WindowRef, FindWindow over the
// application's window list, and the few Carbon window events the framework hands to its windows.
#pragma once

#include "platform/carbon/Menus.h"
#include "platform/quickdraw/QuickDraw.h"

class TWindow;

// Parts of the screen FindWindow answers.
enum : SInt16 {
    inDesk = 0,
    inNoWindow = 0,
    inMenuBar = 1,
    inContent = 3,
    inDrag = 4,
};

// The record behind a framework window's WindowRef.
struct MacAppWindowRecord : OpaqueWindowPtr {
    TWindow* owner = nullptr;
};

// Which part of which window lies under the global point, front window first; the menu bar is the top
// kMenuBarHeight pixels of the main display.
SInt16 FindWindow(Point where, WindowRef* window);
// The framework window behind a WindowRef, or null for a window that is not the framework's.
TWindow* GetWindowObject(WindowRef window);
// QDFlushPortBuffer for the framework's windows: the shown window whose port it is gets the area presented now.
void FlushWindowPort(CGrafPtr port, const Rect& area);

constexpr SInt16 kMenuBarHeight = 22;

// Carbon window events, as far as the framework uses them.
using EventHandlerCallRef = struct OpaqueEventHandlerCallRef*;
struct OpaqueEventRef {
    UInt32 eventClass;
    UInt32 eventKind;
    UInt32 clickActivation; // kEventParamClickActivation, set by the handler
};
using EventRef = OpaqueEventRef*;

enum : UInt32 { kEventClassWindow = 0x77696E64 /* 'wind' */ };
enum : UInt32 { kEventWindowGetClickActivation = 7 };
using ClickActivationResult = UInt32;
enum : ClickActivationResult {
    kDoNotActivateAndIgnoreClick = 0,
    kDoNotActivateAndHandleClick = 1,
    kActivateAndIgnoreClick = 2,
    kActivateAndHandleClick = 3,
};
enum : OSStatus { eventNotHandledErr = -9874 };

// Path selection of a window with a proxy file: a mouse-down with the command key held in the window's title
// bar. WindowPathSelect pops up the path menu (menu kWindowPathMenuID: item 1 the proxy file, then each folder
// that holds it up to the root) at the title, or the given menu, and answers the choice in outMenuResult (the
// menu id in the high 16 bits, the item in the low 16); userCanceledErr when nothing was chosen and
// errWindowDoesNotHaveProxy for a window without one. A folder chosen from the path menu it made itself is opened in
// the desktop's file manager by the presenter (headless: not at all).
struct EventRecord;
Boolean IsWindowPathSelectClick(WindowRef window, const EventRecord* event);
OSStatus WindowPathSelect(WindowRef window, MenuHandle menu, SInt32* outMenuResult);
constexpr SInt16 kWindowPathMenuID = 0x0400;
enum : OSStatus { errWindowDoesNotHaveProxy = -5602 };