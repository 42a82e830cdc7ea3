// Ticks are unsigned 32-bit and their difference is taken unsigned, so a wrap of the counter costs nothing.
#include "printcenter/core/myTimer.h"

#include "platform/carbon/DateTime.h"
#include "printcenter/core/MessageLog.h"

#include <cstdio>

// Counts the ticks between a stored start and end, sixty to the second. While the watch runs, a
// query takes a fresh end tick; once stopped, the stored pair gives the same answer each time.
myTimer::myTimer()
    : fStartTicks(TickCount()), fEndTicks(0), fRunning(true), fRestartAfterReport(true), fOwner(nullptr) {}

std::string myTimer::formTotalElapsedTime(const std::string& label) {
    if (fRunning) {
        fEndTicks = TickCount();
        fRunning = false;
    }
    const double seconds = double(UInt32(fEndTicks - fStartTicks)) / 60.0;
    char number[64];
    std::snprintf(number, sizeof number, "%8.3f", seconds);
    fLastReport = label + " " + number + " seconds.";
    // This also revives a watch that a getter had stopped, because fRunning is set whatever it
    // was.
    if (fRestartAfterReport) {
        fStartTicks = TickCount();
        fRunning = true;
    }
    return fLastReport;
}

void myTimer::showTotalElapsedTime(const std::string& label) {
    SetErrorMessage(fOwner, formTotalElapsedTime(label));
}

double myTimer::getTotalElapsedSeconds() {
    if (fRunning) {
        fEndTicks = TickCount();
        fRunning = false;
    }
    return double(UInt32(fEndTicks - fStartTicks)) / 60.0;
}

double myTimer::getTotalElapsedSeconds2(bool stop) {
    if (fRunning) {
        fEndTicks = TickCount();
        // Without stop, looks at 60 and 120 ticks give 1.0 and 2.0.
        if (stop)
            fRunning = false;
    }
    return double(UInt32(fEndTicks - fStartTicks)) / 60.0;
}
