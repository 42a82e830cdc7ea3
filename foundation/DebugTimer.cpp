/*
 * Measures tick intervals and sums those the caller adds. StartTimer must precede the first
 * StopTimer, and AddToTotal must follow each StopTimer whose interval should count.
 */
#include "foundation/DebugTimer.h"

#include "platform/carbon/DateTime.h"

void debugTimer::ResetTimer() {
    fStart = 0;
    fStop = 0;
    fTotal = 0;
    fLastInterval = 0;
    fAddCount = 0;
}

void debugTimer::StartTimer() {
    fStart = TickCount();
}

void debugTimer::StopTimer() {
    fStop = TickCount();
    ComputeNetTicks();
    fStart = fStop;
}

void debugTimer::ComputeNetTicks() {
    fLastInterval = fStop - fStart;
}

void debugTimer::AddToTotal() {
    fTotal += fLastInterval;
    ++fAddCount;
}

Float32 debugTimer::ComputeNetTicksInSeconds() const {
    // 90 ticks give 1.5 seconds.
    return Float32(double(fTotal) / 60.0);
}
