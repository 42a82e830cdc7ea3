// Menus as data: menus by id with their items' texts, enable states, marks and command keys. The framework shows
// this model on a display; the programs and their tests only read and change it.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <string>
#include <vector>

struct MenuItemInfo {
    std::string text; // Mac OS Roman
    bool enabled = true;
    unsigned char mark = 0;
    unsigned char cmdKey = 0;
    unsigned char style = 0; // bold 1, italic 2, underline 4, outline 8, shadow 0x10
    unsigned char icon = 0;  // icon number (resource 256 + number), 0 for none
    bool separator = false;  // a divider line
    UInt32 commandID = 0;    // the framework's command number of the item, 0 for none
};

struct MenuInfo {
    SInt16 menuID = 0;
    std::string title;
    bool enabled = true;
    std::vector<MenuItemInfo> items;
};

using MenuRef = MenuInfo*;
using MenuHandle = MenuInfo*;
using MenuItemIndex = UInt16;
using MenuCommand = UInt32;

enum : unsigned char { noMark = 0, checkMark = 0x12 };
enum : OSErr { menuItemNotFoundErr = -5623 };
enum : SInt16 { hierMenu = -1 };

MenuHandle NewMenu(SInt16 menuID, ConstStr255Param title);
// Reads menu `resourceID` from the program's resources ("MENU/<id>.plist"); null when missing or unusable
// (ResError resNotFound). Each call makes a new menu, which the caller disposes of with DisposeMenu.
MenuHandle GetMenu(SInt16 resourceID);
// Frees the menu, taking it out of the menu list first when it is there.
void DisposeMenu(MenuHandle menu);
// Adds the menu to the menu list (beforeID 0: at the end; hierMenu (-1): as a submenu).
void InsertMenu(MenuHandle menu, SInt16 beforeID);
void DeleteMenu(SInt16 menuID);
// The menu of that id in the menu list, or null.
MenuHandle GetMenuHandle(SInt16 menuID);
void ClearMenuBar();
// The menus of the menu list: the menu bar in order, then the submenus.
std::vector<MenuHandle> GetMenuListMenus();
// Only the menu bar's menus, in order: what the bar shows (submenus and pop-up menus are not in it).
std::vector<MenuHandle> GetMenuBarMenus();

// AppendMenu and InsertMenuItem read the text with the Menu Manager's metacharacters: ';' or a return separates
// items, '(' disables, '!' marks, '<' styles (B, I, U, O, S), '/' sets the command key, '^' an icon, and an item
// whose text (what is left after the metacharacters) begins with '-' is a divider line, as "-" or "(-".
// InsertMenuItem puts several items in the reverse of their order in the text, as the Menu Manager does.
void AppendMenu(MenuHandle menu, ConstStr255Param data);
void InsertMenuItem(MenuHandle menu, ConstStr255Param itemString, SInt16 afterItem);
void DeleteMenuItem(MenuHandle menu, SInt16 item);
SInt16 CountMenuItems(MenuHandle menu);
// Sets the text literally: metacharacters are shown as they are.
void SetMenuItemText(MenuHandle menu, SInt16 item, ConstStr255Param itemString);
void GetMenuItemText(MenuHandle menu, SInt16 item, StringPtr itemString);
// Item 0 stands for the whole menu. An item keeps its own state while the whole menu is disabled.
void EnableMenuItem(MenuHandle menu, MenuItemIndex item);
void DisableMenuItem(MenuHandle menu, MenuItemIndex item);
Boolean IsMenuItemEnabled(MenuHandle menu, MenuItemIndex item);
void CheckMenuItem(MenuHandle menu, SInt16 item, Boolean checked);
void SetItemMark(MenuHandle menu, SInt16 item, SInt16 markChar);
void GetItemMark(MenuHandle menu, SInt16 item, SInt16* markChar);
void SetItemCmd(MenuHandle menu, SInt16 item, SInt16 cmdChar);

// Command numbers of items. paramErr for a null menu, menuItemNotFoundErr for an item outside the menu.
OSErr SetMenuItemCommandID(MenuHandle menu, MenuItemIndex item, MenuCommand command);
OSErr GetMenuItemCommandID(MenuHandle menu, MenuItemIndex item, MenuCommand* command);
// The index-th (from 1) item holding the command, in the menu and its submenus, or with a null menu in the menu
// list (menu bar first); menuItemNotFoundErr when there is none.
OSErr GetIndMenuItemWithCommandID(MenuHandle menu, MenuCommand command, UInt32 index, MenuHandle* outMenu,
                                  MenuItemIndex* outIndex);
// The enabled item of an enabled menu in the menu bar whose command key is the character (letters in either
// case): its menu id in the high 16 bits and its index in the low ones; 0 when there is none.
long MenuKey(SInt16 ch);

// The menu bar hidden and shown (the display presenter follows IsMenuBarVisible); it is shown at first.
void HideMenuBar();
void ShowMenuBar();
Boolean IsMenuBarVisible();
