// The system console of the programs' NSLog lines: standard error, one line per call, stamped with the date,
// the program's name and its process id. Texts are Mac OS Roman, as everywhere in the programs, and reach the
// console as UTF-8. Tests catch the lines with a sink instead.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace cocoa {

// Writes the text as one console line (a trailing line break of the text is not doubled).
void NSLog(std::string_view macRomanText);

// Receives each console line (UTF-8, without the stamp) in place of standard error; an empty function restores
// standard error. Returns the sink it replaced.
using ConsoleSink = std::function<void(const std::string& utf8Line)>;
ConsoleSink SetConsoleSink(ConsoleSink sink);

} // namespace cocoa
