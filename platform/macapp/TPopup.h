// The framework's pop-up menu control: a menu of the menu list (by id) with a current item, shown as its current
// item's text. Pressing it pops the menu up at the control, lets the presenter track it, and a choice becomes the
// current item and is reported as mPopupHit through the control's own handling.
#pragma once

#include "platform/carbon/Menus.h"
#include "platform/macapp/TControl.h"

class TPopup : public TControl {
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

    // The menu from the menu list, read from the program's resources into the list the first time when needed;
    // null when there is none.
    MenuHandle GetMenu() const;
    SInt16 GetMenuID() const { return fMenuID; }
    void SetMenuID(SInt16 menuID) { fMenuID = menuID; }
    SInt16 GetCurrentItem() const { return fCurrentItem; }
    // 0 marks no item; the item is marked in the menu and shown in the control.
    void SetCurrentItem(SInt16 item, bool redraw);
    SInt16 CountItems() const;
    void GetItemText(SInt16 item, CStr255_AC& text) const;

    static constexpr SInt16 kControlMenuPart = 2;

    // Frees the menus pop-ups read from the resources into the menu list (the application does at its end).
    static void DisposeLoadedMenus();

private:
    SInt16 fMenuID = 0;
    SInt16 fCurrentItem = 1;
};
