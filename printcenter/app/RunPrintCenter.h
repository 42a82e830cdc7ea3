// The run of the print center without a display, which the program and its demonstration share: a headless window,
// the application delegate, SIGTERM and SIGINT ending the run in order, and the main run loop until the application
// terminates.
#pragma once

#include <functional>

class MyApplicationDelegate;

// Runs the print center headless; `prepare` is given the delegate before the run starts (for example, to set its
// printer discovery). Answers the exit status.
int RunHeadlessPrintCenter(const std::function<void(MyApplicationDelegate&)>& prepare = {});
