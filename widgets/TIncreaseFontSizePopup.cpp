/*
 * Lends the pop-up control a fixed text style for the length of one mouse command, then gives its
 * own back.
 */
#include "widgets/TIncreaseFontSizePopup.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/quickdraw/Fonts.h"

TextStyle TIncreaseFontSizePopup::MenuTextStyle() {
    return TextStyle{systemFont, normal, 12, RGBColor{0, 0, 0}};
}

void TIncreaseFontSizePopup::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) {
    // Copied before SetTextStyle replaces it, since the old style is needed again at the end.
    const TextStyle kept = GetTextStyle();
    CHandlerRef_AC<TIncreaseFontSizePopup> self(this);
    SetTextStyle(MenuTextStyle(), true);
    TPopup::DoMouseCommand(theMouse, event, hysteresis);
    // A choice may have closed the window and freed the control.
    if (self)
        SetTextStyle(kept, true);
}

MA_DEFINE_CLASS(TIncreaseFontSizePopup)
