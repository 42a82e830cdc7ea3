// What the printing road hands from the dispatcher and the printer handlers to the output steps: the print-image
// parameters, of which only the print quantity is read, and the print settings record each printer handler fills
// for the background job writer. Both are process globals holding the print in progress.
#pragma once

#include "platform/carbon/MacTypes.h"

// Every field 16-bit signed, zero at start; only doPrintQuantity is read by the rest of the system.
struct tPrintImageInfo {
    SInt16 desiredPrintTemplate;
    Rect desiredImageRect;
    SInt16 desiredDPI;
    SInt16 printMarkedImages;
    SInt16 imageNumber;
    SInt16 totalImages;
    SInt16 mirror;
    SInt16 rotateMode;
    SInt16 rotate180;
    SInt16 laminate;
    SInt16 laminationType;
    SInt16 resizeToFit;
    SInt16 printAsGrey;
    SInt16 checkMediaType;
    SInt16 doPrintQuantity;
};

extern tPrintImageInfo gCurrentPrintImageInfo;

// Stores the quantity; 0.
SInt16 setPrintImageInfoDoPrintQuantity(SInt16 quantity);
// Copies the stored quantity to `quantity`; 0, or -1 (nothing written) without a place.
SInt16 getPrintImageInfoDoPrintQuantity(SInt16* quantity);
// Stores 1 for 1 and 0 for any other value into the flag field.
void setPrintImageInfoSetTrueFalse(SInt16* field, SInt16 value);

// The print settings of the handler in use.
struct tPrintSettings {
    UInt8 checkMediaType;     // the printing settings' 'mtmm' box, copied by every handler
    UInt8 colorSettingsInUse; // stored in the background job's header
    void* colorAdjustRecord;  // the printer model's colour-adjust record, or none
};

tPrintSettings* getMyPrintSettings();
