// The printer handler of the print-to-file kinds (17 and the four print-to-file sets, 25 to 28). Background jobs of
// these kinds are written by the base handler and saved as files by the print processor; what this handler does
// is the station's own work in the foreground: saving a composed page as image files into the print-to-file
// folder, and, in the order naming mode, copying the picture's own file there instead of composing anything.
#pragma once

#include "station/printing/PrinterHandlers.h"

class TPrintToFileHandler : public TNelvPrintHandler {
public:
    // In the order mode the picture's file is copied (SendOrderFile) and there is no page; otherwise the page is
    // composed as every handler composes it.
    GWorldPtr PrepareForPrint(SInt16 imageNumber, bool preview) override;
    // Saves the page into the print-to-file folder, one file per copy, and disposes it: 0 saved (or the order was
    // sent), -1 when there is no page, the folder cannot be found or a file could not be written.
    SInt16 DoPrint(GWorldPtr page, bool preview) override;

    // The order mode: kind 17 while the print-to-file settings name the files by canvas, quantity and picture.
    bool IsOrderMode() const;
    // Copies the file of that picture of the current input list into the print-to-file folder under the order
    // name and counts it: 0 copied; -1 in preview (after "Can not do a preview!"), without a folder or picture, or
    // when the copy failed.
    SInt16 SendOrderFile(SInt16 imageNumber, bool preview);
};
