// How windows reach a person: the presenter. The framework draws every window into its own offscreen image and
// tells the presenter what changed; the presenter shows the images, feeds the display's mouse and keys into the
// event queue, reports the attached displays and tracks pop-up menus. The headless presenter, installed by
// default and in every test, shows nothing, reports one display and tracks pop-up menus from the mouse alone, so
// that scripted input (platform/testing) drives them. A display presenter derives from WindowPresenter and is
// installed at start-up; views and windows never see which one runs.
#pragma once

#include "platform/carbon/Menus.h"
#include "platform/quickdraw/QuickDraw.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class TWindow;
struct OpaqueDragRef;

struct DisplayInfo {
    Rect bounds;         // global coordinates
    bool isMain = false; // the display with the menu bar
};

class WindowPresenter {
public:
    virtual ~WindowPresenter() = default;

    // Windows: shown, hidden, moved, retitled or reordered; about to be freed; new pixels in the given area of
    // its offscreen image (window coordinates).
    virtual void WindowChanged(TWindow& window);
    virtual void WindowFreed(TWindow& window);
    virtual void PresentWindow(TWindow& window, const Rect& area);

    // Called whenever the framework waits (the event loop, mouse tracking): a display presenter moves the
    // display's events into the event queue here.
    virtual void PumpInput();
    // Waits at most `ticks` for an event of the queue or a posted command; a display presenter keeps delivering
    // the display's events meanwhile. The base sleeps on the clock.
    virtual void WaitForEvent(UInt32 ticks);

    // The attached displays in the system's list order. Headless: one main display of 1920 × 1080.
    virtual std::vector<DisplayInfo> GetDisplays();

    // Pops up the menu with its top-left corner at the global point (item popUpItem, when 1 or more, is put at
    // that point) and tracks the mouse until the button is released; answers the item chosen, or 0. The base
    // reads the choice from the mouse alone: items are kPopUpItemHeight pixels high and at least minWidth (and
    // kPopUpMinWidth) pixels wide; a release over an enabled item chooses it. When the button is already up the
    // menu stays open until the next click, for at most kStickyMenuTicks.
    virtual SInt16 TrackPopUpMenu(MenuHandle menu, Point topLeft, SInt16 popUpItem, SInt16 minWidth);
    // The same with the menu's submenus (items with the hierarchical key): answers the menu the choice was made in
    // (its id in the high 16 bits) and the item (the low 16 bits), or 0. The base has no submenus: it answers the
    // menu's own id with TrackPopUpMenu's item.
    virtual long TrackPopUpChoice(MenuHandle menu, Point topLeft, SInt16 popUpItem, SInt16 minWidth);

    // Tracks a Drag Manager drag (TrackDrag) from the mouse-down until the release: over each window it calls the
    // framework's handlers (TrackDragInWindow, ReceiveDragInWindow at the release); noErr when the drop was taken,
    // dragNotAcceptedErr when it was not, userCanceledErr for Escape or command-period. The base follows the mouse
    // over the program's own windows (FindWindow); a display presenter hands the drag to the window system.
    virtual OSErr TrackDrag(OpaqueDragRef* drag);

    // Opens the folder in the desktop's file manager (a folder chosen from a window's path menu); false when it
    // could not. Headless there is no file manager: the base opens nothing and answers false.
    virtual bool OpenFolder(const std::filesystem::path& folder);

    // Text editing: how long the caret of a text field stays shown and then hidden, in ticks (0: it does not blink),
    // and the clipboard's text (Mac OS Roman, "\r" a line break). Headless the caret blinks every
    // kCaretBlinkTicks and the clipboard is the program's own.
    virtual UInt32 GetCaretBlinkTicks();
    virtual std::string GetClipboardText();
    virtual void SetClipboardText(const std::string& macRoman);
    // The clipboard's text in UTF-8, every letter kept ("\r" a line break).
    virtual std::string GetClipboardUnicodeText();
    virtual void SetClipboardUnicodeText(const std::string& utf8);
    static constexpr UInt32 kCaretBlinkTicks = 32;

    static constexpr SInt16 kPopUpItemHeight = 16;
    static constexpr SInt16 kPopUpMinWidth = 120;
    static constexpr UInt32 kStickyMenuTicks = 600;
};

// Installs the presenter (null restores the headless one); answers the one replaced.
std::shared_ptr<WindowPresenter> SetWindowPresenter(std::shared_ptr<WindowPresenter> presenter);
std::shared_ptr<WindowPresenter> CurrentWindowPresenter();

// One tick of waiting inside a loop that follows the mouse: the presenter feeds its input, the clock moves a tick.
void TrackingPause();
// Whether Escape or command-period is waiting in the event queue: the operator cancels what the mouse is doing (a
// drag). The keys typed meanwhile are taken out of the queue with it.
bool CancelKeyWaiting();
// Waits, tick by tick, until the button is released, and takes the mouse-up out of the queue: the release that
// ends a cancelled drag is no click.
void WaitForRelease();

// The Menu Manager's pop-up call, through the presenter: answers the menu id in the high 16 bits and the item in
// the low 16 bits, or 0 when nothing was chosen.
long PopUpMenuSelect(MenuHandle menu, SInt16 top, SInt16 left, SInt16 popUpItem);
