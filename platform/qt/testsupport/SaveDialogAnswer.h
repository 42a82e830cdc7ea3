// For the display tests that save through the navigation dialog: the dialog is shown from inside a click, with its
// own loop running meanwhile, so it is answered from a timer. Once it is on the display it is pointed at a folder,
// `shown` runs (a screenshot), and the name is typed over the one offered and confirmed with Return. Only in this
// header, so that the driver's library keeps off GoogleTest (the tests that include it link it already).
#pragma once

#include "platform/qt/testsupport/DisplayTestDriver.h"

#include <QFileDialog>
#include <QObject>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

namespace displaytest {

// The navigation layer's file dialog while it is on the display, or null.
inline QFileDialog* ShownNavDialog() {
    return qobject_cast<QFileDialog*>(ShownTopLevel("NavDialog"));
}

// Made just before the click that shows the dialog; it stops looking when it ends.
class SaveDialogAnswer {
public:
    SaveDialogAnswer(const Driver& driver, std::filesystem::path folder, std::string name, std::function<void()> shown)
        : fDriver(driver), fFolder(std::move(folder)), fName(std::move(name)), fShown(std::move(shown)) {
        QTimer::singleShot(100, &fContext, [this] { Answer(); });
    }
    SaveDialogAnswer(const SaveDialogAnswer&) = delete;
    SaveDialogAnswer& operator=(const SaveDialogAnswer&) = delete;

    // The dialog was shown and the name typed.
    bool Typed() const { return fTyped; }

private:
    void Answer() {
        QFileDialog* dialog = ShownNavDialog();
        if (dialog == nullptr) {
            QTimer::singleShot(100, &fContext, [this] { Answer(); });
            return;
        }
        dialog->setDirectory(QString::fromStdString(fFolder.string()));
        fShown();
        fTyped = true;
        EXPECT_TRUE(fDriver.RunXdotool({"key", "ctrl+a"}));
        EXPECT_TRUE(fDriver.RunXdotool({"type", fName}));
        EXPECT_TRUE(fDriver.RunXdotool({"key", "Return"}));
    }

    const Driver& fDriver;
    std::filesystem::path fFolder;
    std::string fName;
    std::function<void()> fShown;
    bool fTyped = false;
    QObject fContext;
};

} // namespace displaytest
