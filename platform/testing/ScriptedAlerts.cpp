// The scripted alert presenter: a record of the alerts and a queue of answers, both under one lock, since
// alerts may be raised from worker threads.
#include "platform/testing/ScriptedAlerts.h"

SInt16 ScriptedAlertPresenter::present(const AlertRequest& request) {
    std::lock_guard lock(fLock);
    // The request is recorded before an answer is chosen, so alerts that fall back to the default
    // item are recorded too.
    fRequests.push_back(request);
    if (fAnswers.empty())
        return request.defaultItem;
    SInt16 item = fAnswers.front();
    fAnswers.pop_front();
    return item;
}

void ScriptedAlertPresenter::answer(SInt16 item) {
    std::lock_guard lock(fLock);
    fAnswers.push_back(item);
}

// The whole list goes in under one lock, so answers queued from another thread cannot land between
// its items.
void ScriptedAlertPresenter::answer(std::initializer_list<SInt16> items) {
    std::lock_guard lock(fLock);
    fAnswers.insert(fAnswers.end(), items.begin(), items.end());
}

size_t ScriptedAlertPresenter::pendingAnswers() const {
    std::lock_guard lock(fLock);
    return fAnswers.size();
}

// Returns a copy, which the caller can read without the lock while other threads raise more
// alerts.
std::vector<AlertRequest> ScriptedAlertPresenter::requests() const {
    std::lock_guard lock(fLock);
    return fRequests;
}

size_t ScriptedAlertPresenter::count() const {
    std::lock_guard lock(fLock);
    return fRequests.size();
}

std::vector<SInt16> ScriptedAlertPresenter::alertIDs() const {
    std::lock_guard lock(fLock);
    std::vector<SInt16> ids;
    for (const AlertRequest& request : fRequests)
        ids.push_back(request.alertID);
    return ids;
}

void ScriptedAlertPresenter::clear() {
    std::lock_guard lock(fLock);
    fAnswers.clear();
    fRequests.clear();
}

// fPresenter is declared before fPrevious and so exists when it is installed; the call hands back
// the presenter it replaced.
ScopedScriptedAlerts::ScopedScriptedAlerts()
    : fPresenter(std::make_shared<ScriptedAlertPresenter>()), fPrevious(SetAlertPresenter(fPresenter)) {}

// Nested scopes must end in reverse order, or an earlier presenter would be put back too soon.
ScopedScriptedAlerts::~ScopedScriptedAlerts() {
    SetAlertPresenter(fPrevious);
}
