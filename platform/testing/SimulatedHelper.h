// A helper program for tests, inside the test process: it holds the single-instance lock of a program name (so
// the layer finds the program running) and serves that program's command socket, recording every event it gets
// and answering each with the reply set for its class and id (or none). It can stall before it answers, and stop
// serving while keeping its lock (a helper that runs but cannot be told).
#pragma once

#include "platform/ipc/CommandInterface.h"
#include "platform/posix/FileLock.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class SimulatedHelper {
public:
    // Takes the lock and starts serving; running() tells whether both worked (the runtime folder must be set).
    explicit SimulatedHelper(std::string programName);
    ~SimulatedHelper();
    SimulatedHelper(const SimulatedHelper&) = delete;
    SimulatedHelper& operator=(const SimulatedHelper&) = delete;

    bool running() const { return fLock != nullptr && fServer && fServer->isServing(); }
    const std::string& failure() const { return fFailure; }

    // The reply to events of `eventClass` and `eventID` (the default: no reply).
    void setReply(const std::string& eventClass, const std::string& eventID, std::optional<ipc::AEDescriptor> reply);
    // Each answer waits this long first.
    void setStall(std::chrono::milliseconds stall);
    // Stops serving; the lock stays held.
    void stopServing();

    std::vector<ipc::AppleEvent> events() const;
    // The events received so far that have this class and id.
    size_t countOf(const std::string& eventClass, const std::string& eventID) const;

private:
    std::string fName;
    std::unique_ptr<posix::FileLock> fLock;
    std::unique_ptr<ipc::CommandServer> fServer;
    std::string fFailure;
    mutable std::mutex fMutex;
    std::vector<ipc::AppleEvent> fEvents;
    std::map<std::string, std::optional<ipc::AEDescriptor>> fReplies;
    std::chrono::milliseconds fStall{0};
};
