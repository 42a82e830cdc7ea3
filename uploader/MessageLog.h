// The uploader's three reports: the message log (a text file beside the application, emptied at every launch,
// one time-stamped line per event), the console log (standard error sent into a dated file in the Documents
// folder, appended across launches) and a few lines on standard output.
#pragma once

#include <filesystem>
#include <string>

class MessageLog {
public:
    // Opens the message log in the folder holding the bundle, named after the bundle's display name (else its
    // name) + "Log.txt", emptying it.
    static void InitLog();
    // The same at a given file (tests, and InitLog itself).
    static void InitLogAt(const std::filesystem::path& file);
    static void LogMessage(const char* message, bool echo);
    static void LogMessage(const std::string& message) { LogMessage(message.c_str(), false); }
    // Closes the file; later lines only reach the console ("Logfile may be closed already????"). The lock stays
    // for the life of the process, so a thread logging while the program quits never uses a freed lock.
    static void CloseLog();
};

// With a view nothing happens; without one the text goes to the console as "NSLog = %s".
void logMessageToCocoaView(void* view, const std::string& text, bool flag);
// The text as it is, on standard output; the debug form only while gDoShowDebug is on.
void myPrintf(const char* text);
void myPrintfDebug(const char* text);
extern bool gDoShowDebug;

// Turns ':' into '-' and leaves every other character: the capture-date reader's colon rule.
struct testfunctor {
    void operator()(char& c) const {
        if (c == ':')
            c = '-';
    }
};

// Sends standard error, appending, to "myConsole_YYYY-MM-dd.log" in the Documents folder (the week-based year, as
// the file names of earlier versions have it), made when missing; where that fails, to the same name in the
// uploader's state folder. The file is readable by its owner only. Answers the file used; empty when neither could
// be opened, and standard error then stays where it was (never closed).
std::filesystem::path RedirectConsoleToLogFile();
// The file RedirectConsoleToLogFile uses for that moment (seconds since 1970).
std::filesystem::path ConsoleLogFileFor(const std::filesystem::path& documentsFolder, double seconds);

// A line for both the console and the message log.
void myNSLog(const std::string& text);
