/*
 * Connects a WindowRef to the TWindow behind it and answers where a click fell, by walking the
 * application's window list from its start. FindWindow gives the part and window under a point,
 * and GetWindowObject turns the reference into a framework window. The path menu builds on both:
 * IsWindowPathSelectClick recognises the click, then WindowPathSelect shows the menu through the
 * current presenter and reports the choice. With no application yet there is no list, so lookups
 * find nothing.
 */
#include "platform/macapp/MacWindows.h"

#include "platform/carbon/Events.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/files/Files.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/Presenter.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TWindow.h"

#include <filesystem>
#include <vector>

SInt16 FindWindow(Point where, WindowRef* window) {
    if (window != nullptr)
        *window = nullptr;
    const CLongPoint_AC p(where);
    if (GDHandle main = GetMainScreenDevice()) {
        // The menu bar is tested before the windows, so a window reaching under it does not get
        // the click, and *window stays null.
        const Rect bounds = GetDisplayBounds(main);
        if (CLongRect_AC(bounds.left, bounds.top, bounds.right, bounds.top + kMenuBarHeight).Contains(p))
            return inMenuBar;
    }
    if (gApplication == nullptr)
        return inDesk;
    for (TWindow* w : gApplication->GetWindows()) {
        if (!w->IsShown() || !w->GetStructureBounds().Contains(p))
            continue;
        if (window != nullptr)
            *window = w->GetMacWindow();
        return w->GetContentBounds().Contains(p) ? inContent : inDrag;
    }
    return inDesk;
}

TWindow* GetWindowObject(WindowRef window) {
    if (window == nullptr || gApplication == nullptr)
        return nullptr;
    // Only windows of the application's list are the framework's: anything else is not looked into.
    for (TWindow* w : gApplication->GetWindows())
        if (w->GetMacWindow() == window)
            return w;
    return nullptr;
}

void FlushWindowPort(CGrafPtr port, const Rect& area) {
    if (gApplication == nullptr)
        return;
    for (TWindow* w : gApplication->GetWindows())
        if (w->GetMacWindow()->port == port) {
            // A hidden window still ends the search; its port matched, there is just nothing to
            // show.
            if (w->IsShown())
                CurrentWindowPresenter()->PresentWindow(*w, area);
            return;
        }
}

Boolean IsWindowPathSelectClick(WindowRef window, const EventRecord* event) {
    TWindow* w = GetWindowObject(window);
    FSSpec file;
    if (w == nullptr || event == nullptr || event->what != mouseDown || (event->modifiers & cmdKey) == 0 ||
        !w->GetProxyFile(file))
        return false;
    WindowRef hit = nullptr;
    // The hit must be this very window: a title bar covered at that point by another window does
    // not count.
    return FindWindow(event->where, &hit) == inDrag && hit == window;
}

OSStatus WindowPathSelect(WindowRef window, MenuHandle menu, SInt32* outMenuResult) {
    if (outMenuResult != nullptr)
        *outMenuResult = 0;
    TWindow* w = GetWindowObject(window);
    if (w == nullptr)
        return paramErr;
    MenuHandle pathMenu = menu;
    std::vector<std::filesystem::path> items; // of the path menu made here: the file, then its folders
    if (pathMenu == nullptr) {
        FSSpec file;
        if (!w->GetProxyFile(file))
            return errWindowDoesNotHaveProxy;
        const std::optional<std::filesystem::path> path = files::SpecPath(file);
        if (!path)
            return fnfErr;
        Str255 title;
        StringToPascal("", title);
        // For /Users/a/f.txt the items become f.txt, a, Users and /. The root has no file name, so
        // its whole path is shown. Item n of the menu is items[n - 1], which the choice below
        // relies on.
        pathMenu = NewMenu(kWindowPathMenuID, title);
        // The file, then every folder that holds it; the names are set as they are, without metacharacters.
        for (std::filesystem::path p = *path;; p = p.parent_path()) {
            const std::string name = p.has_filename() ? p.filename().string() : p.string();
            Str255 text;
            StringToPascal(UTF8ToMacRoman(name), text);
            Str255 placeholder;
            StringToPascal(" ", placeholder);
            AppendMenu(pathMenu, placeholder);
            SetMenuItemText(pathMenu, CountMenuItems(pathMenu), text);
            items.push_back(p);
            if (!p.has_relative_path() || p == p.parent_path())
                break;
        }
    }
    const CLongRect_AC structure = w->GetStructureBounds();
    // Centres a menu of the minimum width on the window's top edge; a narrower window gets it at
    // its left edge. Point takes the vertical coordinate first.
    const Point at{
        SInt16(structure.top),
        SInt16(structure.left + std::max<long>(structure.GetWidth() - WindowPresenter::kPopUpMinWidth, 0) / 2)};
    const SInt16 item = CurrentWindowPresenter()->TrackPopUpMenu(pathMenu, at, 1, WindowPresenter::kPopUpMinWidth);
    // Read before DisposeMenu, after which the record must not be touched.
    const SInt16 menuID = pathMenu->menuID;
    if (menu == nullptr)
        DisposeMenu(pathMenu);
    if (item == 0)
        return userCanceledErr;
    // Item 1 is the file itself and opens nothing. With the caller's own menu, items is empty, so
    // no folder opens either.
    if (item >= 2 && std::size_t(item) <= items.size())
        CurrentWindowPresenter()->OpenFolder(items[std::size_t(item - 1)]);
    // Item 3 of menu 0x0400 answers 0x04000003.
    if (outMenuResult != nullptr)
        *outMenuResult = SInt32((UInt32(UInt16(menuID)) << 16) | UInt16(item));
    return noErr;
}
