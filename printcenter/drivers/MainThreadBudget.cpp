// The main thread's half second.
#include "printcenter/drivers/MainThreadBudget.h"

#include "platform/appkit/NSThread.h"
#include "platform/carbon/DateTime.h"

#include <algorithm>

// Keeps a deadline in clock ticks against which pauses and transfers are measured; 0 means no
// budget, so a live deadline is held to at least 1.
void MainThreadBudget::Start(double minimumTransferSeconds) {
    fDeadline = cocoa::IsMainThread() ? std::max<UInt64>(1, CurrentClock().ticks() + kTicks) : 0;
    fMinimumTransferSeconds = minimumTransferSeconds;
}

bool MainThreadBudget::Spent() const {
    return fDeadline != 0 && CurrentClock().ticks() >= fDeadline;
}

long MainThreadBudget::FitPause(long ticks) const {
    if (fDeadline == 0)
        return ticks;
    const UInt64 now = CurrentClock().ticks();
    return std::min<long>(ticks, now >= fDeadline ? 0 : long(fDeadline - now));
}

double MainThreadBudget::TransferLimit() const {
    if (fDeadline == 0)
        return 0;
    const UInt64 now = CurrentClock().ticks();
    // Compared before subtracting because the ticks are unsigned. At 60 ticks a second, 15 left
    // give 0.25 + 0.001 = 0.251 s.
    const double left = now >= fDeadline ? 0.0 : double(fDeadline - now) / 60.0 + 0.001;
    // Never 0, which would leave the transfer the device's whole time-out.
    return std::max({left, fMinimumTransferSeconds, 0.001});
}
