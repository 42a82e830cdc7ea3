// The name of the current sitting folder, the base of the pictures' names in naming mode 1.
#pragma once

#include "platform/macapp/CStr255_AC.h"

// FIXME: the input handlers are not built; the current input handler sets the name when a sitting starts, and the
// name is read from it (getCurrentInputHandler).
CStr255_AC getCurrentSittingFolderName();
void setCurrentSittingFolderName(const CStr255_AC& name);
