// What the pop-up command reads of other parts of the station when it picks a pop-up and sets its menus: the
// input type of the input settings, whether the current input handler has a sitting started, and the poll flag of
// the print-server settings. Those parts are built after the widgets, so the station's start-up installs these
// readers; a reader missing answers input type 0, no sitting or no spooler, and is reported as a read of an empty
// slot.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <functional>

struct PopupCommandReaders {
    std::function<SInt16()> inputType;          // tInputPrefs' input type (getMyInputPrefs)
    std::function<bool()> isStartSitting;       // getCurrentInputHandler()->IsStartSitting()
    std::function<bool()> printsThroughSpooler; // the print-server settings' poll flag is non-zero
};

// Installs the readers; answers the ones replaced.
PopupCommandReaders SetPopupCommandReaders(PopupCommandReaders readers);
SInt16 PopupInputType();
bool PopupIsStartSitting();
bool PopupPrintsThroughSpooler();
