// A window of the Cocoa side on Qt Widgets: its title, its place in front, closing, its toolbar, and sheets. A
// sheet is a window-modal dialog over its window: the window takes no input until the sheet ends, other windows
// go on working, and the one who began it hears the return code when it ends. NSWindow is a handle to a widget it
// does not own (the window controller that loaded it does); copies are handles to the same window.
#pragma once

#include "platform/appkit/NSAlert.h"

#include "platform/appkit/windows/NSObjectRef.h"
#include "platform/appkit/windows/NSView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cocoa {

using NSInteger = long;

// The return codes AppKit's sheets use; an alert's (NSAlertFirstButtonReturn …) are NSAlert.h's.
constexpr NSInteger NSModalResponseOK = 1;
constexpr NSInteger NSModalResponseCancel = 0;

class NSToolbar;

class NSWindow {
public:
    static const NSObjectKind& Kind();

    explicit NSWindow(NSObjectRef object);

    const NSObjectRef& object() const { return fObject; }
    bool operator==(const NSWindow& other) const { return fObject == other.fObject; }

    // Title (UTF-8)
    void setTitle(const std::string& title);
    // A key or click with the Mac's control key held (Meta here) anywhere in the window goes nowhere, as a
    // controller's keyDown: and mouseDown: that drop such events.
    void setIgnoresControlKeyEvents(bool ignores);
    std::string title() const;

    // Order
    // Shows the window in front of the others and makes it the one that takes the keys.
    void makeKeyAndOrderFront();
    void orderOut();
    // Hides the window; a window controller still owns it and may show it again.
    void close();
    bool isVisible() const;
    bool isKeyWindow() const;
    // Redraws the window now (display).
    void display();
    // The buttons of the window, then its tab selectors, in the order of the description: what the operator
    // clicks, which a long operation disables meanwhile.
    std::vector<NSView> buttonsAndTabs() const;

    // Sheets
    // Shows `sheet` as a window-modal dialog over this window; `completion` runs with the code endSheet gives.
    // One sheet at a time: beginning another while one is attached is refused (false). The sheet cannot be
    // closed by the window manager: only endSheet ends it.
    bool beginSheet(NSWindow sheet, std::function<void(NSInteger returnCode)> completion);
    // Ends the sheet: it is ordered out, given back to its controller, and the completion runs. A window that is not
    // this window's sheet is ignored.
    void endSheet(NSWindow sheet, NSInteger returnCode);
    std::optional<NSWindow> attachedSheet() const;

    // Toolbar: shown along the top of the window (a window loaded from a QMainWindow description).
    void setToolbar(std::shared_ptr<NSToolbar> toolbar);
    std::shared_ptr<NSToolbar> toolbar() const;
    // The Mac's pill button that hid the toolbar; Qt windows have none, so it is recorded only.
    void setShowsToolbarButton(bool shows);
    bool showsToolbarButton() const;

private:
    NSObjectRef fObject;
};

// Lets the display's events be handled while the main run loop waits (the print center's loop is NSRunLoop, not
// Qt's), and shows the application's beep, icon and attention there. Call once on the main thread after the
// QApplication exists; harmless without one.
void ConnectRunLoopToDisplay();
// Whether Cocoa-side windows can be made: a QApplication exists (a display, or Qt's offscreen platform in tests).
bool WindowsAvailable();
// The alerts, open and save panels and the application's beep, icon and attention shown on the display (the
// presenters of QtPanels.cpp), for as long as the QApplication is sure to live; RestoreHeadlessPanelPresenters
// puts the headless ones back. ConnectRunLoopToDisplay installs the application's presenter too.
void InstallQtPanelPresenters();
void RestoreHeadlessPanelPresenters();

} // namespace cocoa
