// The menu model: menus made in code or read from the resources, the menu list (the menu bar and the
// submenus), and the item calls with the Menu Manager's metacharacters.
//
// A menu resource, "MENU/<id>.plist", is a dictionary:
//   title    string: the menu's title (UTF-8). Required.
//   enabled  boolean: whether the whole menu is enabled. Optional, true by default.
//   items    array, optional. Each item is either
//            - a string, read with the metacharacters as AppendMenu reads it (so one string may hold several
//              items, and "(-" is a disabled divider line), or
//            - a dictionary taken literally: text (string, required), enabled (boolean), separator (boolean),
//              mark and cmdKey (a string of one character, or its Mac OS Roman code as an integer), style and
//              icon (integers 0 to 255), command (the framework's command number, an integer 0 to 2^31 - 1).
// Any other key, or a value of another type, makes the resource unusable: it is reported on standard error
// with its id and GetMenu answers null, as for a missing one.
//
// Menus belong to the main thread; only the menu list is guarded, since it is one for the whole process.
#include "platform/carbon/Menus.h"

#include "platform/carbon/Resources.h"
#include "platform/carbon/TextEncoding.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace {

constexpr ResType kMenuType = FOUR_CHAR_CODE("MENU");
constexpr unsigned char kReturn = 0x0D;

std::mutex gMenuListLock;
std::vector<MenuHandle> gMenuBar;
std::vector<MenuHandle> gSubmenus;

unsigned char StyleBit(unsigned char c) {
    switch (c) {
    case 'B':
        return 0x01;
    case 'I':
        return 0x02;
    case 'U':
        return 0x04;
    case 'O':
        return 0x08;
    case 'S':
        return 0x10;
    default:
        return 0;
    }
}

// One item from its text with the metacharacters taken out. A metacharacter that takes a character and ends
// the text is dropped.
MenuItemInfo ParseItem(std::string_view text) {
    MenuItemInfo item;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        bool hasArgument = i + 1 < text.size();
        auto argument = hasArgument ? static_cast<unsigned char>(text[i + 1]) : 0;
        switch (c) {
        case '(':
            item.enabled = false;
            break;
        case '^':
            if (hasArgument)
                item.icon = static_cast<unsigned char>(argument - '0');
            ++i;
            break;
        case '!':
            item.mark = argument;
            ++i;
            break;
        case '<':
            item.style |= StyleBit(argument);
            ++i;
            break;
        case '/':
            item.cmdKey = argument;
            ++i;
            break;
        default:
            item.text += static_cast<char>(c);
            break;
        }
    }
    item.separator = !item.text.empty() && item.text[0] == '-';
    return item;
}

// The items of a text: ';' and return separate them, so n separators give n + 1 items.
std::vector<MenuItemInfo> ParseItems(std::string_view data) {
    std::vector<MenuItemInfo> items;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= data.size(); ++i) {
        if (i == data.size() || data[i] == ';' || static_cast<unsigned char>(data[i]) == kReturn) {
            items.push_back(ParseItem(data.substr(start, i - start)));
            start = i + 1;
        }
    }
    return items;
}

MenuItemInfo* Item(MenuHandle menu, SInt16 item) {
    if (!menu || item < 1 || std::size_t(item) > menu->items.size())
        return nullptr;
    return &menu->items[std::size_t(item) - 1];
}

std::string Cut255(std::string text) {
    if (text.size() > 255)
        text.resize(255);
    return text;
}

void ReportBadMenu(SInt16 menuID, const std::string& problem) {
    std::fprintf(stderr, "MENU %d: %s\n", int(menuID), problem.c_str());
}

// A one-character value of a literal item: a string of one Mac OS Roman character, or its code.
bool ReadCharacter(const cocoa::PlistValue& value, unsigned char& out) {
    if (value.isInteger() && value.integer() >= 0 && value.integer() <= 255) {
        out = static_cast<unsigned char>(value.integer());
        return true;
    }
    if (value.isString()) {
        std::string text = UTF8ToMacRoman(value.string());
        if (text.size() <= 1) {
            out = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
            return true;
        }
    }
    return false;
}

bool ReadLiteralItem(SInt16 menuID, const cocoa::PlistDictionary& dictionary, MenuItemInfo& item) {
    bool hasText = false;
    for (const auto& [key, value] : dictionary) {
        bool ok = true;
        if (key == "text") {
            ok = value.isString();
            if (ok)
                item.text = Cut255(UTF8ToMacRoman(value.string()));
            hasText = ok;
        } else if (key == "enabled" || key == "separator") {
            ok = value.isBoolean();
            if (ok)
                (key == "enabled" ? item.enabled : item.separator) = value.boolean();
        } else if (key == "mark" || key == "cmdKey") {
            ok = ReadCharacter(value, key == "mark" ? item.mark : item.cmdKey);
        } else if (key == "command") {
            ok = value.isInteger() && value.integer() >= 0 && value.integer() <= 0x7FFFFFFF;
            if (ok)
                item.commandID = static_cast<UInt32>(value.integer());
        } else if (key == "style" || key == "icon") {
            ok = value.isInteger() && value.integer() >= 0 && value.integer() <= 255;
            if (ok)
                (key == "style" ? item.style : item.icon) = static_cast<unsigned char>(value.integer());
        } else {
            ReportBadMenu(menuID, "unknown item key \"" + key + "\"");
            return false;
        }
        if (!ok) {
            ReportBadMenu(menuID, "item value \"" + key + "\" is not of its type or out of range");
            return false;
        }
    }
    if (!hasText)
        ReportBadMenu(menuID, "an item has no \"text\"");
    return hasText;
}

bool ReadMenu(SInt16 menuID, const cocoa::PlistValue& plist, MenuInfo& menu) {
    if (!plist.isDictionary()) {
        ReportBadMenu(menuID, "the resource is not a dictionary");
        return false;
    }
    bool hasTitle = false;
    for (const auto& [key, value] : plist.dictionary()) {
        if (key == "title" && value.isString()) {
            menu.title = Cut255(UTF8ToMacRoman(value.string()));
            hasTitle = true;
        } else if (key == "enabled" && value.isBoolean()) {
            menu.enabled = value.boolean();
        } else if (key == "items" && value.isArray()) {
            for (const cocoa::PlistValue& entry : value.array()) {
                if (entry.isString()) {
                    for (MenuItemInfo& item : ParseItems(Cut255(UTF8ToMacRoman(entry.string()))))
                        menu.items.push_back(std::move(item));
                } else if (entry.isDictionary()) {
                    MenuItemInfo item;
                    if (!ReadLiteralItem(menuID, entry.dictionary(), item))
                        return false;
                    menu.items.push_back(std::move(item));
                } else {
                    ReportBadMenu(menuID, "an item is neither a string nor a dictionary");
                    return false;
                }
            }
        } else {
            ReportBadMenu(menuID, "unknown key, or a value not of its type: \"" + key + "\"");
            return false;
        }
    }
    if (!hasTitle)
        ReportBadMenu(menuID, "the menu has no \"title\"");
    return hasTitle;
}

bool Contains(const std::vector<MenuHandle>& list, MenuHandle menu) {
    return std::find(list.begin(), list.end(), menu) != list.end();
}

void RemoveLocked(MenuHandle menu) {
    std::erase(gMenuBar, menu);
    std::erase(gSubmenus, menu);
}

} // namespace

MenuHandle NewMenu(SInt16 menuID, ConstStr255Param title) {
    auto* menu = new MenuInfo;
    menu->menuID = menuID;
    menu->title = title ? PascalToString(title) : std::string();
    return menu;
}

MenuHandle GetMenu(SInt16 resourceID) {
    std::optional<cocoa::PlistValue> plist = GetResourcePlist(kMenuType, resourceID);
    if (!plist)
        return nullptr;
    auto menu = std::make_unique<MenuInfo>();
    menu->menuID = resourceID;
    if (!ReadMenu(resourceID, *plist, *menu)) {
        SetResError(resNotFound);
        return nullptr;
    }
    SetResError(noErr);
    return menu.release();
}

void DisposeMenu(MenuHandle menu) {
    if (!menu)
        return;
    {
        std::lock_guard lock(gMenuListLock);
        RemoveLocked(menu);
    }
    delete menu;
}

// A menu already in the list stays where it is, as the Menu Manager leaves it.
void InsertMenu(MenuHandle menu, SInt16 beforeID) {
    if (!menu)
        return;
    std::lock_guard lock(gMenuListLock);
    if (Contains(gMenuBar, menu) || Contains(gSubmenus, menu))
        return;
    if (beforeID == hierMenu) {
        gSubmenus.push_back(menu);
        return;
    }
    auto before = std::find_if(gMenuBar.begin(), gMenuBar.end(),
                               [&](MenuHandle m) { return beforeID != 0 && m->menuID == beforeID; });
    gMenuBar.insert(before, menu);
}

void DeleteMenu(SInt16 menuID) {
    std::lock_guard lock(gMenuListLock);
    auto hasID = [&](MenuHandle m) { return m->menuID == menuID; };
    if (auto it = std::find_if(gMenuBar.begin(), gMenuBar.end(), hasID); it != gMenuBar.end())
        gMenuBar.erase(it);
    else if (auto sub = std::find_if(gSubmenus.begin(), gSubmenus.end(), hasID); sub != gSubmenus.end())
        gSubmenus.erase(sub);
}

MenuHandle GetMenuHandle(SInt16 menuID) {
    std::lock_guard lock(gMenuListLock);
    for (const auto* list : {&gMenuBar, &gSubmenus})
        for (MenuHandle menu : *list)
            if (menu->menuID == menuID)
                return menu;
    return nullptr;
}

std::vector<MenuHandle> GetMenuListMenus() {
    std::lock_guard lock(gMenuListLock);
    std::vector<MenuHandle> menus = gMenuBar;
    menus.insert(menus.end(), gSubmenus.begin(), gSubmenus.end());
    return menus;
}

std::vector<MenuHandle> GetMenuBarMenus() {
    std::lock_guard lock(gMenuListLock);
    return gMenuBar;
}

// The menus are taken out of the list, not freed: their owners dispose of them.
void ClearMenuBar() {
    std::lock_guard lock(gMenuListLock);
    gMenuBar.clear();
    gSubmenus.clear();
}

void AppendMenu(MenuHandle menu, ConstStr255Param data) {
    if (!menu || !data)
        return;
    for (MenuItemInfo& item : ParseItems(PascalToString(data)))
        menu->items.push_back(std::move(item));
}

void InsertMenuItem(MenuHandle menu, ConstStr255Param itemString, SInt16 afterItem) {
    if (!menu || !itemString)
        return;
    std::size_t at = std::clamp<std::size_t>(std::size_t(std::max<SInt16>(afterItem, 0)), 0, menu->items.size());
    // Each item goes in at the same place, so that the last one of the text ends up first.
    for (MenuItemInfo& item : ParseItems(PascalToString(itemString)))
        menu->items.insert(menu->items.begin() + std::ptrdiff_t(at), std::move(item));
}

void DeleteMenuItem(MenuHandle menu, SInt16 item) {
    if (Item(menu, item))
        menu->items.erase(menu->items.begin() + (item - 1));
}

SInt16 CountMenuItems(MenuHandle menu) {
    return menu ? static_cast<SInt16>(std::min<std::size_t>(menu->items.size(), 0x7FFF)) : 0;
}

// Only the text changes: a divider stays a divider and an ordinary item stays ordinary whatever the text
// holds.
void SetMenuItemText(MenuHandle menu, SInt16 item, ConstStr255Param itemString) {
    if (MenuItemInfo* info = Item(menu, item))
        info->text = itemString ? PascalToString(itemString) : std::string();
}

void GetMenuItemText(MenuHandle menu, SInt16 item, StringPtr itemString) {
    if (!itemString)
        return;
    const MenuItemInfo* info = Item(menu, item);
    StringToPascal(info ? info->text : std::string(), itemString);
}

void EnableMenuItem(MenuHandle menu, MenuItemIndex item) {
    if (menu && item == 0)
        menu->enabled = true;
    else if (MenuItemInfo* info = Item(menu, SInt16(std::min<MenuItemIndex>(item, 0x7FFF))))
        info->enabled = true;
}

void DisableMenuItem(MenuHandle menu, MenuItemIndex item) {
    if (menu && item == 0)
        menu->enabled = false;
    else if (MenuItemInfo* info = Item(menu, SInt16(std::min<MenuItemIndex>(item, 0x7FFF))))
        info->enabled = false;
}

Boolean IsMenuItemEnabled(MenuHandle menu, MenuItemIndex item) {
    if (menu && item == 0)
        return menu->enabled;
    const MenuItemInfo* info = Item(menu, SInt16(std::min<MenuItemIndex>(item, 0x7FFF)));
    return info && info->enabled;
}

void CheckMenuItem(MenuHandle menu, SInt16 item, Boolean checked) {
    if (MenuItemInfo* info = Item(menu, item))
        info->mark = checked ? checkMark : noMark;
}

void SetItemMark(MenuHandle menu, SInt16 item, SInt16 markChar) {
    if (MenuItemInfo* info = Item(menu, item))
        info->mark = static_cast<unsigned char>(markChar);
}

void GetItemMark(MenuHandle menu, SInt16 item, SInt16* markChar) {
    if (!markChar)
        return;
    const MenuItemInfo* info = Item(menu, item);
    *markChar = info ? SInt16(info->mark) : SInt16(noMark);
}

void SetItemCmd(MenuHandle menu, SInt16 item, SInt16 cmdChar) {
    if (MenuItemInfo* info = Item(menu, item))
        info->cmdKey = static_cast<unsigned char>(cmdChar);
}

OSErr SetMenuItemCommandID(MenuHandle menu, MenuItemIndex item, MenuCommand command) {
    if (!menu)
        return paramErr;
    MenuItemInfo* info = Item(menu, SInt16(std::min<MenuItemIndex>(item, 0x7FFF)));
    if (!info)
        return menuItemNotFoundErr;
    info->commandID = command;
    return noErr;
}

OSErr GetMenuItemCommandID(MenuHandle menu, MenuItemIndex item, MenuCommand* command) {
    if (!menu || !command)
        return paramErr;
    const MenuItemInfo* info = Item(menu, SInt16(std::min<MenuItemIndex>(item, 0x7FFF)));
    if (!info)
        return menuItemNotFoundErr;
    *command = info->commandID;
    return noErr;
}

OSErr GetIndMenuItemWithCommandID(MenuHandle menu, MenuCommand command, UInt32 index, MenuHandle* outMenu,
                                  MenuItemIndex* outIndex) {
    const std::vector<MenuHandle> menus = menu ? std::vector<MenuHandle>{menu} : GetMenuListMenus();
    if (command == 0 || index == 0)
        return menuItemNotFoundErr;
    UInt32 seen = 0;
    for (MenuHandle m : menus) {
        for (size_t i = 0; i < m->items.size(); ++i) {
            if (m->items[i].commandID != command || ++seen != index)
                continue;
            if (outMenu)
                *outMenu = m;
            if (outIndex)
                *outIndex = MenuItemIndex(i + 1);
            return noErr;
        }
    }
    return menuItemNotFoundErr;
}

long MenuKey(SInt16 ch) {
    const auto fold = [](unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; };
    const unsigned char key = fold(static_cast<unsigned char>(ch));
    if (key == 0)
        return 0;
    std::vector<MenuHandle> menus;
    {
        std::lock_guard lock(gMenuListLock);
        menus = gMenuBar;
    }
    for (MenuHandle m : menus) {
        if (!m->enabled)
            continue;
        for (size_t i = 0; i < m->items.size(); ++i) {
            const MenuItemInfo& item = m->items[i];
            if (item.enabled && !item.separator && fold(item.cmdKey) == key)
                return (long(UInt16(m->menuID)) << 16) | long(i + 1);
        }
    }
    return 0;
}

namespace {
bool gMenuBarVisible = true;
}

void HideMenuBar() {
    gMenuBarVisible = false;
}

void ShowMenuBar() {
    gMenuBarVisible = true;
}

Boolean IsMenuBarVisible() {
    return gMenuBarVisible;
}
