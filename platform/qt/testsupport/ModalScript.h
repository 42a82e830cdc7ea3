// Works a window that runs its own modal loop (a Qt dialog, a framework window posed modally) from inside that
// loop: each step waits for its condition, then runs its action and xdotool with the arguments it makes, and waits
// for xdotool to end before the next step. A minute after the start the script gives up: it fails the test, saves
// a screenshot and calls `giveUp` (by default every Qt dialog is rejected), so a window that never ends fails the
// test instead of hanging it.
#pragma once

#include "platform/qt/testsupport/DisplayTestDriver.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace displaytest {

class ModalScript {
public:
    struct Step {
        std::function<bool()> ready;
        std::function<std::vector<std::string>()> xdotool; // may be empty: `action` only
        std::function<void()> action;
    };
    ModalScript(std::vector<Step> steps, std::filesystem::path timedOutShot, std::function<void()> giveUp = {})
        : fSteps(std::move(steps)), fTimedOutShot(std::move(timedOutShot)), fGiveUp(std::move(giveUp)) {
        fTimer.setInterval(20);
        QObject::connect(&fTimer, &QTimer::timeout, [this] { tick(); });
        fTimer.start();
        fStarted = std::chrono::steady_clock::now();
    }
    // The window may close on the last step's press, with xdotool still to let the key or button go: it is let
    // end by itself, the events served meanwhile, and only one that does not end in time is killed (and what it
    // pressed let go), so the next window does not start with a key or a button held.
    ~ModalScript() {
        fTimer.stop();
        const Driver driver([] { QApplication::processEvents(QEventLoop::AllEvents, 10); });
        EXPECT_TRUE(driver.FinishXdotool(fChild, fArgs)) << "xdotool did not end";
    }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    bool finished() const { return fNext == fSteps.size() && fChild < 0; }
    // The step waited for (its number from 0); the number of steps once all ran.
    size_t step() const { return fNext; }
    bool failed = false;

private:
    void tick() {
        if (std::chrono::steady_clock::now() - fStarted > std::chrono::seconds(60)) {
            failed = true;
            fTimer.stop();
            ADD_FAILURE() << "the script waited a minute at step " << fNext;
            SaveScreenshot(fTimedOutShot);
            if (fGiveUp) {
                fGiveUp();
            } else {
                for (QWidget* widget : QApplication::topLevelWidgets())
                    if (auto* dialog = qobject_cast<QDialog*>(widget))
                        dialog->reject();
            }
            return;
        }
        if (fChild > 0) {
            int status = 0;
            if (waitpid(fChild, &status, WNOHANG) != fChild)
                return;
            fChild = -1;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                failed = true;
        }
        if (fNext == fSteps.size()) {
            fTimer.stop();
            return;
        }
        Step& step = fSteps[fNext];
        if (step.ready && !step.ready())
            return;
        ++fNext;
        if (step.action)
            step.action();
        if (step.xdotool) {
            fArgs = step.xdotool();
            fChild = SpawnXdotool(fArgs);
            if (fChild < 0)
                failed = true;
        }
    }

    std::vector<Step> fSteps;
    std::filesystem::path fTimedOutShot;
    std::function<void()> fGiveUp;
    size_t fNext = 0;
    pid_t fChild = -1;
    std::vector<std::string> fArgs; // fChild's
    QTimer fTimer;
    std::chrono::steady_clock::time_point fStarted;
};

} // namespace displaytest
