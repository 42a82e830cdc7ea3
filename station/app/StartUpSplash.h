// The start-up splash window's status line.
#pragma once

#include "platform/carbon/MacTypes.h"

class TView;

// Shows the text in the splash window's status line; nothing for a null view or an empty text.
void MyStartUpSplashWindowUpdateStatus(TView* view, ConstStr255Param text);
