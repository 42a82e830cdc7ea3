// Ticks from the steady clock, multiplied by the scale.
#include "platform/testing/ScaledClock.h"

#include <algorithm>
#include <ctime>
#include <thread>

namespace {

// Seconds from 1904-01-01 to 1970-01-01.
constexpr SInt64 kUnixEpochIn1904Seconds = 2082844800;

} // namespace

// A scale of zero or less falls back to 1, which keeps the division in RealDuration valid.
ScaledClock::ScaledClock(double scale) : fScale(scale > 0 ? scale : 1.0), fStart(std::chrono::steady_clock::now()) {}

// Counts from the clock's construction at 60 ticks a second: at scale 20, half a real second gives
// 0.5 * 60 * 20 = 600 ticks.
UInt64 ScaledClock::ticks() {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - fStart).count();
    return UInt64(seconds * 60.0 * fScale);
}

UInt64 ScaledClock::localSeconds() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr)
        return 0;
    // The sum is signed because tm_gmtoff is negative west of Greenwich.
    return UInt64(SInt64(now) + local.tm_gmtoff + kUnixEpochIn1904Seconds);
}

// The inverse of ticks(): 60 ticks at scale 20 last 50 ms.
std::chrono::steady_clock::duration ScaledClock::RealDuration(UInt64 count) const {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(double(count) / 60.0 / fScale));
}

void ScaledClock::sleepTicks(UInt32 count) {
    std::this_thread::sleep_for(RealDuration(count));
}

bool ScaledClock::sleepTicksUntil(UInt32 count, const std::function<bool()>& wake) {
    const auto end = std::chrono::steady_clock::now() + RealDuration(count);
    // Polls at least once a tick and at least every 2 ms: at scale 1 the step is 2 ms, at scale 20
    // about 0.83 ms.
    const auto step = std::min<std::chrono::steady_clock::duration>(RealDuration(1), std::chrono::milliseconds(2));
    for (;;) {
        // Checked before the time, so a count of zero still tests the condition once.
        if (wake())
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= end)
            return false;
        std::this_thread::sleep_for(std::min(step, end - now));
    }
}
