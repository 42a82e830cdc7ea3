// Items in the system status bar, as AppKit's NSStatusBar and NSStatusItem, shown as system-tray icons where the
// desktop has a tray (Qt's QSystemTrayIcon); where it has none the item keeps its state and shows nothing. A click
// runs the item's action, a double click its double action. An item with a title and no image shows the title
// drawn as its icon, as the Mac's menu bar showed the text.
#pragma once

#include "platform/appkit/windows/NSObjectRef.h"

#include <functional>
#include <memory>
#include <string>

namespace cocoa {

constexpr double NSVariableStatusItemLength = -1;
constexpr double NSSquareStatusItemLength = -2;

class NSStatusItem {
public:
    ~NSStatusItem();
    NSStatusItem(const NSStatusItem&) = delete;
    NSStatusItem& operator=(const NSStatusItem&) = delete;

    double length() const { return fLength; }

    // Texts (UTF-8; "\r" a line break)
    void setTitle(const std::string& title);
    const std::string& title() const { return fTitle; }
    void setToolTip(const std::string& toolTip);
    const std::string& toolTip() const { return fToolTip; }
    // The bundle image of that name; false (and no image) when the bundle has none.
    bool setImage(const std::string& imageName);
    bool hasImage() const { return !fImageName.empty(); }
    void setHighlightMode(bool highlight) { fHighlightMode = highlight; }
    bool highlightMode() const { return fHighlightMode; }

    void setAction(std::function<void()> action) { fAction = std::move(action); }
    void setDoubleAction(std::function<void()> action) { fDoubleAction = std::move(action); }
    // What a click and a double click on the icon do.
    void performClick();
    void performDoubleClick();

    // Whether the item is in the desktop's tray now.
    bool isShownInTray() const;

private:
    friend class NSStatusBar;
    explicit NSStatusItem(double length);
    void refresh();

    double fLength;
    std::string fTitle;
    std::string fToolTip;
    std::string fImageName;
    bool fHighlightMode = false;
    std::function<void()> fAction;
    std::function<void()> fDoubleAction;
    NSObjectRef fTray;
};

class NSStatusBar {
public:
    static NSStatusBar& systemStatusBar();
    // A new item; it is in the bar while the caller holds it.
    std::shared_ptr<NSStatusItem> statusItemWithLength(double length);
    // Whether the desktop has a tray to show items in.
    static bool isAvailable();
};

} // namespace cocoa
