// The station's own cursors (resources 500, 501 and 2008), loaded once at start-up and set by id, and the arrow.
#pragma once

#include "platform/carbon/Cursors.h"
#include "platform/carbon/MacTypes.h"

extern CursHandle gCursor500Handle;
extern CursHandle gCursor501Handle;
extern CursHandle gCursor2008Handle;
// The cursor last made current by setToArrowCursor.
extern Cursor gCurrentCursor;

// Loads the cursor resources 500, 501 and 2008 (none for one the resources lack).
void CreateCursorForThisApp();
// The loaded cursor of id 500, 501 or 2008; none for any other id or before they are loaded.
CursHandle myGetCursor(SInt16 cursorID);
// Makes that cursor current; nothing for an id myGetCursor has no cursor for.
void mySetCursor(SInt16 cursorID);
// Keeps the arrow in gCurrentCursor and makes it current.
void setToArrowCursor();
