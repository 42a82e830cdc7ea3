// Threads their owner waits for, in place of detached ones: an owner's quit asks them to stop and joins them before
// anything they use goes away (the uploader's controller runs its rounds on them). Once stopping, no thread starts.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

class OwnedThreads {
public:
    OwnedThreads() = default;
    // Stops and joins what still runs.
    ~OwnedThreads();
    OwnedThreads(const OwnedThreads&) = delete;
    OwnedThreads& operator=(const OwnedThreads&) = delete;

    // Starts a thread that runs `body` and ends with it; false, and nothing runs, once stopping. An exception that
    // leaves `body` is written to the console, so it never ends the process.
    bool start(std::function<void()> body);
    // Whether stopping has begun: long work asks between its steps and ends early.
    bool stopRequested() const { return fStopping; }
    // Refuses new threads, then joins every one, also those the threads started while they ran. Called from one of
    // the threads, it joins the others.
    void stopAndJoin();

    // How many run now, and waiting until none does (the seconds on the real clock; true when none runs).
    int runningCount() const;
    bool waitUntilNoneRuns(double seconds) const;

private:
    struct Entry {
        std::thread thread;
        bool ended = false;
    };
    // Joins the threads that have ended (under fLock).
    void joinEnded();

    mutable std::mutex fLock;
    mutable std::condition_variable fEnded;
    std::list<Entry> fThreads;
    int fRunning = 0;
    std::atomic<bool> fStopping{false};
};
