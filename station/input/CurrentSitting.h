// The name of the current sitting folder, the base of the pictures' names in naming mode 1.
#pragma once

#include "platform/macapp/CStr255_AC.h"

// The name of the current input handler's sitting folder; empty without a handler or a sitting folder.
CStr255_AC getCurrentSittingFolderName();
