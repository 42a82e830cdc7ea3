// The print-to-file settings: the output folder and the volume name stored with it.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"

// FIXME: only the fields the foundation reads; the whole 570-byte record (stored without conversion), its factory
// defaults, validation and stream object are not built yet.
struct tPrintToFilePrefs {
    FSSpec folder;
    Str31 volumeName;
};

tPrintToFilePrefs* getMyPrintToFilePrefs();
