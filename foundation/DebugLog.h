// The plain-text debug log beside the application, "NelvProcessorLog.txt", that records when the high-quality
// resize starts and finishes. Both the station and the print processor append to the same file; writing it never
// fails loudly (an entry that cannot be written is lost and the caller goes on).
#pragma once

#include <cstddef>
#include <filesystem>

// Longest entry with its line feed; a longer message is cut at the end to fit.
constexpr std::size_t kDebugLogEntryBytes = 1000;

// The log file: in the folder that holds the application bundle; for a program that does not run from a bundle,
// in the user's state folder ($XDG_STATE_HOME, else ~/.local/state); empty when there is none. Written 0600.
std::filesystem::path debugLogFilePath();

// Appends "[<bundle name> <local time as asctime gives it>] ==> <message>" and a line feed, in one write so that
// entries of two programs never mix. The message is Mac OS Roman; null counts as empty.
void writeToDebugLogFile(const char* message);
