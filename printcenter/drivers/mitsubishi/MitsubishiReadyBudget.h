// The half second that the print center's main thread may spend on a Mitsubishi USB printer's readiness question.
// Dispatch asks it there while the queue holds no job; every transfer made during the question is bounded by what
// is left of the half second, so a printer that does not answer never holds up the window. On the printing
// thread there is no budget and the transfers keep the device's own time-out.
#pragma once

#include "platform/carbon/MacTypes.h"

class USBDevice;

namespace mitsubishi {

class ReadyBudget {
public:
    static constexpr UInt32 kMainThreadTicks = 30; // 0.5 s

    // Starts the budget when called on the main thread; `End` (or the next Start) ends it.
    void Start(USBDevice* device);
    void End();
    bool Active() const { return fDeadline != 0; }
    // Before a transfer: the device's time-out is cut to what is left; false when nothing is left.
    bool LimitNextTransfer();
    // The ticks of a pause that fit what is left (all of them without a budget).
    long FitPause(long ticks) const;

private:
    USBDevice* fDevice = nullptr;
    UInt64 fDeadline = 0; // process clock ticks; 0: no budget
};

} // namespace mitsubishi
