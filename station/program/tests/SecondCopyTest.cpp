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
#include <filesystem>
#include <fstream>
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

    // Starts a copy, headless, its output in `log`.
    pid_t Start(const fs::path& log) {
        std::vector<std::string> env = {"HOME=" + (fTemp.path() / "home").string(),
                                        "XDG_CONFIG_HOME=" + (fTemp.path() / "config").string(),
                                        "XDG_DATA_HOME=" + (fTemp.path() / "data").string(),
                                        "XDG_RUNTIME_DIR=" + (fTemp.path() / "run").string(),
                                        "NELV_FOLDER_REGISTRY=" + (fTemp.path() / "folder-ids").string(),
                                        "NELV_PRESENTER=headless",
                                        "PATH=/usr/bin:/bin"};
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        const std::string program = (fApplications / "Nelv-X.app/Contents/MacOS/Nelv-X").string();
        std::vector<char*> argv = {const_cast<char*>(program.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(started, 0) << program;
        fRunning.push_back(pid);
        return started == 0 ? pid : -1;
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
        EXPECT_NE(ReadAll(logs[refused]).find("Another version of NELV-X is already running"), std::string::npos)
            << ReadAll(logs[refused]);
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
