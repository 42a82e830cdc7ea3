/*
 * Sends print requests through one replaceable function object, which starts out as a call that
 * builds a new print handler for each request.
 */
#include "station/app/StationPrintCall.h"

#include "station/printing/TGeneralPrintHandler.h"

#include <utility>

namespace {

// An order takes precedence over a canvas, and a canvas over a package; the fields of the kinds
// passed over are not read.
SInt16 stationDispatch(const StationPrintRequest& request) {
    TGeneralPrintHandler dispatcher;
    dispatcher.PrintWhat(request.what, request.background, false);
    // The handler gets a pointer to this copy, so it is declared outside the branch to last until
    // Print returns.
    tStudentOrderStruct order{};
    if (request.order != nullptr) {
        order = *request.order;
        dispatcher.SetPrintOrderData(&order);
    } else if (request.canvas != nullptr) {
        dispatcher.SetCanvasToPrint(request.canvas, request.printerKind);
        dispatcher.SetCanvasQuantity(request.canvasQuantity);
    } else {
        dispatcher.SetPackageQuantity(request.packageQuantity);
        dispatcher.SetPackageNumberToPrint(request.packageNumber);
    }
    dispatcher.SetImageNumberToPrint(request.imageNumber);
    dispatcher.SetCustomerID(request.customerID);
    return dispatcher.Print();
}

StationPrintCall gStationPrintCall = stationDispatch;

} // namespace

StationPrintCall SetStationPrintCall(StationPrintCall call) {
    StationPrintCall before = std::move(gStationPrintCall);
    // Calling an empty std::function throws, so an empty argument becomes the default dispatcher.
    gStationPrintCall = call ? std::move(call) : StationPrintCall(stationDispatch);
    return before;
}

SInt16 StationPrint(const StationPrintRequest& request) {
    return gStationPrintCall(request);
}
