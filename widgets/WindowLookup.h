// Finding an open window of the application by its identifier.
#pragma once

#include "platform/macapp/MacAppTypes.h"

class TWindow;

// The first window, front to back, whose identifier is `id`; null when none is open.
TWindow* FindWindowWithIdentifier(IDType id);
