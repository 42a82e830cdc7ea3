// The commands other programs send the processor over the local command interface (its socket in the user's
// runtime folder, served only to peers of the same user): the quit event, which a person's session or the station
// sends to end it, and the reopen event, which a launch of the processor while it runs sends to bring it forward. The
// server's thread only queues a command; the application carries it out on the main thread from its idle call, as the
// quit script command, which a job under way refuses.
#pragma once

#include "platform/ipc/CommandInterface.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

namespace processor {

// The script command of an event: 44 for the quit event ('aevt' 'quit'), kScriptReopen for the reopen event
// ('aevt' 'rapp'), nothing for any other.
std::optional<long> ScriptCommandOfEvent(const ipc::AppleEvent& event);

// The processor's own socket in the user's runtime folder; empty without one.
std::filesystem::path ProcessorCommandSocket();

class TProcessorCommands {
public:
    TProcessorCommands() = default;
    ~TProcessorCommands() { Stop(); }
    TProcessorCommands(const TProcessorCommands&) = delete;
    TProcessorCommands& operator=(const TProcessorCommands&) = delete;

    // Serves the socket from now on: false (the reason on stderr) when it cannot, and the processor runs without
    // commands. An event the table does not name is answered "ERROR: unknown command …" and not queued.
    bool Start(const std::filesystem::path& socket);
    void Stop();
    bool IsServing() const { return fServer != nullptr && fServer->isServing(); }

    // The script commands queued since the last call, in their order (the main thread takes them).
    std::optional<long> TakeNext();

private:
    std::unique_ptr<ipc::CommandServer> fServer;
    std::mutex fLock;
    std::deque<long> fQueue;
};

} // namespace processor
