/*
 * Stands in for a helper program within the test's own process: the constructor takes the instance
 * lock and then opens the command socket, and a failure at either step leaves its reason in
 * fFailure. The server's handler and the test's calls meet in the event list, the reply map and
 * the stall, which are read and written under fMutex.
 */
#include "platform/testing/SimulatedHelper.h"

#include "platform/posix/XdgFolders.h"
#include "platform/processes/Processes.h"

#include <thread>

SimulatedHelper::SimulatedHelper(std::string programName) : fName(std::move(programName)) {
    const std::filesystem::path lockFile = processes::InstanceLockPath(fName);
    posix::FileError error;
    if (lockFile.empty() || !posix::MakePrivateFolders(lockFile.parent_path(), &error) ||
        !(fLock = posix::FileLock::TryLock(lockFile, &error))) {
        fFailure = "no lock for " + fName + ": " + error.message;
        return;
    }
    fServer = std::make_unique<ipc::CommandServer>(
        processes::CommandSocketOf(fName), [this](const ipc::AppleEvent& event) -> std::optional<ipc::AEDescriptor> {
            std::optional<ipc::AEDescriptor> reply;
            std::chrono::milliseconds stall{0};
            {
                // The lock covers only the recording and the lookup. The sleep comes after it, so
                // a test can still call events() or setReply() while an answer is stalled.
                std::lock_guard lock(fMutex);
                fEvents.push_back(event);
                if (auto found = fReplies.find(event.eventClass + event.eventID); found != fReplies.end())
                    reply = found->second;
                stall = fStall;
            }
            std::this_thread::sleep_for(stall);
            return reply;
        });
    // fServer stays set after a failed start, so running() has to ask isServing() as well.
    if (!fServer->start(&fFailure))
        fFailure = "not serving " + fName + ": " + fFailure;
}

SimulatedHelper::~SimulatedHelper() {
    // The mutex, events and replies are declared after fServer and so are destroyed before it; the
    // handler that uses them is stopped while they still exist.
    stopServing();
}

void SimulatedHelper::setReply(const std::string& eventClass, const std::string& eventID,
                               std::optional<ipc::AEDescriptor> reply) {
    std::lock_guard lock(fMutex);
    fReplies[eventClass + eventID] = std::move(reply);
}

void SimulatedHelper::setStall(std::chrono::milliseconds stall) {
    std::lock_guard lock(fMutex);
    fStall = stall;
}

void SimulatedHelper::stopServing() {
    if (fServer)
        fServer->stop();
}

std::vector<ipc::AppleEvent> SimulatedHelper::events() const {
    std::lock_guard lock(fMutex);
    return fEvents;
}

size_t SimulatedHelper::countOf(const std::string& eventClass, const std::string& eventID) const {
    std::lock_guard lock(fMutex);
    size_t count = 0;
    for (const ipc::AppleEvent& event : fEvents)
        count += event.eventClass == eventClass && event.eventID == eventID ? 1 : 0;
    return count;
}
