// Alerts for tests: a presenter that records every alert it is asked to show and answers from a queue of
// button numbers (the alert's default button once the queue is empty), and a scope that installs it for the
// process.
#pragma once

#include "platform/carbon/Dialogs.h"

#include <deque>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

class ScriptedAlertPresenter final : public AlertPresenter {
public:
    // AlertPresenter; may be called from any thread.
    SInt16 present(const AlertRequest& request) override;

    // Answers
    // Queues the item numbers the next alerts answer, in order.
    void answer(SInt16 item);
    void answer(std::initializer_list<SInt16> items);
    size_t pendingAnswers() const;

    // What was shown
    std::vector<AlertRequest> requests() const;
    size_t count() const;
    // The alert ids shown, in order.
    std::vector<SInt16> alertIDs() const;
    // Forgets the alerts shown and the answers not yet used.
    void clear();

private:
    mutable std::mutex fLock;
    std::deque<SInt16> fAnswers;
    std::vector<AlertRequest> fRequests;
};

// Installs a scripted presenter for the whole process while it lives and puts the previous presenter back
// afterwards.
class ScopedScriptedAlerts {
public:
    ScopedScriptedAlerts();
    ~ScopedScriptedAlerts();
    ScopedScriptedAlerts(const ScopedScriptedAlerts&) = delete;
    ScopedScriptedAlerts& operator=(const ScopedScriptedAlerts&) = delete;

    ScriptedAlertPresenter& presenter() { return *fPresenter; }
    ScriptedAlertPresenter* operator->() { return fPresenter.get(); }

private:
    std::shared_ptr<ScriptedAlertPresenter> fPresenter;
    std::shared_ptr<AlertPresenter> fPrevious;
};
