// The program itself, run headless from a copy of its bundle with its own user folders: its first start makes
// every folder, SIGTERM ends it, the quit event on its command socket ends it, a second copy ends at once, and jobs
// survive SIGKILL at any moment: killed twenty times over a queue of fifty jobs and started once more, every job
// ends exactly once in its outcome folder.
#include "cmake/TestPaths.h"
#include "platform/ipc/CommandInterface.h"
#include "platform/testing/TempFolder.h"
#include "processor/program/tests/ProgramRuns.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Mac OS Roman "ƒ" is UTF-8 on disk.
const std::string kMark = "\xC6\x92";

class ProcessorProgram : public testing::Test {
protected:
    ProcessorProgram() {
        fApplications = fTemp.path() / "Applications";
        fs::create_directories(fApplications);
        fs::copy(nelvTestPath("NELV_PROCESSOR_BUNDLE"), fApplications / "Nelv-Processor.app",
                 fs::copy_options::recursive);
        for (const char* folder : {"home", "config", "data", "state", "run"})
            fs::create_directories(fTemp.path() / folder);
        chmod((fTemp.path() / "run").c_str(), 0700);
    }
    ~ProcessorProgram() override {
        for (pid_t pid : fRunning)
            if (pid > 0 && kill(pid, SIGKILL) == 0)
                waitpid(pid, nullptr, 0);
    }

    fs::path spool() const { return fApplications / ("Nelv-Processor Folder " + kMark); }
    fs::path jobs() const { return spool() / ("PRINT JOBS FOLDER " + kMark); }
    fs::path allFiles() const { return jobs() / "All Files"; }
    fs::path unknown() const { return spool() / ("UNKNOWN JOBS FOLDER " + kMark); }
    fs::path finished() const { return spool() / ("FINISHED JOBS FOLDER " + kMark); }

    // How a copy is started: whose runtime folder it has (none when empty; the test's own when not given) and, when
    // set, another user's folders and identity.
    struct Who {
        std::optional<std::string> runtime;
        uid_t user = uid_t(-1);
    };

    // Starts a copy, headless, its output appended to `log`.
    pid_t Start(const fs::path& log) { return Start(log, Who{}); }
    pid_t Start(const fs::path& log, const Who& who) {
        const fs::path own = who.user == uid_t(-1) ? fTemp.path() : fTemp.path() / "other";
        std::vector<std::string> env = {"HOME=" + (own / "home").string(),
                                        "XDG_CONFIG_HOME=" + (own / "config").string(),
                                        "XDG_DATA_HOME=" + (own / "data").string(),
                                        "XDG_STATE_HOME=" + (own / "state").string(),
                                        "NELV_FOLDER_REGISTRY=" + (fTemp.path() / "folder-ids").string(),
                                        "NELV_PRESENTER=headless",
                                        "PATH=/usr/bin:/bin"};
        const std::string runtime = who.runtime.value_or((fTemp.path() / "run").string());
        if (!runtime.empty())
            env.push_back("XDG_RUNTIME_DIR=" + runtime);
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        const std::string program = (fApplications / "Nelv-Processor.app/Contents/MacOS/Nelv-Processor").string();
        std::vector<char*> argv = {const_cast<char*>(program.c_str()), nullptr};
        pid_t pid = -1;
        if (who.user != uid_t(-1)) {
            // Another user: its own process and identity.
            pid = fork();
            if (pid == 0) {
                const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
                dup2(out, 1);
                dup2(out, 2);
                if (setgid(who.user) != 0 || setuid(who.user) != 0)
                    _exit(126);
                execve(program.c_str(), argv.data(), envp.data());
                _exit(127);
            }
        } else {
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
            const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
            posix_spawn_file_actions_destroy(&actions);
            EXPECT_EQ(started, 0) << program;
        }
        fRunning.push_back(pid);
        return pid > 0 ? pid : -1;
    }

    // The status it ended with (-1 when it had not ended within the time).
    int WaitFor(pid_t pid, std::chrono::milliseconds limit = 10s) {
        const int status = programruns::WaitForExit(pid, limit);
        if (status != -1)
            std::erase(fRunning, pid);
        return status;
    }

    template <class Condition> static bool WaitUntil(Condition condition, std::chrono::milliseconds limit = 10s) {
        return programruns::WaitUntil(condition, limit);
    }

    static std::vector<std::string> Files(const fs::path& folder) { return programruns::FileNames(folder); }

    static std::string ReadAll(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // A job as the station leaves it: written under its temporary name, then renamed into place.
    void DropJob(const std::string& name) {
        const fs::path temporary = jobs() / "TempFile";
        std::ofstream(temporary) << "job " << name << "\n";
        fs::rename(temporary, jobs() / name);
    }

    TempFolder fTemp;
    fs::path fApplications;
    std::vector<pid_t> fRunning;
};

TEST_F(ProcessorProgram, FirstStartMakesEveryFolderAndSigtermEndsIt) {
    const fs::path log = fTemp.path() / "processor.log";
    const pid_t pid = Start(log);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitUntil([&] { return ReadAll(log).find("EnableBackgroundPrinting") != std::string::npos; }))
        << ReadAll(log);
    const std::vector<fs::path> expected = {
        spool() / ("IMAGES FOLDER " + kMark),
        jobs(),
        jobs() / "All Files",
        finished(),
        unknown(),
        spool() / ("DATABASE FOLDER " + kMark),
        spool() / ("NELV GRAPHICS FOLDER " + kMark),
        fApplications / ("PRINT TO FILE FOLDER " + kMark),
        fApplications / "Nelv-PrintCenter Folder/Jobs In Spool",
        fApplications / "Nelv-PrintCenter Folder/Jobs Not Printed",
        fApplications / "Nelv-PrintCenter Folder/Jobs Printed",
        fApplications / "Nelv-PrintCenter Folder/Jobs Canceled",
        fApplications / "Nelv-PrintCenter Folder/Jobs Not Valid",
        fApplications / "Nelv-PrintCenter Folder/Jobs To Be Printed",
        fApplications / ("PRINT TO FILE FOLDER SET A" + kMark),
        fApplications / ("PRINT TO CD FOLDER SET A" + kMark),
        fApplications / ("NELV PREFERENCES FOLDER " + kMark),
    };
    for (const fs::path& folder : expected)
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
    // The processor runs: a job dropped now is taken (and, with no page renderer yet, filed as unknown).
    DropJob("first job");
    EXPECT_TRUE(WaitUntil([&] { return Files(unknown()) == std::vector<std::string>{"first job"}; }));
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid), 0) << ReadAll(log);
    EXPECT_NE(ReadAll(fApplications / "NelvTamsellLog.txt").find("Nelv-Processor.app"), std::string::npos);
    // The real start-up, a job and the quit read no hook slot that the wiring left empty.
    EXPECT_EQ(ReadAll(log).find("was read while empty"), std::string::npos) << ReadAll(log);
}

TEST_F(ProcessorProgram, ASecondCopyEndsAtOnceAndLeavesTheFirstRunning) {
    const pid_t first = Start(fTemp.path() / "first.log");
    ASSERT_TRUE(WaitUntil([&] { return fs::is_directory(allFiles()); }));
    const pid_t second = Start(fTemp.path() / "second.log");
    EXPECT_EQ(WaitFor(second), 0);
    EXPECT_NE(ReadAll(fTemp.path() / "second.log").find("Another version of Nelv-Processor is already running"),
              std::string::npos)
        << ReadAll(fTemp.path() / "second.log");
    EXPECT_EQ(WaitFor(first, 200ms), -1) << "the first copy ended";
    kill(first, SIGTERM);
    EXPECT_EQ(WaitFor(first), 0);
}

// Copies that do not share the user's runtime folder (a service, cron, ssh, su) or its user meet the lock in the
// spool folder: the second ends at once and takes no job, the first runs on and takes them all once.
TEST_F(ProcessorProgram, ASecondCopyWithAnotherOrNoRuntimeFolderOrAnotherUserDoesNotRun) {
    const fs::path other = fTemp.path() / "run-other";
    fs::create_directories(other);
    chmod(other.c_str(), 0700);
    struct Case {
        const char* what;
        Who who;
    } cases[] = {{"another runtime folder", {other.string()}},
                 {"no runtime folder", {std::string()}},
                 {"another user", {std::string(), 65534}}};
    const pid_t first = Start(fTemp.path() / "first.log");
    ASSERT_TRUE(WaitUntil([&] { return fs::is_directory(allFiles()); })) << ReadAll(fTemp.path() / "first.log");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.who.user != uid_t(-1)) {
            if (geteuid() != 0) {
                std::printf("(another user needs root: not run)\n");
                continue;
            }
            // The other user may write everything the first copy works on, and has folders of its own.
            for (const char* folder : {"other/home", "other/config", "other/data", "other/state"})
                fs::create_directories(fTemp.path() / folder);
            fs::permissions(fTemp.path(), fs::perms::all, fs::perm_options::add);
            for (const auto& entry : fs::recursive_directory_iterator(fTemp.path()))
                if (!entry.is_symlink())
                    fs::permissions(entry.path(), entry.is_directory() ? fs::perms::all : fs::perms(0666),
                                    fs::perm_options::add);
        }
        const fs::path log = fTemp.path() / (std::string(c.what) + ".log");
        const pid_t second = Start(log, c.who);
        ASSERT_GT(second, 0);
        EXPECT_GE(WaitFor(second), 0) << "the second copy runs too: " << ReadAll(log);
        // Refused as a second copy, or (another user, who cannot open the first copy's lock) by a lock it cannot take.
        const std::string said = ReadAll(log);
        EXPECT_TRUE(said.find("Another version of Nelv-Processor is already running") != std::string::npos ||
                    said.find("The spool folder could not be locked") != std::string::npos)
            << said;
        EXPECT_EQ(ReadAll(log).find("EnableBackgroundPrinting"), std::string::npos) << ReadAll(log);
        EXPECT_EQ(WaitFor(first, 200ms), -1) << "the first copy ended";
    }
    DropJob("after the second copies");
    EXPECT_TRUE(WaitUntil([&] { return Files(unknown()) == std::vector<std::string>{"after the second copies"}; }));
    kill(first, SIGTERM);
    EXPECT_EQ(WaitFor(first), 0);
}

TEST_F(ProcessorProgram, TheQuitEventOnItsCommandSocketEndsItAndOtherEventsAreRefused) {
    const fs::path log = fTemp.path() / "quit.log";
    const fs::path socket = fTemp.path() / "run" / "nelv-Nelv-Processor.sock";
    const pid_t pid = Start(log);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitUntil([&] { return ReadAll(log).find("EnableBackgroundPrinting") != std::string::npos; }))
        << ReadAll(log);
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(socket); })) << ReadAll(log);
    EXPECT_EQ(fs::status(socket).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // A second copy refused by the lock leaves the socket to the first.
    const pid_t second = Start(fTemp.path() / "second.log");
    EXPECT_EQ(WaitFor(second), 0);

    // An event the processor does not take is answered, and it runs on.
    const ipc::CommandResult unknown = ipc::SendCommand(socket, ipc::AppleEvent{"nelv", "rfsh", std::nullopt}, 5);
    ASSERT_TRUE(unknown.delivered) << unknown.error;
    ASSERT_TRUE(unknown.reply.has_value());
    EXPECT_EQ(unknown.reply->text.rfind("ERROR: unknown command", 0), 0u) << unknown.reply->text;
    EXPECT_EQ(WaitFor(pid, 300ms), -1) << "it ended on an event it does not take";

    // Idle, with nothing queued: the quit ends it the way its own quit does.
    const ipc::CommandResult quit = ipc::SendCommand(socket, ipc::AppleEvent{"aevt", "quit", std::nullopt}, 5);
    ASSERT_TRUE(quit.delivered) << quit.error;
    EXPECT_EQ(WaitFor(pid), 0) << ReadAll(log);
    EXPECT_FALSE(fs::exists(socket));
}

TEST_F(ProcessorProgram, KilledAtRandomMomentsItLosesNoJobAndTakesNoneTwice) {
    const fs::path log = fTemp.path() / "kills.log";
    // The folders of a first run.
    pid_t pid = Start(log);
    ASSERT_TRUE(WaitUntil([&] { return fs::is_directory(allFiles()); }));
    kill(pid, SIGTERM);
    ASSERT_EQ(WaitFor(pid), 0);

    constexpr int kJobs = 50;
    constexpr int kKills = 20;
    std::set<std::string> dropped;
    int next = 0;
    auto dropSome = [&](int count) {
        for (int i = 0; i < count && next < kJobs; ++i, ++next) {
            char name[32];
            std::snprintf(name, sizeof name, "Job %02d", next + 1);
            DropJob(name);
            dropped.insert(name);
        }
    };
    dropSome(20);
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> delay(0, 150);
    for (int round = 0; round < kKills; ++round) {
        pid = Start(log);
        ASSERT_GT(pid, 0);
        // Jobs keep arriving while it runs, so that kills find jobs on every part of their way.
        dropSome(2);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
        kill(pid, SIGKILL);
        ASSERT_EQ(WaitFor(pid), 128 + SIGKILL);
    }
    dropSome(kJobs);
    ASSERT_EQ(dropped.size(), size_t(kJobs));

    pid = Start(log);
    const auto done = [&] { return Files(unknown()).size() >= size_t(kJobs); };
    EXPECT_TRUE(WaitUntil(done, 20s)) << Files(unknown()).size() << " of " << kJobs << " filed";
    std::this_thread::sleep_for(300ms);
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid), 0);
    const std::vector<std::string> filed = Files(unknown());
    EXPECT_EQ(std::set<std::string>(filed.begin(), filed.end()), dropped);
    EXPECT_EQ(filed.size(), size_t(kJobs)) << "a job was filed twice";
    EXPECT_EQ(Files(jobs()), std::vector<std::string>{});
    EXPECT_EQ(Files(allFiles()), std::vector<std::string>{});
    EXPECT_EQ(Files(finished()), std::vector<std::string>{});
}

} // namespace
