// Console lines: one mutex keeps the lines of the many threads whole.
#include "platform/appkit/NSLog.h"

#include "platform/carbon/TextEncoding.h"
#include "platform/cocoa/NSBundle.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace cocoa {

namespace {

// Writes console lines to standard error or hands them to an installed sink. NSLog converts the
// text, then holds gConsoleLock while it either prints the stamped line or copies gSink;
// SetConsoleSink swaps the sink under the same lock.
std::mutex gConsoleLock;
ConsoleSink gSink;

std::string Stamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The remainder keeps the part below one second: 1700000000123 gives 123.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    char result[96];
    std::snprintf(result, sizeof result, "%s.%03d", text, int(millis));
    return result;
}

} // namespace

void NSLog(std::string_view macRomanText) {
    if (!macRomanText.empty() && (macRomanText.back() == '\n' || macRomanText.back() == '\r'))
        macRomanText.remove_suffix(1);
    const std::string line = MacRomanToUTF8(macRomanText);
    ConsoleSink sink;
    {
        std::lock_guard lock(gConsoleLock);
        sink = gSink;
        if (!sink) {
            const std::string program = ExecutablePath().filename().string();
            std::fprintf(stderr, "%s %s[%d] %s\n", Stamp().c_str(), program.c_str(), int(::getpid()), line.c_str());
            std::fflush(stderr);
            return;
        }
    }
    // Called on a copy after the lock is released, so the sink may itself call NSLog or
    // SetConsoleSink without deadlocking. Several threads can be inside it at once.
    sink(line);
}

ConsoleSink SetConsoleSink(ConsoleSink sink) {
    std::lock_guard lock(gConsoleLock);
    ConsoleSink previous = std::move(gSink);
    gSink = std::move(sink);
    return previous;
}

} // namespace cocoa
