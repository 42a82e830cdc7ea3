// The log file and the message routing. The file is written only under its lock; the receivers keep their own
// locks, and no lock of this file is held while a receiver is called.
#include "printcenter/core/MessageLog.h"

#include "platform/appkit/NSFileHandle.h"
#include "platform/appkit/NSLog.h"
#include "platform/cocoa/NSBundle.h"
#include "printcenter/core/Preferences.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>

std::atomic<MessageOwner*> gApplicationDelegate{nullptr};

namespace {

// The state decides where a line goes: to the console before the log is created, to the file while
// it is open, nowhere once it is closed.
enum class LogState { NotCreated, Open, Closed };

// Guards the state and the file handle together, so that no thread sees one changed without the
// other.
std::mutex gLogThreadLock;
LogState gLogState = LogState::NotCreated;
std::unique_ptr<cocoa::NSFileHandle> gLogFile;

// The delegate is loaded once and the callers test and use that same pointer, so a change of the
// delegate between their test and their call cannot hand them a null.
MessageOwner* Receiver(MessageOwner* owner) {
    return owner ? owner : gApplicationDelegate.load();
}

} // namespace

std::string MessageLog::LogFilePath() {
    return (cocoa::ApplicationFolder() / "Nelv-PrintCenterLog.txt").string();
}

void MessageLog::InitLog() {
    // Opening and narrowing are done before the lock is taken, so threads that log meanwhile wait
    // only for the exchange of handle and state.
    std::unique_ptr<cocoa::NSFileHandle> file = cocoa::NSFileHandle::fileHandleForWritingAtPath(LogFilePath(), true);
    // The log names customers' jobs and folders: a log left readable to others by an earlier version is narrowed.
    std::error_code ec;
    // With the error code passed, a failure to change the permissions does not throw; it is
    // ignored and logging goes on.
    if (file)
        std::filesystem::permissions(LogFilePath(),
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
    std::lock_guard lock(gLogThreadLock);
    gLogFile = std::move(file); // a file that cannot be opened leaves writes failing silently
    gLogState = LogState::Open;
}

void MessageLog::LogMessage(const std::string& text) {
    {
        // The inner block ends the lock before the console calls below, which need neither the
        // file nor the state.
        std::lock_guard lock(gLogThreadLock);
        if (gLogState == LogState::Open) {
            if (gLogFile) {
                // Text and line feed go out in one write under the lock, so lines from two threads
                // do not mix.
                const std::string line = text + "\n";
                gLogFile->writeData(line.data(), line.size());
            }
            // Reached without a file too: once the log counts as open, a line that has nowhere to
            // go is dropped, not sent to the console.
            return;
        }
        if (gLogState == LogState::Closed)
            return;
    }
    cocoa::NSLog("MessageLog::LogMessage => Log NOT Created Yet...");
    cocoa::NSLog("NSLog: [" + text + "]");
}

void MessageLog::LogMessage(const unsigned char* data, unsigned long length) {
    // The cap bounds the line at 3,000 characters, three for each byte. Null data skips the loop
    // and logs an empty line.
    const unsigned long n = length < 1000 ? length : 1000;
    std::string line;
    line.reserve(n * 3);
    // Two digits, the space and the terminating zero: byte 10 becomes "0a ".
    char hex[4];
    for (unsigned long i = 0; data != nullptr && i < n; ++i) {
        std::snprintf(hex, sizeof hex, "%02x ", unsigned(data[i]));
        line += hex;
    }
    LogMessage(line);
}

void MessageLog::CloseLog() {
    std::lock_guard lock(gLogThreadLock);
    gLogFile.reset();
    // Closed is kept apart from NotCreated so that late messages, during shutdown for instance,
    // end silently instead of going to the console.
    gLogState = LogState::Closed;
}

void MessageLog::ResetLog() {
    std::lock_guard lock(gLogThreadLock);
    gLogFile.reset();
    gLogState = LogState::NotCreated;
}

long SetErrorMessage(MessageOwner* owner, const std::string& text) {
    if (MessageOwner* receiver = Receiver(owner)) {
        // The receiver is called first, before the setting is read and with no lock held here, so
        // its pane gets the line whether logging is on or off.
        receiver->outputError(text + "\r");
    } else {
        cocoa::NSLog("SetErrorMessage => gApplicationDelegate IS NIL - View Not Created Yet!!!");
        cocoa::NSLog("NSLog: [SetErrorMessage => " + text + "]");
    }
    // Read from the settings at each message, so switching it in the preferences sheet works from
    // the next message on. The same value decides and is returned.
    const long enabled = Preferences::getEnableNSLog();
    if (enabled != 0) {
        cocoa::NSLog(text);
        // LogMessage adds a line feed after this "\r", so each message in the file ends with both.
        MessageLog::LogMessage(std::string(1, kBulletByte) + " " + text + "\r");
    }
    return enabled;
}

void SetDebugErrorMessage(MessageOwner* owner, const std::string& text, bool show) {
    // With show false neither the receiver nor the notice about a missing one is used; the console
    // and the file still get the text if logging is on.
    if (show) {
        if (MessageOwner* receiver = Receiver(owner)) {
            receiver->outputError(text + "\r");
        } else {
            cocoa::NSLog("SetDebugErrorMessage => gApplicationDelegate IS NIL - View Not Created Yet!!!");
            cocoa::NSLog("NSLog: [SetDebugErrorMessage => " + text + "]");
        }
    }
    if (Preferences::getEnableNSLog() != 0) {
        cocoa::NSLog(text);
        MessageLog::LogMessage(std::string(1, kBulletByte) + " " + text + "\r");
    }
}

void SetStatusMessage(MessageOwner* owner, const std::string& text) {
    if (MessageOwner* receiver = Receiver(owner)) {
        // A status is handed over without the "\r" that log pane lines get.
        receiver->setStatus(text);
    } else {
        cocoa::NSLog("SetStatusMessage => gApplicationDelegate IS NIL - View Not Created Yet!!!");
        cocoa::NSLog("NSLog: [SetStatusMessage => " + text + "]");
    }
    if (Preferences::getEnableNSLog() != 0) {
        cocoa::NSLog(text);
        MessageLog::LogMessage(std::string(1, kBulletByte) + " SetStatusMessage = [" + text + "]\r");
    }
}

std::string FormatMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The text is formatted twice, first to measure it and then to write it. The first pass uses
    // up its argument list, so it must run on a copy.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        // One byte more for the terminating zero, cut off again afterwards: a text of 2 characters
        // is written into 3 bytes and resized to 2. A length of 0 or a negative one, a format
        // error, gives an empty string.
        text.resize(std::size_t(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(std::size_t(length));
    }
    va_end(args);
    return text;
}

std::string EscapedForLog(const std::string& name) {
    std::string text;
    text.reserve(name.size());
    for (const char c : name) {
        // Where char is signed, bytes from 128 up are negative and would pass the test for values
        // below 32. As unsigned, Mac OS Roman letters such as 0xA5 stay as they are.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\n':
            text += "\\n";
            break;
        case '\r':
            text += "\\r";
            break;
        case '\t':
            text += "\\t";
            break;
        case '\\':
            // Doubling the backslash keeps names apart: a real line break shows as \n, a backslash
            // followed by the letter n as \\n.
            text += "\\\\";
            break;
        default:
            if (byte < 32 || byte == 127) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\x%02x", unsigned(byte));
                text += escape;
            } else {
                text += c;
            }
        }
    }
    return text;
}
