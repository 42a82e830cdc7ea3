/*
 * Keeps one replaceable set of pop-up functions and answers 0 or false where a function is not
 * installed.
 */
#include "widgets/PopupServices.h"

#include <utility>

namespace {
PopupServices gServices;
}

PopupServices SetPopupServices(PopupServices services) {
    return std::exchange(gServices, std::move(services));
}

SInt16 PopupInputType() {
    // Tested first, because calling an empty std::function throws.
    return gServices.inputType ? gServices.inputType() : 0;
}

bool PopupIsStartSitting() {
    return gServices.isStartSitting ? gServices.isStartSitting() : false;
}

bool PopupPrintsThroughSpooler() {
    return gServices.printsThroughSpooler ? gServices.printsThroughSpooler() : false;
}
