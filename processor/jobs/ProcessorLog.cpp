/*
 * Builds each entry from the bundle's name, a time string and the caller's text, then sends the
 * same line to the log file and to standard error. A null text gives an entry with nothing after
 * the arrow.
 */
#include "processor/jobs/ProcessorLog.h"

#include "foundation/TimeStrings.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/posix/AppendFile.h"

#include <cstdio>
#include <string>

std::filesystem::path processorLogFilePath() {
    return cocoa::ApplicationFolder() / kProcessorLogFileName;
}

void writeToLogFile(const char* text) {
    const std::string bundle = cocoa::BundleContentsFolder().parent_path().filename().string();
    char when[80];
    getStdCDateTime(when, "%a %b %e %H:%M:%S %Y");
    const std::string entry = "[" + bundle + " " + when + "] ==> " + (text != nullptr ? text : "") + "\n";
    AppendRecordToFile(processorLogFilePath(), entry.data(), entry.size());
    std::fprintf(stderr, "%s", entry.c_str());
}

void writeStartupHeaderToLogFile() {
    writeToLogFile(cocoa::BundleContentsFolder().parent_path().string().c_str());
}
