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

// What is current: a theme cursor, or a resource cursor by id.
struct CursorState {
    bool isTheme = true;
    ThemeCursor theme = kThemeArrowCursor;
    SInt16 resourceID = 0;
};
CursorState CurrentCursor();
