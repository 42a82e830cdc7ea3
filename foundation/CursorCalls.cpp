/*
 * Sets the pointer through the platform, from the theme or a resource.
 */
#include "foundation/CursorCalls.h"

#include "platform/carbon/Cursors.h"

void setToArrowCursor() {
    SetThemeCursor(kThemeArrowCursor);
}

void mySetCursor(SInt16 cursorID) {
    SetCursorFromResource(cursorID);
}
