// Running the processor's bundle, or a program beside it, as its own process in a test: the environment of a user
// whose every folder lies in the test's temporary folder, headless; its output appended to a log; its end waited
// for within a time.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace programruns {

// HOME, the XDG folders and the folder registry in `root` (its "home", "config", "data", "state" and "run"),
// headless, no session bus.
inline std::vector<std::string> UserEnvironment(const std::filesystem::path& root) {
    return {"HOME=" + (root / "home").string(),
            "XDG_CONFIG_HOME=" + (root / "config").string(),
            "XDG_DATA_HOME=" + (root / "data").string(),
            "XDG_STATE_HOME=" + (root / "state").string(),
            "XDG_RUNTIME_DIR=" + (root / "run").string(),
            "NELV_FOLDER_REGISTRY=" + (root / "folder-ids").string(),
            "NELV_PRESENTER=headless",
            "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (root / "no-bus").string(),
            "PATH=/usr/bin:/bin"};
}

// Starts the program (arguments[0]) with that environment, standard output and error appended to `log`; its
// process id, -1 when it could not be started.
inline pid_t Spawn(const std::vector<std::string>& arguments, std::vector<std::string> environment,
                   const std::filesystem::path& log) {
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> copy = arguments;
    std::vector<char*> argv;
    for (std::string& argument : copy)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(started, 0) << arguments[0];
    return started == 0 ? pid : -1;
}

// Whether the condition came true within the time, looking every 10 ms.
template <class Condition> bool WaitUntil(Condition condition, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// The status it ended with: the exit code, 128 + the signal, or -1 when it had not ended within the time.
inline int WaitForExit(pid_t pid, std::chrono::milliseconds limit) {
    int status = 0;
    if (!WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, limit))
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The names of the folder's files (sidecars and other hidden files among them), sorted.
inline std::vector<std::string> FileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file())
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace programruns
