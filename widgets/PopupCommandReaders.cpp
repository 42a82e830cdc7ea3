/*
 * Answers the pop-up command's questions through one replaceable set of functions, each read with
 * a fallback of 0 or false.
 */
#include "widgets/PopupCommandReaders.h"

#include "foundation/ReaderSlots.h"
#include <utility>

namespace {
PopupCommandReaders gReaders;
using R = PopupCommandReaders;
// Registered by pointer to member, so functions installed later through SetPopupCommandReaders
// land in the same gReaders object.
[[maybe_unused]] const bool kRegistered = RegisterHookTable(
    "PopupCommandReaders", gReaders, HookMemberOf("inputType", &R::inputType),
    HookMemberOf("isStartSitting", &R::isStartSitting), HookMemberOf("printsThroughSpooler", &R::printsThroughSpooler));
} // namespace

PopupCommandReaders SetPopupCommandReaders(PopupCommandReaders readers) {
    return std::exchange(gReaders, std::move(readers));
}

SInt16 PopupInputType() {
    return ReadOr("PopupCommandReaders.inputType", gReaders.inputType, SInt16(0));
}

bool PopupIsStartSitting() {
    return ReadOr("PopupCommandReaders.isStartSitting", gReaders.isStartSitting, false);
}

bool PopupPrintsThroughSpooler() {
    return ReadOr("PopupCommandReaders.printsThroughSpooler", gReaders.printsThroughSpooler, false);
}
