#include "station/app/StationCursors.h"

CursHandle gCursor500Handle = nullptr;
CursHandle gCursor501Handle = nullptr;
CursHandle gCursor2008Handle = nullptr;
Cursor gCurrentCursor{};

void CreateCursorForThisApp() {
    // The resource layer keeps what it loaded for the life of the process: nothing is ever purged.
    gCursor500Handle = GetCursor(500);
    gCursor501Handle = GetCursor(501);
    gCursor2008Handle = GetCursor(2008);
}

CursHandle myGetCursor(SInt16 cursorID) {
    switch (cursorID) {
    case 500:
        return gCursor500Handle;
    case 501:
        return gCursor501Handle;
    case 2008:
        return gCursor2008Handle;
    default:
        return nullptr;
    }
}

void mySetCursor(SInt16 cursorID) {
    if (CursHandle cursor = myGetCursor(cursorID))
        SetCursor(*cursor);
}

void setToArrowCursor() {
    GetQDGlobalsArrow(&gCurrentCursor);
    SetCursor(&gCurrentCursor);
}
