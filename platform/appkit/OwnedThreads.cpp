// Threads their owner joins (OwnedThreads.h).
#include "platform/appkit/OwnedThreads.h"

#include "platform/appkit/NSLog.h"

#include <chrono>
#include <exception>

OwnedThreads::~OwnedThreads() {
    stopAndJoin();
}

bool OwnedThreads::start(std::function<void()> body) {
    std::lock_guard lock(fLock);
    if (fStopping)
        return false;
    joinEnded();
    Entry& entry = fThreads.emplace_back();
    ++fRunning;
    // The thread ends its entry under the lock, which is held here until the entry has its thread.
    entry.thread = std::thread([this, &entry, body = std::move(body)] {
        try {
            body();
        } catch (const std::exception& e) {
            cocoa::NSLog(std::string("Exception in an owned thread: ") + e.what());
        } catch (...) {
            cocoa::NSLog("Exception in an owned thread");
        }
        std::lock_guard end(fLock);
        entry.ended = true;
        --fRunning;
        fEnded.notify_all();
    });
    return true;
}

void OwnedThreads::joinEnded() {
    for (auto it = fThreads.begin(); it != fThreads.end();) {
        if (!it->ended) {
            ++it;
            continue;
        }
        it->thread.join(); // it has left the lock, so it only has to return
        it = fThreads.erase(it);
    }
}

void OwnedThreads::stopAndJoin() {
    const std::thread::id self = std::this_thread::get_id();
    for (;;) {
        std::list<Entry> joining;
        {
            std::lock_guard lock(fLock);
            fStopping = true;
            for (auto it = fThreads.begin(); it != fThreads.end();) {
                auto next = std::next(it);
                if (it->thread.get_id() != self)
                    joining.splice(joining.end(), fThreads, it); // the node, and so the thread's entry, stays put
                it = next;
            }
        }
        if (joining.empty())
            return;
        for (Entry& entry : joining)
            entry.thread.join();
    }
}

int OwnedThreads::runningCount() const {
    std::lock_guard lock(fLock);
    return fRunning;
}

bool OwnedThreads::waitUntilNoneRuns(double seconds) const {
    std::unique_lock lock(fLock);
    return fEnded.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return fRunning == 0; });
}
