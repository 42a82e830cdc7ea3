// For the display tests that choose a folder in the navigation layer's folder panel: the panel runs its own loop,
// so it is answered from a timer. Once it is on the display the folder is typed over its name field, and Return
// confirms it, again every two seconds while the field holds the folder (a first Return may only take the completion
// offered). A panel still up 30 s after the folder was typed is rejected and fails the test instead of hanging it.
// Only in this header, so that the driver's library keeps off GoogleTest (the tests that include it link it already).
#pragma once

#include "platform/qt/testsupport/DisplayTestDriver.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace displaytest {

// Made just before the click that opens the panel; it watches until Stop or its end.
class FolderPanelAnswer {
public:
    // `shown` runs when the panel is first seen on the display, `stuck` (where given) just before it is rejected.
    FolderPanelAnswer(std::filesystem::path folder, std::function<void()> shown, std::function<void()> stuck = {})
        : fFolder(std::move(folder)), fOnShown(std::move(shown)), fOnStuck(std::move(stuck)) {
        QObject::connect(&fWatch, &QTimer::timeout, [this] { Look(); });
        fWatch.start(50);
    }
    FolderPanelAnswer(const FolderPanelAnswer&) = delete;
    FolderPanelAnswer& operator=(const FolderPanelAnswer&) = delete;

    void Stop() { fWatch.stop(); }
    // The panel was seen on the display.
    bool Shown() const { return fShown; }
    // The last xdotool started is still typing.
    bool Typing() const { return fTypist > 0 && waitpid(fTypist, nullptr, WNOHANG) == 0; }
    // Ends the last xdotool started (for one that did not end in time).
    void EndTyping() {
        if (fTypist <= 0)
            return;
        kill(fTypist, SIGKILL);
        waitpid(fTypist, nullptr, 0);
    }
    pid_t Typist() const { return fTypist; }

private:
    void Look() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* panel = qobject_cast<QFileDialog*>(widget);
            QLineEdit* name = panel != nullptr ? panel->findChild<QLineEdit*>("fileNameEdit") : nullptr;
            if (panel == nullptr || panel->objectName() != "NSOpenPanel" || !ShownOnDisplay(panel) || name == nullptr ||
                !name->isVisible())
                continue;
            fShown = true;
            const auto now = std::chrono::steady_clock::now();
            if (fTypist == -1) {
                fOnShown();
                std::vector<std::string> args = ClickAt(name->mapToGlobal(name->rect().center()));
                for (const auto& more : {KeyArgs("ctrl+a"), TypeArgs(fFolder.string(), 10)})
                    args.insert(args.end(), more.begin(), more.end());
                fTypist = SpawnXdotool(args);
                fTyped = now;
            } else if (now - fTyped > std::chrono::seconds(30)) {
                ADD_FAILURE() << "the folder panel is still up 30 s after the folder was typed";
                if (fOnStuck)
                    fOnStuck();
                panel->reject();
            } else if (!Typing() && name->text().toStdString() == fFolder.string() &&
                       now - fLastReturn > std::chrono::seconds(2)) {
                fTypist = SpawnXdotool(KeyArgs("Return"));
                fLastReturn = now;
            }
            return;
        }
    }

    std::filesystem::path fFolder;
    std::function<void()> fOnShown;
    std::function<void()> fOnStuck;
    pid_t fTypist = -1;
    bool fShown = false;
    std::chrono::steady_clock::time_point fTyped;
    std::chrono::steady_clock::time_point fLastReturn;
    QTimer fWatch;
};

} // namespace displaytest
