/*
 * Passes debug lines to the installed sink or, with none set, to standard error. One mutex is held
 * even while the sink runs, so a sink must not call either function here.
 */
#include "station/app/DebugConsole.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex gSinkLock;
DebugConsoleSink gSink;

} // namespace

void WriteToDebugConsole(const std::string& line) {
    std::lock_guard lock(gSinkLock);
    if (gSink) {
        gSink(line);
        return;
    }
    const std::string text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr); // one write, so lines of two threads never mix
}

DebugConsoleSink SetDebugConsoleSink(DebugConsoleSink sink) {
    std::lock_guard lock(gSinkLock);
    std::swap(gSink, sink);
    return sink;
}
