// Acting while a window is posed modally: the posing loop runs posted commands, so a test posts a step before the
// command that poses the window.
#pragma once

#include "platform/macapp/TApplication.h"
#include "platform/macapp/TCommand.h"
#include "platform/macapp/TWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <utility>

// Runs `step` from the event loop, again on each pass until it answers true. After `limit` the window posed is
// dismissed with OK, so that a failing test ends.
class TWhileModal : public TCommand {
public:
    TWhileModal(std::function<bool()> step, std::chrono::steady_clock::time_point limit)
        : fStep(std::move(step)), fLimit(limit) {}
    void DoIt() override {
        if (fStep())
            return;
        if (std::chrono::steady_clock::now() > fLimit) {
            ADD_FAILURE() << "the posed window was not answered in time";
            if (TWindow* modal = gApplication->GetModalWindow())
                modal->Dismiss(FOUR_CHAR_CODE("ok  "));
            return;
        }
        gApplication->PostCommand(new TWhileModal(std::move(fStep), fLimit));
    }

private:
    std::function<bool()> fStep;
    std::chrono::steady_clock::time_point fLimit;
};

// Runs `step` once the window with that identifier is the one posed (and, when `shown` is given, once it answers
// true for it), within `wait`.
inline void WhenPosed(IDType id, std::function<void(TWindow&)> step, std::chrono::steady_clock::duration wait,
                      std::function<bool(TWindow&)> shown = {}) {
    gApplication->PostCommand(new TWhileModal(
        [id, step = std::move(step), shown = std::move(shown)] {
            TWindow* modal = gApplication->GetModalWindow();
            if (modal == nullptr || modal->GetIdentifier() != id || (shown && !shown(*modal)))
                return false;
            step(*modal);
            return true;
        },
        std::chrono::steady_clock::now() + wait));
}
