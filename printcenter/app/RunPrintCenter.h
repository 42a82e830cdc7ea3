// The run of the print center, which the program and its demonstration share: the window (on a display, or the
// headless one), the application delegate, SIGTERM and SIGINT ending the run in order, and the main run loop until
// the application terminates.
#pragma once

#include <functional>

class MyApplicationDelegate;

// Runs the print center headless; `prepare` is given the delegate before the run starts (for example, to set its
// printer discovery). Answers the exit status.
int RunHeadlessPrintCenter(const std::function<void(MyApplicationDelegate&)>& prepare = {});
// Runs it with its main window on the display (a QApplication must exist), its alerts and file panels shown there
// too (the headless ones come back when it ends); the window's descriptions not fitting the program is said on the
// console and the print center runs headless instead, so the printers go on printing.
int RunPrintCenterOnDisplay(const std::function<void(MyApplicationDelegate&)>& prepare = {});
