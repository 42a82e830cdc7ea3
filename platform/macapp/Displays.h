// The attached displays as QuickDraw's device list: GetDeviceList answers the head of the list, GetNextDevice the
// entry after one, GetMainScreenDevice the display with the menu bar. The list is read from the presenter the first
// time it is asked for and again after RefreshDisplays (a display presenter calls it when displays come and go).
//
// QuickDraw's GetMainDevice here is the default device of offscreen drawing, which has no screen behind it, so the
// main display of this list has a name of its own.
#pragma once

#include "platform/quickdraw/QuickDraw.h"

#include <functional>

GDHandle GetDeviceList();
// The entry after `device`, or null after the last one (and for a handle that is not in the list).
GDHandle GetNextDevice(GDHandle device);
GDHandle GetMainScreenDevice();
// Re-reads the displays from the presenter. A handle of the old list stays readable (with the bounds it had) but is
// no longer in the list. Every open window that no display shows any more moves to the main display: one that
// covered its display exactly covers the main display, any other keeps its size and its place relative to its
// old display, pulled inside the main one. Then the display-change handlers run, in the order they were added.
void RefreshDisplays();
// Called after the displays changed (a display came or went, or the main display is another one).
using DisplayChangeHandler = std::function<void()>;
long AddDisplayChangeHandler(DisplayChangeHandler handler);
void RemoveDisplayChangeHandler(long token);
// The display's bounds in global coordinates (gdRect).
Rect GetDisplayBounds(GDHandle device);
