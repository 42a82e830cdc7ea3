// The small progress windows of the maintenance tasks (the old-photo clean-up, the removal of empty folders, the
// order check): a title, two text lines and a busy indicator, from the bundle's window description
// "maintenanceWindow". The tasks run on worker threads; every step of the window (making it, showing, text,
// colour, title, indicator, closing, freeing it) is done on the main thread, the caller waiting or not as it asks.
// Without a display there is no window: MakeMaintenanceWindow answers nothing and the tasks only log.
#pragma once

#include "uploader/HttpHiResController.h"

#include <functional>
#include <memory>
#include <string>

namespace cocoa {
class NSProgressIndicator;
class NSTextField;
class NSWindowController;
} // namespace cocoa

class myProgressWindowController : public MaintenanceProgress {
public:
    // Loads the description on the main thread; throws cocoa::WindowDescriptionError when it cannot be made.
    explicit myProgressWindowController(const std::string& descriptionName);
    ~myProgressWindowController() override;
    myProgressWindowController(const myProgressWindowController&) = delete;
    myProgressWindowController& operator=(const myProgressWindowController&) = delete;

    void showWindow();
    void close();

    // "YES" in any letter case starts the indicator and shows it; any other text stops and hides it.
    void ibUpdateProgressBar(const std::string& text);
    // Red text for an error, black otherwise; with `doWait` the caller waits until the main thread has shown it.
    void ibUpdateNSTextField(cocoa::NSTextField* field, const std::string& text, bool doWait, bool isError = false);

    // MaintenanceProgress
    void ibSetWindowTitle(const std::string& title) override;
    void ibUpdateLine1TextField(const std::string& text, bool doWait) override;
    void ibUpdateLine2TextField(const std::string& text, bool doWait) override;
    void ibUpdateProgressBar(bool running) override;

    // What the window shows (tests; main thread).
    const cocoa::NSWindowController& controller() const { return *fController; }
    cocoa::NSTextField& line1() const { return *fFunctionName; }
    cocoa::NSTextField& line2() const { return *fStatus; }
    cocoa::NSProgressIndicator& progressBar() const { return *fProgressBar; }

private:
    // Runs on the main thread: at once there, else handed to it.
    static void onMainThread(std::function<void()> work, bool waitUntilDone);

    std::shared_ptr<cocoa::NSWindowController> fController;
    std::shared_ptr<cocoa::NSTextField> fFunctionName;
    std::shared_ptr<cocoa::NSTextField> fStatus;
    std::shared_ptr<cocoa::NSProgressIndicator> fProgressBar;
};

// The window of the maintenance tasks, from "maintenanceWindow".
class maintenanceWindowController final : public myProgressWindowController {
public:
    maintenanceWindowController();
};

// A maintenance window for one task, shown with its first line and its indicator running; nothing without a
// display, and nothing (logged "UNABLE to create _newMaintProgressWindow.....") when it cannot be made.
std::unique_ptr<maintenanceWindowController> MakeMaintenanceWindow(const std::string& line1);
