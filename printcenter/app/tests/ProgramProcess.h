// A program of the print center run as a process of its own, with the environment given, its output appended to a
// file: whether it still runs, a signal to it, and waiting for its end. Killed when it is let go still running.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace pctest {

class PrintCenterProcess {
public:
    PrintCenterProcess(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment, const std::filesystem::path& output) {
        std::vector<char*> argv{const_cast<char*>(executable.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& entry : environment)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        fStarted = posix_spawn(&fPid, executable.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~PrintCenterProcess() {
        if (fStarted && !fEnded) {
            ::kill(fPid, SIGKILL);
            ::waitpid(fPid, nullptr, 0);
        }
    }
    PrintCenterProcess(const PrintCenterProcess&) = delete;
    PrintCenterProcess& operator=(const PrintCenterProcess&) = delete;

    bool started() const { return fStarted; }
    // Whether it still runs (it has neither crashed nor ended on its own).
    bool running() {
        if (!fStarted || fEnded)
            return false;
        int status = 0;
        if (::waitpid(fPid, &status, WNOHANG) == fPid) {
            fEnded = true;
            fStatus = status;
            return false;
        }
        return true;
    }
    void kill(int signal) {
        if (running())
            ::kill(fPid, signal);
    }
    // Waits for the end; the exit status, or -1 when it did not end in time or ended by a signal.
    int wait(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!fEnded)
            return -1;
        return WIFEXITED(fStatus) ? WEXITSTATUS(fStatus) : -1;
    }
    int status() const { return fStatus; }

private:
    pid_t fPid = -1;
    bool fStarted = false;
    bool fEnded = false;
    int fStatus = 0;
};

} // namespace pctest
