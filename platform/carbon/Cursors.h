// The cursor the program asks for. There is no pointer to draw on this machine unless a display presenter shows
// one, so the layer only keeps which cursor is current.
#pragma once

#include "platform/carbon/MacTypes.h"

using ThemeCursor = UInt32;
enum : ThemeCursor { kThemeArrowCursor = 0, kThemeWatchCursor = 7 };

void InitCursor();
OSStatus SetThemeCursor(ThemeCursor cursor);
// The cursor resource of that id; false (nothing changed) when the program has no such cursor.
bool SetCursorFromResource(SInt16 cursorID);

// A cursor the program holds: the arrow, or a cursor resource by its id (the display presenter draws the resource's
// bits).
struct Cursor {
    bool arrow = true;
    SInt16 resourceID = 0;
};
using CursPtr = Cursor*;
using CursHandle = Cursor**;
// The cursor resource of that id, or null when the program has none. The handle is the resource layer's and stays
// valid for the life of the process; the same id answers the same handle.
CursHandle GetCursor(SInt16 cursorID);
// Makes the cursor current (the arrow for null or for a resource the program does not have).
void SetCursor(const Cursor* cursor);
// Fills `arrow` with the arrow cursor and answers it.
Cursor* GetQDGlobalsArrow(Cursor* arrow);

// What is current: a theme cursor, or a resource cursor by id.
struct CursorState {
    bool isTheme = true;
    ThemeCursor theme = kThemeArrowCursor;
    SInt16 resourceID = 0;
};
CursorState CurrentCursor();
