/*
 * Turns events arriving on the command socket into script command numbers and queues them for the
 * application. The handler given to the server pushes under fLock, and TakeNext pops under the
 * same lock, so the queue is the only meeting point of the two threads. Start must succeed before
 * anything is queued, and Stop discards what was not yet taken.
 */
#include "processor/app/ProcessorCommands.h"

#include "platform/processes/Processes.h"
#include "processor/app/TBackgroundPrintApp.h"

#include <cstdio>
#include <string>

namespace processor {

std::optional<long> ScriptCommandOfEvent(const ipc::AppleEvent& event) {
    if (event.eventClass != "aevt")
        return std::nullopt;
    if (event.eventID == "quit")
        return kScriptQuit;
    if (event.eventID == "rapp")
        return kScriptReopen;
    return std::nullopt;
}

std::filesystem::path ProcessorCommandSocket() {
    return processes::CommandSocketOf(processes::ProgramNameOfSignature(kProcessorSignature));
}

bool TProcessorCommands::Start(const std::filesystem::path& socket) {
    // Ends a former server first, so a second Start never leaves two of them filling the queue.
    Stop();
    auto server = std::make_unique<ipc::CommandServer>(
        socket,
        [this](const ipc::AppleEvent& event) -> std::optional<ipc::AEDescriptor> {
            const std::optional<long> command = ScriptCommandOfEvent(event);
            if (!command)
                return ipc::AEDescriptor::descriptorWithString("ERROR: unknown command '" + event.eventClass + "' '" +
                                                               event.eventID + "'");
            std::lock_guard<std::mutex> lock(fLock);
            fQueue.push_back(*command);
            return std::nullopt;
        },
        [](const std::string& line) { std::fprintf(stderr, "Nelv-Processor: %s\n", line.c_str()); });
    std::string error;
    if (!server->start(&error)) {
        std::fprintf(stderr, "Nelv-Processor: no command interface: %s\n", error.c_str());
        return false;
    }
    // Kept only once it runs; a server that failed to start is freed on return and IsServing stays
    // false.
    fServer = std::move(server);
    return true;
}

void TProcessorCommands::Stop() {
    // The server's thread ends before the queue it fills goes.
    fServer.reset();
    // Locked only after the server is gone: held during the reset, the lock could stall a handler
    // that the ending server waits for.
    std::lock_guard<std::mutex> lock(fLock);
    fQueue.clear();
}

// Gives one command per call, oldest first; the caller repeats until it gets nothing.
std::optional<long> TProcessorCommands::TakeNext() {
    std::lock_guard<std::mutex> lock(fLock);
    if (fQueue.empty())
        return std::nullopt;
    const long command = fQueue.front();
    fQueue.pop_front();
    return command;
}

} // namespace processor
