// Small helpers of the preference panels that the widgets use too.
#pragma once

#include "platform/carbon/MacTypes.h"

// The name of the folder (a directory ID on a volume) and of its volume (at most 63 characters). When the folder
// cannot be looked up, the folder name is empty and the volume name "Unknown Volume Name!", so a panel never shows
// a stale or half-found place; the same volume name stands when only the volume cannot be read.
void getFolderName(SInt16 volume, SInt32 directoryID, StringPtr folderName, StringPtr volumeName);
