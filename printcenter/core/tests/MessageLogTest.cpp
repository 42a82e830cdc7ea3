// The log file, the message routing to owners and the console, and the stopwatch.
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/myTimer.h"

#include "platform/testing/VirtualClock.h"
#include "printcenter/testsupport/PrintCenterTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using pctest::CaughtConsole;
using pctest::ReadFile;
using pctest::RecordingOwner;

// Checks when lines reach the log file, which owner receives a message and how the stopwatch
// counts. The log tests read the whole file back, so the expected strings fix the order of lines
// and their exact endings. Recording owners and a caught console show where each message went. The
// timer test uses a virtual clock moved by hand, in ticks of a sixtieth of a second.
class MessageLogTest : public pctest::PrintCenterWorld {
protected:
    std::string logFile() const { return ReadFile(MessageLog::LogFilePath()); }
};

TEST_F(MessageLogTest, FileLinesAfterInitOnlyAndNothingAfterClose) {
    CaughtConsole console;
    // Before InitLog a line goes to the console, with a notice, and is not kept for the file.
    MessageLog::LogMessage("too early");
    EXPECT_TRUE(console.contains("MessageLog::LogMessage => Log NOT Created Yet..."));
    EXPECT_TRUE(console.contains("NSLog: [too early]"));

    pctest::WriteFile(MessageLog::LogFilePath(), "left from the last run\n");
    MessageLog::InitLog();
    EXPECT_EQ(MessageLog::LogFilePath(), (applicationFolder() / "Nelv-PrintCenterLog.txt").string());
    EXPECT_EQ(logFile(), "") << "emptied at launch";
    MessageLog::LogMessage("first");
    MessageLog::LogMessage("second\r");
    // LogMessage adds the line feed itself and leaves a carriage return in the text alone, hence
    // the \r\n.
    EXPECT_EQ(logFile(), "first\nsecond\r\n");
    MessageLog::CloseLog();
    MessageLog::LogMessage("after the end");
    EXPECT_EQ(logFile(), "first\nsecond\r\n");
}

TEST_F(MessageLogTest, OnlyItsOwnerReadsTheLog) {
    namespace fs = std::filesystem;
    // Read and write for the owner and nothing for group or others, which is mode 0600.
    const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    MessageLog::InitLog(); // a new file
    EXPECT_EQ(fs::status(MessageLog::LogFilePath()).permissions() & fs::perms::all, ownerOnly);
    MessageLog::CloseLog();
    // Opening an existing file does not change its mode, so InitLog has to narrow it explicitly
    // for this second run.
    fs::permissions(MessageLog::LogFilePath(), fs::perms(0644));
    MessageLog::InitLog(); // the file of an earlier run that others could read
    EXPECT_EQ(fs::status(MessageLog::LogFilePath()).permissions() & fs::perms::all, ownerOnly);
    MessageLog::CloseLog();
}

TEST_F(MessageLogTest, HexDumpShowsTheFirstThousandBytes) {
    MessageLog::InitLog();
    std::vector<unsigned char> bytes(1500, 0xA5);
    bytes[0] = 0x01;
    MessageLog::LogMessage(bytes.data(), bytes.size());
    const std::string line = logFile();
    // Of the 1500 bytes, 1000 are shown, each as two digits and a space, plus one line feed.
    ASSERT_EQ(line.size(), 3000u + 1);
    EXPECT_EQ(line.substr(0, 6), "01 a5 ");
    EXPECT_EQ(line.back(), '\n');
}

TEST_F(MessageLogTest, MessagesReachTheirOwnerOrTheDelegate) {
    RecordingOwner queue, delegate;
    CaughtConsole console;
    // The answer is 0 here and 1 once enableNSLog is set, as a later test shows.
    EXPECT_EQ(SetErrorMessage(nullptr, "before the delegate"), 0);
    EXPECT_TRUE(console.contains("SetErrorMessage => gApplicationDelegate IS NIL - View Not Created Yet!!!"));
    EXPECT_TRUE(console.contains("NSLog: [SetErrorMessage => before the delegate]"));
    SetStatusMessage(nullptr, "status too early");
    EXPECT_TRUE(console.contains("NSLog: [SetStatusMessage => status too early]"));

    gApplicationDelegate = &delegate;
    SetErrorMessage(&queue, "for the queue");
    SetErrorMessage(nullptr, "for the delegate");
    SetStatusMessage(&queue, "Idle");
    SetDebugErrorMessage(&queue, "hidden", false);
    SetDebugErrorMessage(&queue, "shown", true);
    // Error texts gain a carriage return on the way to the owner, while status texts arrive
    // unchanged. A debug message arrives only when its flag is true.
    EXPECT_EQ(queue.errors(), (std::vector<std::string>{"for the queue\r", "shown\r"}));
    EXPECT_EQ(queue.statuses(), (std::vector<std::string>{"Idle"}));
    EXPECT_EQ(delegate.errors(), (std::vector<std::string>{"for the delegate\r"}));
}

TEST_F(MessageLogTest, EnableNSLogCopiesToConsoleAndFile) {
    RecordingOwner queue;
    MessageLog::InitLog();
    // A direct call writes to the file whatever enableNSLog says; the setting governs only the
    // copies made by the Set... functions.
    MessageLog::LogMessage("written directly");
    SetErrorMessage(&queue, "quiet");
    EXPECT_EQ(logFile(), "written directly\n") << "with logging off only the direct lines reach the file";

    setDefault("enableNSLog", 1);
    CaughtConsole console;
    EXPECT_EQ(SetErrorMessage(&queue, "loud"), 1);
    SetStatusMessage(&queue, "Busy");
    // Its flag is false, yet with logging on the text still reaches the file.
    SetDebugErrorMessage(&queue, "debug", false);
    EXPECT_TRUE(console.contains("loud"));
    EXPECT_TRUE(console.contains("Busy"));
    EXPECT_EQ(logFile(), "written directly\n\xA5 loud\r\n\xA5 SetStatusMessage = [Busy]\r\n\xA5 debug\r\n");
}

TEST(MyTimer, ReportsAndRestartsFromTheReport) {
    ScopedVirtualClock clock;
    myTimer timer;
    clock->advance(90);
    // 90 ticks are 1.5 seconds, and the field of eight characters puts three spaces before the
    // number, after the one that follows the label.
    EXPECT_EQ(timer.formTotalElapsedTime("Step"), "Step    1.500 seconds.");
    clock->advance(30);
    EXPECT_EQ(timer.formTotalElapsedTime("Step"), "Step    0.500 seconds.") << "measured from the first report";
    EXPECT_EQ(timer.fLastReport, "Step    0.500 seconds.");

    clock->advance(60);
    // Counted from the second report, which restarted the watch.
    EXPECT_DOUBLE_EQ(timer.getTotalElapsedSeconds2(false), 1.0);
    clock->advance(60);
    EXPECT_DOUBLE_EQ(timer.getTotalElapsedSeconds2(true), 2.0) << "still running after a look without stop";
    clock->advance(60);
    EXPECT_DOUBLE_EQ(timer.getTotalElapsedSeconds(), 2.0) << "stopped";

    RecordingOwner owner;
    myTimer shown;
    shown.fOwner = &owner;
    shown.fRestartAfterReport = false;
    // Six ticks make 0.1 seconds.
    clock->advance(6);
    shown.showTotalElapsedTime("Load");
    EXPECT_EQ(owner.errors(), (std::vector<std::string>{"Load    0.100 seconds.\r"}));
}

} // namespace
