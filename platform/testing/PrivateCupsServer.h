// A CUPS server of a test's own: cupsd started in the foreground from a configuration folder of its own, listening
// on a socket in that folder only (never the system's server), with one queue whose printer keeps every job's
// document as a file in the folder. The process's CUPS calls talk to it while it runs (CUPS_SERVER).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

class PrivateCupsServer {
public:
    // Starts cupsd in `folder` and adds the queue `queue` (the server's default printer). Nothing runs when cupsd
    // is missing or does not answer within the time given: Running() is false and Why() says why.
    PrivateCupsServer(const std::filesystem::path& folder, const std::string& queue,
                      std::chrono::milliseconds startLimit = std::chrono::seconds(10));
    // Stops the server it started and gives CUPS_SERVER back.
    ~PrivateCupsServer();
    PrivateCupsServer(const PrivateCupsServer&) = delete;
    PrivateCupsServer& operator=(const PrivateCupsServer&) = delete;

    bool Running() const { return fPid > 0; }
    const std::string& Why() const { return fWhy; }
    // The file the printer wrote for job n (complete once it exists), and a wait for it.
    std::filesystem::path JobFile(int job) const;
    bool WaitForJobFile(int job, std::chrono::milliseconds limit) const;
    // What the server handed the printer with job n: "copies=<n> <the job's options as name=value pairs>" (the
    // options cupsd gives a backend), written before the job's file appears.
    std::string JobOptions(int job) const;

private:
    std::filesystem::path fFolder;
    pid_t fPid = -1;
    std::string fWhy;
    std::string fSavedServer;
    bool fHadServer = false;
};
