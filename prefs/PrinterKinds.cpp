/*
 * Holds the canvas lists of the printer kinds in one table and tracks the current kind, canvas and
 * canvas number. A canvas is addressed either by its raw slot or by its number among the enabled
 * ones, and SlotOfCanvasNumber turns the second into the first. The current values are independent
 * variables: setting the kind or the number does not move the canvas pointer, which takes a call
 * to GetCurrentCanvas or SetCurrentCanvas. List pointers lead into the live table, so writing
 * through them changes the stored canvas, while the copying functions fill a record of the
 * caller's.
 */
#include "prefs/PrinterKinds.h"

#include "foundation/Messages.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Menus.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/CStr255_AC.h"

#include <cstring>
#include <string>

tNewCanvasSizesVersion14 g2500CanvasSizes[kCanvasesPerPrinter];
tNewCanvasSizesVersion14 g2550CanvasSizes[kCanvasesPerPrinter];
tNewCanvasSizesVersion14 gM55CanvasSizes[kCanvasesPerPrinter];
UInt8 gUsePrinter[kPrinterFlagCount];
UInt8 gCanvasChanged[kPrinterFlagCount];

namespace {

// The lists of kinds 1 to 47, indexed by kind; kind 14 has none (its row is never handed out).
tNewCanvasSizesVersion14 gCanvasLists[kMaxPrinterType + 1][kCanvasesPerPrinter];

tPrinterType gPrinterType = 1;
SInt16 gCanvasSize = 1;
SInt16 gCanvasNumber = 1;
// Starts on slot 1 of kind 1, in step with the three values above.
tNewCanvasSizesVersion14* gCurrentCanvas = &gCanvasLists[1][0];
tNewCanvasSizesVersion14 gChooserCanvas;

// Kind 0 stands for kind 1 in the copies by number and slot.
const tNewCanvasSizesVersion14* listForCopy(tPrinterType kind) {
    if (kind == 0)
        return &gCanvasLists[1][0];
    return getThePrinterCanvas(kind);
}

} // namespace

void initializeCanvasStruct(tNewCanvasSizesVersion14* canvas) {
    // A fresh canvas is disabled, so it takes no canvas number until inUse is set.
    canvas->inUse = 0;
    canvas->tone = 1;
    canvas->mirror = 0;
    canvas->color = 1;
    canvas->secondName[0] = 0;
    canvas->carried70 = 2;
    canvas->resolution = 300;
    canvas->templateFile.vRefNum = 0;
    canvas->templateFile.parID = 0;
    canvas->templateFile.name[0] = 0;
    canvas->minimumMarked = 1;
    for (SInt16& value : canvas->carried82)
        value = 1;
    canvas->printMode = kPrintSelected;
    canvas->page = 0;
    canvas->repeat = 0;
}

tPrinterType getMyPrinterType() {
    return gPrinterType;
}

void setMyPrinterType(tPrinterType kind) {
    gPrinterType = kind;
}

tNewCanvasSizesVersion14* getCurrentCanvas() {
    return gCurrentCanvas;
}

void SetCurrentCanvas(tNewCanvasSizesVersion14* canvas) {
    // Only the pointer is kept, so the canvas must outlive its time as the current one.
    gCurrentCanvas = canvas;
}

SInt16 getCurrentCanvasNumber() {
    return gCanvasNumber;
}

void setCurrentCanvasNumber(SInt16 number) {
    gCanvasNumber = number;
}

SInt16 getMyCanvasSize() {
    return gCanvasSize;
}

void setMyCanvasSize(SInt16 item) {
    gCanvasSize = item;
}

tNewCanvasSizesVersion14* getChooserCanvas() {
    return &gChooserCanvas;
}

void setChooserCanvas(const tNewCanvasSizesVersion14* canvas) {
    // Clearing comes before the copy, so the argument must not be the pointer from
    // getChooserCanvas.
    std::memset(&gChooserCanvas, 0, sizeof gChooserCanvas);
    if (canvas != nullptr)
        gChooserCanvas = *canvas;
}

tNewCanvasSizesVersion14* getThePrinterCanvas(tPrinterType kind) {
    if (kind == 0) {
        // Only the kind changes; the current canvas and its number stay where they were.
        gPrinterType = 1;
        kind = 1;
    }
    if (kind < 1 || kind > kMaxPrinterType || kind == kUnusedKind)
        return nullptr;
    return &gCanvasLists[kind][0];
}

// With slots 2, 5 and 9 enabled, number 2 gives slot 5 and number 4 falls back to slot 9. Number 0
// gives slot 1 if that slot is disabled, because the count is still 0 there; otherwise it falls
// back to the last enabled slot.
SInt16 SlotOfCanvasNumber(const tNewCanvasSizesVersion14* list, SInt16 canvasNumber) {
    int count = 0;
    SInt16 lastEnabled = 0;
    for (SInt16 slot = 1; slot <= kCanvasesPerPrinter; ++slot) {
        if (list[slot - 1].inUse) {
            ++count;
            lastEnabled = slot;
        }
        if (count == canvasNumber)
            return slot;
    }
    return lastEnabled > 0 ? lastEnabled : 1;
}

// Moves the canvas pointer but does not store the number; setCurrentCanvasNumber does that. Kind 0
// also resets the current kind to 1.
void GetCurrentCanvas(tPrinterType kind, SInt16 canvasNumber) {
    tNewCanvasSizesVersion14* list = getThePrinterCanvas(kind);
    if (list == nullptr)
        return;
    gCurrentCanvas = &list[SlotOfCanvasNumber(list, canvasNumber) - 1];
}

void GetCanvas(tPrinterType kind, SInt16 canvasNumber, tNewCanvasSizesVersion14* canvas) {
    // The number is ignored for kind 0, and slot 1 is copied even when it is disabled.
    if (kind == 0) {
        *canvas = gCanvasLists[1][0];
        return;
    }
    const tNewCanvasSizesVersion14* list = listForCopy(kind);
    if (list != nullptr)
        *canvas = list[SlotOfCanvasNumber(list, canvasNumber) - 1];
}

// For a slot out of range or a kind without a list the target keeps its old contents, and the
// returned kind does not show it. Kind 0 comes back as 0, not as 1.
tPrinterType GetCanvasByIndex(tPrinterType kind, SInt16 slot, tNewCanvasSizesVersion14* canvas) {
    if (kind == 0)
        slot = 1;
    const tNewCanvasSizesVersion14* list = listForCopy(kind);
    if (list != nullptr && slot >= 1 && slot <= kCanvasesPerPrinter)
        *canvas = list[slot - 1];
    return kind;
}

void getCanvasFromMasterList(tPrinterType kind, SInt16 slot, tNewCanvasSizesVersion14* canvas) {
    GetCanvasByIndex(kind, slot, canvas);
}

tPrinterType GetPrinterTypeFromMenu(ConstStr255Param text) {
    CStr255_AC wanted(text);
    tPrinterType kind = 1;
    for (;; ++kind) {
        Str255 name;
        GetIndString(name, kPrinterNameStrings, kind);
        if (CStr255_AC(name) == wanted)
            return kind;
        // GetIndString gives an empty string past the end of the list, which ends the search. The
        // second test stops it at 48, a kind for which getThePrinterCanvas answers null, so that
        // result means the text was not found.
        if (name[0] == 0 || kind >= kMaxPrinterType + 1)
            return kind;
    }
}

tPrinterType GetPrinterTypeFromMenu(SInt16 menuID, SInt16 item) {
    MenuHandle menu = GetMenuHandle(menuID);
    if (menu == nullptr)
        FailMissingResource("menu " + std::to_string(menuID));
    Str255 text;
    GetMenuItemText(menu, item, text);
    // The item's text decides, not its position, so the menu may list the kinds in any order.
    return GetPrinterTypeFromMenu(text);
}

void GetStringFromPrinterType(tPrinterType kind, StringPtr text) {
    GetIndString(text, kPrinterNameStrings, kind);
}

void GetStringFromInputType(SInt16 inputType, StringPtr text) {
    GetIndString(text, kInputTypeStrings, inputType);
}

SInt16 FindStringInResourceMenu(ConstStr255Param text, SInt16 menuID) {
    MenuHandle menu = GetMenuHandle(menuID);
    if (menu == nullptr)
        FailMissingResource("menu " + std::to_string(menuID));
    CStr255_AC wanted(text);
    SInt16 count = CountMenuItems(menu);
    for (SInt16 item = 1; item <= count; ++item) {
        Str255 itemText;
        GetMenuItemText(menu, item, itemText);
        if (CStr255_AC(itemText) == wanted)
            return item;
    }
    return 0;
}

// Flags are only cleared here, never set, so gUsePrinter must be filled beforehand. The menu must
// exist as soon as one flag of kinds 1 to 47 is set, since FindStringInResourceMenu raises without
// it.
void initializePrinterPopupSettings() {
    for (tPrinterType kind = 1; kind <= kMaxPrinterType; ++kind) {
        if (!gUsePrinter[kind])
            continue;
        Str255 name;
        GetStringFromPrinterType(kind, name);
        if (FindStringInResourceMenu(name, kPrinterMenuID) == 0)
            gUsePrinter[kind] = 0;
    }
}

void MessageAlert(SInt16 listID, SInt16 index) {
    SysBeep(1);
    DisplayNormalMessage(listID, index);
}
