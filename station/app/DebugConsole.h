// The station's debug console: lines for whoever watches the program (standard error), never shown to the
// operator. What the helper programs and scripts did is written there; tests catch the lines with a sink.
#pragma once

#include <functional>
#include <string>

// One line (a line feed is added).
void WriteToDebugConsole(const std::string& line);
// Where the lines go instead of standard error while set (empty restores standard error); returns the one before.
using DebugConsoleSink = std::function<void(const std::string& line)>;
DebugConsoleSink SetDebugConsoleSink(DebugConsoleSink sink);
