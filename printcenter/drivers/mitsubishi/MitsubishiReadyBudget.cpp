/*
 * Holds a deadline in clock ticks and trims transfers and pauses to what is left of it; while the
 * deadline is 0, transfers pass untouched and pauses keep their full length.
 */
#include "printcenter/drivers/mitsubishi/MitsubishiReadyBudget.h"

#include "platform/appkit/NSThread.h"
#include "platform/carbon/DateTime.h"
#include "printcenter/core/devices/USBDevice.h"

#include <algorithm>

namespace mitsubishi {

void ReadyBudget::Start(USBDevice* device) {
    // Ending first resets an earlier device's limit even when this call starts nothing.
    End();
    if (!cocoa::IsMainThread())
        return;
    fDevice = device;
    fDeadline = CurrentClock().ticks() + kMainThreadTicks;
}

void ReadyBudget::End() {
    if (fDevice != nullptr)
        fDevice->SetTimeOutLimit(0);
    fDevice = nullptr;
    fDeadline = 0;
}

bool ReadyBudget::LimitNextTransfer() {
    if (fDeadline == 0)
        return true;
    const UInt64 now = CurrentClock().ticks();
    if (now >= fDeadline)
        return false;
    // With 15 ticks left: 15 / 60 + 0.001 = 0.251 s.
    if (fDevice != nullptr)
        fDevice->SetTimeOutLimit(double(fDeadline - now) / 60.0 + 0.001);
    return true;
}

long ReadyBudget::FitPause(long ticks) const {
    if (fDeadline == 0)
        return ticks;
    const UInt64 now = CurrentClock().ticks();
    return std::min<long>(ticks, now >= fDeadline ? 0 : long(fDeadline - now));
}

} // namespace mitsubishi
