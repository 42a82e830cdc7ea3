// The application menu of a Cocoa-side program on a display: a menu bar across the top of its main window, as a
// Linux desktop shows one, holding the menus the program gives (its own menu with About, Preferences and Quit). An
// item's key equivalent is Ctrl plus the key and works from any of the program's windows; its action runs on the
// main thread.
#pragma once

#include "platform/appkit/windows/NSWindow.h"

#include <functional>
#include <string>
#include <vector>

namespace cocoa {

struct NSMenuItem {
    std::string title;      // Mac OS Roman; empty for a divider
    char keyEquivalent = 0; // a letter or digit, Ctrl plus it; 0 for none
    std::function<void()> action;
};

struct NSMenu {
    std::string title;
    std::vector<NSMenuItem> items;
};

// The menus, left to right, in a bar (object name "NSMainMenu") across the top of `window`, in place of the one it
// had. The menus' object names are their titles. Harmless without a display (nothing is shown).
void SetMainMenu(const NSWindow& window, const std::vector<NSMenu>& menus);

} // namespace cocoa
