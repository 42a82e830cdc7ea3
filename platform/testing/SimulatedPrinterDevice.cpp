// The simulated unit's state machine: hung, printing, busy or not ready, else ready. Waits poll the clock every
// tick and the stop request with it.
#include "platform/testing/SimulatedPrinterDevice.h"

#include "platform/carbon/DateTime.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <limits>

namespace {

// Marks a hang without an end; waitUntilTick never treats it as reached.
constexpr UInt64 kForever = std::numeric_limits<UInt64>::max();

// Sixty ticks make a second, rounded up so that a short time is not lost: 0.01 s is 0.6 and
// becomes 1 tick. Zero and negative times give 0.
UInt64 Ticks(double seconds) {
    return seconds > 0 ? UInt64(std::ceil(seconds * 60.0)) : 0;
}

UInt64 Now() {
    return CurrentClock().ticks();
}

} // namespace

SimulatedPrinterDevice::SimulatedPrinterDevice(std::string name) : fName(std::move(name)) {}

void SimulatedPrinterDevice::setReady(bool ready) {
    setLocked(fReady, ready);
}

void SimulatedPrinterDevice::setBusyForQueries(int queries) {
    setLocked(fBusyQueries, queries);
}

void SimulatedPrinterDevice::setBusyAfterPrint(double seconds) {
    setLocked(fBusyAfterPrint, seconds);
}

void SimulatedPrinterDevice::setPrintSeconds(double seconds) {
    setLocked(fPrintSeconds, seconds);
}

void SimulatedPrinterDevice::failNextPages(int count) {
    setLocked(fFailPages, count);
}

void SimulatedPrinterDevice::hangFor(double seconds) {
    const UInt64 now = Now();
    std::lock_guard lock(fLock);
    // A negative time hangs for good, and 0 ends a running hang, because the unit counts as hung
    // only while this tick lies ahead.
    fHungUntil = seconds < 0 ? kForever : now + Ticks(seconds);
}

void SimulatedPrinterDevice::hangNextPages(int count) {
    setLocked(fHangPages, count);
}

void SimulatedPrinterDevice::setJournal(const std::filesystem::path& file) {
    setLocked(fJournal, file);
}

bool SimulatedPrinterDevice::open() {
    std::lock_guard lock(fLock);
    if (fFailOpens > 0) {
        --fFailOpens;
        return false;
    }
    fOpen = true;
    return true;
}

void SimulatedPrinterDevice::failNextOpens(int count) {
    setLocked(fFailOpens, count);
}

void SimulatedPrinterDevice::close() {
    std::lock_guard lock(fLock);
    fOpen = false;
}

bool SimulatedPrinterDevice::isOpen() const {
    return readLocked(fOpen);
}

UInt64 SimulatedPrinterDevice::hungUntil() const {
    return readLocked(fHungUntil);
}

// Returns true once `until` is reached, false on timeout or a stop request. Callers must not hold
// fLock, or the other calls would block for the whole wait.
bool SimulatedPrinterDevice::waitUntilTick(UInt64 until, double timeoutSeconds,
                                           const std::function<bool()>& stopRequested) {
    const UInt64 start = Now();
    const UInt64 limit = start + Ticks(timeoutSeconds);
    for (;;) {
        const UInt64 now = Now();
        // Checked before the timeout, so a target already reached counts as success even with no
        // time left.
        if (until != kForever && now >= until)
            return true;
        if (now >= limit || (stopRequested && stopRequested()))
            return false;
        const UInt64 target = std::min(limit, until);
        // Sleeps at most 60 ticks at a time, then looks again. From tick 1000 with the target at
        // 1090 and the limit at 1300, full sleeps last 60 and then 30 ticks.
        const UInt64 wait = target > now ? std::min<UInt64>(target - now, 60) : 1;
        CurrentClock().sleepTicksUntil(UInt32(wait), [&] { return stopRequested && stopRequested(); });
    }
}

SimulatedPrinterDevice::Status SimulatedPrinterDevice::queryStatus(double timeoutSeconds,
                                                                   const std::function<bool()>& stopRequested) {
    {
        std::lock_guard lock(fLock);
        // Counted before the hang is waited out, so queries that get no answer are included.
        ++fQueries;
    }
    if (const UInt64 hung = hungUntil(); hung > Now() && !waitUntilTick(hung, timeoutSeconds, stopRequested))
        return Status::NoAnswer;
    // Read anew, because waiting out a hang may have taken time and fBusyUntil must be compared
    // with the present.
    const UInt64 now = Now();
    std::lock_guard lock(fLock);
    if (!fOpen)
        return Status::NoAnswer;
    // Scripted busy answers are used up only by queries that reach an open unit: after
    // setBusyForQueries(2), two such queries get Busy and the third gets the real state.
    if (fBusyQueries > 0) {
        --fBusyQueries;
        return Status::Busy;
    }
    if (fPrinting || now < fBusyUntil)
        return Status::Busy;
    return fReady ? Status::Ready : Status::NotReady;
}

// Waits out a hang, claims the unit under the lock, prints without the lock, then takes it again
// to record the page. One timeout covers both waits. The ready flag is not consulted here.
SimulatedPrinterDevice::PrintResult SimulatedPrinterDevice::printPage(const std::string& label, const UInt8* bytes,
                                                                      std::size_t count, double timeoutSeconds,
                                                                      const std::function<bool()>& stopRequested) {
    const UInt64 start = Now();
    if (const UInt64 hung = hungUntil(); hung > start && !waitUntilTick(hung, timeoutSeconds, stopRequested))
        return stopRequested && stopRequested() ? PrintResult::Stopped : PrintResult::TimedOut;
    double printSeconds = 0;
    bool hangs = false;
    {
        std::lock_guard lock(fLock);
        if (!fOpen)
            return PrintResult::NotOpen;
        // Taken off before the failure check, so a page due for both fails at once and uses up one
        // of each count.
        if (fHangPages > 0) {
            --fHangPages;
            hangs = true;
        }
        if (fFailPages > 0) {
            --fFailPages;
            ++fRefused;
            return PrintResult::Failed;
        }
        // Set before the lock is released, so a status query from another thread during the print
        // gets Busy.
        fPrinting = true;
        printSeconds = fPrintSeconds;
    }
    const UInt32 checksum = Checksum(bytes, count);
    // What the first wait used is taken off: with a timeout of 10 s and 120 ticks spent on a hang,
    // 8 s remain.
    const double left = timeoutSeconds - double(Now() - start) / 60.0;
    // A hanging page waits for a tick that never comes, so only the timeout or a stop ends it.
    const bool done = waitUntilTick(hangs ? kForever : Now() + Ticks(printSeconds), left, stopRequested);
    std::lock_guard lock(fLock);
    // Cleared before the outcome is looked at; otherwise a page that timed out or was stopped
    // would leave the unit busy for good.
    fPrinting = false;
    if (!done)
        return stopRequested && stopRequested() ? PrintResult::Stopped : PrintResult::TimedOut;
    // The busy time after a page counts from the end of the print, not from its start.
    fBusyUntil = Now() + Ticks(fBusyAfterPrint);
    fPrinted.push_back(PrintedPage{label, count, checksum});
    if (!fJournal.empty()) {
        const std::string line =
            fName + "\t" + label + "\t" + std::to_string(count) + "\t" + std::to_string(checksum) + "\n";
        // Opened for appending, so existing lines are kept, and written under fLock, so this
        // unit's lines follow the order of its printed pages.
        const int fd = ::open(fJournal.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const ssize_t written = ::write(fd, line.data(), line.size());
            (void)written; // a journal that cannot be written loses the record, not the print
            ::fsync(fd);
            ::close(fd);
        }
    }
    return PrintResult::Printed;
}

std::vector<SimulatedPrinterDevice::PrintedPage> SimulatedPrinterDevice::printedPages() const {
    return readLocked(fPrinted);
}

int SimulatedPrinterDevice::statusQueries() const {
    return readLocked(fQueries);
}

int SimulatedPrinterDevice::pagesRefused() const {
    return readLocked(fRefused);
}

// The hash depends on the order of the bytes and wraps at 32 bits. A count of 0 reads nothing and
// returns the starting value.
UInt32 SimulatedPrinterDevice::Checksum(const UInt8* bytes, std::size_t count) {
    UInt32 hash = 2166136261u;
    for (std::size_t i = 0; i < count; ++i) {
        hash ^= bytes[i];
        hash *= 16777619u;
    }
    return hash;
}
