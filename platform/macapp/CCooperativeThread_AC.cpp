#include "platform/macapp/CCooperativeThread_AC.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

// Who may run: null for the main thread, else the cooperative thread whose turn it is. Exactly one runs.
// The mutex and the condition are never destroyed: a thread started but never given a turn still waits on them
// when the program exits, and destroying a condition with a waiter blocks the exit for good.
std::mutex& gTurnMutex = *new std::mutex;
std::condition_variable& gTurnChanged = *new std::condition_variable;
CCooperativeThread_AC* gTurn = nullptr;
thread_local CCooperativeThread_AC* tCurrent = nullptr;

// Started threads that have not ended, in the order they were started (touched by whoever holds the turn).
std::vector<CCooperativeThread_AC*>& startedThreads() {
    static std::vector<CCooperativeThread_AC*> threads;
    return threads;
}

void waitForTurn(std::unique_lock<std::mutex>& lock, CCooperativeThread_AC* who) {
    gTurnChanged.wait(lock, [who] { return gTurn == who; });
}

} // namespace

CCooperativeThread_AC::~CCooperativeThread_AC() {
    if (fStarted && !fFinished && tCurrent == nullptr) {
        try {
            StopAndWait();
        } catch (...) {
            // A failure of a thread being freed has nobody left to show it to.
        }
    }
    if (fThread.joinable())
        fThread.join();
    auto& threads = startedThreads();
    threads.erase(std::remove(threads.begin(), threads.end(), this), threads.end());
}

void CCooperativeThread_AC::Start() {
    if (fStarted)
        return;
    fStarted = true;
    startedThreads().push_back(this);
    fThread = std::thread([this] { Body(); });
}

void CCooperativeThread_AC::Body() {
    tCurrent = this;
    {
        std::unique_lock<std::mutex> lock(gTurnMutex);
        waitForTurn(lock, this);
    }
    try {
        fResult = Run();
    } catch (...) {
        fFailure = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(gTurnMutex);
    fFinished = true;
    gTurn = nullptr;
    gTurnChanged.notify_all();
}

void CCooperativeThread_AC::GiveTurn() {
    if (!fStarted || fFinished || tCurrent != nullptr)
        return;
    {
        std::unique_lock<std::mutex> lock(gTurnMutex);
        gTurn = this;
        gTurnChanged.notify_all();
        waitForTurn(lock, nullptr);
    }
    if (fFinished) {
        auto& threads = startedThreads();
        threads.erase(std::remove(threads.begin(), threads.end(), this), threads.end());
        if (fThread.joinable())
            fThread.join();
        if (fFailure) {
            std::exception_ptr failure = fFailure;
            fFailure = nullptr;
            std::rethrow_exception(failure);
        }
    }
}

void CCooperativeThread_AC::StopAndWait() {
    RequestShutdown();
    while (fStarted && !fFinished)
        GiveTurn();
}

CCooperativeThread_AC* CCooperativeThread_AC::GetCurrentThread() {
    return tCurrent;
}

CThreadRunner_AC::CThreadRunner_AC(CCooperativeThread_AC* thread) : fThread(thread) {}

CThreadRunner_AC::~CThreadRunner_AC() {
    if (fThread == nullptr)
        return;
    try {
        fThread->StopAndWait();
    } catch (...) {
        // The runner is going away; a last failure of its thread has nobody to be shown to.
    }
    delete fThread;
}

OSErr YieldToAnyThread() {
    CCooperativeThread_AC* self = tCurrent;
    if (self == nullptr) {
        RunCooperativeThreads();
        return noErr;
    }
    std::unique_lock<std::mutex> lock(gTurnMutex);
    gTurn = nullptr;
    gTurnChanged.notify_all();
    waitForTurn(lock, self);
    return noErr;
}

void RunCooperativeThreads() {
    if (tCurrent != nullptr)
        return;
    // A copy: a turn may start or free threads.
    const std::vector<CCooperativeThread_AC*> threads = startedThreads();
    for (CCooperativeThread_AC* thread : threads) {
        const auto& now = startedThreads();
        if (std::find(now.begin(), now.end(), thread) != now.end())
            thread->GiveTurn();
    }
}

bool AnyCooperativeThreadReady() {
    return !startedThreads().empty();
}
