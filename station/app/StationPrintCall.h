// The prints the station's order windows hand the print dispatcher: a package on a picture, one canvas of a
// printer kind on a picture, or a student's order on a picture. The dispatcher prints them unless a test puts a
// call of its own in its place.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CStr255_AC.h"
#include "prefs/PrinterKinds.h"
#include "station/orders/StudentOrders.h"

#include <functional>

struct StationPrintRequest {
    SInt16 what = 0; // the dispatcher's what-code (a session package or canvas, an order)
    SInt16 imageNumber = 0;
    SInt16 packageNumber = 0;
    SInt16 packageQuantity = 0;
    const tNewCanvasSizesVersion14* canvas = nullptr;
    tPrinterType printerKind = 0;
    SInt16 canvasQuantity = 0;
    const tStudentOrderStruct* order = nullptr;
    bool background = true;
    CStr255_AC customerID; // the UTF-8 text of the customer the print is for; empty for none
};
// 0 when printed.
using StationPrintCall = std::function<SInt16(const StationPrintRequest& request)>;
// Puts `call` in the dispatcher's place (none: the dispatcher again); answers the call before.
StationPrintCall SetStationPrintCall(StationPrintCall call);
SInt16 StationPrint(const StationPrintRequest& request);
