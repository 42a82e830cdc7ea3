// The program itself, started twice at the same instant with the same user's folders: exactly one copy runs and
// serves its commands, the other says so and ends before it touches a folder or the first copy's socket; the one
// that runs ends on SIGTERM as on its own quit.
#include "cmake/TestPaths.h"
#include "platform/ipc/CommandInterface.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class StationProgram : public testing::Test {
protected:
    StationProgram() {
        const fs::path built = fs::path(NELV_STATION_EXECUTABLE).parent_path().parent_path().parent_path();
        fApplications = fTemp.path() / "Applications";
        fs::create_directories(fApplications);
        fs::copy(built, fApplications / "Nelv-X.app", fs::copy_options::recursive);
        for (const char* folder : {"home", "config", "data", "run"})
            fs::create_directories(fTemp.path() / folder);
        chmod((fTemp.path() / "run").c_str(), 0700);
    }
    ~StationProgram() override {
        for (pid_t pid : fRunning)
            if (pid > 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
    }

    // How a copy is started: whose runtime folder it has (none when empty; the test's own when not given) and, when
    // set, another user's folders and identity.
    struct Who {
        std::optional<std::string> runtime;
        uid_t user = uid_t(-1);
    };

    // Starts a copy, headless, its output in `log`.
    pid_t Start(const fs::path& log) { return Start(log, Who{}); }
    pid_t Start(const fs::path& log, const Who& who) {
        const fs::path own = who.user == uid_t(-1) ? fTemp.path() : fTemp.path() / "other";
        std::vector<std::string> env = {"HOME=" + (own / "home").string(),
                                        "XDG_CONFIG_HOME=" + (own / "config").string(),
                                        "XDG_DATA_HOME=" + (own / "data").string(),
                                        "NELV_FOLDER_REGISTRY=" + (own / "folder-ids").string(),
                                        "NELV_PRESENTER=headless",
                                        "PATH=/usr/bin:/bin"};
        const std::string runtime = who.runtime.value_or((fTemp.path() / "run").string());
        if (!runtime.empty())
            env.push_back("XDG_RUNTIME_DIR=" + runtime);
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        const std::string program = (fApplications / "Nelv-X.app/Contents/MacOS/Nelv-X").string();
        std::vector<char*> argv = {const_cast<char*>(program.c_str()), nullptr};
        pid_t pid = -1;
        if (who.user != uid_t(-1)) {
            // Another user: its own process, identity and log.
            pid = fork();
            if (pid == 0) {
                const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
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
            posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
            const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
            posix_spawn_file_actions_destroy(&actions);
            EXPECT_EQ(started, 0) << program;
        }
        fRunning.push_back(pid);
        return pid > 0 ? pid : -1;
    }
    // Waits up to `wait` for the copy to end: its exit status, or -1 while it runs.
    int Ended(pid_t pid, std::chrono::steady_clock::duration wait) {
        const auto until = std::chrono::steady_clock::now() + wait;
        do {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                std::erase(fRunning, pid);
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(20ms);
        } while (std::chrono::steady_clock::now() < until);
        return -1;
    }

    TempFolder fTemp;
    fs::path fApplications;
    std::vector<pid_t> fRunning;
};

// Twenty pairs started at once: every time exactly one copy runs, the refused copy has not touched the command
// socket of the one that runs (which answers a command and logs nothing malformed), and the one that runs ends on
// SIGTERM with status 0, its folders made.
TEST_F(StationProgram, OfTwoCopiesStartedAtOnceExactlyOneRunsAndServesItsCommands) {
    const fs::path socket = fTemp.path() / "run" / "nelv-Nelv-X.sock";
    const fs::path main = fApplications / "MAIN IMAGES FOLDER \xC6\x92";
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE("pair " + std::to_string(trial + 1));
        const fs::path logs[2] = {fTemp.path() / "first.log", fTemp.path() / "second.log"};
        const pid_t copies[2] = {Start(logs[0]), Start(logs[1])};
        ASSERT_GT(copies[0], 0);
        ASSERT_GT(copies[1], 0);

        // The refused copy ends by itself; the other goes on running.
        int refused = -1;
        for (auto until = std::chrono::steady_clock::now() + 60s;
             refused < 0 && std::chrono::steady_clock::now() < until;)
            for (int i = 0; i < 2 && refused < 0; ++i)
                if (Ended(copies[i], 50ms) >= 0)
                    refused = i;
        ASSERT_GE(refused, 0) << "neither copy was refused";
        const int running = 1 - refused;
        // The running copy is brought forward once it serves its socket; until then the second is only told of it.
        const std::string said = ReadAll(logs[refused]);
        EXPECT_TRUE(said.find("Another version of NELV-X is already running") != std::string::npos ||
                    said.find("it was brought to the front") != std::string::npos)
            << said;
        ASSERT_EQ(Ended(copies[running], 200ms), -1)
            << "the copy that holds the lock ended too: " << ReadAll(logs[running]);

        for (auto until = std::chrono::steady_clock::now() + 30s;
             !fs::exists(socket) && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(50ms);
        const ipc::CommandResult answer = ipc::SendCommand(socket, {"nelv", "zzzz", std::nullopt}, 10);
        EXPECT_TRUE(answer.delivered) << answer.error << "\n" << ReadAll(logs[running]);
        EXPECT_EQ(ReadAll(logs[running]).find("malformed"), std::string::npos) << ReadAll(logs[running]);

        for (auto until = std::chrono::steady_clock::now() + 60s;
             !fs::is_directory(main) && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(50ms);
        EXPECT_TRUE(fs::is_directory(main));
        ASSERT_EQ(kill(copies[running], SIGTERM), 0);
        ASSERT_EQ(Ended(copies[running], 60s), 0) << ReadAll(logs[running]);
    }
}

// Copies that do not share the user's runtime folder (a service, cron, ssh, su) or its user meet the lock in the
// station's folder tree: the second ends before it takes a picture, the first runs on.
TEST_F(StationProgram, ASecondCopyWithAnotherOrNoRuntimeFolderOrAnotherUserDoesNotRun) {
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
    ASSERT_GT(first, 0);
    const fs::path main = fApplications / "MAIN IMAGES FOLDER \xC6\x92";
    for (auto until = std::chrono::steady_clock::now() + 60s;
         !fs::is_directory(main) && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(fs::is_directory(main)) << ReadAll(fTemp.path() / "first.log");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.who.user != uid_t(-1)) {
            if (geteuid() != 0) {
                std::printf("(another user needs root: not run)\n");
                continue;
            }
            // The other user may write everything the first copy works on, and has folders of its own.
            for (const char* folder : {"other/home", "other/config", "other/data"})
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
        EXPECT_GE(Ended(second, 60s), 0) << "the second copy runs too: " << ReadAll(log);
        EXPECT_NE(ReadAll(log).find("Another version of NELV-X is already running"), std::string::npos) << ReadAll(log);
        EXPECT_EQ(Ended(first, 200ms), -1) << "the first copy ended";
    }
    ASSERT_EQ(kill(first, SIGTERM), 0);
    EXPECT_EQ(Ended(first, 60s), 0);
}

// A copy started while the station runs and serves its socket brings the running one to the front (it answers the
// reopen) and ends at once, without the refusal's message; the first runs on.
TEST_F(StationProgram, ASecondCopyBringsTheRunningOneForward) {
    const pid_t first = Start(fTemp.path() / "first.log");
    ASSERT_GT(first, 0);
    const fs::path socket = fTemp.path() / "run" / "nelv-Nelv-X.sock";
    const fs::path main = fApplications / "MAIN IMAGES FOLDER \xC6\x92";
    for (auto until = std::chrono::steady_clock::now() + 60s;
         !(fs::exists(socket) && fs::is_directory(main)) && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(fs::exists(socket)) << ReadAll(fTemp.path() / "first.log");
    const fs::path log = fTemp.path() / "second.log";
    const pid_t second = Start(log);
    ASSERT_GT(second, 0);
    EXPECT_EQ(Ended(second, 60s), 0) << ReadAll(log);
    EXPECT_NE(ReadAll(log).find("another copy is already running; it was brought to the front"), std::string::npos)
        << ReadAll(log);
    EXPECT_EQ(ReadAll(log).find("Another version of NELV-X"), std::string::npos) << ReadAll(log);
    EXPECT_EQ(Ended(first, 200ms), -1) << "the first copy ended";
    ASSERT_EQ(kill(first, SIGTERM), 0);
    EXPECT_EQ(Ended(first, 60s), 0);
}

// A helper's quit over the command interface ends the running station without questions, with status 0, and its
// socket goes with it.
TEST_F(StationProgram, EndsOnTheScriptQuitOverItsCommandInterface) {
    const fs::path log = fTemp.path() / "station.log";
    const pid_t station = Start(log);
    ASSERT_GT(station, 0);
    const fs::path socket = fTemp.path() / "run" / "nelv-Nelv-X.sock";
    for (auto until = std::chrono::steady_clock::now() + 60s;
         !fs::exists(socket) && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(fs::exists(socket)) << ReadAll(log);
    struct stat info {};
    ASSERT_EQ(::stat(socket.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "only its user may reach the socket";
    const ipc::CommandResult unknown = ipc::SendCommand(socket, {"nelv", "zzzz", std::nullopt}, 10);
    ASSERT_TRUE(unknown.delivered) << unknown.error;
    EXPECT_EQ(Ended(station, 200ms), -1) << "an unknown command changes nothing";
    const ipc::CommandResult quit = ipc::SendCommand(socket, {"aevt", "quit", std::nullopt}, 10);
    ASSERT_TRUE(quit.delivered) << quit.error;
    EXPECT_FALSE(quit.reply.has_value());
    EXPECT_EQ(Ended(station, 60s), 0) << ReadAll(log);
    EXPECT_FALSE(fs::exists(socket));
    // The real start-up, its headless sitting and the quit read no hook slot that the wiring left empty.
    EXPECT_EQ(ReadAll(log).find("was read while empty"), std::string::npos) << ReadAll(log);
}

} // namespace
