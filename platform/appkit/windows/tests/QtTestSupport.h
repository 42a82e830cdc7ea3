// What the AppKit tests on Qt share: one QApplication on Qt's offscreen platform for the whole test program (no
// display needed), and acting on a modal dialog once it shows, from inside the loop that shows it.
#pragma once

#include "platform/appkit/windows/NSFormatter.h"
#include "platform/appkit/windows/QtObjects.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class OffscreenQtEnvironment : public testing::Environment {
public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "platform_appkit_tests";
        static char* argv[] = {name, nullptr};
        fApplication = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { fApplication.reset(); }

private:
    std::unique_ptr<QApplication> fApplication;
};

// Calls `act` with the first visible top-level dialog named `name` once one shows (polling from Qt's loop,
// which a modal dialog's own loop also runs); after about 30 seconds without one it fails the test and closes
// whatever modal dialog is open, so a failing test ends instead of hanging.
inline void WhenDialogShown(const QString& name, std::function<void(QDialog*)> act) {
    auto* timer = new QTimer(qApp);
    auto tries = std::make_shared<int>(0);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, name, act, tries] {
        QDialog* found = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(widget);
                dialog && dialog->isVisible() && dialog->objectName() == name)
                found = dialog;
        if (found == nullptr && ++*tries < 1500)
            return;
        timer->stop();
        timer->deleteLater();
        if (found != nullptr) {
            act(found);
        } else {
            ADD_FAILURE() << "no dialog " << name.toStdString() << " was shown";
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                modal->done(0);
        }
    });
    timer->start();
}

// Runs Qt's events until `done` holds or about 60 seconds have passed; answers done().
template <class F> bool ProcessEventsUntil(F&& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < end) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

// The short-code formatter's partial-string check of the about window's sheets: at most four characters, letters
// shown in upper case.
inline bool ShortCodeCheck(const std::string& partial, std::string& replacement) {
    if (partial.size() > 4)
        return false;
    std::string upper = partial;
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (upper == partial)
        return true;
    replacement = upper;
    return false;
}

// The same as a formatter of the field.
class ShortCodeFormatter final : public cocoa::NSFormatter {
public:
    bool isPartialStringValid(const std::string& partial, std::string& newEditingString, std::string*) const override {
        return ShortCodeCheck(partial, newEditingString);
    }
};
