#include "widgets/EventPollHooks.h"

// The two empty hooks stand alone in this file: the print processor links its own forms of them, and the progress
// window's redraw (ApplicationPollHooks.cpp) must not bring these in beside those.
void myApplicationPollEvent() {}

void myPollEvent() {}
