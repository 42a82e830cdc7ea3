// The poll hooks that long loops, held controls and progress windows call to let the application serve its events
// or redraw its windows while they run.
#pragma once

// Called by long loops and click-and-hold controls; the station's is empty.
void myApplicationPollEvent();
// Called once after every high-quality resize; empty.
void myPollEvent();
// Makes the application draw every window's invalid area now (during a long operation).
void myNewApplicationPollEvent();
// Lets the application serve the pending events once.
void doApplicationPollEvent();
