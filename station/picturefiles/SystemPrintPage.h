// The page a system printer (printer kind 8) prints, as both programs make it: the composed page placed on the
// printer's page at the page's own resolution, scaled down only when it does not fit, turned to the printer page's
// orientation when asked and centred, then handed to the print layer as one job.
#pragma once

#include "platform/printing/SystemPrinter.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <string>

// The placement of an image of imageRect's size at dpi on a target at the printer resolution: `target` becomes the
// placement relative to the target's origin (its natural size centred when it fits, else scaled down to fit with
// its proportions kept, centred). Always true.
bool computeAdjustedRect(const Rect& imageRect, Rect& target, float dpiH, float dpiV, float resH, float resV);

// The image to draw into `target` (which becomes its placement): the image itself, or, when rotate is set and
// the image and the target differ in orientation, a new copy turned by 90 degrees (the caller disposes a result
// that is not the image). None for no image.
GWorldPtr rescaleImageForChooserPrinting(GWorldPtr image, SInt16 dpi, Rect& target, SInt16 printerResolution,
                                         bool rotate);

// The printer's page (white, its printable area at its device resolution) with the image drawn into its placement:
// a new offscreen the caller disposes; none without an image or for a page too large for an offscreen. The image
// stays the caller's.
GWorldPtr DrawOnPrinterPage(GWorldPtr image, SInt16 dpi, bool rotate, const printing::PrinterPage& printerPage);

// Prints the image as one job of that title with the settings: placed on the page of the settings' printer (at
// the image's own resolution when the printer tells none), sent as a picture file at the printer's resolution.
// The job's id, or 0 with why it did not print. The image stays the caller's.
int PrintOnSystemPrinter(const printing::PrintSettings& settings, GWorldPtr image, SInt16 dpi, bool rotate,
                         const std::string& title, std::string& why);
