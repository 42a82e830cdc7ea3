// What the widgets ask of the application shell: the poll hooks that long loops and held controls call, and the
// lookup of an open window by its identifier.
#pragma once

#include "platform/macapp/MacAppTypes.h"

class TWindow;

// Called by long loops and click-and-hold controls; the station's is empty.
void myApplicationPollEvent();
// Called once after every high-quality resize; empty.
void myPollEvent();
// Makes the application draw every window's invalid area now (during a long operation).
void myNewApplicationPollEvent();
// Lets the application serve the pending events once.
void doApplicationPollEvent();
// The first window, front to back, whose identifier is `id`; null when none is open.
TWindow* FindWindowWithIdentifier(IDType id);
