/*
 * Keeps two separate hooks for the customer batches: a table of order-part calls, filled slot by
 * slot and read through a shared reference, and a single print call that is swapped whole.
 * Installing or resetting one leaves the other as it was.
 */
#include "station/input/InputCustomerCalls.h"

#include "foundation/ReaderSlots.h"

#include <utility>

namespace {

InputCustomerCalls gCustomerCalls;
InputPrintCall gPrintCall;

// Exists for its initializer's side effect. It must stay below the table, because variables of one
// file are initialized in the order of their definitions.
[[maybe_unused]] const bool kCustomerCallsRegistered =
    RegisterHookTable("InputCustomerCalls", gCustomerCalls,
                      HookMemberOf("confirmDatabaseWindow", &InputCustomerCalls::confirmDatabaseWindow),
                      HookMemberOf("customerInfoFile", &InputCustomerCalls::customerInfoFile),
                      HookMemberOf("readCustomerInfo", &InputCustomerCalls::readCustomerInfo),
                      HookMemberOf("setYearbookPhoto", &InputCustomerCalls::setYearbookPhoto),
                      HookMemberOf("nextCustomer", &InputCustomerCalls::nextCustomer),
                      HookMemberOf("allCustomerInfoFiles", &InputCustomerCalls::allCustomerInfoFiles),
                      HookMemberOf("customerPictures", &InputCustomerCalls::customerPictures),
                      HookMemberOf("readStudentOrderFile", &InputCustomerCalls::readStudentOrderFile),
                      HookMemberOf("yearbookPhotoOf", &InputCustomerCalls::yearbookPhotoOf),
                      HookMemberOf("recordYearbookPhoto", &InputCustomerCalls::recordYearbookPhoto),
                      HookMemberOf("marksOrderedPictures", &InputCustomerCalls::marksOrderedPictures),
                      HookMemberOf("studentHasOrders", &InputCustomerCalls::studentHasOrders),
                      HookMemberOf("studentOrderFile", &InputCustomerCalls::studentOrderFile));

} // namespace

// A new member of the struct has to be added to this list as well as to the registration above;
// left out here, it would not be copied into the table.
void InstallInputCustomerCalls(const InputCustomerCalls& calls) {
    InstallEachGiven(gCustomerCalls, calls, &InputCustomerCalls::confirmDatabaseWindow,
                     &InputCustomerCalls::customerInfoFile, &InputCustomerCalls::readCustomerInfo,
                     &InputCustomerCalls::setYearbookPhoto, &InputCustomerCalls::nextCustomer,
                     &InputCustomerCalls::allCustomerInfoFiles, &InputCustomerCalls::customerPictures,
                     &InputCustomerCalls::readStudentOrderFile, &InputCustomerCalls::yearbookPhotoOf,
                     &InputCustomerCalls::recordYearbookPhoto, &InputCustomerCalls::marksOrderedPictures,
                     &InputCustomerCalls::studentHasOrders, &InputCustomerCalls::studentOrderFile);
}

// Empties the table only; the print call stays installed until SetInputPrintCall replaces it.
void ResetInputCustomerCalls() {
    gCustomerCalls = {};
}

// This is the live table, not a copy, so a later install or reset shows through the reference.
const InputCustomerCalls& GetInputCustomerCalls() {
    return gCustomerCalls;
}

// After the swap the parameter holds the previous call, which lets a caller put it back later.
// Passing an empty call restores the refusal.
InputPrintCall SetInputPrintCall(InputPrintCall call) {
    std::swap(call, gPrintCall);
    return call;
}

SInt16 InputPrint(const InputPrintRequest& request) {
    return gPrintCall ? gPrintCall(request) : SInt16(-1);
}
