// What the pop-up command reads of other parts of the station when it picks a pop-up and sets its menus: the
// input type of the input settings, whether the current input handler has a sitting started, and the poll flag of
// the print-server settings. Those parts are built after the widgets, so the station installs these readers at
// start-up; until then they answer input type 0, no sitting and no spooler.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <functional>

// FIXME: the input settings, the input handlers and the print-server settings do not install their readers yet;
// each installs its own at start-up once it is built.
struct PopupCommandReaders {
    std::function<SInt16()> inputType;          // tInputPrefs' input type (getMyInputPrefs)
    std::function<bool()> isStartSitting;       // getCurrentInputHandler()->IsStartSitting()
    std::function<bool()> printsThroughSpooler; // the print-server settings' poll flag is non-zero
};

// Installs the readers (an empty function keeps the default answer); answers the ones replaced.
PopupCommandReaders SetPopupCommandReaders(PopupCommandReaders readers);
SInt16 PopupInputType();
bool PopupIsStartSitting();
bool PopupPrintsThroughSpooler();
