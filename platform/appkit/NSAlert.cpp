// One alert at a time on the Carbon road: the title and message go through ParamText's process-wide texts, so
// setting them and running the alert happen under one lock. The alert presenters take their texts with the
// request and need no lock.
#include "platform/appkit/NSAlert.h"

#include "platform/appkit/NSRunLoop.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/TextEncoding.h"

#include <algorithm>
#include <mutex>

namespace cocoa {

namespace {

std::mutex gAlertLock;

AlertKind KindOf(NSAlertStyle style) {
    switch (style) {
    case NSCriticalAlertStyle:
        return kStopAlert;
    case NSInformationalAlertStyle:
        return kNoteAlert;
    default:
        return kCautionAlert;
    }
}

std::vector<std::string> ButtonsOf(const NSAlertRequest& request) {
    return request.buttons.empty() ? std::vector<std::string>{"OK"} : request.buttons;
}

// Through the Carbon alert presenter: the message text, then the informative text, one line break apart.
class HeadlessAlertPanelPresenter final : public NSAlertPresenter {
public:
    NSModalResponse runModal(const NSAlertRequest& request) override {
        AlertRequest alert;
        alert.alertID = kNSAlertPanelID;
        alert.kind = KindOf(request.style);
        alert.message = MacRomanToUTF8(request.messageText);
        if (!request.informativeText.empty())
            alert.message += "\n" + MacRomanToUTF8(request.informativeText);
        const std::vector<std::string> buttons = ButtonsOf(request);
        for (const std::string& title : buttons)
            alert.buttons.push_back(MacRomanToUTF8(title));
        alert.defaultItem = 1;
        const auto cancel = std::find(buttons.begin(), buttons.end(), "Cancel");
        alert.cancelItem = cancel == buttons.end() ? 0 : SInt16(cancel - buttons.begin() + 1);
        const SInt16 item = CurrentAlertPresenter()->present(alert);
        const SInt16 answered = item >= 1 && size_t(item) <= buttons.size() ? item : 1;
        return NSAlertFirstButtonReturn + answered - 1;
    }

    void beginSheet(const NSAlertRequest& request, const NSWindow*,
                    std::function<void(NSModalResponse)> done) override {
        const NSModalResponse answer = runModal(request);
        NSRunLoop::mainRunLoop().performOnMainThread([done = std::move(done), answer] { done(answer); }, false);
    }
};

std::mutex gPresenterLock;

std::shared_ptr<NSAlertPresenter>& Installed() {
    static auto* presenter = new std::shared_ptr<NSAlertPresenter>(std::make_shared<HeadlessAlertPanelPresenter>());
    return *presenter;
}

} // namespace

std::shared_ptr<NSAlertPresenter> SetAlertPanelPresenter(std::shared_ptr<NSAlertPresenter> presenter) {
    std::lock_guard lock(gPresenterLock);
    std::shared_ptr<NSAlertPresenter> previous = std::move(Installed());
    Installed() = presenter ? std::move(presenter) : std::make_shared<HeadlessAlertPanelPresenter>();
    return previous;
}

std::shared_ptr<NSAlertPresenter> CurrentAlertPanelPresenter() {
    std::lock_guard lock(gPresenterLock);
    return Installed();
}

NSModalResponse NSAlert::runModal() const {
    return CurrentAlertPanelPresenter()->runModal(fRequest);
}

void NSAlert::beginSheetModalForWindow(const NSWindow* window,
                                       std::function<void(NSModalResponse)> completionHandler) const {
    CurrentAlertPanelPresenter()->beginSheet(fRequest, window, std::move(completionHandler));
}

SInt16 NSRunAlertPanel(const std::string& title, const std::string& message) {
    Str255 titleText;
    Str255 messageText;
    Str255 empty = {0};
    StringToPascal(title, titleText);
    StringToPascal(message, messageText);
    std::lock_guard lock(gAlertLock);
    ParamText(titleText, messageText, empty, empty);
    return Alert(kNSAlertPanelID, nullptr);
}

int NSRunAlertPanel(const std::string& title, const std::string& message, const std::string& defaultButton,
                    const std::string& alternateButton, const std::string& otherButton) {
    NSAlert alert;
    alert.setMessageText(title);
    alert.setInformativeText(message);
    alert.addButtonWithTitle(defaultButton.empty() ? "OK" : defaultButton);
    if (!alternateButton.empty())
        alert.addButtonWithTitle(alternateButton);
    if (!otherButton.empty())
        alert.addButtonWithTitle(otherButton);
    const NSModalResponse answer = alert.runModal();
    if (answer == NSAlertFirstButtonReturn)
        return NSAlertDefaultReturn;
    // The second button is the alternate one; a third only exists when there is an alternate one, so with an
    // other button but no alternate the second button is the other one.
    if (answer == NSAlertSecondButtonReturn)
        return alternateButton.empty() ? NSAlertOtherReturn : NSAlertAlternateReturn;
    return NSAlertOtherReturn;
}

} // namespace cocoa
