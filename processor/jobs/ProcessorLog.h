// The processor's debug log, "NelvTamsellLog.txt" in the folder that holds its bundle: one line per entry,
// "[<bundle> <asctime>] ==> <text>", appended in one write so that lines of two programs never mix; each entry also
// goes to the system log (standard error).
#pragma once

#include <filesystem>

inline constexpr const char* kProcessorLogFileName = "NelvTamsellLog.txt";

std::filesystem::path processorLogFilePath();
void writeToLogFile(const char* text);
// The bundle's path as an entry.
void writeStartupHeaderToLogFile();
