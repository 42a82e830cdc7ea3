// What the foundation asks of the application shell: the cursor calls around alerts and long operations.
#pragma once

#include "platform/carbon/MacTypes.h"

void setToArrowCursor();
// Makes the cursor resource with that id current; nothing happens when it cannot be found.
void mySetCursor(SInt16 cursorID);
