// The processor's print-count window (window 1004, command 1351) is the printing library's, the one the station
// shows as its window 1097; the processor's template has no package totals.
#pragma once

#include "station/printcount/TPrintCountWindow.h"

constexpr SInt16 kProcessorPrintCountWindowView = 1004;

namespace processor {

using ::PrintCountCellID;
using ::PrintCountColumns;
using ::RegisterClass_TPrintCountWindow;
using ::TPrintCountWindow;

// Command 1351: window 1004 posed modally, then closed and freed; one beep when it cannot be made.
inline void ShowPrintCountWindow() {
    ::ShowPrintCountWindow(kProcessorPrintCountWindowView);
}

} // namespace processor
