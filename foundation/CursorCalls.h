// The cursor calls around alerts and long operations: the arrow, and a cursor from the resources.
#pragma once

#include "platform/carbon/MacTypes.h"

void setToArrowCursor();
// Makes the cursor resource with that id current; nothing happens when it cannot be found.
void mySetCursor(SInt16 cursorID);
