// The window of the print center's settings: the sheet over the main window on which the operator changes them. It
// shows the values of the settings controller (Preferences) and hands every click to its action at once, so a
// setting is stored the moment its control is clicked; the Close button ends the sheet. There is no confirm or
// cancel step.
#pragma once

#include "platform/appkit/windows/NSButton.h"
#include "platform/appkit/windows/NSMatrix.h"
#include "platform/appkit/windows/NSTextField.h"
#include "platform/appkit/windows/NSWindowController.h"

#include <memory>
#include <optional>

class Preferences;

class PreferencesSheet {
public:
    static constexpr const char* kDescription = "PreferencesSheet";

    // Loads the description; throws cocoa::WindowDescriptionError.
    explicit PreferencesSheet(Preferences& preferences);
    ~PreferencesSheet();
    PreferencesSheet(const PreferencesSheet&) = delete;
    PreferencesSheet& operator=(const PreferencesSheet&) = delete;

    // Fills the controls from the settings (the controller's openPreferences) and begins the sheet on `host`;
    // false when `host` shows another sheet. Called again while the sheet is up, it only fills the controls anew.
    bool open(const cocoa::NSWindow& host);
    bool isShown() const { return fHost.has_value(); }

    cocoa::NSWindowController& windowController() { return fController; }
    cocoa::NSWindow window() const { return fController.window(); }

private:
    // The controller's values into the controls.
    void showControls();
    void closeButtonHit();

    Preferences& fPreferences;
    cocoa::NSWindowController fController;
    std::unique_ptr<cocoa::NSTextField> fSpoolFolder;
    std::unique_ptr<cocoa::NSMatrix> fDeleteJobButtons;
    std::unique_ptr<cocoa::NSMatrix> fSpoolJobButtons;
    std::unique_ptr<cocoa::NSMatrix> fDualBufferButtons;
    std::unique_ptr<cocoa::NSMatrix> fLockThread1;
    std::unique_ptr<cocoa::NSButton> fEnableNSLogButton;
    std::unique_ptr<cocoa::NSButton> fCloseButton;
    std::optional<cocoa::NSWindow> fHost; // the window the sheet is up on
};
