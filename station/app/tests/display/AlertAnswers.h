// What the station's display tests do with the alerts a real click brings up: the alert is photographed once it
// is shown on the display and its button of that item clicked with the mouse, while the loop is served until the
// test's condition holds.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/qt/QtAlertPresenter.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <sys/wait.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace displaytest {

// Plays `input`, answers the first alert shown with a click on its button `item` (its screenshot in `shot`) and
// serves the loop until `done`; true when an alert was answered and `done` came.
inline bool AnswerAlertOf(const Driver& driver, const std::vector<std::string>& input, SInt16 item,
                          const std::filesystem::path& shot, const std::function<bool()>& done) {
    bool asked = false;
    pid_t answer = -1;
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = dynamic_cast<QtAlertDialog*>(widget);
            if (asked || dialog == nullptr || !dialog->isVisible() || dialog->windowHandle() == nullptr ||
                !dialog->windowHandle()->isExposed())
                continue;
            QPushButton* button = dialog->GetButton(item);
            if (button == nullptr)
                continue;
            asked = true;
            dialog->activateWindow();
            SaveScreenshot(shot);
            answer = SpawnXdotool(ClickAt(button->mapToGlobal(button->rect().center())));
        }
    });
    watch.start();
    const pid_t play = SpawnXdotool(input);
    const bool ended = driver.ServeUntil(done);
    watch.stop();
    for (pid_t pid : {play, answer})
        if (pid > 0)
            waitpid(pid, nullptr, 0);
    return asked && ended;
}

} // namespace displaytest
