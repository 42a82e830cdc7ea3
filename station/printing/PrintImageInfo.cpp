/*
 * Holds the print quantity and the print settings record of the print in progress as process
 * globals, shared without a copy for each print.
 */
#include "station/printing/PrintImageInfo.h"

tPrintImageInfo gCurrentPrintImageInfo{};

namespace {
// Callers get this record's address from getMyPrintSettings and change it in place.
tPrintSettings gPrintSettings{};
}

SInt16 setPrintImageInfoDoPrintQuantity(SInt16 quantity) {
    gCurrentPrintImageInfo.doPrintQuantity = quantity;
    return 0;
}

SInt16 getPrintImageInfoDoPrintQuantity(SInt16* quantity) {
    if (!quantity)
        return -1;
    *quantity = gCurrentPrintImageInfo.doPrintQuantity;
    return 0;
}

void setPrintImageInfoSetTrueFalse(SInt16* field, SInt16 value) {
    if (field)
        *field = value == 1 ? 1 : 0;
}

tPrintSettings* getMyPrintSettings() {
    return &gPrintSettings;
}
