// Alerts, as AppKit's alert panels and NSAlert, raised from any thread: a modal alert holds the calling thread
// until the operator answers, while the main thread shows it; a sheet returns at once and hands the answer to its
// completion handler on the main thread later.
//
// An alert presenter shows them. The headless one, installed until a program chooses the display, hands each
// alert to the alert presenter of Dialogs.h as alert kNSAlertPanelID (headless: written to standard error and the
// alert log, answered with the first button; tests: the scripted answers of platform/testing), and delivers a
// sheet's answer on a later pass of the main run loop. The windows library's presenter (InstallQtPanelPresenters) shows
// them on a display.
//
// NSRunAlertPanel(title, message) keeps its own road through the Carbon alert: "ALRT/<kNSAlertPanelID>.plist",
// whose message holds ^0 (the title) and ^1 (the message) and whose buttons are the panel's.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cocoa {

class NSWindow; // the windows library's

constexpr SInt16 kNSAlertPanelID = 2000;

using NSModalResponse = long;
constexpr NSModalResponse NSAlertFirstButtonReturn = 1000;
constexpr NSModalResponse NSAlertSecondButtonReturn = 1001;
constexpr NSModalResponse NSAlertThirdButtonReturn = 1002;

// The answers of the panel functions.
constexpr int NSAlertDefaultReturn = 1;
constexpr int NSAlertAlternateReturn = 0;
constexpr int NSAlertOtherReturn = -1;

enum NSAlertStyle { NSWarningAlertStyle = 0, NSInformationalAlertStyle = 1, NSCriticalAlertStyle = 2 };

// One alert as a presenter sees it; texts are Mac OS Roman, "\r" a line break. No button means one "OK".
struct NSAlertRequest {
    std::string messageText;
    std::string informativeText;
    std::vector<std::string> buttons; // the first is the default (Return); one titled "Cancel" answers Escape
    NSAlertStyle style = NSWarningAlertStyle;
};

class NSAlertPresenter {
public:
    virtual ~NSAlertPresenter() = default;
    // Shows the alert modally, from any thread, and answers NSAlertFirstButtonReturn + the button's index.
    virtual NSModalResponse runModal(const NSAlertRequest& request) = 0;
    // Shows the alert as a sheet of `window` (null: a free modal panel) and returns at once; `done` receives the
    // answer on the main thread.
    virtual void beginSheet(const NSAlertRequest& request, const NSWindow* window,
                            std::function<void(NSModalResponse)> done) = 0;
};

// Installs the presenter (null restores the headless one); returns the one it replaced.
std::shared_ptr<NSAlertPresenter> SetAlertPanelPresenter(std::shared_ptr<NSAlertPresenter> presenter);
std::shared_ptr<NSAlertPresenter> CurrentAlertPanelPresenter();

class NSAlert {
public:
    void setMessageText(const std::string& text) { fRequest.messageText = text; }
    void setInformativeText(const std::string& text) { fRequest.informativeText = text; }
    void setAlertStyle(NSAlertStyle style) { fRequest.style = style; }
    // Buttons from the right: the first added is the default and answers NSAlertFirstButtonReturn.
    void addButtonWithTitle(const std::string& title) { fRequest.buttons.push_back(title); }
    const NSAlertRequest& request() const { return fRequest; }

    NSModalResponse runModal() const;
    // The sheet of Cocoa's beginSheetModalForWindow:modalDelegate:didEndSelector:contextInfo: (the delegate,
    // selector and context are the handler's captures).
    void beginSheetModalForWindow(const NSWindow* window, std::function<void(NSModalResponse)> completionHandler) const;

private:
    NSAlertRequest fRequest;
};

// Texts are Mac OS Roman, "\r" a line break; each is cut to 255 characters. Answers the button chosen (1 for the
// first), or -1 when the program has no such alert resource.
SInt16 NSRunAlertPanel(const std::string& title, const std::string& message);
// The panel with up to three buttons (an empty title: no such button; no default title: "OK"), through the
// alert presenter: NSAlertDefaultReturn, NSAlertAlternateReturn or NSAlertOtherReturn.
int NSRunAlertPanel(const std::string& title, const std::string& message, const std::string& defaultButton,
                    const std::string& alternateButton, const std::string& otherButton);

} // namespace cocoa
