// A real-time clock that runs faster than the wall clock by a fixed factor: with a scale of 20, a tick passes every
// 1/1200 second and a sleep of 2 seconds takes 0.1. It keeps every thread's waits in step with one another, as a
// real clock does, so the print center's demonstration program can run its timers and pauses quickly. Local time is
// the real one. Tests use the virtual clocks instead, which a stalled machine cannot move.
#pragma once

#include "platform/carbon/DateTime.h"

#include <chrono>

class ScaledClock final : public Clock {
public:
    explicit ScaledClock(double scale);

    double scale() const { return fScale; }

    // Clock
    UInt64 ticks() override;
    UInt64 localSeconds() override;
    void sleepTicks(UInt32 ticks) override;
    bool sleepTicksUntil(UInt32 ticks, const std::function<bool()>& wake) override;

private:
    std::chrono::steady_clock::duration RealDuration(UInt64 ticks) const;

    double fScale;
    std::chrono::steady_clock::time_point fStart;
};
