#include "platform/macapp/TPopup.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/Presenter.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TViewServer.h"
#include "platform/quickdraw/Fonts.h"

#include <algorithm>
#include <vector>

namespace {
// The menus read from the resources by pop-ups: they stay in the menu list, shared by every pop-up of that id,
// until the application ends.
std::vector<MenuHandle>& LoadedMenus() {
    static std::vector<MenuHandle> menus;
    return menus;
}

// An item with the hierarchical key keeps its submenu's id in its mark: no check mark goes there.
bool OpensSubmenu(MenuHandle menu, SInt16 item) {
    return item >= 1 && item <= CountMenuItems(menu) && menu->items[size_t(item - 1)].cmdKey == 0x1B;
}

// The item of `menu` through which the menu `target` is reached (directly or through deeper submenus), or 0.
SInt16 ItemLeadingTo(MenuHandle menu, SInt16 target, int depth = 0) {
    constexpr int kMaxDepth = 5; // a menu naming itself as its submenu ends here
    if (menu == nullptr || depth >= kMaxDepth)
        return 0;
    for (SInt16 i = 1; i <= CountMenuItems(menu); ++i) {
        if (!OpensSubmenu(menu, i))
            continue;
        const SInt16 submenu = SInt16(menu->items[size_t(i - 1)].mark);
        if (submenu == target || ItemLeadingTo(GetMenuHandle(submenu), target, depth + 1) != 0)
            return i;
    }
    return 0;
}
} // namespace

TPopup::TPopup() {
    SetDefChoice(mPopupHit);
    TCtlMgr::SetMaximum(32767, false);
    TCtlMgr::SetValue(1, false);
}

void TPopup::DisposeLoadedMenus() {
    for (MenuHandle menu : LoadedMenus())
        DisposeMenu(menu);
    LoadedMenus().clear();
}

void TPopup::ReadFields(CViewFields_AC& fields) {
    TControl::ReadFields(fields);
    const long menuID = fields.GetInteger("menuID", fMenuID);
    if (menuID < -32768 || menuID > 32767)
        fields.Fail("\"menuID\" is not a 16-bit number");
    fMenuID = SInt16(menuID);
    const long item = fields.GetInteger("currentItem", GetCurrentItem());
    if (item < 0 || item > 32767)
        fields.Fail("\"currentItem\" must lie from 0 to 32767");
    // The menu may not be there yet: the item is kept as it is and pinned when it is set again.
    TCtlMgr::SetValue(item, false);
}

MenuHandle TPopup::GetMenu() const {
    if (fGivenMenu != nullptr)
        return fGivenMenu;
    if (fMenuID == 0)
        return nullptr;
    if (MenuHandle menu = GetMenuHandle(fMenuID))
        return menu;
    MenuHandle menu = ::GetMenu(fMenuID);
    if (menu != nullptr) {
        InsertMenu(menu, -1);
        LoadedMenus().push_back(menu);
    }
    return menu;
}

SInt16 TPopup::CountItems() const {
    MenuHandle menu = GetMenu();
    return menu != nullptr ? CountMenuItems(menu) : 0;
}

void TPopup::GetItemText(SInt16 item, CStr255_AC& text) const {
    text = CStr255_AC();
    MenuHandle menu = GetMenu();
    if (menu != nullptr && item >= 1 && item <= CountMenuItems(menu)) {
        Str255 s;
        GetMenuItemText(menu, item, s);
        text = CStr255_AC(ConstStr255Param(s));
    }
}

void TPopup::SetValue(long value, bool redraw) {
    MenuHandle menu = GetMenu();
    const SInt16 count = menu != nullptr ? CountMenuItems(menu) : 0;
    const SInt16 item = SInt16(std::clamp<long>(Pinned(value), 0, std::max<SInt16>(count, 0)));
    const SInt16 current = GetCurrentItem();
    if (menu != nullptr) {
        if (current >= 1 && current <= count && !OpensSubmenu(menu, current))
            SetItemMark(menu, current, noMark);
        if (item >= 1 && !OpensSubmenu(menu, item))
            SetItemMark(menu, item, checkMark);
    }
    TCtlMgr::SetValue(item, false);
    if (redraw)
        ForceRedraw();
}

void TPopup::SetMinimum(long minimum, bool redraw) {
    TCtlMgr::SetMinimum(minimum, false);
    SetValue(GetValue(), redraw);
}

void TPopup::SetMaximum(long maximum, bool redraw) {
    TCtlMgr::SetMaximum(maximum, false);
    SetValue(GetValue(), redraw);
}

void TPopup::SetPopup(MenuHandle menu, SInt16 currentItem, bool redraw) {
    if (MenuHandle old = GetMenu(); old != nullptr && old != menu) {
        const SInt16 current = GetCurrentItem();
        if (current >= 1 && current <= CountMenuItems(old) && !OpensSubmenu(old, current))
            SetItemMark(old, current, noMark);
    }
    fGivenMenu = menu;
    MenuHandle shown = GetMenu();
    TCtlMgr::SetMinimum(1, false);
    TCtlMgr::SetMaximum(shown != nullptr ? std::max<SInt16>(CountMenuItems(shown), 1) : 1, false);
    SetValue(currentItem, redraw);
}

void TPopup::Draw(const CLongRect_AC&) {
    CLongRect_AC extent;
    GetExtent(extent);
    CRect_AC r = ViewToQD(extent);
    ApplyDimmedColor();
    FrameRect(&r);
    CStr255_AC text;
    GetItemText(GetCurrentItem(), text);
    FontInfo info;
    GetFontInfo(&info);
    MoveTo(SInt16(r.left + 4), SInt16(r.top + (r.GetHeight() + info.ascent - info.descent) / 2));
    DrawString(text.Ptr());
    // The arrow at the right end.
    const SInt16 h = SInt16(r.right - 10);
    const SInt16 v = SInt16(r.top + r.GetHeight() / 2 - 2);
    for (SInt16 i = 0; i < 4; ++i) {
        MoveTo(SInt16(h - 3 + i), SInt16(v + i));
        LineTo(SInt16(h + 3 - i), SInt16(v + i));
    }
}

void TPopup::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC) {
    if (!Focus())
        SetPortTextStyle();
    if (!HasMacControl() || !ContainsMouse(theMouse))
        return;
    TrackPopup(event);
}

SInt16 TPopup::TrackPopup(TToolboxEvent* event) {
    MenuHandle menu = GetMenu();
    if (menu == nullptr || !IsEnabledInTree())
        return 0;
    // Pop-ups of one menu id share the menu and each marks its own current item in it: while this one is open only
    // its own item is checked.
    const SInt16 current = GetCurrentItem();
    for (SInt16 i = 1; i <= CountMenuItems(menu); ++i) {
        if (OpensSubmenu(menu, i))
            continue;
        SInt16 mark = noMark;
        GetItemMark(menu, i, &mark);
        if (i == current)
            SetItemMark(menu, i, checkMark);
        else if (mark == checkMark)
            SetItemMark(menu, i, noMark);
    }
    const CPoint_AC topLeft = LocalToGlobal(CLongPoint_AC()).ToPoint();
    CHandlerRef_AC<TPopup> self(this);
    HiliteState(true, true);
    const long choice =
        CurrentWindowPresenter()->TrackPopUpChoice(menu, topLeft, current, CLongPoint_AC::Pin16(GetSize().h));
    if (!self)
        return 0;
    HiliteState(false, true);
    const SInt16 chosenMenuID = SInt16(choice >> 16);
    const SInt16 chosenItem = SInt16(choice & 0xFFFF);
    if (choice == 0 || chosenItem == 0)
        return 0;
    // A choice in a submenu: the pop-up shows the item that leads there, and the chosen item's command runs as a
    // choice from the menu bar's submenus does.
    const SInt16 leading = chosenMenuID == menu->menuID ? 0 : ItemLeadingTo(menu, chosenMenuID);
    if (chosenMenuID != menu->menuID && leading == 0)
        return 0;
    MenuCommand command = 0;
    fSubmenuChoice = {};
    if (leading == 0) {
        SetCurrentItem(chosenItem, true);
    } else {
        fSubmenuChoice = {chosenMenuID, chosenItem};
        GetMenuItemCommandID(GetMenuHandle(chosenMenuID), MenuItemIndex(chosenItem), &command);
        SetCurrentItem(leading, true);
    }
    DoChoice(GetDefChoice(), event);
    if (command != 0 && self && gDispatcher != nullptr)
        gDispatcher->DispatchMenuCommand(CommandNumber(command));
    return kControlMenuPart;
}

MA_DEFINE_CLASS(TPopup)
