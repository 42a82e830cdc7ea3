// The stopwatch's arithmetic and the debug log's entries: their form, their order, a message too long for an entry,
// and two processes appending at once without mixing their lines.
#include "foundation/DebugLog.h"
#include "foundation/DebugTimer.h"

#include "foundation/tests/FoundationTestSupport.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/testing/ScopedProcessSettings.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Checks a tick stopwatch under a virtual clock, then a log file kept beside a made-up application
// bundle in a temporary folder. The fixture points the executable path into that bundle and fixes
// the date, so the log's place and its stamps can be predicted; tear-down clears the path and
// removes the folder. The last test starts this same binary twice, passes the bundle's path and a
// tag through the environment, waits for both children and then examines the log they shared.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// WriterProcess writes when both variables are set. In an ordinary run they are absent and it
// skips itself.
constexpr const char* kWriterVariable = "NELV_DEBUG_LOG_TEST_EXECUTABLE";
constexpr const char* kTagVariable = "NELV_DEBUG_LOG_TEST_TAG";
// Shared by the writer's loop and the parent's count, so two writers must leave 2,000 lines.
constexpr int kLinesPerWriter = 1000;

// A file that cannot be opened gives an empty vector, so a missing log shows up as a wrong count.
// A closing line feed adds no empty line at the end.
std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The suite's name is part of the filter string TwoProgramsNeverMixTheirLines gives its children,
// so both must change together.
class DebugLog : public FoundationTest {
protected:
    void SetUp() override {
        // The process id keeps a child's folder apart from its parent's, although both use this
        // fixture. That is why the parent has to hand over its own executable path.
        fRoot = fs::temp_directory_path() / ("nelv-debuglog-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(fRoot);
        fs::create_directories(fRoot / "Applications" / "Nelv-X.app" / "Contents" / "MacOS");
        fExecutable = fRoot / "Applications" / "Nelv-X.app" / "Contents" / "MacOS" / "Nelv-X";
        cocoa::SetExecutablePath(fExecutable);
        // The weekday is left 0, yet the entries must read "Mon": 14 December 2026 is a Monday.
        DateTimeRec date{2026, 12, 14, 21, 15, 41, 0};
        clock->setLocalDate(date);
    }
    void TearDown() override {
        // Drops the path before its folder goes, so that later tests in this process do not point
        // into a removed tree.
        cocoa::SetExecutablePath({});
        fs::remove_all(fRoot);
    }

    // The log lies next to the .app folder, not inside it.
    fs::path logFile() const { return fRoot / "Applications" / "NelvProcessorLog.txt"; }

    fs::path fRoot;
    fs::path fExecutable;
};

TEST(DebugTimer, IntervalsAddUpInTicksAndSeconds) {
    ScopedVirtualClock clock;
    debugTimer timer;
    EXPECT_EQ(timer.GetNetTicks(), 0u);
    EXPECT_EQ(timer.GetAddCount(), 0u);
    timer.StartTimer();
    clock->advance(30);
    timer.StopTimer();
    timer.AddToTotal();
    // A second stop without a start measures from the first stop.
    clock->advance(60);
    timer.StopTimer();
    timer.AddToTotal();
    // Each stop and add contributes one interval: 30 ticks, then 60, which makes 90 ticks and a
    // count of 2.
    EXPECT_EQ(timer.GetNetTicks(), 90u);
    EXPECT_EQ(timer.GetAddCount(), 2u);
    // At 60 ticks a second, 90 ticks are 1.5 seconds.
    EXPECT_FLOAT_EQ(timer.ComputeNetTicksInSeconds(), 1.5f);
    timer.ResetTimer();
    EXPECT_EQ(timer.GetNetTicks(), 0u);
    EXPECT_EQ(timer.GetAddCount(), 0u);
}

TEST(DebugTimer, TickDifferencesWrapAsUnsignedNumbers) {
    // The clock starts at 0xFFFFFFF6. Twenty ticks later it has passed 2^32 and reads 10 in 32
    // bits; 10 minus 0xFFFFFFF6, taken modulo 2^32, is still 20.
    ScopedVirtualClock clock(0xFFFFFFFFull - 9);
    debugTimer timer;
    timer.StartTimer();
    clock->advance(20);
    timer.StopTimer();
    timer.AddToTotal();
    EXPECT_EQ(timer.GetNetTicks(), 20u);
}

TEST_F(DebugLog, EntriesFollowInCallOrderAfterWhatWasThere) {
    { std::ofstream(logFile()) << "earlier\n"; }
    writeToDebugLogFile("first");
    // Sixty ticks are one second, which moves the stamp from 21:15:41 to 21:15:42.
    clock->advance(60);
    writeToDebugLogFile("Begin Better Resizing\n");
    // A null message is logged like an empty one: the stamp and the arrow with nothing after them.
    writeToDebugLogFile(nullptr);
    const std::vector<std::string> expected = {
        "earlier",
        "[Nelv-X.app Mon Dec 14 21:15:41 2026] ==> first",
        "[Nelv-X.app Mon Dec 14 21:15:42 2026] ==> Begin Better Resizing",
        "", // the message's own line feed leaves an empty line
        "[Nelv-X.app Mon Dec 14 21:15:42 2026] ==> ",
    };
    EXPECT_EQ(Lines(logFile()), expected);
}

TEST_F(DebugLog, ALongMessageIsCutToFitOneEntry) {
    const std::string message(2000, 'm');
    writeToDebugLogFile(message.c_str());
    std::ifstream in(logFile(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // The limit covers the whole entry, stamp and line feed included. The message is what gets
    // shortened, and the line feed keeps its place as the last byte.
    ASSERT_EQ(text.size(), kDebugLogEntryBytes);
    EXPECT_EQ(text.back(), '\n');
    // Searching backwards from position 0 can match just at the start, so this is a "begins with"
    // test.
    EXPECT_EQ(text.rfind("[Nelv-X.app Mon Dec 14 21:15:41 2026] ==> mmm", 0), 0u);
    EXPECT_EQ(text.find('\n'), kDebugLogEntryBytes - 1);
}

TEST_F(DebugLog, AnUnwritableFolderLosesTheEntryQuietly) {
    fs::remove_all(fRoot / "Applications");
    writeToDebugLogFile("lost");
    EXPECT_FALSE(fs::exists(logFile()));
    EXPECT_TRUE(alerts->requests().empty());
}

TEST_F(DebugLog, OnlyItsOwnerReadsTheLog) {
    writeToDebugLogFile("first");
    EXPECT_EQ(fs::status(logFile()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // A log that others were given rights to is made private again.
    fs::permissions(logFile(), fs::perms(0644));
    writeToDebugLogFile("second");
    EXPECT_EQ(fs::status(logFile()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // Two lines show that tightening the rights kept the first entry instead of starting a new
    // file.
    EXPECT_EQ(Lines(logFile()).size(), 2u);
}

TEST_F(DebugLog, AProgramOutsideABundleLogsToTheStateFolder) {
    const fs::path state = fRoot / "state" / "nelv";
    ScopedEnv stateHome("XDG_STATE_HOME", state.c_str());
    // Each path lacks an .app folder where a bundle has one: the first is too short, the second is
    // an ordinary install path, and the third has Contents/MacOS under a folder of another name.
    for (const fs::path& executable : {fs::path("/nelv-processor"), fs::path("/usr/local/bin/nelv-processor"),
                                       fRoot / "Contents" / "MacOS" / "Nelv-X"}) {
        SCOPED_TRACE(executable);
        cocoa::SetExecutablePath(executable);
        EXPECT_EQ(debugLogFilePath(), state / "NelvProcessorLog.txt");
    }
    writeToDebugLogFile("outside");
    const std::vector<std::string> lines = Lines(state / "NelvProcessorLog.txt");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with("21:15:41 2026] ==> outside")) << lines[0];
    // SetUp does not make this folder; logging creates it, open to its owner alone.
    EXPECT_EQ(fs::status(state).permissions() & fs::perms::all, fs::perms::owner_all);
}

// Run by TwoProgramsNeverMixTheirLines in a process of its own.
TEST_F(DebugLog, WriterProcess) {
    const char* executable = std::getenv(kWriterVariable);
    const char* tag = std::getenv(kTagVariable);
    if (executable == nullptr || tag == nullptr)
        GTEST_SKIP() << "only runs as the writer of another test";
    // Replaces the path SetUp made for this child, so that both writers append to the parent's
    // log.
    cocoa::SetExecutablePath(executable);
    const std::string filler(900, *tag);
    for (int i = 0; i < kLinesPerWriter; ++i) {
        char number[16];
        // Four fixed digits give each message the same length: tag, space, number, space and
        // filler make 1 + 1 + 4 + 1 + 900 = 907 characters.
        std::snprintf(number, sizeof number, "%04d", i);
        writeToDebugLogFile((std::string(tag) + " " + number + " " + filler).c_str());
    }
}

TEST_F(DebugLog, TwoProgramsNeverMixTheirLines) {
    std::vector<pid_t> writers;
    for (const char* tag : {"A", "B"}) {
        std::vector<std::string> environment;
        for (char** e = environ; *e != nullptr; ++e)
            environment.emplace_back(*e);
        environment.push_back(std::string(kWriterVariable) + "=" + fExecutable.string());
        environment.push_back(std::string(kTagVariable) + "=" + tag);
        // These pointers lead into the strings of environment, so they are taken after its last
        // push_back; growing the vector later could leave them dangling.
        std::vector<char*> envp;
        for (std::string& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string self = fs::read_symlink("/proc/self/exe").string();
        std::string filter = "--gtest_filter=DebugLog.WriterProcess";
        char* argv[] = {self.data(), filter.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Sends the child's standard output away, so its test report does not run into this one.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        // Nothing waits here, so the second writer can start while the first is still appending.
        const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(spawned, 0);
        writers.push_back(pid);
    }
    for (pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A skipped test also exits with 0, so this does not prove that anything was written. The
        // line count below does.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // "[Nelv-X.app Mon Dec 14 21:15:41 2026] ==> A 0001 AAAA…": the stamp, then one writer's whole message.
    const std::string prefix = "[Nelv-X.app ", arrow = "] ==> ";
    // "Mon Dec 14 21:15:41 2026" is 24 characters long.
    constexpr std::size_t kStamp = 24;
    // The number expected next from each writer. The two may alternate in any way, but each one's
    // own lines must come in order without gaps.
    int next[2] = {0, 0};
    const std::vector<std::string> lines = Lines(logFile());
    ASSERT_EQ(lines.size(), size_t(2 * kLinesPerWriter));
    for (const std::string& line : lines) {
        // 12 + 24 + 6 + 7 + 900 = 949 characters. Checking the length first keeps the fixed
        // offsets below inside the line.
        ASSERT_EQ(line.size(), prefix.size() + kStamp + arrow.size() + 7 + 900) << line.substr(0, 80);
        ASSERT_EQ(line.compare(0, prefix.size(), prefix), 0) << line.substr(0, 80);
        ASSERT_EQ(line.compare(prefix.size() + kStamp, arrow.size(), arrow), 0) << line.substr(0, 80);
        const std::string message = line.substr(prefix.size() + kStamp + arrow.size());
        const char tag = message[0];
        ASSERT_TRUE(tag == 'A' || tag == 'B') << line.substr(0, 80);
        EXPECT_EQ(message.substr(7), std::string(900, tag));
        const int writer = tag == 'A' ? 0 : 1;
        EXPECT_EQ(std::stoi(message.substr(2, 4)), next[writer]++);
    }
}

} // namespace
