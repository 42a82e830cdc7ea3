// Keeps the current cursor; a display presenter reads it to show the pointer.

#include "platform/carbon/Cursors.h"

#include "platform/carbon/Resources.h"

#include <map>
#include <memory>
#include <mutex>

namespace {
// Remembers one current cursor, either a theme cursor or a resource id, and hands out lasting
// handles to cursor resources. Each of the two locks guards its own variable, and no function
// holds both.
std::mutex gCursorLock;
CursorState gCursor;

// A loaded cursor resource with its master pointer, so that the handle stays where it is.
struct LoadedCursor {
    Cursor cursor;
    // Points into its own object, so a LoadedCursor must not be copied or moved; the map holds it
    // by pointer.
    Cursor* master = &cursor;
};
std::mutex gLoadedLock;
std::map<SInt16, std::unique_ptr<LoadedCursor>> gLoadedCursors;
} // namespace

CursHandle GetCursor(SInt16 cursorID) {
    if (!GetResourcePlist(FOUR_CHAR_CODE("CURS"), cursorID))
        return nullptr;
    std::lock_guard guard(gLoadedLock);
    // An id asked for the first time gets an empty entry, filled below; entries are never erased,
    // which keeps handed-out handles valid.
    std::unique_ptr<LoadedCursor>& loaded = gLoadedCursors[cursorID];
    if (!loaded) {
        loaded = std::make_unique<LoadedCursor>();
        loaded->cursor = Cursor{false, cursorID};
    }
    return &loaded->master;
}

void SetCursor(const Cursor* cursor) {
    // The null test must come first, and the last call both tries the resource and sets it.
    if (cursor == nullptr || cursor->arrow || !SetCursorFromResource(cursor->resourceID))
        SetThemeCursor(kThemeArrowCursor);
}

Cursor* GetQDGlobalsArrow(Cursor* arrow) {
    if (arrow != nullptr)
        *arrow = Cursor{};
    return arrow;
}

void InitCursor() {
    SetThemeCursor(kThemeArrowCursor);
}

OSStatus SetThemeCursor(ThemeCursor cursor) {
    std::lock_guard guard(gCursorLock);
    gCursor = CursorState{true, cursor, 0};
    return noErr;
}

bool SetCursorFromResource(SInt16 cursorID) {
    // Checked before the state is touched, so a failed call leaves the current cursor alone.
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
