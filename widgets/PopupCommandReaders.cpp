#include "widgets/PopupCommandReaders.h"

#include <utility>

namespace {
PopupCommandReaders gReaders;
}

PopupCommandReaders SetPopupCommandReaders(PopupCommandReaders readers) {
    return std::exchange(gReaders, std::move(readers));
}

SInt16 PopupInputType() {
    return gReaders.inputType ? gReaders.inputType() : 0;
}

bool PopupIsStartSitting() {
    return gReaders.isStartSitting ? gReaders.isStartSitting() : false;
}

bool PopupPrintsThroughSpooler() {
    return gReaders.printsThroughSpooler ? gReaders.printsThroughSpooler() : false;
}
