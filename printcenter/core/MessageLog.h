// How every part of the print center reports: SetErrorMessage (a line for an owner's log pane), SetStatusMessage
// (its status text) and SetDebugErrorMessage (a line that only optionally reaches the pane). The owner is the
// printer queue that runs a driver, or the application delegate when none is given. With the setting
// "enableNSLog" on, every text also goes to the console and to the print center's log file, MessageLog, which the
// delegate also writes directly. Texts are Mac OS Roman bytes; "\r" is a line break.
#pragma once

#include <atomic>
#include <string>

// Whoever a message is for: a log pane and a status text. Called on the sender's thread; the receiver stores the
// text under its own lock.
class MessageOwner {
public:
    virtual ~MessageOwner() = default;
    virtual void outputError(const std::string& text) = 0;
    virtual void setStatus(const std::string& text) = 0;
};

// The application delegate, the receiver of messages without an owner; null until it starts launching.
extern std::atomic<MessageOwner*> gApplicationDelegate;

// The bullet (Mac OS Roman 0xA5) that begins the file's message lines.
constexpr char kBulletByte = '\xA5';

// The log file "Nelv-PrintCenterLog.txt" next to the application bundle, emptied when it is opened at launch.
class MessageLog {
public:
    MessageLog() = delete;

    static void InitLog();
    // The text and a line feed; before InitLog only to the console, after CloseLog nowhere.
    static void LogMessage(const std::string& text);
    // The first 1,000 bytes as "%02x " each, one line.
    static void LogMessage(const unsigned char* data, unsigned long length);
    static void CloseLog();
    // Back to the state before InitLog (no file; lines to the console only), for a process that begins its log
    // again: each test of the print center starts as a fresh launch does.
    static void ResetLog();

    // Where InitLog opens the file.
    static std::string LogFilePath();
};

// Returns the "enableNSLog" setting (0 off).
long SetErrorMessage(MessageOwner* owner, const std::string& text);
void SetDebugErrorMessage(MessageOwner* owner, const std::string& text, bool show);
void SetStatusMessage(MessageOwner* owner, const std::string& text);

// A file name as a log line shows it: control bytes and the backslash written as escapes (\n, \r, \t, \\, \x1b),
// so that a name holding a line break cannot split its line or make one that looks like another.
std::string EscapedForLog(const std::string& name);

// Messages with a printf format, as the drivers write most of theirs.
std::string FormatMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
