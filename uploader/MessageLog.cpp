// The message log's lines are built and written under one lock, from reading the time to the flush, so that
// lines of the many threads never interleave.
#include "uploader/MessageLog.h"

#include "platform/appkit/NSLog.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/posix/StandardStreams.h"
#include "platform/posix/XdgFolders.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>

bool gDoShowDebug = true;

namespace {

std::mutex gLogThreadLock;
std::ofstream gLogFile;
bool gLogOpen = false;

} // namespace

void MessageLog::InitLog() {
    std::string name =
        cocoa::InfoString("CFBundleDisplayName").value_or(cocoa::InfoString("CFBundleName").value_or(""));
    InitLogAt(cocoa::ApplicationFolder() / (name + "Log.txt"));
}

void MessageLog::InitLogAt(const std::filesystem::path& file) {
    std::lock_guard lock(gLogThreadLock);
    if (gLogFile.is_open())
        gLogFile.close();
    gLogFile.clear();
    // Owner-only before anything is written into it: the log names the login and the folders.
    posix::MakePrivateFile(file);
    gLogFile.open(file, std::ios::out | std::ios::trunc);
    // The log names customers' orders and folders: for its owner only, even when an earlier run left it readable.
    std::error_code ec;
    if (gLogFile.is_open())
        std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     ec);
    // A file that cannot be opened leaves the stream failed: lines are then lost, but writers never block.
    gLogOpen = true;
}

void MessageLog::LogMessage(const char* message, bool echo) {
    {
        std::lock_guard lock(gLogThreadLock);
        if (!gLogOpen) {
            cocoa::NSLog("Logfile may be closed already????");
        } else {
            std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            char stamp[32];
            std::strftime(stamp, sizeof stamp, "%a %b %e %H:%M:%S %Y", &local); // asctime's form
            char line[1000];
            std::snprintf(line, sizeof line, "[%s] ==> %s", stamp, message ? message : "");
            gLogFile << line << '\n';
            gLogFile.flush();
        }
    }
    if (echo)
        cocoa::NSLog(std::string("NSLog = ") + (message ? message : ""));
}

void MessageLog::CloseLog() {
    std::lock_guard lock(gLogThreadLock);
    if (gLogFile.is_open())
        gLogFile.close();
    gLogOpen = false;
}

void logMessageToCocoaView(void* view, const std::string& text, bool) {
    if (!view)
        cocoa::NSLog("NSLog = " + text);
}

void myPrintf(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

void myPrintfDebug(const char* text) {
    if (gDoShowDebug)
        myPrintf(text);
}

std::filesystem::path ConsoleLogFileFor(const std::filesystem::path& documentsFolder, double seconds) {
    std::time_t when = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&when, &local);
    char date[32];
    // %G is the ISO week-based year, the "YYYY" of the Unicode date pattern.
    std::strftime(date, sizeof date, "%G-%m-%d", &local);
    return documentsFolder / (std::string("myConsole_") + date + ".log");
}

std::filesystem::path RedirectConsoleToLogFile() {
    // Whatever happens below, the console's descriptor is never left closed for another file to take.
    posix::KeepStandardDescriptorsOpen();
    const double now = double(std::time(nullptr));
    std::string reasons;
    for (const std::filesystem::path& folder : {posix::DocumentsFolder(), posix::StateHome() / "Nelv-FTPUploader"}) {
        if (folder.empty() || folder.is_relative())
            continue;
        const std::filesystem::path file = ConsoleLogFileFor(folder, now);
        posix::FileError error;
        std::fflush(stderr);
        if (posix::RedirectStandardErrorToFile(file, &error))
            return file;
        reasons += " " + error.message + ";";
    }
    std::fputs(("The console log could not be opened; the console stays on standard error:" + reasons + "\n").c_str(),
               stderr);
    return {};
}

void myNSLog(const std::string& text) {
    cocoa::NSLog(text);
    MessageLog::LogMessage(text);
}
