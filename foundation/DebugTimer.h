// A tick stopwatch for measuring how long a repeated step takes (the camera transfer, the input handlers, the
// resize): start once, then per step stop and add to the total; the total and the number of rounds give the average.
// All counts are 32-bit ticks of 1/60 second; differences wrap as unsigned numbers.
#pragma once

#include "platform/carbon/MacTypes.h"

class debugTimer {
public:
    debugTimer() { ResetTimer(); }

    void ResetTimer();
    void StartTimer();
    // Ends the current interval and starts the next one at the same tick, so rounds follow on without a new start.
    void StopTimer();
    void ComputeNetTicks();
    void AddToTotal();

    UInt32 GetNetTicks() const { return fTotal; }
    Float32 ComputeNetTicksInSeconds() const;
    UInt32 GetAddCount() const { return fAddCount; }

private:
    UInt32 fStart;
    UInt32 fStop;
    UInt32 fTotal;
    UInt32 fLastInterval;
    UInt32 fAddCount;
};
