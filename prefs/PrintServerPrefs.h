// The print-server settings: the spool folder and its working folders, and the background-printing options.
#pragma once

#include "platform/carbon/MacTypes.h"

// FIXME: only the volume name the foundation reads; the whole 350-byte record, its factory defaults, byte-order
// conversions, validation and stream object are not built yet.
struct tPrintServerPrefs {
    Str31 volumeName; // the volume of the print-server (spool) folder
};

tPrintServerPrefs* getMyPrintServerPrefs();
