#include "AppShellServices.h"

#include "Cursors.h"

void setToArrowCursor() { SetThemeCursor(kThemeArrowCursor); }

void mySetCursor(SInt16 cursorID) { SetCursorFromResource(cursorID); }
