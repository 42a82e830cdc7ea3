// Small helpers of the preferences window that the widgets use.
#pragma once

#include "platform/carbon/MacTypes.h"

// FIXME: the preferences window and its panels are not built yet; these are the helpers the widgets need of them.

// The name of the folder (a directory ID on a volume) and of its volume (at most 63 characters); the volume name is
// "Unknown Volume Name!" when the volume cannot be read, the folder name empty when the folder cannot.
void getFolderName(SInt16 volume, SInt32 directoryID, StringPtr folderName, StringPtr volumeName);
