// The framework's pop-up menu control: a menu of the menu list (by id), or one given with SetPopup, with a current
// item, shown as its current item's text. The current item is the control's value: pinned into the value range
// (0 to 32767 unless set; SetPopup makes it 1 to the menu's count) and to the items the menu has. Pressing it pops
// the menu up at the control, lets the presenter track it, and a choice becomes the current item and is reported
// as mPopupHit through the control's own handling. A choice in one of the menu's submenus makes the item leading
// there current and runs the chosen item's command, as the menu bar does.
#pragma once

#include "platform/carbon/Menus.h"
#include "platform/macapp/TControl.h"

class TPopup : public TCtlMgr {
public:
    TPopup();
    TPopup(const TPopup&) = default;
    TPopup* Clone() const override { return new TPopup(*this); }
    void ReadFields(CViewFields_AC& fields) override;
    void Draw(const CLongRect_AC& area) override;

    // The framework's pop-up handling: focus (the port gets the pop-up's text style when focusing fails); nothing
    // without a system control or for a press outside the control; otherwise TrackPopup.
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    // Pops the menu up and tracks it; a choice becomes the current item (redrawn) and is reported. Answers the
    // control part of the choice (kControlMenuPart) or 0 when nothing was chosen.
    SInt16 TrackPopup(TToolboxEvent* event);

    // The menu given with SetPopup, else the one of the menu list, read from the program's resources into the
    // list the first time when needed; null when there is none.
    MenuHandle GetMenu() const;
    SInt16 GetMenuID() const { return fMenuID; }
    void SetMenuID(SInt16 menuID) { fMenuID = menuID; }
    // Shows that menu (the caller keeps it; it must outlive the pop-up or be replaced first): the value range
    // becomes 1 to the menu's items and the current item the one given. A null menu goes back to the menu id's.
    void SetPopup(MenuHandle menu, SInt16 currentItem, bool redraw);
    SInt16 GetCurrentItem() const { return SInt16(GetValue()); }
    // 0 marks no item; the item is marked in the menu and shown in the control.
    void SetCurrentItem(SInt16 item, bool redraw) { SetValue(item, redraw); }
    // The value, pinned into the range and the menu's items, is the current item.
    void SetValue(long value, bool redraw) override;
    void SetMinimum(long minimum, bool redraw) override;
    void SetMaximum(long maximum, bool redraw) override;
    SInt16 CountItems() const;
    void GetItemText(SInt16 item, CStr255_AC& text) const;

    // The menu id and item of the last choice when it was made in a submenu (an item with the hierarchical key
    // opens the menu whose id is its mark); {0, 0} when the last choice was an item of the pop-up's own menu.
    struct SubmenuChoice {
        SInt16 menuID = 0;
        SInt16 item = 0;
    };
    SubmenuChoice GetSubmenuChoice() const { return fSubmenuChoice; }

    static constexpr SInt16 kControlMenuPart = 2;

    // Frees the menus pop-ups read from the resources into the menu list (the application does at its end).
    static void DisposeLoadedMenus();

private:
    SInt16 fMenuID = 0;
    MenuHandle fGivenMenu = nullptr;
    SubmenuChoice fSubmenuChoice;
};
