// Cooperative threads with the Thread Manager's contract: a cooperative thread runs only while the main thread
// waits for it, and only until it yields (YieldToAnyThread), so no two threads ever run framework or QuickDraw code
// at once and the data they share needs no lock. The main thread gives every started thread one turn in each pass
// of the event loop (RunCooperativeThreads, called by TApplication::PollEvent). A failure that leaves a thread's Run
// ends the thread and is raised again on the main thread, at the end of the turn it happened in.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <exception>
#include <thread>

class CCooperativeThread_AC {
public:
    CCooperativeThread_AC() = default;
    CCooperativeThread_AC(const CCooperativeThread_AC&) = delete;
    CCooperativeThread_AC& operator=(const CCooperativeThread_AC&) = delete;
    // Asks a thread that is still running to stop and gives it turns until it has. A subclass whose Run uses its
    // own members is stopped before they go (CThreadRunner_AC and StopAndWait do that); freeing it while it runs
    // would leave Run working on a freed object.
    virtual ~CCooperativeThread_AC();

    // The thread's work; it runs on its first turn after Start and ends the thread when it returns.
    virtual long Run() = 0;

    // Life
    // Makes the thread ready; its first turn comes with the main thread's next RunCooperativeThreads (or yield).
    void Start();
    bool IsStarted() const { return fStarted; }
    bool IsFinished() const { return fFinished; }
    // What Run answered (0 until it has).
    long GetResult() const { return fResult; }
    // Asks Run to stop at its next look at ShutdownRequested.
    void RequestShutdown() { fShutdownRequested = true; }
    bool ShutdownRequested() const { return fShutdownRequested; }
    // From the main thread: gives turns until the thread has ended (asks it to stop first).
    void StopAndWait();

    // The main thread gives this thread one turn and waits until it yields or ends.
    void GiveTurn();
    // The cooperative thread running now, or null on the main thread.
    static CCooperativeThread_AC* GetCurrentThread();

private:
    void Body();

    std::thread fThread;
    bool fStarted = false;
    bool fFinished = false;
    bool fShutdownRequested = false;
    long fResult = 0;
    std::exception_ptr fFailure;
};

// Owns one cooperative thread, starts it, and when freed asks it to stop and waits for it before freeing it.
class CThreadRunner_AC {
public:
    explicit CThreadRunner_AC(CCooperativeThread_AC* thread);
    CThreadRunner_AC(const CThreadRunner_AC&) = delete;
    CThreadRunner_AC& operator=(const CThreadRunner_AC&) = delete;
    ~CThreadRunner_AC();

    void Start() { fThread->Start(); }
    CCooperativeThread_AC* GetThread() const { return fThread; }

private:
    CCooperativeThread_AC* fThread;
};

// On a cooperative thread: gives the turn back to the main thread and returns at its next turn. On the main thread:
// gives every started thread a turn. noErr always.
OSErr YieldToAnyThread();
// The main thread gives every started thread one turn, in the order they were started; nothing on a cooperative
// thread (its own yield gives the turn back).
void RunCooperativeThreads();
// Whether a started thread waits for a turn.
bool AnyCooperativeThreadReady();
