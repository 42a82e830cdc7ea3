/*
 * Tells a held press from a click and opens the matching pop-up at the mouse. ShowPopupIfAvailable
 * watches the mouse button and posts a TPopupCommand, whose constructor maps the pressed view's
 * identifier to a pop-up and prepares its menu items. When the command is run, DoIt looks the
 * pop-up up in the target view and gives it to OpenPopup, which each command class carries out in
 * its own way. A choice can destroy the views involved, so they are held by references that are
 * tested again after the press.
 */
#include "widgets/TPopupCommand.h"

#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Menus.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TView.h"
#include "widgets/PopupCommandReaders.h"

#include <initializer_list>

namespace {

// The hold test's waits, in ticks: 3 + 5 + 5 then 20 (33 in all).
constexpr UInt32 kHoldSteps[] = {3, 5, 5};
constexpr UInt32 kHoldRest = 20;
constexpr SInt16 kHoldSlop = 3;

// Packs four characters, the first in the highest byte: "pop1" gives 0x706F7031. The text needs at
// least four characters, which is why "big " is written with its space.
constexpr IDType Code(const char* s) {
    return (IDType(UInt8(s[0])) << 24) | (IDType(UInt8(s[1])) << 16) | (IDType(UInt8(s[2])) << 8) | IDType(UInt8(s[3]));
}

bool OneOf(IDType id, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (id == Code(name))
            return true;
    return false;
}

TEventHandler* ContextOf(TView* view) {
    return view != nullptr ? view->GetContext(cPopupCommand) : nullptr;
}

// Item texts end in the ellipsis of Mac OS Roman.
void SetItemText(SInt16 menuID, SInt16 item, const char* text) {
    // An item number past the end of the menu, or a menu that is not loaded, leaves everything as
    // it is.
    if (MenuHandle menu = GetMenuHandle(menuID); menu != nullptr && item <= CountMenuItems(menu)) {
        CStr255_AC s(text);
        s += static_cast<unsigned char>(0xC9);
        SetMenuItemText(menu, item, s.Ptr());
    }
}

void EnableItem(SInt16 menuID, SInt16 item, bool enable) {
    if (MenuHandle menu = GetMenuHandle(menuID); menu != nullptr && item <= CountMenuItems(menu)) {
        if (enable)
            EnableMenuItem(menu, MenuItemIndex(item));
        else
            DisableMenuItem(menu, MenuItemIndex(item));
    }
}

// Moves the pop-up, at its present size, so that its top-left corner is at the point.
void MoveTo(TPopup* popup, const CLongPoint_AC& where) {
    popup->SetFrame(CLongRect_AC(where, where + popup->GetSize()), false);
}

// Opens the menu by sending the pop-up a press just inside its own top-left corner, with no event
// record; callers move the pop-up to the mouse first.
void Press(TPopup* popup) {
    CLongPoint_AC point(1, 1);
    popup->DoMouseCommand(point, nullptr, CPoint_AC(1, 1));
}

} // namespace

bool ShowPopupIfAvailable(TView* view, IDType identifier, bool, Point where) {
    if (view == nullptr || !Button())
        return false;
    for (UInt32 ticks : kHoldSteps) {
        Delay(ticks, nullptr);
        if (!Button())
            return false;
    }
    Delay(kHoldRest, nullptr);
    view->Focus();
    // Movement is judged once, after all the waits: a press at 100 is compared with a square
    // reaching from 97 to 103 around a mouse that is still at 100. `where` must be in the view's
    // coordinates, hence the Focus before reading the mouse.
    const CPoint_AC mouse = view->GetMouseLocation().ToPoint();
    const CRect_AC nearby(SInt16(mouse.h - kHoldSlop), SInt16(mouse.v - kHoldSlop), SInt16(mouse.h + kHoldSlop),
                          SInt16(mouse.v + kHoldSlop));
    if (Button() && nearby.Contains(where) && gApplication != nullptr) {
        // Without an application to post to, the answer is false and the caller treats the press
        // as a click.
        gApplication->PostCommand(new TPopupCommand(view, identifier));
        return true;
    }
    return false;
}

// TWindowPopupCommand

TWindowPopupCommand::TWindowPopupCommand(TView* view, IDType popupIdentifier)
    : TCommand(cPopupCommand, ContextOf(view)), fTargetView(view), fPopupIdentifier(popupIdentifier) {}

bool TWindowPopupCommand::IsStillValid() const {
    // The view can go away between posting and running; the reference is then empty and the
    // command is no longer valid.
    return TCommand::IsStillValid() && fTargetView.Get() != nullptr;
}

void TWindowPopupCommand::DoIt() {
    TView* target = fTargetView.Get();
    if (target == nullptr)
        return;
    target->Focus();
    // The mouse is read when the command runs, so the pop-up opens where the mouse is now and not
    // where the press began.
    const CLongPoint_AC mouse = target->GetMouseLocation();
    // Nothing happens when the target has no such subview or when it is not a TPopup.
    if (auto* popup = dynamic_cast<TPopup*>(target->FindSubView(fPopupIdentifier)))
        OpenPopup(popup, mouse);
}

void TWindowPopupCommand::HideAndRedraw(TPopup* popup) const {
    popup->Show(false, true);
    popup->Update();
    // The target is fetched again because the choice may have removed it; its redraw paints over
    // the place the pop-up covered.
    TView* target = fTargetView.Get();
    if (target == nullptr)
        return;
    target->Focus();
    target->ForceRedraw();
    target->Update();
}

// TPopupCommand

TPopupCommand::TPopupCommand(TView* view, IDType identifier) : TWindowPopupCommand(view, 0) {
    // The first identifier finds the subview, the second is the one the pop-up carries during the
    // press. The 0 given to the base class lasts only until one of the branches below calls this.
    auto pick = [this](IDType popup, IDType event) {
        fPopupIdentifier = popup;
        fEventIdentifier = event;
    };
    if (OneOf(identifier, {"frst", "file", "drdr", "prim"})) {
        pick(ID("pop1"), ID("pop1"));
    } else if (OneOf(identifier, {"last"})) {
        pick(ID("pop2"), ID("pop2"));
    } else if (OneOf(identifier, {"stsi"})) {
        pick(ID("pop2"), ID("pop2"));
        const SInt16 type = PopupInputType();
        EnableItem(kSittingPopupMenu, 2, type == 2 || type == 3 || type == 10 || type == 12);
    } else if (OneOf(identifier, {"setu"})) {
        pick(ID("pop3"), ID("pop3"));
    } else if (OneOf(identifier, {"adfl"})) {
        const IDType popup = PopupIsStartSitting() ? ID("pop3") : ID("pop4");
        pick(popup, popup);
    } else if (OneOf(identifier, {"prnt", "prnp"})) {
        pick(ID("pop4"), ID("pop4"));
        SetItemText(kPrintPopupMenu, 3, PopupPrintsThroughSpooler() ? "Print to Spooler" : "Print Now");
        // Both items are set each time, because the menu keeps its state: after a "prnp" press
        // they would otherwise stay enabled for "prnt".
        const bool enable = identifier == ID("prnp");
        EnableItem(kPrintPopupMenu, 14, enable);
        EnableItem(kPrintPopupMenu, 15, enable);
    } else if (OneOf(identifier, {"prvp", "prvw"})) {
        pick(ID("pop5"), ID("pop5"));
    } else if (OneOf(identifier, {"big ", "defn"})) {
        pick(ID("pop6"), ID("pop6"));
    } else if (OneOf(identifier, {"cscc", "edpr", "node"})) {
        pick(ID("pop7"), ID("pop7"));
    } else if (OneOf(identifier, {"clst", "tmpl"})) {
        pick(ID("pop8"), ID("pop8"));
    } else if (OneOf(identifier, {"chtp", "cpic", "pvim"})) {
        pick(ID("pop9"), ID("pop9"));
    } else {
        // Other views share one pop-up but get an event identifier of their own. Adding 100
        // changes just the last character for ordinary letters: an x, 120, becomes 220.
        pick(ID("pop5"), identifier + 100);
    }
}

void TPopupCommand::OpenPopup(TPopup* popup, const CLongPoint_AC& mouse) {
    CHandlerRef_AC<TPopup> popupRef(popup);
    MoveTo(popup, mouse);
    popup->Show(true, true);
    popup->Update();
    // Clears the current item while the pop-up still has its own identifier; the event identifier
    // is put on just before the press.
    popup->SetCurrentItem(0, true);
    popup->SetIdentifier(fEventIdentifier);
    Press(popup);
    // The choice may have closed the window.
    if (!popupRef)
        return;
    popup->SetCurrentItem(1, true);
    // DoIt searches by this identifier, so a pop-up left with the event identifier of the last
    // branch would not be found the next time.
    popup->SetIdentifier(fPopupIdentifier);
    HideAndRedraw(popup);
}

// TStaticTextPopupCommand

TStaticTextPopupCommand::TStaticTextPopupCommand(TView* view, IDType identifier, bool resetAfter)
    : TWindowPopupCommand(view, identifier), fResetAfter(resetAfter) {}

// The pop-up is neither shown nor hidden here, just moved and pressed. The chosen item stays
// current unless fResetAfter asks for the first one again.
void TStaticTextPopupCommand::OpenPopup(TPopup* popup, const CLongPoint_AC& mouse) {
    CHandlerRef_AC<TPopup> popupRef(popup);
    MoveTo(popup, mouse);
    Press(popup);
    if (popupRef && fResetAfter)
        popup->SetCurrentItem(1, true);
}

// TPathPopupCommand

TPathPopupCommand::TPathPopupCommand(TView* view) : TWindowPopupCommand(view, ID("path")) {}

void TPathPopupCommand::OpenPopup(TPopup* popup, const CLongPoint_AC& mouse) {
    CHandlerRef_AC<TPopup> popupRef(popup);
    // Every opening starts from the first item; unlike in TPopupCommand, the choice is not reset
    // afterwards and the identifier stays the same throughout.
    popup->SetCurrentItem(1, true);
    MoveTo(popup, mouse);
    popup->Show(true, true);
    popup->Update();
    Press(popup);
    if (!popupRef)
        return;
    HideAndRedraw(popup);
}
