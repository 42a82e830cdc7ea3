/*
 * Changes and queries menu items through the command numbers they carry, so callers need no menu
 * or item positions. The setters and IsCommandEnabled share one walk over the items holding a
 * command, while DisableAllCommands goes through the whole menu list. CommandForMenuKey goes the
 * other way, from a typed character to a command.
 */
#include "platform/macapp/MenuCommands.h"

#include "platform/carbon/Menus.h"

namespace {

// Asks for the first, second and further match until the lookup fails. Numbers of zero or less are
// refused, as 0 marks an item without a command.
template <class F> void forEachItem(CommandNumber command, F&& change) {
    if (command <= 0)
        return;
    MenuHandle menu = nullptr;
    MenuItemIndex item = 0;
    for (UInt32 i = 1; GetIndMenuItemWithCommandID(nullptr, MenuCommand(command), i, &menu, &item) == noErr; ++i)
        change(menu, item);
}

} // namespace

void Enable(CommandNumber command, bool state) {
    forEachItem(command, [state](MenuHandle menu, MenuItemIndex item) {
        if (state)
            EnableMenuItem(menu, item);
        else
            DisableMenuItem(menu, item);
    });
}

void EnableCheck(CommandNumber command, bool enable, bool check) {
    Enable(command, enable);
    forEachItem(command, [check](MenuHandle menu, MenuItemIndex item) { CheckMenuItem(menu, SInt16(item), check); });
}

bool IsCommandEnabled(CommandNumber command) {
    bool enabled = false;
    forEachItem(command, [&enabled](MenuHandle menu, MenuItemIndex item) {
        // Item 0 stands for the menu itself; one usable item is enough.
        enabled = enabled || (IsMenuItemEnabled(menu, 0) && IsMenuItemEnabled(menu, item));
    });
    return enabled;
}

void DisableAllCommands() {
    for (MenuHandle menu : GetMenuListMenus())
        for (MenuItemIndex item = 1; item <= MenuItemIndex(CountMenuItems(menu)); ++item) {
            MenuCommand command = 0;
            if (GetMenuItemCommandID(menu, item, &command) == noErr && command != 0)
                DisableMenuItem(menu, item);
        }
}

CommandNumber CommandForMenuKey(unsigned char key) {
    const long choice = MenuKey(key);
    if (choice == 0)
        return cNoCommand;
    MenuCommand command = 0;
    // MenuKey packs the menu ID in the high 16 bits and the item in the low 16: 0x00810003 is item
    // 3 of menu 129.
    if (GetMenuItemCommandID(GetMenuHandle(SInt16(choice >> 16)), MenuItemIndex(choice & 0xFFFF), &command) != noErr)
        return cNoCommand;
    return CommandNumber(command);
}
