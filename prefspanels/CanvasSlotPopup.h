// The canvas pop-up of the panels that name one canvas slot of an output kind: one item per slot 1 to 40, the
// canvas's name or the separator text for a name that begins with "-".
#pragma once

#include "platform/macapp/TView.h"
#include "prefs/PrinterKinds.h"

// Only when the panel has the pop-up with a menu: the current item (1 for an empty pop-up) is kept within 1 to 40
// and the items are the kind's canvases; nothing changes when the kind has no canvas list.
void SetupCanvasSlotPopup(TView* panel, IDType popup, tPrinterType kind);
