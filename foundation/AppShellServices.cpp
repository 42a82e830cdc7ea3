/*
 * Hands the foundation's cursor requests straight to the platform's cursor calls, keeping no
 * state.
 */
#include "foundation/AppShellServices.h"

#include "platform/carbon/Cursors.h"

void setToArrowCursor() {
    SetThemeCursor(kThemeArrowCursor);
}

void mySetCursor(SInt16 cursorID) {
    SetCursorFromResource(cursorID);
}
