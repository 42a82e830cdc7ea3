// The attached displays as QuickDraw's device list: GetDeviceList answers the head of the list, GetNextDevice the
// entry after one, GetMainScreenDevice the display with the menu bar. The list is read from the presenter the first
// time it is asked for and again after RefreshDisplays (a display presenter calls it when displays come and go).
//
// QuickDraw's GetMainDevice here is the default device of offscreen drawing, which has no screen behind it, so the
// main display of this list has a name of its own.
#pragma once

#include "platform/quickdraw/QuickDraw.h"

GDHandle GetDeviceList();
// The entry after `device`, or null after the last one (and for a handle that is not in the list).
GDHandle GetNextDevice(GDHandle device);
GDHandle GetMainScreenDevice();
// Re-reads the displays from the presenter; handles of the old list are invalid afterwards.
void RefreshDisplays();
// The display's bounds in global coordinates (gdRect).
Rect GetDisplayBounds(GDHandle device);
