/*
 * Refills a panel's pop-up with one item per canvas slot of an output kind and puts the earlier
 * selection back, changing nothing when the pop-up, its menu or the canvas list is absent.
 */
#include "prefspanels/CanvasSlotPopup.h"

#include "platform/macapp/TPopup.h"
#include "prefspanels/PanelViews.h"
#include "prefspanels/TCanvasPrefs.h"

#include <algorithm>
#include <vector>

void SetupCanvasSlotPopup(TView* panel, IDType popupID, tPrinterType kind) {
    auto* popup = panel != nullptr ? dynamic_cast<TPopup*>(panel->FindSubView(popupID)) : nullptr;
    if (popup == nullptr || popup->GetMenuID() <= 0)
        return;
    MenuHandle menu = popup->GetMenu();
    if (menu == nullptr)
        return;
    // Read before the items are replaced, because the clamp at the end needs the old position: an
    // old item 55 comes back as 40.
    const SInt16 remembered = popup->CountItems() > 0 ? popup->GetCurrentItem() : SInt16(1);
    const tNewCanvasSizesVersion14* canvases = getThePrinterCanvas(kind);
    if (canvases == nullptr)
        return;
    std::vector<CStr255_AC> names;
    for (int slot = 0; slot < kCanvasesPerPrinter; ++slot) {
        const tNewCanvasSizesVersion14& c = canvases[slot];
        // The name is a Pascal string with its length in byte 0, so the first character counts
        // only when that length is above 0.
        names.push_back(c.name[0] > 0 && c.name[1] == '-' ? CStr255_AC(kCanvasSeparatorText)
                                                          : CStr255_AC(ConstStr255Param(c.name)));
    }
    panelviews::ReplaceMenuItems(menu, names);
    popup->SetMinimum(1, false);
    popup->SetMaximum(kCanvasesPerPrinter, false);
    popup->SetCurrentItem(std::clamp<SInt16>(remembered, 1, kCanvasesPerPrinter), true);
}
