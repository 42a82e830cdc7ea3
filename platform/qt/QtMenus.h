// The menu model on the display: a Qt menu filled from a menu of the model (texts, enable states, marks, styles
// and the command key shown beside the item), and the menu bar, a window of its own along the top of the main
// display as on the Mac, or, where the desktop cannot place such a window, a bar across the top of a window it is
// given. The bar follows the model's menu list; a menu is filled again from the model, after the framework's menu
// set-up, each time it opens. A chosen item is handed on as its command number.
#pragma once

#include "platform/carbon/Menus.h"

#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Fills `menu` with the items of `model` and answers the action of each item, item 1 first (null for a divider).
// The command key is shown as Ctrl plus the key, but is not bound in Qt: the key reaches the framework, which
// finds the command itself. An item with the hierarchical key (0x1B) opens the menu whose id is its mark as a
// submenu (its action is the submenu's); the submenu's actions carry their items' command numbers as data.
std::vector<QAction*> FillQtMenu(QMenu& menu, const MenuInfo& model);

// Where `chosen` lies in `menu` as FillQtMenu filled it from `model`, its submenus included: the id of the menu it
// belongs to in the high 16 bits, its item in the low ones; 0 when it is none of them.
long QtMenuChoice(const QMenu& menu, const MenuInfo& model, const QAction* chosen);

// Whether the bar goes on the front window instead of along the top of the main display: where the desktop
// cannot place a window of its own there (Wayland, which leaves the place of every window to the compositor), or
// when `setting` (NELV_MENUBAR) is "window".
bool MenuBarOnFrontWindow(const char* setting, const QString& platformName);

class QtMenuBar {
public:
    // `choose` receives the command number of a chosen item; `setup` runs the framework's menu set-up before a
    // menu opens.
    QtMenuBar(std::function<void(UInt32 command)> choose, std::function<void()> setup);
    ~QtMenuBar();
    QtMenuBar(const QtMenuBar&) = delete;
    QtMenuBar& operator=(const QtMenuBar&) = delete;

    // Brings the bar in line with the model's menu list and its visibility; the bar lies along the top of
    // `mainDisplay` (Qt's coordinates), or of its host, kMenuBarHeight pixels high. Cheap when nothing changed.
    void Sync(const QRect& mainDisplay);
    // Whether the bar is shown at all: the model's bar is visible and holds menus.
    bool IsWanted() const;
    // The window the bar lies across the top of, or null for the bar's own window. The bar is a child of its
    // host: the host must not be destroyed before it is given up here.
    void SetHost(QWidget* host);
    QWidget* GetHost() const { return fHost; }
    QMenuBar* GetBar() const { return fBar; }
    // With no window of the program to type into, the bar's own window takes the keyboard, so that the menus'
    // command keys still work (Quit above all); `keys` receives its key presses and releases as a window's would
    // (key, text, modifiers, pressed, auto-repeat). Without keys the bar's window takes no focus from the windows.
    void SetKeyHandler(std::function<void(int, const QString&, Qt::KeyboardModifiers, bool, bool)> keys);
    void TakeKeys(bool take);
    bool TakesKeys() const { return fTakesKeys; }
    QWidget* GetWindow() const { return fWindow.get(); }

private:
    void Rebuild();
    std::string Signature() const;

    std::function<void(UInt32)> fChoose;
    std::function<void()> fSetup;
    std::function<void(int, const QString&, Qt::KeyboardModifiers, bool, bool)> fKeys;
    std::unique_ptr<QObject> fKeyFilter;
    bool fTakesKeys = false;
    std::unique_ptr<QWidget> fWindow;
    QMenuBar* fBar = nullptr; // owned by fWindow, or by the host while it has one
    QWidget* fHost = nullptr;
    std::string fSignature;
    QRect fPlace;
};
