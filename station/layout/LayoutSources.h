// What the layout objects take from above the layout model: the input handler's current picture, folder, package
// and sheets, the sitting's date and time, the customer database window, the canvas being printed and the choice
// of a node file that is missing. The station installs these sources; a source not installed answers empty (an
// empty text, 0, no window, no file chosen).
#pragma once

#include "foundation/ReaderSlots.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"

#include <functional>

struct LayoutSources {
    HookSlot<CStr255_AC()> currentFileName; // of the picture being printed
    HookSlot<CStr255_AC()> folderName;      // the long name of the handler's folder
    // The handler's folder as a folder reference (volume, the folder's own directory ID).
    HookSlot<FSSpec()> pictureFolder;
    HookSlot<CStr255_AC()> packageName;
    HookSlot<SInt16()> packageQuantity;
    HookSlot<SInt16()> packageNumberToPrint;
    HookSlot<SInt16()> totalNumberOfSheets;
    // The date and time texts for a date format (the sitting's while one runs).
    HookSlot<void(SInt16 dateFormat, CStr255_AC& date, CStr255_AC& time)> dateAndTime;
    // Field `field` of the customer whose picture file this is, from the customer database window: true when the
    // window is open with data (out unchanged when no record matched), false to fall back to the customer file.
    HookSlot<bool(const CStr255_AC& fileName, SInt16 field, CStr255_AC& out)> findInDatabase;
    // String n (0 to 40) of the customer record the drag-and-drop page shows, the one the customer database found
    // for the picture put into the page last (slot n holds field n); empty when none was found.
    HookSlot<CStr255_AC(SInt16 n)> pageCustomerString;
    // The print mode of the canvas being printed: 1 the selected picture, 2 marked pictures, 3 all.
    HookSlot<SInt16()> canvasPrintMode;
    // Asks the operator for a node file ('trpr') in the nodes folder: true with the file chosen, false when the
    // dialog was cancelled.
    HookSlot<bool(FSSpec& file)> chooseNodeFile;
};

// Installs the sources and answers the ones they replace.
LayoutSources InstallLayoutSources(LayoutSources sources);
const LayoutSources& GetLayoutSources();
