// Keeps the current cursor; a display presenter reads it to show the pointer.

#include "platform/carbon/Cursors.h"

#include "platform/carbon/Resources.h"

#include <mutex>

namespace {
std::mutex gCursorLock;
CursorState gCursor;
} // namespace

void InitCursor() {
    SetThemeCursor(kThemeArrowCursor);
}

OSStatus SetThemeCursor(ThemeCursor cursor) {
    std::lock_guard guard(gCursorLock);
    gCursor = CursorState{true, cursor, 0};
    return noErr;
}

bool SetCursorFromResource(SInt16 cursorID) {
    if (!GetResourcePlist(FOUR_CHAR_CODE("CURS"), cursorID))
        return false;
    std::lock_guard guard(gCursorLock);
    gCursor = CursorState{false, 0, cursorID};
    return true;
}

CursorState CurrentCursor() {
    std::lock_guard guard(gCursorLock);
    return gCursor;
}
